/*
 * Lays out one price tag in the detail band and lets the report repeat it across and down the
 * page, one tag for each stock card. Both sizes come from the same builder, which switches
 * heights, fonts and a few elements on a single flag. The size given to the constructor fixes the
 * form id, and with it which of the two tags definition() describes. Nothing is set at print time
 * here, since the card data reaches the tag through its fields.
 */
#include "sales/papers/pricetagform.h"

#include "reports/report.h"

namespace kestrel::sales {

using reports::DisplayFormat;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

namespace {

using Size = PriceTagForm::Size;

// Sizes are in millimetres. Four tags of 46 with three gaps of 2 between them take 190 mm, so
// widening a tag adds four times as much to the row.
constexpr double kWidth = 46;
constexpr double kGap = 2;

FormDefinition tags(Size size)
{
    const bool medium = size == Size::Medium;
    FormDefinition f;
    f.id = medium ? QStringLiteral("TQRLCena") : QStringLiteral("TQRLCena2");
    f.title = medium ? QStringLiteral("Ценники (средние)") : QStringLiteral("Ценники (мини)");
    f.area = QStringLiteral("sales");
    // These names must match the keys of the row maps, as the field elements below read their
    // values by them.
    f.source = FormSource::rows(QStringLiteral("the marked stock cards"),
                                {QStringLiteral("Kod_Tovar"), QStringLiteral("NAME"),
                                 QStringLiteral("Cena_Prodag"), QStringLiteral("Ci"),
                                 QStringLiteral("Data")});
    f.printIfEmpty = false;
    f.detailColumns = {4, kWidth, kGap, reports::DetailColumns::Order::AcrossFirst};
    // The flag is captured by value because the function is stored in the definition and called
    // after tags() has returned.
    f.bands = [medium](reports::Report &report) {
        ReportBand &d = report.detail();
        const double h = medium ? 34 : 27;
        d.add(ReportElement::frame({0, 0, kWidth, h}, 0.3));
        // Starts empty and is found by its name when the shared texts are filled in.
        d.add(ReportElement::label({1.5, 0.5, kWidth - 3, 3.5}, QString())
                  .setName(QStringLiteral("REKVIZ_BOSS"))
                  .setFontSize(6));
        // y is the top of the next line. It runs 4, 14.5, 19, 27.5 on a medium tag and 4, 12.5,
        // 16, 22.5 on a mini one; the last line is 3.5 high, ending at 31 of 34 and 26 of 27 mm.
        // Enlarging a line means checking that sum against h.
        double y = 4;
        d.add(
            ReportElement::field({1.5, y, kWidth - 3, medium ? 10.0 : 8.0}, QStringLiteral("NAME"))
                .setBold()
                .setWordWrap()
                .setFontSize(medium ? 9 : 7));
        y += medium ? 10.5 : 8.5;
        if (medium) {
            d.add(
                ReportElement::label({1.5, y, 18, 4}, QStringLiteral("Код товара")).setFontSize(6));
            d.add(
                ReportElement::field({19.5, y, 25, 4}, QStringLiteral("Kod_Tovar")).setFontSize(6));
        } else {
            d.add(ReportElement::field({1.5, y, 20, 3.5}, QStringLiteral("Kod_Tovar"))
                      .setFontSize(5));
        }
        y += medium ? 4.5 : 3.5;
        d.add(ReportElement::field({1.5, y, 30, medium ? 8.0 : 6.0}, QStringLiteral("Cena_Prodag"),
                                   medium ? DisplayFormat::money() : DisplayFormat::fromMask(".00"))
                  .setBold()
                  .setFontSize(medium ? 16 : 12)
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        // Starts at 32, just right of the price, which ends at 31.5. The width of 12.5 brings it
        // to 44.5, the same 1.5 mm margin as on the left.
        d.add(ReportElement::field({32, y, kWidth - 33.5, medium ? 8.0 : 6.0}, QStringLiteral("Ci"))
                  .setFontSize(medium ? 8 : 6));
        y += medium ? 8.5 : 6.5;
        d.add(ReportElement::field({1.5, y, 20, 3.5}, QStringLiteral("Data")).setFontSize(5.5));
        d.add(ReportElement::label({22, y, kWidth - 23.5, 3.5}, QStringLiteral("Подпись"))
                  .setFontSize(5.5)
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        // The band is taller than the frame by the gap, which separates one row of tags from the
        // next.
        d.setHeight(h + kGap);
    };
    return f;
}

} // namespace

FormDefinition PriceTagForm::definition() const
{
    return tags(m_size);
}

void PriceTagForm::fill(reports::Report &, const PaperFill &) const
{
    // The firm's head is a text the papers share; the rest are the cards' fields.
}

QString PriceTagForm::documentTitle(const InvoicePaper &) const
{
    return QStringLiteral("Ценники");
}

} // namespace kestrel::sales
