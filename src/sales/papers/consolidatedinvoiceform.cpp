/*
 * Prints an invoice as the fifteen-column consignment note, with its lines grouped. rows() takes
 * the grouped lines and adds a unit code to each, definition() binds them to columns and draws the
 * heading, the column numbers and the closing block, and fill() sets the texts and visibility that
 * depend on the options and the amount. One list of widths drives the grid, the numbers above it
 * and the totals below it, so they stay aligned as long as all of them take their positions from
 * that list.
 */
#include "sales/papers/consolidatedinvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

#include <QHash>

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

namespace {

// The widths of the fifteen columns, 195 mm across the sheet between its margins.
const QList<double> &columnWidths()
{
    // Built on the first call and shared afterwards, so the reference returned stays valid.
    // Changing one width moves the header numbers and the totals with it, but the title band has
    // its own fixed coordinates up to 195.
    static const QList<double> widths = {7, 34, 11, 10, 9, 10, 10, 12, 10, 13, 13, 15, 11, 14, 16};
    return widths;
}

// The left edge of a column counted from 0, as the sum of the widths before it: columnLeft(7) is 7
// + 34 + 11 + 10 + 9 + 10 + 10 = 91. An index of 15 gives the right edge, 195; a larger one would
// read past the list.
double columnLeft(int column)
{
    double x = 0;
    for (int i = 0; i < column; ++i)
        x += columnWidths().at(i);
    return x;
}

} // namespace

// Maps a unit's short name to its code for the form's unit column. A unit outside the table gives
// an empty string, so the cell stays blank and no wrong code is printed.
QString okeiCode(const QString &unit)
{
    // The units the goods directory offers, by their common short names.
    static const QHash<QString, QString> codes = {{QStringLiteral("шт"), QStringLiteral("796")},
                                                  {QStringLiteral("кг"), QStringLiteral("166")},
                                                  {QStringLiteral("г"), QStringLiteral("163")},
                                                  {QStringLiteral("т"), QStringLiteral("168")},
                                                  {QStringLiteral("л"), QStringLiteral("112")},
                                                  {QStringLiteral("м"), QStringLiteral("006")},
                                                  {QStringLiteral("м2"), QStringLiteral("055")},
                                                  {QStringLiteral("уп"), QStringLiteral("778")},
                                                  {QStringLiteral("пар"), QStringLiteral("715")},
                                                  {QStringLiteral("компл"), QStringLiteral("839")},
                                                  {QStringLiteral("бут"), QStringLiteral("868")},
                                                  {QStringLiteral("ящ"), QStringLiteral("812")}};
    // The keys are lower case and have no dot, so the input is brought to that shape first: " Шт.
    // " becomes "шт" and finds 796. Trimming has to come before the dot test, or a trailing space
    // would hide the dot. A single dot is removed, and inner spaces or dots are kept.
    QString key = unit.trimmed().toLower();
    if (key.endsWith(u'.'))
        key.chop(1);
    return codes.value(key);
}

