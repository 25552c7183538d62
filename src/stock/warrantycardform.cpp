// The warranty card of an invoice (TQRGarant), declared as data.
#include "goodsreportforms.h"

#include "reports/report.h"

namespace kestrel::stock::goodsforms {

using reports::FormColumn;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

namespace {

// Returns the added element so that the caller can chain its styling.
ReportElement &label(ReportBand &band, const QRectF &rect, const QString &text)
{
    return band.add(ReportElement::label(rect, text));
}

// An empty label that is filled later through its name; the name must match the one used by the
// code that sets the text.
ReportElement &value(ReportBand &band, const QRectF &rect, const QString &name)
{
    return band.add(ReportElement::label(rect, QString())).setName(name);
}

// A template text of the summary that grows with what the seller wrote: a band of its own,
// so that what follows moves down instead of being overprinted.
void templateText(ReportBand &after, const QString &name, double width)
{
    // The child band starts at a height of 10 and its text is stretchable.
    ReportBand &b = after.addChild(10);
    b.add(ReportElement::richText({0, 0, width, 10}, QString()).setName(name).setStretch());
}

} // namespace

// Describes the card without any data: the grid over the invoice lines, plus named empty elements
// in the title and the summary. `WarrantyCardReport` builds it and then fills those elements by
// name.
FormDefinition guaranteeCard()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRGarant");
    f.title = QStringLiteral("Гарантийный талон");
    f.area = QStringLiteral("stock");
    // These names must match the keys of the line maps that `WarrantyCardReport::currentInvoice`
    // produces.
    f.source =
        FormSource::rows(QStringLiteral("the invoice lines"),
                         {QStringLiteral("N"), QStringLiteral("KodPrihoda"), QStringLiteral("Name"),
                          QStringLiteral("Artikul"), QStringLiteral("CenaSkid"),
                          QStringLiteral("Kol"), QStringLiteral("garant")});
    f.page.setMargins(5, 10, 10, 5);
    // The summary band prints its own total line, so the grid's caption stays empty.
    f.grid.totalCaption.clear();
    f.grid.headerHeightMm = 8;
    // The widths add up to 195 (12 + 22 + 71 + 30 + 20 + 14 + 26).
    f.columns = {
        {QStringLiteral("№ п.п."), QStringLiteral("N"), 12},
        {QStringLiteral("Код"), QStringLiteral("KodPrihoda"), 22},
        {QStringLiteral("Наименование"), QStringLiteral("Name"), 71},
        {QStringLiteral("S/n изделия"), QStringLiteral("Artikul"), 30},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 20, Kind::Money},
        {QStringLiteral("Кол."), QStringLiteral("Kol"), 14, Kind::Quantity},
        {QStringLiteral("Гарнтийный срок"), QStringLiteral("garant"), 26},
    };
    // Adds what the column list cannot express. It takes the width from the report's page setup,
    // so the full-width texts follow the margins set above.
    f.bands = [](reports::Report &report) {
        const double width = report.pageSetup().contentWidthMm();
        // Header captions wrap in a small font because some, such as the last one, are long for
        // their column.
        for (ReportElement &e : report.columnHeader().elements())
            e.setWordWrap().setFontSize(8);
        ReportBand &t = report.titleBand();
        // The picture and the four texts come from the seller's template at print time.
        t.add(ReportElement::picture({0, 0, 40, 25}, QImage()).setName(QStringLiteral("QRImage1")));
        // Not stretchable: it ends at 25, and the number line is fixed at 27 below it.
        t.add(ReportElement::richText({45, 0, width - 45, 25}, QString())
                  .setName(QStringLiteral("StrTitle")));
        // The four pieces of this line adjoin: 0 to 62, 62 to 87, 87 to 95 and 95 to 130, so a
        // wider one would overlap the next.
        label(t, {0, 27, 62, 7}, QStringLiteral("Гарантийный талон  №")).setBold().setFontSize(12);
        value(t, {62, 27, 25, 7}, QStringLiteral("Naklad_Kod")).setBold().setFontSize(12);
        label(t, {87, 27, 8, 7}, QStringLiteral("от")).setFontSize(12);
        value(t, {95, 27, 35, 7}, QStringLiteral("Naklad_Data")).setFontSize(12);
        // The last of the title, so that a longer text only makes the title taller.
        t.add(ReportElement::richText({0, 35, width, 10}, QString())
                  .setName(QStringLiteral("StrHeader"))
                  .setStretch());
        // The header text starts at 35 and is 10 high, so 46 leaves 1 below it before any
        // stretching.
        t.setHeight(46);

        ReportBand &s = report.summary();
        label(s, {115, 1, 25, 6}, QStringLiteral("Итого:")).setBold();
        value(s, {140, 1, 30, 6}, QStringLiteral("Naklad_SumSkid"))
            .setBold()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label(s, {172, 1, 15, 6}, QStringLiteral("руб."));
        s.setHeight(8);
        // The order of these calls matters: the two texts come first and the signature band after
        // them, so long texts push the signature down.
        templateText(s, QStringLiteral("StrItogo"), width);
        templateText(s, QStringLiteral("StrFooter"), width);
        ReportBand &sign = s.addChild(12);
        label(sign, {0, 4, 30, 6}, QStringLiteral("М.П."));
        label(sign, {110, 4, 40, 6}, QStringLiteral("ПРОДАВЕЦ")).setBold();
        // Drawn at 10, level with the bottom of the seller label (4 + 6), from 150 to the right
        // edge of the content.
        sign.add(ReportElement::line({150, 10}, {width, 10}, 0.2));
    };
    return f;
}

} // namespace kestrel::stock::goodsforms
