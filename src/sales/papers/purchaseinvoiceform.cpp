/*
 * Lays out an invoice sheet whose left half is the report's grid and whose right half is drawn by
 * hand into the same bands. Both halves read the same row, so one invoice line prints once on each
 * side. halfTitle() and halfSummary() draw the heading and totals for either side, shifted by x
 * and told apart by a name suffix. definition() sets up the geometry and names the labels; fill()
 * later finds labels by those names to set the purchase total and to show or hide the discount.
 * All positions are in millimetres, and those of the totals follow from the column widths, so the
 * two must change together.
 */
#include "sales/papers/purchaseinvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

namespace {

// The right half starts here; the left one is the grid.
const double kRight = 102;

// The heading of one half; `suffix` tells the right half's labels from the left's.
void halfTitle(ReportBand &t, double x, const QString &suffix)
{
    // The spelled-out return type makes the lambda hand back a finished QString even where Qt's
    // string builder is enabled for the + operator.
    auto n = [&](const char *name) -> QString { return QLatin1String(name) + suffix; };
    value(t, {x, 0, 62, 4}, n("NakladMet_NAME")).setFontSize(8);
    caption(t, {x, 5, 32, 6}, QStringLiteral("Накладная №")).setBold().setFontSize(10);
    value(t, {x + 32, 5, 20, 6}, n("Naklad_Kod")).setBold().setFontSize(10);
    caption(t, {x + 52, 5, 6, 6}, QStringLiteral("от")).setFontSize(9);
    value(t, {x + 58, 5, 25, 6}, n("Naklad_Data")).setFontSize(9);
    value(t, {x, 11, 40, 4}, n("PrintTime")).setFontSize(7);
    caption(t, {x, 16, 12, 5}, QStringLiteral("Кому:")).setFontSize(9);
    // Ends 96 mm from the start of the half, so the left heading stops at 96, short of the right
    // half at 102, and the right one ends at 198.
    value(t, {x + 12, 16, 84, 5}, n("Klient_StrTip")).setBold().setFontSize(9);
}

// Totals of one half; the left one adds the purchase total.
void halfSummary(ReportBand &s, double x, const QString &suffix, double sumX, double sumW)
{
    auto n = [&](const char *name) -> QString { return QLatin1String(name) + suffix; };
    // The caption fills the space between x + 28 and the sum: 57 - 0 - 28 = 29 mm on the left, 178
    // - 102 - 28 = 48 mm on the right.
    caption(s, {x + 28, 1, sumX - x - 28, 5}, QStringLiteral("ИТОГО")).setBold().setFontSize(8);
    money(s, {sumX, 1, sumW, 5}, n("Naklad_SumSkid")).setBold().setFontSize(8);
    // This caption and the "Скидка" one get names, unlike "ИТОГО", because fill() has to hide them
    // together with their figures.
    caption(s, {x, 7, 30, 4}, QStringLiteral("Сумма без скидки"), n("Caption_Sum_Prodagi"))
        .setFontSize(7);
    money(s, {x + 30, 7, 20, 4}, n("Naklad_Sum_Prodagi")).setFontSize(7);
    caption(s, {x + 52, 7, 14, 4}, QStringLiteral("Скидка"), n("Caption_Skid")).setFontSize(7);
    money(s, {x + 66, 7, 20, 4}, n("Naklad_Skid")).setFontSize(7);
    value(s, {x, 12, 96, 8}, n("AmountWords")).setWordWrap().setFontSize(7);
    caption(s, {x, 21, 40, 5}, QStringLiteral("Сдал")).setFontSize(8);
    caption(s, {x + 50, 21, 40, 5}, QStringLiteral("Принял")).setFontSize(8);
}

} // namespace

