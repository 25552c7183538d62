/*
 * Builds the layouts of the sales papers as FormDefinition values and enters them in a form
 * registry. Each layout function sets the page, the row source and the grid, and stores a bands
 * function that later receives a Report and places the fixed texts, frames and named blank labels
 * on it. Row data reaches the paper through field names, while the print's own values reach it
 * through label names, so both sets of strings are contracts with the code that supplies the data.
 * all() gathers these layouts together with those the PaperForm objects declare, and
 * registerSalesPaperForms() adds them one by one.
 */
#include "sales/papers/salespaperforms.h"

#include "reports/formregistry.h"
#include "reports/report.h"
#include "reports/reportsource.h"
#include "sales/papers/paperform.h"

namespace kestrel::sales {

using reports::FormColumn;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

namespace {

// Puts a fixed caption on the band and returns the stored element, so the caller can chain its
// font, frame and alignment onto it. The rectangle is left, top, width, height in millimetres from
// the band's corner. Give a name where other code has to find the caption again, for instance to
// hide or reword it.
ReportElement &text(ReportBand &band, const QRectF &rect, const QString &label,
                    const QString &name = {})
{
    ReportElement &e = band.add(ReportElement::label(rect, label));
    // Without a name the setter is not called, so an unnamed caption keeps whatever name the
    // element was created with.
    if (!name.isEmpty())
        e.setName(name);
    return e;
}

// A label the print fills, named after what it shows.
ReportElement &value(ReportBand &band, const QRectF &rect, const QString &name)
{
    // The text starts empty, so a name that the fill does not serve leaves a blank space on the
    // paper rather than an error. Renaming a label here therefore has to go together with a change
    // in the code that fills it.
    return band.add(ReportElement::label(rect, QString())).setName(name);
}

// Same as value(), with the text set against the right edge so that amounts line up under one
// another. It sets no number format, unlike the price tag fields, which pass
// DisplayFormat::money().
ReportElement &money(ReportBand &band, const QRectF &rect, const QString &name)
{
    return value(band, rect, name).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Shrinks and wraps the grid's column headings. It works on elements already in the column header,
// so it has to run inside a bands function, once the columns have been laid out. Elements are
// picked by the Caption_ prefix. Captions with that prefix in the title or summary band, such as
// Caption_Skid, are not touched, because just the column header is searched.
void wrapCaptions(reports::Report &report, double fontSize)
{
    for (ReportElement &e : report.columnHeader().elements()) {
        if (e.name().startsWith(QLatin1String("Caption_")))
            e.setWordWrap().setFontSize(fontSize);
    }
}

// Fields offered by the ungrouped line source. A column or an expression in a form built on this
// source names its data by these strings. The list is created during static initialisation, so the
// layout functions must not be called from another file's static initialiser, where it might still
// be empty.
const QStringList kLineFields = {
    QStringLiteral("N"),          QStringLiteral("Name"),     QStringLiteral("NameArtikul"),
    QStringLiteral("Kod_Tovar1"), QStringLiteral("Ci"),       QStringLiteral("PAK"),
    QStringLiteral("Kol"),        QStringLiteral("CenaSkid"), QStringLiteral("SumSkid"),
    QStringLiteral("CenaNoNds"),  QStringLiteral("SumNoNds"), QStringLiteral("SumNds"),
    QStringLiteral("SumWithNds"), QStringLiteral("SumNo"),    QStringLiteral("Nds"),
    QStringLiteral("Country"),    QStringLiteral("KodTD"),    QStringLiteral("Reg_Num"),
    QStringLiteral("Num")};

// Fields of the grouped source. Many names differ from the ungrouped ones by a trailing underscore
// and sometimes by case: Kol becomes Kol_, and SumNds becomes SumNDS_. CenaSkid and Nds are the
// same in both. A column moved from one kind of form to the other needs its field name checked
// against this list.
const QStringList kGroupedFields = {
    QStringLiteral("N"),        QStringLiteral("Name"),       QStringLiteral("Kod_Tovar1"),
    QStringLiteral("Ci"),       QStringLiteral("Orig_Pak"),   QStringLiteral("Pak_"),
    QStringLiteral("Kol_"),     QStringLiteral("CenaNoNds_"), QStringLiteral("SumNoNds_"),
    QStringLiteral("Nds"),      QStringLiteral("SumNDS_"),    QStringLiteral("SumSkid_L"),
    QStringLiteral("CenaSkid"), QStringLiteral("SumSkid_")};

} // namespace

namespace salespaperforms {

// The columns add up to 47 + 9 + 12 + 14 + 15 = 97 mm, and the title and summary elements stay
// within that width too. With the side-by-side offset at 100 mm, a 3 mm gap is left between the
// two halves. Widening a column or a label beyond 100 mm would make it run into the second half.
FormDefinition twoColumnInvoice()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRNaklad");
    f.title = QStringLiteral("Накладная (две колонки, внутренняя)");
    f.area = QStringLiteral("sales");
    f.source = FormSource::rows(QStringLiteral("the invoice lines"), kLineFields);
    f.page.setMargins(5, 10, 5, 5);
    f.sideBySideOffsetMm = 100;
    // An invoice without lines gives no paper, instead of a heading over an empty table.
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 5;
    f.grid.rowHeightMm = 4.5;
    // No column here is flagged for totalling and the caption is cleared. The totals come from the
    // named labels in the summary, so they show the invoice's own figures and not a sum of the
    // printed rows.
    f.grid.totalCaption.clear();
    f.columns = {
        {QStringLiteral("Товар"), QStringLiteral("Name"), 47},
        {QStringLiteral("Уп."), QStringLiteral("PAK"), 9},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 12},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 14, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid"), 15, Kind::Money},
    };
    // The function captures nothing and reaches the layout through its argument alone, so it stays
    // valid after the definition has been returned and copied. The same holds for the bands
    // functions of the other forms here.
    f.bands = [](reports::Report &report) {
        for (ReportElement &e : report.detail().elements())
            e.setFontSize(8);
        ReportBand &t = report.titleBand();
        value(t, {0, 0, 97, 4}, QStringLiteral("NakladMet_NAME")).setFontSize(8);
        text(t, {0, 4, 26, 4}, QStringLiteral("Дата реализации")).setFontSize(8);
        value(t, {26, 4, 20, 4}, QStringLiteral("Naklad_DateReal")).setFontSize(8);
        value(t, {62, 4, 35, 4}, QStringLiteral("PrintTime"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text(t, {0, 9, 40, 6}, QStringLiteral("НАКЛАДНАЯ №"), QStringLiteral("QRLabelDocName"))
            .setBold()
            .setFontSize(11);
        value(t, {40, 9, 18, 6}, QStringLiteral("Naklad_Kod")).setBold().setFontSize(11);
        text(t, {58, 9, 6, 6}, QStringLiteral("от"));
        value(t, {64, 9, 33, 6}, QStringLiteral("Naklad_Data"));
        text(t, {0, 16, 10, 5}, QStringLiteral("Кому"));
        value(t, {10, 16, 12, 5}, QStringLiteral("KN_S_Tip"));
        value(t, {22, 16, 75, 5}, QStringLiteral("Klient_NAME")).setBold();
        t.setHeight(22);

        // The certificate of the line's lot, under the line; off when the setting says so.
        ReportBand &c = report.detail().addChild(4);
        // The bracketed names are replaced from the current row, so both must be in kLineFields. A
        // row with Reg_Num 15 and Num 204 prints "Сертификат 15 204". The element's name is the
        // handle for switching it off.
        c.add(ReportElement::expression({2, 0, 95, 4}, QStringLiteral("Сертификат [Reg_Num] [Num]"))
                  .setName(QStringLiteral("QRSertif"))
                  .setFontSize(7));
        // Decided for each row. A Reg_Num that is missing, empty or just spaces trims to an empty
        // string, and the strip is left out for that line. Num has no say: a row with Num but no
        // Reg_Num prints no certificate, and one with Reg_Num but no Num still does.
        c.setPrintIf([](const reports::ReportSource &row) {
            return !row.value(QStringLiteral("Reg_Num")).toString().trimmed().isEmpty();
        });

        ReportBand &s = report.summary();
        // The amount before discount and the discount stand small on the left, the final total
        // bold on the right, ending at 72 + 25 = 97 mm, the table's right edge. These two captions
        // carry names, so they can be reached together with their amounts.
        text(s, {0, 1, 40, 4}, QStringLiteral("Сумма без скидки"),
             QStringLiteral("Caption_Sum_Prodagi"))
            .setFontSize(8);
        money(s, {40, 1, 20, 4}, QStringLiteral("Naklad_Sum_Prodagi")).setFontSize(8);
        text(s, {0, 5, 40, 4}, QStringLiteral("Скидка"), QStringLiteral("Caption_Skid"))
            .setFontSize(8);
        money(s, {40, 5, 20, 4}, QStringLiteral("Naklad_Skid")).setFontSize(8);
        text(s, {60, 1, 12, 5}, QStringLiteral("Итого")).setBold();
        money(s, {72, 1, 25, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        value(s, {0, 10, 97, 8}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        s.add(ReportElement::richText({0, 19, 97, 6}, QString()).setName(QStringLiteral("Info")));
        text(s, {0, 27, 40, 5}, QStringLiteral("Сдал"));
        text(s, {50, 27, 40, 5}, QStringLiteral("Принял"));
        // Band heights are set by hand. The signatures end at 27 + 5 = 32 mm, so anything added
        // below them needs a larger height here.
        s.setHeight(33);
    };
    return f;
}

// One table of twelve columns, 185 mm wide in total. The column widths are used in three places:
// the column list, the numbered strip in the page header, and the positions of the overall totals
// and the X marks in the summary. Changing a width means changing all three, or the figures no
// longer stand under their headings.
FormDefinition consolidatedInvoice()
{
    FormDefinition f;
    f.id = QStringLiteral("TQNakladSum");
    f.title = QStringLiteral("Товарная накладная ТОРГ-12");
    f.area = QStringLiteral("sales");
    f.source = FormSource::rows(QStringLiteral("the invoice lines grouped"), kGroupedFields);
    f.page.setMargins(5, 10, 10, 5);
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 18;
    f.grid.rowHeightMm = 5;
    f.grid.totalHeightMm = 6;
    f.grid.totalCaption = QStringLiteral("ИТОГО");
    // The hyphen and space inside words such as "Но- мер" are deliberate break points: word wrap
    // splits at spaces, and the unbroken word would not fit a 7 mm column. The trailing true
    // stands on the five columns that get a total, the same five that are summed again in the
    // summary.
    f.columns = {
        {QStringLiteral("Но- мер по по- рядку"), QStringLiteral("N"), 7},
        {QStringLiteral("Товар наименование"), QStringLiteral("Name"), 44},
        {QStringLiteral("Товар код"), QStringLiteral("Kod_Tovar1"), 12},
        {QStringLiteral("Единица измерения"), QStringLiteral("Ci"), 10},
        {QStringLiteral("в одном месте"), QStringLiteral("Orig_Pak"), 10},
        {QStringLiteral("мест, штук"), QStringLiteral("Pak_"), 12, Kind::Money, true},
        {QStringLiteral("Количество (масса нетто)"), QStringLiteral("Kol_"), 14, Kind::Money, true},
        {QStringLiteral("Цена, руб. коп."), QStringLiteral("CenaNoNds_"), 15, Kind::Money},
        {QStringLiteral("Сумма без учета НДС, руб. коп."), QStringLiteral("SumNoNds_"), 18,
         Kind::Money, true},
        {QStringLiteral("НДС ставка, %"), QStringLiteral("Nds"), 9},
        {QStringLiteral("НДС сумма, руб. коп."), QStringLiteral("SumNDS_"), 16, Kind::Money, true},
        {QStringLiteral("Сумма с учетом НДС, руб. коп."), QStringLiteral("SumSkid_L"), 18,
         Kind::Money, true},
    };
    f.bands = [](reports::Report &report) {
        // Both font changes act on elements the grid has already created, so they reach the
        // headings and row cells, but not the labels added further down, which set their own
        // sizes.
        wrapCaptions(report, 6);
        for (ReportElement &e : report.detail().elements())
            e.setFontSize(7);
        ReportBand &t = report.titleBand();
        text(t, {0, 0, 25, 4}, QStringLiteral("Тип оплаты:"), QStringLiteral("Caption_NakladMet"))
            .setFontSize(8);
        value(t, {25, 0, 60, 4}, QStringLiteral("NakladMet_NAME")).setFontSize(8);
        text(t, {95, 0, 100, 8},
             QStringLiteral("Унифицированная форма № ТОРГ-12 Утверждена постановлением Госкомстата "
                            "Росии от 25.12.98 №132"))
            .setWordWrap()
            .setFontSize(6)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text(t, {0, 5, 28, 4}, QStringLiteral("Дата реализации:")).setFontSize(8);
        value(t, {28, 5, 20, 4}, QStringLiteral("Naklad_DateReal")).setFontSize(8);
        text(t, {50, 5, 12, 4}, QStringLiteral("Время:")).setFontSize(8);
        value(t, {62, 5, 30, 4}, QStringLiteral("PrintTime")).setFontSize(8);
        text(t, {140, 9, 30, 4}, QStringLiteral("Форма по ОКУД")).setFontSize(7);
        text(t, {170, 9, 25, 4}, QStringLiteral("0330212")).setFrame().setFontSize(7);
        value(t, {0, 10, 140, 4}, QStringLiteral("REKVIZ_NAME")).setBold().setFontSize(8);
        value(t, {0, 14, 140, 4}, QStringLiteral("REKVIZ_ADRES")).setFontSize(7);
        text(t, {140, 13, 30, 4}, QStringLiteral("по ОКПО")).setFontSize(7);
        value(t, {170, 13, 25, 4}, QStringLiteral("REKVIZ_OKPO")).setFrame().setFontSize(7);
        text(t, {0, 20, 28, 4}, QStringLiteral("Грузополучатель")).setFontSize(7);
        value(t, {28, 20, 112, 4}, QStringLiteral("GruzPNakl_NAME")).setFontSize(7);
        value(t, {28, 24, 112, 4}, QStringLiteral("GruzPNakl_ADRES")).setFontSize(7);
        value(t, {170, 20, 25, 4}, QStringLiteral("GruzPNakl_OKPO")).setFrame().setFontSize(7);
        text(t, {0, 29, 28, 4}, QStringLiteral("Поставщик")).setFontSize(7);
        // The seller's name appears twice on this form. The @2 suffix gives the second label a
        // name of its own, since the name is what tells one label from another. The code that
        // fills labels has to serve the suffixed name as well as the plain one.
        value(t, {28, 29, 112, 4}, QStringLiteral("REKVIZ_NAME@2")).setFontSize(7);
        value(t, {170, 29, 25, 4}, QStringLiteral("REKVIZ_OKPO@2")).setFrame().setFontSize(7);
        text(t, {0, 34, 28, 4}, QStringLiteral("Плательщик")).setFontSize(7);
        value(t, {28, 34, 112, 4}, QStringLiteral("Klient_StrTip")).setFontSize(7);
        value(t, {28, 38, 112, 4}, QStringLiteral("Klient_ADRES")).setFontSize(7);
        value(t, {170, 34, 25, 4}, QStringLiteral("Klient_OKPO")).setFrame().setFontSize(7);
        text(t, {0, 43, 28, 4}, QStringLiteral("Основание")).setFontSize(7);
        t.add(ReportElement::line({28, 47}, {140, 47}, 0.2));
        text(t, {120, 43, 50, 4}, QStringLiteral("Транспортная накладная")).setFontSize(7);
        text(t, {170, 41, 12, 4}, QStringLiteral("номер")).setFrame().setFontSize(6);
        text(t, {182, 41, 13, 4}, QStringLiteral("дата")).setFrame().setFontSize(6);
        text(t, {90, 50, 35, 4}, QStringLiteral("Номер документа")).setFrame().setFontSize(6);
        text(t, {125, 50, 35, 4}, QStringLiteral("Дата составления")).setFrame().setFontSize(6);
        text(t, {30, 54, 60, 6}, QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ")).setBold().setFontSize(11);
        value(t, {90, 54, 35, 6}, QStringLiteral("Naklad_N_nakladnoi"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        value(t, {125, 54, 35, 6}, QStringLiteral("Naklad_Data"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        t.setHeight(62);

        // The column numbers of the unified form on every page.
        ReportBand &p = report.pageHeader();
        // A copy of the widths in f.columns, in the same order. The function has no access to the
        // definition, so it cannot read them from there.
        const QList<double> widths = {7, 44, 12, 10, 10, 12, 14, 15, 18, 9, 16, 18};
        double x = 0;
        // x is the running left edge. Cell 1 starts at 0 and is 7 wide, cell 2 starts at 7, cell 3
        // at 51, cell 4 at 63, and the last one ends at 185. Adding i + 1 turns the zero-based
        // index into the printed column number.
        for (int i = 0; i < widths.size(); ++i) {
            text(p, {x, 0, widths.at(i), 4}, QString::number(i + 1))
                .setFrame()
                .setFontSize(6)
                .setAlignment(Qt::AlignCenter);
            x += widths.at(i);
        }
        p.setHeight(4);

        ReportBand &s = report.summary();
        // The X marks fill the totals row where a sum has no meaning: the price column, which
        // starts at 109 mm, and the tax rate column, which starts at 142 mm. Both are as wide as
        // their columns.
        text(s, {109, 1, 15, 4}, QStringLiteral("X")).setAlignment(Qt::AlignCenter);
        text(s, {142, 1, 9, 4}, QStringLiteral("X")).setAlignment(Qt::AlignCenter);
        text(s, {0, 7, 83, 4}, QStringLiteral("Всего по накладной")).setBold();
        // A second row of sums under the ИТОГО row, placed at 7 mm because that row takes the
        // first 6. The positions are the columns' left edges: 7 + 44 + 12 + 10 + 10 = 83 for Pak_,
        // then 83 + 12 = 95 for Kol_. The first entry fixes the tuple type for the braced ones
        // after it, so its numbers must be written as doubles.
        for (const auto &[field, xx, w] : {std::tuple{QStringLiteral("Pak_"), 83.0, 12.0},
                                           {QStringLiteral("Kol_"), 95.0, 14.0},
                                           {QStringLiteral("SumNoNds_"), 124.0, 18.0},
                                           {QStringLiteral("SumNDS_"), 151.0, 16.0},
                                           {QStringLiteral("SumSkid_L"), 167.0, 18.0}})
            s.add(ReportElement::sum({xx, 7, w, 4}, field, reports::DisplayFormat::fromMask(".00"))
                      .setName(QStringLiteral("TotalAll_") + field)
                      .setBold()
                      .setZeroBlank()
                      .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        const QStringList fillIn = {
            QStringLiteral("Товарная накладная имеет приложение на ____ листах и содержит ____ "
                           "порядковых номеров записей"),
            QStringLiteral("Масса груза (нетто) ____________  Масса груза (брутто) ____________  "
                           "Всего мест ________"),
            QStringLiteral("Приложение (паспорта, сертификаты и т.п.) на ____ листах   По "
                           "доверенности № ______ от __________"),
            QStringLiteral(
                "Отпуск разрешил ____________________   Груз принял ____________________"),
            QStringLiteral("Главный ( старший ) бухгалтер ______________   Груз получил "
                           "грузополучатель ______________"),
            QStringLiteral("Отпуск груза произвел ____________________   М.П.")};
        // y runs down the summary. The amount in words sits at 13, the six blank lines start at 19
        // and take 4.5 each, which brings y to 46. The Info text then goes to 47 and the band
        // closes at 54. A further line in the list moves everything below it and the height along
        // by itself.
        double y = 13;
        value(s, {0, y, 185, 5}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        y += 6;
        for (const QString &line : fillIn) {
            text(s, {0, y, 185, 4}, line).setFontSize(7);
            y += 4.5;
        }
        s.add(
            ReportElement::richText({0, y + 1, 185, 6}, QString()).setName(QStringLiteral("Info")));
        s.setHeight(y + 8);
        // Gives the grid's own totals the mask and blank zeros used for the sums above. The test
        // for Total_ includes the underscore, so the TotalAll_ elements do not match; they already
        // have their format.
        for (ReportElement &e : s.elements()) {
            if (e.name().startsWith(QLatin1String("Total_")))
                e.setFormat(reports::DisplayFormat::fromMask(".00")).setZeroBlank();
        }
    };
    return f;
}

// The columns add up to 198 mm, and the full-width title and summary labels use the same 198. The
// line source is the ungrouped one, so each invoice line keeps its own country and customs
// declaration number.
FormDefinition taxInvoice()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRShet");
    f.title = QStringLiteral("Счет-фактура (простая)");
    f.area = QStringLiteral("sales");
    f.source = FormSource::rows(QStringLiteral("the invoice lines"), kLineFields);
    f.page.setMargins(10, 10, 7, 5);
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 20;
    f.grid.rowHeightMm = 5;
    f.grid.totalCaption = QStringLiteral("Всего к оплате");
    f.columns = {
        {QStringLiteral("Наименование товара (описание выполненных работ, оказанных услуг)"),
         QStringLiteral("Name"), 42},
        {QStringLiteral("Еди-ница изме- рения"), QStringLiteral("Ci"), 10},
        {QStringLiteral("Коли- чество"), QStringLiteral("Kol"), 12},
        {QStringLiteral("Цена (тариф) без налога"), QStringLiteral("CenaNoNds"), 16, Kind::Money},
        {QStringLiteral("Сумма без налога"), QStringLiteral("SumNoNds"), 18, Kind::Money, true},
        {QStringLiteral("в том числе акциз"), QStringLiteral("Akciz"), 10},
        {QStringLiteral("Ставка налога"), QStringLiteral("Nds"), 10},
        {QStringLiteral("Сумма налога"), QStringLiteral("SumNds"), 16, Kind::Money, true},
        {QStringLiteral("Сумма налога с продаж"), QStringLiteral("SumNo"), 14, Kind::Money, true},
        {QStringLiteral("Страна происхож-дения"), QStringLiteral("Country"), 14},
        {QStringLiteral("Номер грузовой таможенной декларации"), QStringLiteral("KodTD"), 18},
        {QStringLiteral("Всего с налогом"), QStringLiteral("SumWithNds"), 18, Kind::Money, true},
    };
    f.bands = [](reports::Report &report) {
        wrapCaptions(report, 6);
        for (ReportElement &e : report.detail().elements())
            e.setFontSize(7);
        // This runs before the form adds its own summary labels, so it changes just the elements
        // the grid put there. Moved to the end, it would also enlarge the 7 point note at the
        // bottom to 8.
        for (ReportElement &e : report.summary().elements())
            e.setFontSize(8);
        ReportBand &t = report.titleBand();
        text(t, {40, 0, 45, 7}, QStringLiteral("Счет - фактура №")).setBold().setFontSize(12);
        value(t, {85, 0, 25, 7}, QStringLiteral("Naklad_N_SHET")).setBold().setFontSize(12);
        text(t, {110, 0, 8, 7}, QStringLiteral("от")).setFontSize(12);
        value(t, {118, 0, 40, 7}, QStringLiteral("Naklad_Data")).setBold().setFontSize(12);
        // Captions with the name of the value beside them. An empty name stands for a line that
        // has a caption and no value, and it still takes up its row.
        const QList<std::pair<QString, QString>> rows = {
            {QStringLiteral("Продавец:"), QStringLiteral("REKVIZ_NAME")},
            {QStringLiteral("Адрес:"), QStringLiteral("REKVIZ_ADRES")},
            {QStringLiteral("Идентификационный номер продавца (ИНН): "),
             QStringLiteral("REKVIZ_INN")},
            {QStringLiteral("Грузоотправитель и его адрес: Он же"), QString()},
            {QStringLiteral("Грузополучатель и его адрес:"), QStringLiteral("GruzPNakl_Str_Tip")},
            {QStringLiteral("К платежно-расчетному документу №         от"), QString()},
            {QStringLiteral("Покупатель:"), QStringLiteral("Klient_StrTip")},
            {QStringLiteral("Адрес:"), QStringLiteral("Klient_ADRES")},
            {QStringLiteral("Телефон:"), QStringLiteral("Klient_Phones")},
            {QStringLiteral("Идентификационный номер покупателя  (ИНН):"),
             QStringLiteral("Klient_INN")},
        };
        double y = 9;
        // Rows start at 9 mm and go down by 4.5. The value begins at 70 and normally runs 128 mm
        // to the right edge at 198. The consignee's is cut to 50, ending at 120, to leave room for
        // the address beside it. The test for a final capital E makes one value bold, REKVIZ_NAME;
        // a new name ending in E would turn bold as well.
        for (const auto &[caption, name] : rows) {
            text(t, {0, y, 70, 4.5}, caption).setFontSize(8);
            if (!name.isEmpty())
                value(t, {70, y, name.startsWith(QLatin1String("Gruz")) ? 50.0 : 128.0, 4.5}, name)
                    .setFontSize(8)
                    .setBold(name.endsWith(u'E'));
            y += 4.5;
        }
        // Placed by hand on the consignee's row: that is the fifth entry, so its top is 9 + 4 ×
        // 4.5 = 27. The number does not follow the list, so inserting or removing an entry above
        // that row means correcting it here.
        value(t, {120, 27, 78, 4.5}, QStringLiteral("GruzPNakl_ADRES")).setFontSize(8);
        text(t, {0, y, 198, 4.5},
             QStringLiteral(
                 "Дополнение (условия оплаты по договору (контракту), способ отправления и "
                 "т.п.)"))
            .setFontSize(7);
        // Free text of unknown length: it wraps and may stretch beyond its 5 mm. After ten rows y
        // is 54, so the label starts at 58.5 and the band's basic height is 65.
        value(t, {0, y + 4.5, 198, 5}, QStringLiteral("PS"))
            .setWordWrap()
            .setStretch()
            .setFontSize(8);
        t.setHeight(y + 11);

        // The grid's totals already occupy the top of this band, which is why the added labels
        // begin at 9 mm.
        ReportBand &s = report.summary();
        value(s, {0, 9, 198, 5}, QStringLiteral("QRLabelNDS")).setBold().setFontSize(8);
        text(s, {0, 16, 70, 5}, QStringLiteral("Руководитель организации(предприятия)"))
            .setFontSize(8);
        text(s, {110, 16, 40, 5}, QStringLiteral("Гл. бухгалтер")).setFontSize(8);
        text(s, {0, 22, 20, 5}, QStringLiteral("М. П.")).setFontSize(8);
        text(s, {0, 28, 30, 5}, QStringLiteral("ВЫДАЛ")).setFontSize(8);
        text(s, {0, 34, 198, 5},
             QStringLiteral("ПРИМЕЧАНИЕ. 1. Без печати недействителен.  2.Первый экземпляр - "
                            "покупателю, второй экземпляр - продавцу."))
            .setFontSize(7);
        s.add(ReportElement::richText({0, 40, 198, 6}, QString()).setName(QStringLiteral("Info")));
        s.setHeight(47);
    };
    return f;
}

// A form drawn entirely in the title band, with no columns. The order takes 0 to 125 mm, the cut
// line stands at 128, and the receipt takes 131 to 198. Values needed on both parts have two
// labels, the receipt's with the @2 suffix, so a change to what the order states usually has a
// counterpart on the right.
FormDefinition unifiedReceiptOrder()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRPO_Legal");
    f.title = QStringLiteral("Приходный кассовый ордер КО-1");
    f.area = QStringLiteral("sales");
    f.source = FormSource::rows(QStringLiteral("the invoice lines"), kLineFields);
    // The row source still matters although no row is shown: without invoice lines the order is
    // not printed.
    f.printIfEmpty = false;
    f.bands = [](reports::Report &report) {
        ReportBand &t = report.titleBand();
        // The order on the left, its tear-off receipt on the right of the cut line.
        text(t, {55, 0, 70, 8},
             QStringLiteral("Унифицированная форма  №КО-1 Утверждена постановлением Госкомстата "
                            "России от 18.0898 №88"))
            .setWordWrap()
            .setFontSize(6)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text(t, {75, 9, 30, 4}, QStringLiteral("Форма по ОКУД")).setFontSize(7);
        text(t, {105, 9, 20, 4}, QStringLiteral("0310001")).setFrame().setFontSize(7);
        value(t, {0, 13, 85, 5}, QStringLiteral("REKVIZ_NAME")).setBold().setFontSize(8);
        text(t, {85, 13, 20, 4}, QStringLiteral("по ОКПО")).setFontSize(7);
        value(t, {105, 13, 20, 4}, QStringLiteral("REKVIZ_OKPO")).setFrame().setFontSize(7);
        text(t, {65, 20, 30, 6}, QStringLiteral("Номер документа")).setFrame().setFontSize(6);
        text(t, {95, 20, 30, 6}, QStringLiteral("Дата составления")).setFrame().setFontSize(6);
        text(t, {0, 26, 65, 6}, QStringLiteral("Приходный кассовый ордер"))
            .setBold()
            .setFontSize(10);
        value(t, {65, 26, 30, 6}, QStringLiteral("Naklad_N_nakladnoi"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        value(t, {95, 26, 30, 6}, QStringLiteral("Naklad_Data"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        // Headings with their widths, 15 + 25 + 20 + 20 + 25 + 20 = 125 mm, the full width of the
        // order's part.
        const QList<std::pair<QString, double>> heads = {
            {QStringLiteral("Дебет"), 15},
            {QStringLiteral("Кредит код структурного подразделения"), 25},
            {QStringLiteral("корреспондирующий счет, субсчет"), 20},
            {QStringLiteral("код аналитического учета"), 20},
            {QStringLiteral("Сумма, руб., коп."), 25},
            {QStringLiteral("Код целевого назначения"), 20}};
        double x = 0;
        for (const auto &[caption, w] : heads) {
            text(t, {x, 34, w, 10}, caption)
                .setFrame()
                .setWordWrap()
                .setFontSize(6)
                .setAlignment(Qt::AlignCenter);
            // An empty framed cell under each heading. Most stay blank for filling in by hand.
            text(t, {x, 44, w, 5}, QString()).setFrame();
            x += w;
        }
        // Laid over the empty cell of the fifth heading, whose left edge is 15 + 25 + 20 + 20 = 80
        // and whose width is 25. The frame comes from that cell, so this label has none. If the
        // headings change, its position has to be worked out again.
        money(t, {80, 44, 25, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        text(t, {0, 51, 25, 5}, QStringLiteral("Принято от")).setFontSize(8);
        value(t, {25, 51, 100, 5}, QStringLiteral("Klient_StrTip")).setFontSize(8);
        text(t, {0, 57, 25, 5}, QStringLiteral("Основание:")).setFontSize(8);
        value(t, {25, 57, 100, 5}, QStringLiteral("QRLabelOsnov")).setWordWrap().setFontSize(8);
        text(t, {0, 63, 25, 5}, QStringLiteral("Сумма")).setFontSize(8);
        value(t, {25, 63, 100, 9}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        text(t, {0, 73, 25, 5}, QStringLiteral("В том числе")).setFontSize(8);
        // The rates are fixed text and part of the label names, so a different rate needs a new
        // caption and a new value on both the order and the receipt.
        text(t, {25, 73, 18, 5}, QStringLiteral("НДС 20%")).setFontSize(8);
        money(t, {43, 73, 20, 5}, QStringLiteral("Naklad_NDS20")).setFontSize(8);
        text(t, {65, 73, 18, 5}, QStringLiteral("НДС 10%")).setFontSize(8);
        money(t, {83, 73, 20, 5}, QStringLiteral("Naklad_NDS10")).setFontSize(8);
        // This caption is named, unlike the VAT ones above, so it can be found and changed along
        // with its amount.
        text(t, {25, 78, 18, 5}, QStringLiteral("НСП 5%"), QStringLiteral("Caption_NP5"))
            .setFontSize(8);
        money(t, {43, 78, 20, 5}, QStringLiteral("Naklad_NP5SUM")).setFontSize(8);
        text(t, {0, 85, 40, 5}, QStringLiteral("Главный бухгалтер")).setFontSize(8);
        value(t, {75, 85, 50, 5}, QStringLiteral("REKVIZ_BUX")).setFontSize(8);
        text(t, {0, 91, 40, 5}, QStringLiteral("Получил кассир")).setFontSize(8);
        t.add(ReportElement::line({128, 0}, {128, 105}, 0.1));

        // The receipt.
        value(t, {131, 0, 67, 5}, QStringLiteral("REKVIZ_NAME@2")).setBold().setFontSize(8);
        text(t, {131, 8, 67, 6}, QStringLiteral("КВИТАНЦИЯ"))
            .setBold()
            .setFontSize(11)
            .setAlignment(Qt::AlignCenter);
        text(t, {131, 14, 50, 5}, QStringLiteral("к приходному кассовому ордеру №")).setFontSize(7);
        // The receipt repeats the order's number under a suffixed name. A value filled under the
        // plain name alone would leave this part blank.
        value(t, {181, 14, 17, 5}, QStringLiteral("Naklad_N_nakladnoi@2")).setFontSize(8);
        text(t, {131, 19, 8, 5}, QStringLiteral("от")).setFontSize(8);
        value(t, {139, 19, 40, 5}, QStringLiteral("Naklad_Data@2")).setFontSize(8);
        text(t, {131, 25, 22, 5}, QStringLiteral("Принято от")).setFontSize(8);
        value(t, {131, 30, 67, 5}, QStringLiteral("Klient_StrTip@2")).setFontSize(8);
        text(t, {131, 36, 22, 5}, QStringLiteral("Основание:")).setFontSize(8);
        value(t, {131, 41, 67, 9}, QStringLiteral("QRLabelOsnov@2")).setWordWrap().setFontSize(8);
        text(t, {131, 51, 15, 5}, QStringLiteral("Сумма")).setFontSize(8);
        money(t, {146, 51, 30, 5}, QStringLiteral("Naklad_SumSkid@2")).setBold();
        value(t, {131, 57, 67, 12}, QStringLiteral("AmountWords@2")).setWordWrap().setFontSize(8);
        text(t, {131, 70, 25, 5}, QStringLiteral("В том числе")).setFontSize(8);
        text(t, {131, 75, 18, 5}, QStringLiteral("НДС 20%")).setFontSize(8);
        money(t, {149, 75, 20, 5}, QStringLiteral("Naklad_NDS20@2")).setFontSize(8);
        text(t, {131, 80, 18, 5}, QStringLiteral("НДС 10%")).setFontSize(8);
        money(t, {149, 80, 20, 5}, QStringLiteral("Naklad_NDS10@2")).setFontSize(8);
        text(t, {131, 85, 18, 5}, QStringLiteral("НСП 5%"), QStringLiteral("Caption_NP5@2"))
            .setFontSize(8);
        money(t, {149, 85, 20, 5}, QStringLiteral("Naklad_NP5SUM@2")).setFontSize(8);
        text(t, {131, 91, 30, 5}, QStringLiteral("М.П. (штампа)")).setFontSize(8);
        text(t, {131, 97, 35, 5}, QStringLiteral("Главный бухгалтер")).setFontSize(8);
        text(t, {131, 102, 20, 5}, QStringLiteral("Кассир")).setFontSize(8);
        // The lowest text ends at 102 + 5 = 107 mm and the cut line at 105, so 108 holds them
        // both.
        t.setHeight(108);
        // The lines are the paper's reason to print, not its content.
        report.detail().setEnabled(false);
    };
    return f;
}

// Uses the grouped source, so the quantity and amount are Kol_ and SumSkid_, while the price keeps
// the plain name CenaSkid. No column is totalled by the grid; the final figure is the invoice's
// own Naklad_SumSkid.
FormDefinition salesCheck()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRCheck");
    f.title = QStringLiteral("Товарный чек");
    f.area = QStringLiteral("sales");
    f.source = FormSource::rows(QStringLiteral("the invoice lines grouped"), kGroupedFields);
    f.printIfEmpty = false;
    f.grid.totalCaption.clear();
    f.columns = {
        {QStringLiteral("N"), QStringLiteral("N"), 8},
        {QStringLiteral("Код"), QStringLiteral("Kod_Tovar1"), 16},
        {QStringLiteral("Наименование"), QStringLiteral("Name"), 74},
        {QStringLiteral("Ед.Изм."), QStringLiteral("Ci"), 16},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol_"), 18},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 26, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid_"), 28, Kind::Money},
    };
    f.bands = [](reports::Report &report) {
        ReportBand &t = report.titleBand();
        text(t, {0, 0, 22, 5}, QStringLiteral("Продавец:"));
        value(t, {22, 0, 168, 5}, QStringLiteral("REKVIZ_NAME")).setBold();
        value(t, {22, 5, 120, 5}, QStringLiteral("REKVIZ_ADRES")).setFontSize(8);
        text(t, {145, 5, 10, 5}, QStringLiteral("ИНН"), QStringLiteral("Caption_INN"))
            .setFontSize(8);
        value(t, {155, 5, 35, 5}, QStringLiteral("REKVIZ_INN")).setFontSize(8);
        text(t, {20, 13, 75, 7}, QStringLiteral("Т О В А Р Н Ы Й   Ч Е К  №"))
            .setBold()
            .setFontSize(12);
        value(t, {95, 13, 25, 7}, QStringLiteral("CheckNumber")).setBold().setFontSize(12);
        text(t, {120, 13, 8, 7}, QStringLiteral("от"));
        value(t, {128, 13, 30, 7}, QStringLiteral("Naklad_Data"));
        value(t, {158, 13, 32, 7}, QStringLiteral("PrintTime"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text(t, {0, 22, 25, 5}, QStringLiteral("Покупатель:"));
        value(t, {25, 22, 165, 5}, QStringLiteral("Klient_StrTip"));
        t.setHeight(29);

        ReportBand &s = report.summary();
        text(s, {110, 1, 26, 5}, QStringLiteral("ИТОГО")).setBold();
        // The columns add up to 186 mm, and this label ends at 136 + 50 = 186, so the total stands
        // flush with the amounts above it.
        money(s, {136, 1, 50, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        text(s, {110, 6, 26, 5}, QStringLiteral("Скидка:")).setFontSize(8);
        money(s, {136, 6, 50, 5}, QStringLiteral("Naklad_Skid")).setFontSize(8);
        value(s, {0, 12, 190, 5}, QStringLiteral("AmountWords")).setWordWrap();
        s.add(ReportElement::richText({0, 18, 190, 6}, QString()).setName(QStringLiteral("Info")));
        text(s, {0, 26, 190, 5},
             QStringLiteral("Притензий по качеству и комплектации товара не имею__________"))
            .setFontSize(8);
        s.setHeight(32);
    };
    return f;
}

// Repeats one framed tag per stock card, three across. There are no grid columns: the whole tag is
// drawn in the detail band. Unlike the other forms here, it leaves printIfEmpty at the
// definition's default.
FormDefinition bigPriceTags()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRCena0");
    f.title = QStringLiteral("Ценники (большие)");
    f.area = QStringLiteral("sales");
    // This source has its own spellings, NAME and Orig_pak, where the invoice sources use Name and
    // Orig_Pak. The fields placed below have to follow this list.
    f.source =
        FormSource::rows(QStringLiteral("the marked stock cards"),
                         {QStringLiteral("Kod_Tovar"), QStringLiteral("NAME"),
                          QStringLiteral("Cena_Prodag"), QStringLiteral("Orig_pak"),
                          QStringLiteral("Ci"), QStringLiteral("Data"), QStringLiteral("sum")});
    // The 62 here is the tag's width and must match the frame drawn in the detail band.
    // AcrossFirst fills a row of tags from left to right before starting the next.
    f.detailColumns = {3, 62, 2, reports::DetailColumns::Order::AcrossFirst};
    f.bands = [](reports::Report &report) {
        ReportBand &d = report.detail();
        d.add(ReportElement::frame({0, 0, 62, 44}, 0.3));
        // A label filled once for the print, so it reads the same on each tag. The elements made
        // with field() and expression() take their content from the current stock card instead.
        value(d, {2, 1, 58, 4}, QStringLiteral("REKVIZ_BOSS")).setFontSize(7);
        d.add(ReportElement::field({2, 5, 58, 4}, QStringLiteral("Kod_Tovar")).setFontSize(7));
        d.add(ReportElement::field({2, 9, 58, 10}, QStringLiteral("NAME"))
                  .setBold()
                  .setWordWrap()
                  .setFontSize(10));
        text(d, {2, 20, 16, 7}, QStringLiteral("Цена :"));
        d.add(ReportElement::field({18, 20, 30, 7}, QStringLiteral("Cena_Prodag"),
                                   reports::DisplayFormat::money())
                  .setBold()
                  .setFontSize(14)
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        text(d, {49, 20, 11, 7}, QStringLiteral("руб."));
        text(d, {2, 28, 18, 4}, QStringLiteral("Упаковка:")).setFontSize(7);
        // Joins two fields of the card in one text: Orig_pak 10 with Ci "шт" prints "10 шт".
        d.add(ReportElement::expression({20, 28, 40, 4}, QStringLiteral("[Orig_pak] [Ci]"))
                  .setFontSize(7));
        text(d, {2, 32, 16, 4}, QStringLiteral("Сумма :")).setFontSize(7);
        d.add(ReportElement::field({18, 32, 30, 4}, QStringLiteral("sum"),
                                   reports::DisplayFormat::money())
                  .setFontSize(7)
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        text(d, {49, 32, 11, 4}, QStringLiteral("руб.")).setFontSize(7);
        d.add(ReportElement::field({2, 38, 25, 4}, QStringLiteral("Data")).setFontSize(7));
        text(d, {30, 38, 30, 4}, QStringLiteral("Подпись")).setFontSize(7);
        // The frame is 44 mm high, so the remaining 2 mm separate one row of tags from the next.
        d.setHeight(46);
    };
    return f;
}

// Builds a fresh list on each call, with the six layouts of this namespace first and the PaperForm
// ones after them. A PaperForm that answers false to declaresForm() is passed over and its
// definition() is not called. A new layout function takes effect once it is listed here.
QList<FormDefinition> all()
{
    QList<FormDefinition> forms = {twoColumnInvoice(),    consolidatedInvoice(), taxInvoice(),
                                   unifiedReceiptOrder(), salesCheck(),          bigPriceTags()};
    for (const PaperForm *form : paperForms()) {
        if (form->declaresForm())
            forms.append(form->definition());
    }
    return forms;
}

} // namespace salespaperforms

// Adds the forms in the order all() returns them and stops at the first one the registry refuses,
// handing that status to the caller. Forms added before it are not taken out again, so after a
// failure the registry may hold part of the set. An empty Status means success.
Status registerSalesPaperForms(reports::FormRegistry &registry)
{
    for (const FormDefinition &form : salespaperforms::all()) {
        if (Status s = registry.add(form); !s)
            return s;
    }
    return {};
}

} // namespace kestrel::sales
