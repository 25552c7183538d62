#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRNaklLeg`: the external invoice in two identical halves of one sheet, with the seller's
/// requisites and the official number `N_nakladnoi`; titled "Товарный чек №" by design.
class ExternalInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
    bool honoursPrinterMargins() const override { return true; }
};

} // namespace kestrel::sales
