#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRShet`: the simple tax invoice over the invoice lines, numbered with `N_SHET`; the
/// sales-tax column prints for cash invoices only.
class TaxInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
    bool honoursPrinterMargins() const override { return true; }
};

} // namespace kestrel::sales
