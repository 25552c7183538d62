/*
 * Builds a warranty slip from one template row: an optional picture, two texts beside it, a fixed
 * heading and two texts below. Everything goes into the title band at set positions, and the
 * elements are named after the row's fields, except the picture.
 */
#include "tqrgarant.h"

#include <QImage>
#include <QTextDocument>

namespace kestrel::stock {

using reports::ReportElement;

namespace {

// Markup passes through unchanged. Plain text is converted, which escapes characters such as "<"
// and keeps its line breaks.
QString asHtml(const QVariant &v)
{
    const QString text = v.toString();
    if (Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text);
}

} // namespace

TQRGarant::TQRGarant(const QVariantMap &garantRow)
{
    m_report.setTitle(QStringLiteral("Гарантийный талон"));
    reports::ReportBand &t = m_report.titleBand();
    double y = 0;
    QImage picture;
    picture.loadFromData(garantRow.value(QStringLiteral("GarantPict")).toByteArray());
    // Absent or undecodable bytes leave a null image; the picture is then omitted and the texts
    // keep their place at 55.
    if (!picture.isNull()) {
        t.add(ReportElement::picture({0, 0, 50, 30}, picture).setName(QStringLiteral("QRImage1")));
    }
    t.add(ReportElement::richText({55, 0, 135, 14}, asHtml(garantRow.value("StrTitle")))
              .setName(QStringLiteral("StrTitle"))
              .setStretch());
    t.add(ReportElement::richText({55, 16, 135, 14}, asHtml(garantRow.value("StrHeader")))
              .setName(QStringLiteral("StrHeader"))
              .setStretch());
    y = 34;
    t.add(ReportElement::label({0, y, 190, 7}, QStringLiteral("ГАРАНТИЙНЫЙ ТАЛОН"))
              .setBold()
              .setFontSize(14)
              .setAlignment(Qt::AlignCenter));
    t.add(ReportElement::richText({0, y + 10, 190, 20}, asHtml(garantRow.value("StrItogo")))
              .setName(QStringLiteral("StrItogo"))
              .setStretch());
    t.add(ReportElement::richText({0, y + 32, 190, 20}, asHtml(garantRow.value("StrFooter")))
              .setName(QStringLiteral("StrFooter"))
              .setStretch());
}

} // namespace kestrel::stock
