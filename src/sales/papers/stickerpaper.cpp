#include "sales/papers/stickerpaper.h"

namespace kestrel::sales {

reports::FormDefinition StickerPaper::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRStiker");
    return f;
}

void StickerPaper::fill(reports::Report &, const PaperFill &) const
{
    // The seller's name is a text the papers share; the code is the line's lot.
}

QString StickerPaper::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Стикеры к накладной"), QString::number(paper.kod),
                      paper.date);
}

} // namespace kestrel::sales
