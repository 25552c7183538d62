#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// The simple cash receipt order with its tear-off receipt beside it:
/// `TQRPO_Nakl` for the invoice total, numbered with the invoice's `Kod`;
/// `TQRSertif` for the certificate sum (`SUM_Sertifikat`), numbered with `N_ScetFact`,
/// "Основание: оплата за сертификат".
class SimpleReceiptOrderForm : public PaperForm
{
public:
    enum class Order { Invoice, Certificate };

    explicit SimpleReceiptOrderForm(Order order)
        : m_order(order)
    {}

    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
    bool honoursPrinterMargins() const override { return true; }

private:
    Order m_order;
};

} // namespace kestrel::sales
