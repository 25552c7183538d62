#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRSFLarg`: the tax invoice on landscape paper with seller and buyer blocks, the columns
/// of the simple tax invoice without the sales-tax column.
class LargeTaxInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
