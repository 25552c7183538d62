#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// The warranty card of the invoice, `TQRGarant`: the stock area declares the form (the
/// template window previews it too); this paper fills the seller's template picture and texts
/// and names the document.
class WarrantyCardPaper : public PaperForm
{
public:
    bool declaresForm() const override { return false; }
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
