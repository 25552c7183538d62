#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRNakLarg`: the large invoice on landscape paper, buyer and seller blocks, the lines
/// with net, VAT and total, and the sum in figures and words.
class LargeInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
