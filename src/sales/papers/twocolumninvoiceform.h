#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRNaklad`: the internal invoice in two identical halves of one sheet, numbered with the
/// invoice's `Kod`; titled with the print's document name ("НАКЛАДНАЯ №" by design).
class TwoColumnInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
    bool honoursPrinterMargins() const override { return true; }
};

} // namespace kestrel::sales