reports::FormDefinition PurchaseInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQNakl_Pokup");
    f.title = QStringLiteral("Накладная с закупкой");
    f.area = QStringLiteral("sales");
    // Lists the fields that both the grid columns and the hand-drawn right half read; a new column
    // on either side needs its field here too.
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"),
                                         {QStringLiteral("Name"), QStringLiteral("Kol"),
                                          QStringLiteral("CenaSkid"), QStringLiteral("No"),
                                          QStringLiteral("SumSkid"), QStringLiteral("Cena_Pokup"),
                                          QStringLiteral("Cena")});
    f.page.setMargins(5, 10, 5, 5);
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 5;
    f.grid.rowHeightMm = 4.5;
    // The grid's own total caption is emptied because halfSummary() places "ИТОГО" itself, once in
    // each half.
    f.grid.totalCaption.clear();
    f.grid.boldCaptions = true;
    // The left half is the grid; its width stays inside the half.
    f.columns = {
        {QStringLiteral("Товар"), QStringLiteral("Name"), 30},
        {QStringLiteral("К-во"), QStringLiteral("Kol"), 9},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 12, Kind::Money},
        {QStringLiteral("НП"), QStringLiteral("No"), 6},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid"), 14, Kind::Money},
        {QStringLiteral("Закупка"), QStringLiteral("Cena_Pokup"), 14, Kind::Money},
        {QStringLiteral("Завод"), QStringLiteral("Cena"), 12, Kind::Money},
    };
    // Works on the report after the grid exists: the loop below looks for the grid's own cells in
    // the detail band, and the right half is added to the bands afterwards.
    f.bands = [](reports::Report &report) {
        gridFonts(report, 7, 7);
        // A long goods name wraps in the narrow grid and the row grows to hold it.
        for (ReportElement &e : report.detail().elements()) {
            if (e.name() == QLatin1String("Field_Name"))
                e.setWordWrap().setStretch();
        }
        // The buyer's half: its own captions and cells beside the grid.
        ReportBand &head = report.columnHeader();
        ReportBand &detail = report.detail();
        // Caption, field, width and whether the cell holds money. The flag picks the money format,
        // blank zeros and right alignment together.
        const QList<std::tuple<QString, QString, double, bool>> right = {
            {QStringLiteral("Товар"), QStringLiteral("Name"), 60, false},
            {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 16, false},
            {QStringLiteral("Прод."), QStringLiteral("CenaSkid"), 20, true}};
        // Runs through 102, 162 and 178 and ends at 198, the right edge that the info line in the
        // summary also keeps.
        double x = kRight;
        for (const auto &[text, field, width, isMoney] : right) {
            head.add(ReportElement::label({x, 0, width, 5}, text)
                         .setName(QStringLiteral("CaptionRight_") + field)
                         .setBold()
                         .setFrame()
                         .setFontSize(7)
                         .setAlignment(Qt::AlignCenter));
            // The height of 4.5 repeats grid.rowHeightMm, as the 5 of the caption above repeats
            // grid.headerHeightMm; change them in pairs or the halves no longer line up.
            detail.add(ReportElement::field({x, 0, width, 4.5}, field,
                                            isMoney ? reports::DisplayFormat::money()
                                                    : reports::DisplayFormat())
                           .setName(QStringLiteral("FieldRight_") + field)
                           .setFrame()
                           .setFontSize(7)
                           .setZeroBlank(isMoney)
                           .setAlignment(isMoney ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                 : int(Qt::AlignLeft | Qt::AlignVCenter)));
            x += width;
        }

        ReportBand &t = report.titleBand();
        halfTitle(t, 0, QString());
        caption(t, {66, 0, 14, 4}, QStringLiteral("Стр. №")).setFontSize(8);
        t.add(ReportElement::expression({80, 0, 17, 4}, QStringLiteral("[PAGE]"))
                  .setName(QStringLiteral("PageNumber"))
                  .setFontSize(8));
        // The "@2" suffix keeps the second set of labels distinct while SalesPapers still fills
        // them with the same values as the first.
        halfTitle(t, kRight, QStringLiteral("@2"));
        t.setHeight(22);

        ReportBand &s = report.summary();
        // The sum stands under the "Сумма" column: 30 + 9 + 12 + 6 = 57, width 14. The purchase
        // total follows at 57 + 14 = 71, under "Закупка". On the right, 102 + 60 + 16 = 178 is the
        // price column, 20 wide.
        halfSummary(s, 0, QString(), 57, 14);
        money(s, {71, 1, 14, 5}, QStringLiteral("Naklad_SUM_Pokupki")).setBold().setFontSize(8);
        halfSummary(s, kRight, QStringLiteral("@2"), 178, 20);
        info(s, {0, 27, 198, 6});
        s.setHeight(34);
    };
    return f;
}

void PurchaseInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    // The purchase total is specific to this paper, so it is set here and not among the texts all
    // papers share.
    setTexts(report, QStringLiteral("Naklad_SUM_Pokupki"), fill.money(fill.paper.purchaseSum));
    for (const char *name :
         {"Caption_Sum_Prodagi", "Naklad_Sum_Prodagi", "Caption_Skid", "Naklad_Skid"})
        setVisibleAll(report, QLatin1String(name), fill.options.showDiscount);
}

QString PurchaseInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    // Uses the invoice code and not its official number, whether or not the buyer is legal.
    return paperTitle(QStringLiteral("Накладная с закупкой"), QString::number(paper.kod),
                      paper.date);
}

} // namespace kestrel::sales
