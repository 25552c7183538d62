#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQNakl_Pokup`: the invoice with purchase prices, two halves of unequal content on one
/// sheet: the store's half with sales tax, purchase and factory prices and the purchase total,
/// the buyer's half with name, quantity and sale price only.
class PurchaseInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
    bool honoursPrinterMargins() const override { return true; }
};

} // namespace kestrel::sales
