/*
 * Supplies the building blocks the paper forms share: the lists of row fields and helpers that add
 * styled elements to report bands. The helpers return a reference to the added element, so a form
 * can go on chaining setters on it. `money` builds on `value`, and `columnNumbers` on `caption`.
 */
#include "sales/papers/paperelements.h"

#include "reports/report.h"
#include "reports/reportsource.h"

namespace kestrel::sales::paperelements {

using reports::ReportElement;

const QStringList &lineFields()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const QStringList fields = {
        QStringLiteral("N"),          QStringLiteral("Name"),     QStringLiteral("NameArtikul"),
        QStringLiteral("Kod_Tovar1"), QStringLiteral("Ci"),       QStringLiteral("PAK"),
        QStringLiteral("Kol"),        QStringLiteral("CenaSkid"), QStringLiteral("SumSkid"),
        QStringLiteral("CenaNoNds"),  QStringLiteral("SumNoNds"), QStringLiteral("SumNds"),
        QStringLiteral("SumWithNds"), QStringLiteral("SumNo"),    QStringLiteral("Nds"),
        QStringLiteral("Country"),    QStringLiteral("KodTD"),    QStringLiteral("Reg_Num"),
        QStringLiteral("Num")};
    return fields;
}

const QStringList &groupedFields()
{
    static const QStringList fields = {
        QStringLiteral("N"),        QStringLiteral("Name"),       QStringLiteral("Kod_Tovar1"),
        QStringLiteral("Ci"),       QStringLiteral("Orig_Pak"),   QStringLiteral("Pak_"),
        QStringLiteral("Kol_"),     QStringLiteral("CenaNoNds_"), QStringLiteral("SumNoNds_"),
        QStringLiteral("Nds"),      QStringLiteral("SumNDS_"),    QStringLiteral("SumSkid_L"),
        QStringLiteral("CenaSkid"), QStringLiteral("SumSkid_")};
    return fields;
}

ReportElement &caption(reports::ReportBand &band, const QRectF &rect, const QString &text,
                       const QString &name)
{
    ReportElement &e = band.add(ReportElement::label(rect, text));
    // A caption without a name keeps whatever name the element was created with.
    if (!name.isEmpty())
        e.setName(name);
    return e;
}

ReportElement &value(reports::ReportBand &band, const QRectF &rect, const QString &name)
{
    // The text starts empty; the name is what later code uses to find the label.
    return band.add(ReportElement::label(rect, QString())).setName(name);
}

ReportElement &money(reports::ReportBand &band, const QRectF &rect, const QString &name)
{
    return value(band, rect, name).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

ReportElement &info(reports::ReportBand &band, const QRectF &rect)
{
    return band.add(ReportElement::richText(rect, QString()).setName(QStringLiteral("Info")));
}

ReportElement &total(reports::ReportBand &band, const QRectF &rect, const QString &field,
                     const QString &name)
{
    // Works on the report's rows, so it needs a field name they supply, while `name` only
    // identifies the element.
    return band.add(ReportElement::sum(rect, field, reports::DisplayFormat::fromMask(".00"))
                        .setName(name)
                        .setZeroBlank()
                        .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
}

void gridFonts(reports::Report &report, double points, double cellPoints)
{
    // Styles only the elements present at the time of the call, so anything added to these bands
    // later keeps its own font. In the header the `Caption_` prefix picks out the column captions;
    // in the detail no name is checked.
    for (ReportElement &e : report.columnHeader().elements()) {
        if (e.name().startsWith(QLatin1String("Caption_")))
            e.setWordWrap().setFontSize(points);
    }
    for (ReportElement &e : report.detail().elements())
        e.setFontSize(cellPoints);
}

void columnNumbers(reports::ReportBand &band, const QList<reports::FormColumn> &columns,
                   double height)
{
    // `x` runs along the widths: columns of 10, 108 and 16 mm put "1" at 0, "2" at 10 and "3" at
    // 118. The same list as the grid's has to be passed for the numbers to line up.
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        caption(band, {x, 0, columns.at(i).widthMm, height}, QString::number(i + 1))
            .setFrame()
            .setFontSize(6)
            .setAlignment(Qt::AlignCenter);
        x += columns.at(i).widthMm;
    }
    band.setHeight(height);
}

void certificateChild(reports::Report &report, double width)
{
    reports::ReportBand &c = report.detail().addChild(4);
    // Indented by 2 mm, with the width cut by the same 2 mm so that the right edge stays at
    // `width`.
    c.add(ReportElement::expression({2, 0, width - 2, 4},
                                    QStringLiteral("Сертификат [Reg_Num] [Num]"))
              .setName(QStringLiteral("QRSertif"))
              .setFontSize(7));
    // Only `Reg_Num` decides: an empty or blank one suppresses the band even when `Num` is filled.
    c.setPrintIf([](const reports::ReportSource &row) {
        return !row.value(QStringLiteral("Reg_Num")).toString().trimmed().isEmpty();
    });
}

} // namespace kestrel::sales::paperelements
