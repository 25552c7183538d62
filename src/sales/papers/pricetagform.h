#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// The price tags four across over the marked stock cards: `TQRLCena` (medium) and
/// `TQRLCena2` (mini: no "Код товара" caption, the price with ".00").
class PriceTagForm : public PaperForm
{
public:
    enum class Size { Medium, Mini };

    explicit PriceTagForm(Size size)
        : m_size(size)
    {}

    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;

private:
    Size m_size;
};

} // namespace kestrel::sales
