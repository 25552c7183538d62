#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// The stickers of the invoice's lines, `TQRStiker`: the stock area declares the form (the
/// receipt window prints a receipt's lots on it); one sticker per line with its lot code
/// (`KodPrihoda`) and the seller's name.
class StickerPaper : public PaperForm
{
public:
    bool declaresForm() const override { return false; }
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