reports::FormDefinition ConsolidatedInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQNakladSum");
    f.title = QStringLiteral("Товарная накладная ТОРГ-12");
    f.area = QStringLiteral("sales");
    // Of the three fields added to the grouped ones, rows() sets OKEI; the other two are named so
    // that their columns have a field to bind to.
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines grouped"),
                                         groupedFields() + QStringList{QStringLiteral("OKEI"),
                                                                       QStringLiteral("Upak"),
                                                                       QStringLiteral("Brutto")});
    f.page.setMargins(5, 10, 10, 5);
    // An invoice that yields no rows prints nothing, not an empty form.
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 18;
    f.grid.rowHeightMm = 5;
    // The closing block below counts on this height: its own row of totals starts at 7, just under
    // the grid's.
    f.grid.totalHeightMm = 6;
    f.grid.totalCaption = QStringLiteral("ИТОГО");
    // The fifteen columns of the unified form; the kind of packing and the gross mass are
    // the storekeeper's to write in by hand.
    const QList<double> w = columnWidths();
    // The order here has to match the list of widths, and the summary refers to the columns by
    // index: 7, 9, 11, 13 and 14 are summed, while 10 and 12 get an "X". Inserting or moving a
    // column means changing those indexes as well. The spaces after the hyphens in the captions
    // give the narrow headers places to wrap.
    f.columns = {
        {QStringLiteral("Но- мер по по- ряд- ку"), QStringLiteral("N"), w[0]},
        {QStringLiteral("Товар наименование, характеристика, сорт, артикул товара"),
         QStringLiteral("Name"), w[1]},
        {QStringLiteral("Товар код"), QStringLiteral("Kod_Tovar1"), w[2]},
        {QStringLiteral("Ед. изм. наиме- нова- ние"), QStringLiteral("Ci"), w[3]},
        {QStringLiteral("Ед. изм. код по ОКЕИ"), QStringLiteral("OKEI"), w[4]},
        {QStringLiteral("Вид упа- ковки"), QStringLiteral("Upak"), w[5]},
        {QStringLiteral("Коли- чество в одном месте"), QStringLiteral("Orig_Pak"), w[6]},
        {QStringLiteral("Коли- чество мест, штук"), QStringLiteral("Pak_"), w[7], Kind::Money,
         true},
        {QStringLiteral("Масса брутто"), QStringLiteral("Brutto"), w[8]},
        {QStringLiteral("Коли- чество (масса нетто)"), QStringLiteral("Kol_"), w[9], Kind::Money,
         true},
        {QStringLiteral("Цена, руб. коп."), QStringLiteral("CenaNoNds_"), w[10], Kind::Money},
        {QStringLiteral("Сумма без учета НДС, руб. коп."), QStringLiteral("SumNoNds_"), w[11],
         Kind::Money, true},
        {QStringLiteral("НДС ставка, %"), QStringLiteral("Nds"), w[12]},
        {QStringLiteral("НДС сумма, руб. коп."), QStringLiteral("SumNDS_"), w[13], Kind::Money,
         true},
        {QStringLiteral("Сумма с учетом НДС, руб. коп."), QStringLiteral("SumSkid_L"), w[14],
         Kind::Money, true},
    };
    f.bands = [](reports::Report &report) {
        gridFonts(report, 6, 7);
        // A long goods name wraps and its row grows to hold it.
        for (ReportElement &e : report.detail().elements()) {
            // The cell is recognised by the name made from its field, so renaming the field Name
            // would stop the wrapping without an error.
            if (e.name() == QLatin1String("Field_Name"))
                e.setWordWrap().setStretch();
        }
        ReportBand &t = report.titleBand();
        // The caption gets a name of its own so that fill() can hide it together with the value
        // next to it.
        caption(t, {0, 0, 25, 4}, QStringLiteral("Тип оплаты:"),
                QStringLiteral("Caption_NakladMet"))
            .setFontSize(8);
        value(t, {25, 0, 60, 4}, QStringLiteral("NakladMet_NAME")).setFontSize(8);
        caption(
            t, {95, 0, 100, 8},
            QStringLiteral("Унифицированная форма № ТОРГ-12 Утверждена постановлением Госкомстата "
                           "Росии от 25.12.98 №132"))
            .setWordWrap()
            .setFontSize(6)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption(t, {0, 5, 29, 4}, QStringLiteral("Дата реализации:")).setFontSize(8);
        value(t, {29, 5, 20, 4}, QStringLiteral("Naklad_DateReal")).setFontSize(8);
        caption(t, {50, 5, 12, 4}, QStringLiteral("Время:")).setFontSize(8);
        value(t, {62, 5, 30, 4}, QStringLiteral("PrintTime")).setFontSize(8);
        caption(t, {140, 9, 30, 4}, QStringLiteral("Форма по ОКУД")).setFontSize(7);
        caption(t, {170, 9, 25, 4}, QStringLiteral("0330212")).setFrame().setFontSize(7);
        value(t, {0, 10, 140, 4}, QStringLiteral("REKVIZ_NAME")).setBold().setFontSize(8);
        value(t, {0, 14, 140, 4}, QStringLiteral("REKVIZ_ADRES")).setFontSize(7);
        caption(t, {140, 13, 30, 4}, QStringLiteral("по ОКПО")).setFontSize(7);
        value(t, {170, 13, 25, 4}, QStringLiteral("REKVIZ_OKPO")).setFrame().setFontSize(7);
        caption(t, {0, 20, 28, 4}, QStringLiteral("Грузополучатель")).setFontSize(7);
        value(t, {28, 20, 112, 4}, QStringLiteral("GruzPNakl_NAME")).setFontSize(7);
        value(t, {28, 24, 112, 4}, QStringLiteral("GruzPNakl_ADRES")).setFontSize(7);
        value(t, {170, 20, 25, 4}, QStringLiteral("GruzPNakl_OKPO")).setFrame().setFontSize(7);
        caption(t, {0, 29, 28, 4}, QStringLiteral("Поставщик")).setFontSize(7);
        // The firm's name and code already stand higher up in this band; the "@2" suffix keeps the
        // names of the second copies distinct from the first.
        value(t, {28, 29, 112, 4}, QStringLiteral("REKVIZ_NAME@2")).setFontSize(7);
        value(t, {170, 29, 25, 4}, QStringLiteral("REKVIZ_OKPO@2")).setFrame().setFontSize(7);
        caption(t, {0, 34, 28, 4}, QStringLiteral("Плательщик")).setFontSize(7);
        value(t, {28, 34, 112, 4}, QStringLiteral("Klient_StrTip")).setFontSize(7);
        value(t, {28, 38, 112, 4}, QStringLiteral("Klient_ADRES")).setFontSize(7);
        value(t, {170, 34, 25, 4}, QStringLiteral("Klient_OKPO")).setFrame().setFontSize(7);
        caption(t, {0, 43, 28, 4}, QStringLiteral("Основание")).setFontSize(7);
        t.add(ReportElement::line({28, 47}, {140, 47}, 0.2));
        caption(t, {120, 43, 50, 4}, QStringLiteral("Транспортная накладная")).setFontSize(7);
        caption(t, {170, 41, 12, 4}, QStringLiteral("номер")).setFrame().setFontSize(6);
        caption(t, {182, 41, 13, 4}, QStringLiteral("дата")).setFrame().setFontSize(6);
        // These two small boxes are headings for the number and date boxes at 54: they share the
        // left edges 90 and 125 and the width 35, so each pair reads as one two-row cell.
        caption(t, {90, 50, 35, 4}, QStringLiteral("Номер документа")).setFrame().setFontSize(6);
        caption(t, {125, 50, 35, 4}, QStringLiteral("Дата составления")).setFrame().setFontSize(6);
        caption(t, {30, 54, 60, 6}, QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ")).setBold().setFontSize(11);
        value(t, {90, 54, 35, 6}, QStringLiteral("Naklad_N_nakladnoi"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        value(t, {125, 54, 35, 6}, QStringLiteral("Naklad_Data"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        t.setHeight(62);

        // The column numbers of the unified form on every page.
        ReportBand &p = report.pageHeader();
        // The same widths as the grid's, added up from the left, put each number over its column;
        // i + 1 turns the index into the printed 1 to 15.
        const QList<double> widths = columnWidths();
        double x = 0;
        for (int i = 0; i < widths.size(); ++i) {
            caption(p, {x, 0, widths.at(i), 4}, QString::number(i + 1))
                .setFrame()
                .setFontSize(6)
                .setAlignment(Qt::AlignCenter);
            x += widths.at(i);
        }
        p.setHeight(4);

        ReportBand &s = report.summary();
        // "X" where a total means nothing: the price and the rate.
        caption(s, {columnLeft(10), 1, columnWidths().at(10), 4}, QStringLiteral("X"))
            .setAlignment(Qt::AlignCenter);
        caption(s, {columnLeft(12), 1, columnWidths().at(12), 4}, QStringLiteral("X"))
            .setAlignment(Qt::AlignCenter);
        // The caption runs up to the left edge of column 7, the first one with a total, so it
        // cannot overlap the figures.
        caption(s, {0, 7, columnLeft(7), 4}, QStringLiteral("Всего по накладной")).setBold();
        // The first entry spells out std::pair so that the type of the list can be deduced; the
        // rest are converted to it. Each sum is placed by its column index: Kol_ goes to column 9,
        // which starts at 113 and is 13 wide. The field and the index must name the same column,
        // or a correct sum would print under the wrong heading.
        for (const auto &[field, column] : {std::pair{QStringLiteral("Pak_"), 7},
                                            {QStringLiteral("Kol_"), 9},
                                            {QStringLiteral("SumNoNds_"), 11},
                                            {QStringLiteral("SumNDS_"), 13},
                                            {QStringLiteral("SumSkid_L"), 14}})
            s.add(ReportElement::sum({columnLeft(column), 7, columnWidths().at(column), 4}, field,
                                     reports::DisplayFormat::fromMask(".00"))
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
        // From here y runs down the block: the sum in words at 13, the first fill-in line at 19,
        // and after six steps of 4.5 it stands at 46. A line added to the list moves what follows
        // without further changes.
        double y = 13;
        // The box is 5 high and the next text starts 6 below, so there is room for about one line
        // of the sum in words before it meets the lines to fill in.
        value(s, {0, y, 185, 5}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        y += 6;
        for (const QString &line : fillIn) {
            caption(s, {0, y, 185, 4}, line).setFontSize(7);
            y += 4.5;
        }
        // With y at 46 this takes 47 to 53, and the band height of 54 below leaves 1 mm under it.
        info(s, {0, y + 1, 185, 6});
        s.setHeight(y + 8);
        // Gives the grid's own totals the look of the second row: two decimals, and blank for
        // zero. The "TotalAll_" elements do not start with "Total_", so the loop passes them by;
        // they got the same format when they were added.
        for (ReportElement &e : s.elements()) {
            if (e.name().startsWith(QLatin1String("Total_")))
                e.setFormat(reports::DisplayFormat::fromMask(".00")).setZeroBlank();
        }
    };
    return f;
}

QList<QVariantMap> ConsolidatedInvoiceForm::rows(const InvoicePaper &paper,
                                                 const PaperOptions &) const
{
    QList<QVariantMap> rows = groupedRows(paper);
    // The loop variable is a reference, so the code is written into the rows that are returned. A
    // row without a unit gives an empty key and therefore an empty code.
    for (QVariantMap &row : rows)
        row.insert(QStringLiteral("OKEI"), okeiCode(row.value(QStringLiteral("Ci")).toString()));
    return rows;
}

void ConsolidatedInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    const PaperOptions &o = fill.options;
    // The caption and the value follow one option; switching just one of them would leave a label
    // without its value or the reverse.
    setVisibleAll(report, QStringLiteral("Caption_NakladMet"), o.showPaymentType);
    setVisibleAll(report, QStringLiteral("NakladMet_NAME"), o.showPaymentType);
    // The lead-in belongs to the text because the element has no separate caption, and so the
    // words wrap together with it.
    setTexts(report, QStringLiteral("AmountWords"),
             QStringLiteral("ВСЕГО отпущено на сумму: ") + fill.amountInWords());
}

QString ConsolidatedInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Товарная накладная"), paper.number, paper.date);
}

} // namespace kestrel::sales
