#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRCena0`: the big price tags three across over the marked stock cards, with the
/// package's sum under the price.
class BigPriceTagForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
