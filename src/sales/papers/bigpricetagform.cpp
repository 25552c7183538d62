/*
 * Lays out one large price tag as the detail band of a report and repeats it across the page for
 * each stock card. The card's own values are bound to source fields by name, while the firm's head
 * is a named text set apart from the rows. Nothing is written per document, so fill() is empty and
 * the title is the same for any paper.
 */
#include "sales/papers/bigpricetagform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;

reports::FormDefinition BigPriceTagForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRCena0");
    f.title = QStringLiteral("Ценники (большие)");
    f.area = QStringLiteral("sales");
    f.source = reports::FormSource::rows(QStringLiteral("the marked stock cards"),
                                         {QStringLiteral("Kod_Tovar"), QStringLiteral("NAME"),
                                          QStringLiteral("Cena_Prodag"), QStringLiteral("Orig_pak"),
                                          QStringLiteral("Ci"), QStringLiteral("Data"),
                                          QStringLiteral("sum")});
    // Three tags stand side by side before the next row starts. The 62 is also the width of the
    // frame below, so the two have to change together.
    f.detailColumns = {3, 62, 2, reports::DetailColumns::Order::AcrossFirst};
    f.bands = [](reports::Report &report) {
        ReportBand &d = report.detail();
        d.add(ReportElement::frame({0, 0, 62, 44}, 0.3));
        // This name is not among the source fields listed above, which is why it is added as a
        // named text and not as a field.
        value(d, {2, 1, 58, 4}, QStringLiteral("REKVIZ_BOSS")).setFontSize(7);
        d.add(ReportElement::field({2, 5, 58, 4}, QStringLiteral("Kod_Tovar")).setFontSize(7));
        d.add(ReportElement::field({2, 9, 58, 10}, QStringLiteral("NAME"))
                  .setBold()
                  .setWordWrap()
                  .setFontSize(10));
        caption(d, {2, 20, 16, 7}, QStringLiteral("Цена :"));
        // The box ends at 48 and the currency caption starts at 49, so a right-aligned price stays
        // next to it whatever its length.
        d.add(ReportElement::field({18, 20, 30, 7}, QStringLiteral("Cena_Prodag"),
                                   reports::DisplayFormat::money())
                  .setBold()
                  .setFontSize(14)
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        caption(d, {49, 20, 11, 7}, QStringLiteral("руб."));
        caption(d, {2, 28, 18, 4}, QStringLiteral("Упаковка:")).setFontSize(7);
        // One expression joins the two fields, so the unit follows the quantity directly: 10 and
        // "шт" give "10 шт", where two separate boxes would leave a gap.
        d.add(ReportElement::expression({20, 28, 40, 4}, QStringLiteral("[Orig_pak] [Ci]"))
                  .setFontSize(7));
        caption(d, {2, 32, 16, 4}, QStringLiteral("Сумма :")).setFontSize(7);
        d.add(ReportElement::field({18, 32, 30, 4}, QStringLiteral("sum"),
                                   reports::DisplayFormat::money())
                  .setFontSize(7)
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        caption(d, {49, 32, 11, 4}, QStringLiteral("руб.")).setFontSize(7);
        d.add(ReportElement::field({2, 38, 25, 4}, QStringLiteral("Data")).setFontSize(7));
        caption(d, {30, 38, 30, 4}, QStringLiteral("Подпись")).setFontSize(7);
        // The frame is 44 high, so 2 mm stay free between one row of tags and the next.
        d.setHeight(46);
    };
    return f;
}

void BigPriceTagForm::fill(reports::Report &, const PaperFill &) const
{
    // The firm's head is a text the papers share; the rest are the cards' fields.
}

QString BigPriceTagForm::documentTitle(const InvoicePaper &) const
{
    return QStringLiteral("Ценники");
}

} // namespace kestrel::sales
