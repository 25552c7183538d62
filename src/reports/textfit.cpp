#include "reports/textfit.h"

#include "reports/document.h"
#include "reports/documentitem.h"
#include "reports/reportfonts.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

namespace kestrel::reports {

namespace {

// Measured at the resolution the layout measures wrapped texts at, where the outlines decide.
const double kMeasureDpi = 600.0;
// Rounding of the page model (0.1 mm) and of glyph outlines: a text that misses by less
// prints whole.
const double kToleranceMm = 0.15;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(8, 8, QImage::Format_ARGB32);
        const int dotsPerMeter = int(std::lround(kMeasureDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

double toMm(double dots)
{
    return dots * 25.4 / kMeasureDpi;
}

double toDots(double mm)
{
    return mm * kMeasureDpi / 25.4;
}

} // namespace

bool TextFit::fits(const DocumentItem &item, TextOverflow *overflow)
{
    if (item.kind != DocumentItem::Kind::Text || item.text.trimmed().isEmpty())
        return true;
    reportFontFamily(); // registers the report fonts before the first measure
    // The renderer paints on a device whose resolution scales the font: measure on one too.
    const QFontMetricsF metrics(item.font, &measureDevice());
    const double width = item.rect.width() - 2 * kTextPaddingMm;
    TextOverflow o;
    o.text = item.text;
    if (!item.wordWrap) {
        o.neededMm = toMm(metrics.horizontalAdvance(item.text));
        o.boxMm = width;
    } else {
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, toDots(width), 1e9),
                                                   item.alignment | Qt::TextWordWrap, item.text);
        // A word longer than the box runs out of it sideways, whatever the height.
        if (toMm(bounds.width()) > width + kToleranceMm) {
            o.neededMm = toMm(bounds.width());
            o.boxMm = width;
        } else {
            o.neededMm = toMm(bounds.height());
            o.boxMm = item.rect.height();
            o.wrapped = true;
        }
    }
    if (o.neededMm <= o.boxMm + kToleranceMm)
        return true;
    if (overflow)
        *overflow = o;
    return false;
}

QList<TextOverflow> TextFit::overflows(const Document &document)
{
    QList<TextOverflow> out;
    for (int p = 0; p < document.pageCount(); ++p) {
        for (const DocumentItem &item : document.page(p).items) {
            if (item.color == QColor(Qt::white))
                continue;
            TextOverflow o;
            if (!fits(item, &o)) {
                o.page = p;
                out.append(o);
            }
        }
    }
    return out;
}

Status TextFit::check(const Document &document)
{
    const QList<TextOverflow> cut = overflows(document);
    if (cut.isEmpty())
        return {};
    QStringList lines;
    for (const TextOverflow &o : cut)
        lines << QStringLiteral("page %1: \"%2\" needs %3 mm %4, its box has %5 mm")
                     .arg(o.page + 1)
                     .arg(o.text)
                     .arg(o.neededMm, 0, 'f', 1)
                     .arg(o.wrapped ? QStringLiteral("of height") : QStringLiteral("of width"))
                     .arg(o.boxMm, 0, 'f', 1);
    return Status::failure(QStringLiteral("%1 text(s) do not fit their box:\n").arg(cut.size()) +
                           lines.join(u'\n'));
}

} // namespace kestrel::reports
