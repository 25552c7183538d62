/*
 * Describes the printed papers on goods receipts as data: a query, a list of columns and a
 * function that adds to the report's bands. paper() fills in what they share, and each definition
 * then sets its columns and a `bands` lambda that starts with heading(). A column names a field of
 * its query, so an alias and its column must be renamed together. Labels created with empty text
 * are filled by the print, which makes their object names part of the contract. all() gathers the
 * definitions and registerReceiptForms() passes them to the registry.
 */
#include "receiptforms.h"

#include "reports/formregistry.h"
#include "reports/report.h"

namespace kestrel::stock::receiptforms {

using reports::FormColumn;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

namespace {

// Widths that the headings span and the column lists have to fit. The columns of base(), for
// instance, add up to 8 + 90 + 14 + 20 + 26 + 32 = 190, so widening one means narrowing another.
constexpr double kPortrait = 190;
constexpr double kLandscape = 277;

// The grid in the papers' small print: captions wrap over two lines, cells in 8 points.
void smallGrid(reports::Report &report)
{
    // Used for the captions and for their band alike, so that a caption wrapped onto a second line
    // still lies inside the band.
    constexpr double kHeader = 9;
    for (ReportElement &e : report.columnHeader().elements()) {
        QRectF r = e.rect();
        r.setHeight(kHeader);
        e.setRect(r).setWordWrap().setFontSize(7);
    }
    report.columnHeader().setHeight(kHeader);
    for (ReportElement &e : report.detail().elements())
        e.setFontSize(8);
}

// The heading of a paper: the title label `first` (bold, centred) and `lines` labels under it,
// their texts set by the print; then "Стр. № " on every page.
void heading(reports::Report &report, const QString &first, int lines, double width)
{
    // Restyles the cells that are in the bands at this moment; cells that a paper adds after
    // heading() keep the font size they set themselves.
    smallGrid(report);
    reports::ReportBand &t = report.titleBand();
    t.add(ReportElement::label({0, 0, width, 6}, report.title())
              .setName(first)
              .setBold()
              .setFontSize(12)
              .setAlignment(Qt::AlignCenter));
    // Each line takes 6 and a gap of 0.5. With two lines the labels stand at 6.5 and 13, y ends at
    // 19.5 and the band is 21.5 high; with none the band is 8.5 high. Papers that add their own
    // labels below count on these numbers.
    double y = 6.5;
    for (int i = 0; i < lines; ++i) {
        // Numbering starts at 2 because the title label stands for the first: two lines give
        // QRLabel2 and QRLabel3, whatever name `first` has.
        t.add(ReportElement::label({0, y, width, 6}, QString())
                  .setName(QStringLiteral("QRLabel%1").arg(i + 2)));
        y += 6.5;
    }
    t.setHeight(y + 2);
    report.pageFooter().add(
        ReportElement::expression({width - 40, 0, 40, 5}, QStringLiteral("Стр. № [PAGE]"))
            .setName(QStringLiteral("QRSysDataPage"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setFontSize(8));
    report.pageFooter().setHeight(6);
}

// Fills the fields that the papers share; the caller still has to set the columns and the bands.
// The page setup is touched for landscape alone, otherwise its default stays.
FormDefinition paper(const char *id, const char *title, bool landscape, const QString &sql)
{
    FormDefinition f;
    f.id = QString::fromLatin1(id);
    // The titles hold Cyrillic text, which needs UTF-8 decoding; the ids are plain ASCII, for
    // which Latin-1 is enough.
    f.title = QString::fromUtf8(title);
    f.area = QStringLiteral("stock");
    f.source = FormSource::query(QStringLiteral("Vespera"), sql);
    if (landscape)
        f.page.orientation = reports::PageSetup::Orientation::Landscape;
    f.grid.totalCaption = QStringLiteral("ИТОГО");
    return f;
}

} // namespace

FormDefinition base()
{
    // The row number uses the same order as the outer ORDER BY, so the printed N runs 1, 2, 3 down
    // the page. Changing one order without the other would mix the numbers up.
    FormDefinition f = paper(
        "TQRLPrihod", "Контрольный лист Агента", false,
        QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY Kod) AS N, NAME, Ci, Kol_All, "
                       "Cena_Prodag, Sum_SkladN1 FROM Detail WHERE Nakladnaj = :Dok ORDER BY Kod"));
    f.columns = {
        {QStringLiteral("N"), QStringLiteral("N"), 8},
        {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 90},
        {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 14},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol_All"), 20, Kind::Quantity},
        {QStringLiteral("Цена продажи"), QStringLiteral("Cena_Prodag"), 26, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("Sum_SkladN1"), 32, Kind::Money, true},
    };
    // A document without lines prints nothing.
    f.printIfEmpty = false;
    f.bands = [](reports::Report &r) { heading(r, QStringLiteral("QRLabel1"), 2, kPortrait); };
    return f;
}

// An order by a date that may be empty says where empty values go, so that both stores list
// the documents alike.
FormDefinition turnover()
{
    // With :All = 1 the dates do not matter. Otherwise both ends of the period are included, and a
    // document with an empty date drops out, since a comparison with NULL is not true; such
    // documents appear, ahead of the dated ones, when :All is 1. The brackets keep the OR from
    // bypassing the Kod_Klienta condition.
    FormDefinition f = paper(
        "TQRLPrihodOborot", "Оборот по документам прихода", false,
        QStringLiteral("SELECT Kod, Data, N_nakladnoi, SUM_Sertifikat, Sum_Prodagi, Payment, "
                       "SUM_Pokupki FROM Dok WHERE Kod_Klienta = :K AND (:All = 1 OR (Data >= "
                       ":DateBegin AND Data <= :DateEnd)) ORDER BY Data NULLS FIRST, Kod"));
    f.columns = {
        {QStringLiteral("Код"), QStringLiteral("Kod"), 16},
        {QStringLiteral("Дата"), QStringLiteral("Data"), 24, Kind::Date},
        {QStringLiteral("№ документа"), QStringLiteral("N_nakladnoi"), 22},
        {QStringLiteral("Сумма закупки"), QStringLiteral("SUM_Sertifikat"), 32, Kind::Money, true},
        {QStringLiteral("Сумма продажи"), QStringLiteral("Sum_Prodagi"), 32, Kind::Money, true},
        {QStringLiteral("Оплата"), QStringLiteral("Payment"), 32, Kind::Money, true},
        {QStringLiteral("СУММА"), QStringLiteral("SUM_Pokupki"), 32, Kind::Money, true},
    };
    f.bands = [](reports::Report &r) {
        // No heading lines are requested because the period takes their place: its four labels
        // stand at the height where the first line would be.
        heading(r, QStringLiteral("QRLabel1"), 0, kPortrait);
        // The period: "с" QRL_Begin "по" QRL_End, or "по всей БД" alone.
        reports::ReportBand &t = r.titleBand();
        // The four labels adjoin each other, from 0 to 8, 48, 56 and 96. They reach down to 12.5,
        // beyond the 8.5 that heading() leaves, which is why the band is made 15 high afterwards.
        t.add(ReportElement::label({0, 6.5, 8, 6}, QStringLiteral("с"))
                  .setName(QStringLiteral("QRLabelFrom")));
        t.add(
            ReportElement::label({8, 6.5, 40, 6}, QString()).setName(QStringLiteral("QRL_Begin")));
        t.add(ReportElement::label({48, 6.5, 8, 6}, QStringLiteral("по"))
                  .setName(QStringLiteral("QRLabelTo")));
        t.add(ReportElement::label({56, 6.5, 40, 6}, QString()).setName(QStringLiteral("QRL_End")));
        t.setHeight(15);
    };
    return f;
}

FormDefinition trassa()
{
    // Rashod_Sum_SkladN1 is the purchase price per unit here, under the alias Cena. The purchase
    // sum is worked out in the query and not read from a stored column: 10 units at 12.5 give a
    // SumZakup of 125.
    FormDefinition f =
        paper("TQRLTrassa", "Приход товара", true,
              QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY Kod) AS N, Kod_Tovar, NAME, Ci, "
                             "Begin_kol, Orig_pak, Kol_All, Rashod_Sum_SkladN1 AS Cena, Kol_All * "
                             "Rashod_Sum_SkladN1 AS SumZakup, Cena_Prodag, Sum_SkladN1 FROM Detail "
                             "WHERE Nakladnaj = :Dok ORDER BY Kod"));
    f.columns = {
        {QStringLiteral("N"), QStringLiteral("N"), 8},
        {QStringLiteral("Код товара"), QStringLiteral("Kod_Tovar"), 16},
        {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 70},
        {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 14},
        {QStringLiteral("Уп-вок"), QStringLiteral("Begin_kol"), 18, Kind::Quantity, true},
        {QStringLiteral("В уп-вке"), QStringLiteral("Orig_pak"), 18, Kind::Quantity},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol_All"), 20, Kind::Quantity, true},
        {QStringLiteral("Закупка"), QStringLiteral("Cena"), 22, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumZakup"), 28, Kind::Money, true},
        {QStringLiteral("Цена продажи"), QStringLiteral("Cena_Prodag"), 25, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("Sum_SkladN1"), 30, Kind::Money, true},
    };
    f.bands = [](reports::Report &r) {
        heading(r, QStringLiteral("QRLSklad"), 2, kLandscape);
        reports::ReportBand &t = r.titleBand();
        // heading() leaves the band at 21.5, with a spare 2 at the bottom. Taking that back puts
        // this line at 19.5, one step below the second label, and the band then grows to 28. The
        // position is read from the height, so the element has to be added before the height
        // changes.
        t.add(ReportElement::expression({0, t.height() - 2, kLandscape, 6},
                                        QStringLiteral("Отпечатано [DATE] [TIME]"))
                  .setName(QStringLiteral("QRSysDataPrinted")));
        t.setHeight(t.height() + 6.5);
        // The signature line starts at 10 and ends at 16, so the summary band needs the height of
        // 18 set below to hold it.
        r.summary().add(
            ReportElement::label({0, 10, 190, 6}, QStringLiteral("Сдал ________________        "
                                                                 "Принял ________________"))
                .setName(QStringLiteral("QRLabelSign")));
        r.summary().setHeight(18);
    };
    return f;
}

// The test for s.Kol > 0 stands in the join condition and not in WHERE, where it would remove the
// lines that have no such lot. Those lines come out once, with empty lot fields. DENSE_RANK
// numbers the lines and not the rows: a first line with two lots and a second with one give N = 1,
// 1, 2, where ROW_NUMBER would give 1, 2, 3.
FormDefinition allWarehouses()
{
    // One row per lot with a quantity, carrying its line; a line without such lots still
    // prints once. The lot view of the data module is left as it is.
    FormDefinition f = paper(
        "TQRAllSklad", "Приход товара по складам", false,
        QStringLiteral("SELECT DENSE_RANK() OVER (ORDER BY d.Kod) AS N, d.Kod AS LineKod, "
                       "d.Kod_Tovar AS Kod_Tovar, d.NAME AS NAME, d.Ci AS Ci, d.Kol_All AS "
                       "Kol_All, d.Rashod_Sum_SkladN1 AS Cena, d.Sum_SkladN2 AS SumZakup, "
                       "d.Cena_Prodag AS Cena_Prodag, d.Sum_SkladN1 AS Sum_SkladN1, B.Name AS "
                       "Sklad, s.Kol AS LotKol, s.CenaProdag AS LotCena, s.Kol * s.CenaProdag AS "
                       "LotSum FROM Detail d LEFT JOIN Sklad s ON s.KodPrihoda = d.Kod AND s.Kol "
                       "> 0 LEFT JOIN :Vado:Box.DB B ON B.Kod = s.Sklad WHERE d.Nakladnaj = :Dok "
                       "ORDER BY d.Kod, s.Kod"));
    // No column carries the trailing true that the sum columns of the other papers have, because a
    // line's sums repeat in the row of each of its lots.
    f.columns = {
        {QStringLiteral("N"), QStringLiteral("N"), 8},
        {QStringLiteral("Код товара"), QStringLiteral("Kod_Tovar"), 16},
        {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 58},
        {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 12},
        {QStringLiteral("Количество"), QStringLiteral("Kol_All"), 18, Kind::Quantity},
        {QStringLiteral("Цена покупки"), QStringLiteral("Cena"), 18, Kind::Money},
        {QStringLiteral("Сумма покупки"), QStringLiteral("SumZakup"), 20, Kind::Money},
        {QStringLiteral("Цена продажи"), QStringLiteral("Cena_Prodag"), 18, Kind::Money},
        {QStringLiteral("Сумма продажи"), QStringLiteral("Sum_SkladN1"), 22, Kind::Money},
    };
    f.bands = [](reports::Report &r) {
        // Has to run before the cells are moved: it sets their 8-point font while they are still
        // in the detail band, and the copies in the group header take it along.
        heading(r, QStringLiteral("QRLSklad"), 2, kPortrait);
        // The line's own cells print once, in its group header; its lots print under it.
        reports::ReportGroup &line = r.addGroup(QStringLiteral("LineKod"));
        // Copies the cells and the band height first and empties the detail band afterwards; in
        // the other order there would be nothing left to copy. The group is keyed by LineKod, the
        // code of the line, so two lines of the same goods stay apart.
        for (const ReportElement &e : r.detail().elements())
            line.header().add(e);
        line.header().setHeight(r.detail().height());
        r.detail().elements().clear();
        // Adds one cell of the lot row. The warehouse name is left-aligned text; the other fields,
        // the lot quantity among them, use the money format, are aligned right and print blank
        // when zero.
        const auto lot = [&r](double x, double w, const char *field, const char *name) {
            // Wrapped in QLatin1String to compare the characters; a plain == on two char pointers
            // would compare addresses.
            const bool number = QLatin1String(field) != QLatin1String("Sklad");
            r.detail().add(ReportElement::field({x, 0, w, 4.5}, QLatin1String(field),
                                                number ? reports::DisplayFormat::money()
                                                       : reports::DisplayFormat())
                               .setName(QLatin1String(name))
                               .setFontSize(7)
                               .setZeroBlank(number)
                               .setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter));
        };
        // The four cells adjoin: 60 + 50 = 110, then 135, 160 and 190, which is the full portrait
        // width.
        lot(60, 50, "Sklad", "QRDBTextSklad");
        lot(110, 25, "LotKol", "QRDBTextLotKol");
        lot(135, 25, "LotCena", "QRDBTextLotCena");
        lot(160, 30, "LotSum", "QRDBTextLotSum");
        r.detail().setHeight(4.5);
        // The totals are the document's, set by the print: summing the rows would count a
        // line once per lot.
        reports::ReportBand &s = r.summary();
        s.add(ReportElement::label({0, 1, 100, 6}, QStringLiteral("ИТОГО"))
                  .setName(QStringLiteral("TotalCaption"))
                  .setBold());
        // Ends at 150, where the SumZakup column ends by the widths above: 8 + 16 + 58 + 12 + 18 +
        // 18 + 20. The sales total below ends at 190 in the same way, under Sum_SkladN1.
        s.add(ReportElement::label({120, 1, 30, 6}, QString())
                  .setName(QStringLiteral("QRLabelZakup"))
                  .setBold()
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        s.add(ReportElement::label({160, 1, 30, 6}, QString())
                  .setName(QStringLiteral("QRLabelProdag"))
                  .setBold()
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        s.setHeight(9);
    };
    return f;
}

FormDefinition oneWarehouse()
{
    // One row per lot of the document in the chosen warehouse, so a line with two lots there takes
    // two numbers. The sums use the lot's quantity and not the line's: a line of 10 at a purchase
    // price of 5, split into lots of 6 and 4, gives 30 and 20, and the column totals count nothing
    // twice. An empty Move_ falls into ELSE and prints a minus.
    FormDefinition f = paper(
        "TQROneSklad", "Приход товара на склад", true,
        QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY d.Kod, s.Kod) AS N, d.Kod_Tovar AS "
                       "Kod_Tovar, d.NAME AS NAME, d.Ci AS Ci, s.Kol AS Kol, d.Rashod_Sum_SkladN1 "
                       "AS Cena, s.Kol * d.Rashod_Sum_SkladN1 AS SumZakup, s.CenaProdag AS "
                       "CenaProdag, s.Kol * s.CenaProdag AS SumProdag, CASE WHEN s.Move_ = 1 THEN "
                       "'+' ELSE '-' END AS Na FROM Sklad s JOIN Detail d ON d.Kod = "
                       "s.KodPrihoda WHERE d.Nakladnaj = :Nkod AND s.Sklad = :NSklad AND s.Kol > "
                       "0 ORDER BY d.Kod, s.Kod"));
    f.columns = {
        {QStringLiteral("N"), QStringLiteral("N"), 8},
        {QStringLiteral("Код това-ра"), QStringLiteral("Kod_Tovar"), 16},
        {QStringLiteral("Наименование товара"), QStringLiteral("NAME"), 80},
        {QStringLiteral("Ед. изм."), QStringLiteral("Ci"), 14},
        {QStringLiteral("Количество"), QStringLiteral("Kol"), 22, Kind::Quantity, true},
        {QStringLiteral("Цена покупки"), QStringLiteral("Cena"), 24, Kind::Money},
        {QStringLiteral("Сумма покупки"), QStringLiteral("SumZakup"), 30, Kind::Money, true},
        {QStringLiteral("Цена продажи"), QStringLiteral("CenaProdag"), 24, Kind::Money},
        {QStringLiteral("Сумма продажи"), QStringLiteral("SumProdag"), 30, Kind::Money, true},
        {QStringLiteral("на скл аде"), QStringLiteral("Na"), 16},
    };
    f.bands = [](reports::Report &r) { heading(r, QStringLiteral("QRLSklad"), 2, kLandscape); };
    return f;
}

// KodPrihoda means different things along the join: in Sklad it holds the code of the receipt
// line, in Rashod the code of the lot. The inner joins drop lines without sales, and grouping by
// line adds up the sales of its lots. For 10 received at a price of 5, with 3 and 4 sold from two
// lots, SumRashodKol is 7, SumRashod 35, Ost 3 and SumOst 15. Kol_All stays outside SUM, because
// the join repeats it for each sale.
FormDefinition salesOfDocument()
{
    // One row per line that has sales: what was received, what its lots have sold, what is left.
    FormDefinition f = paper(
        "TQRLPrihRas", "Расход товара", true,
        QStringLiteral("SELECT d.NAME AS NAME, d.Kol_All AS Kol_All, d.Rashod_Sum_SkladN1 AS "
                       "Cena, d.Sum_SkladN2 AS Sum_SkladN2, SUM(r.Kol) AS SumRashodKol, "
                       "SUM(r.Kol) * d.Rashod_Sum_SkladN1 AS SumRashod, d.Kol_All - SUM(r.Kol) AS "
                       "Ost, (d.Kol_All - SUM(r.Kol)) * d.Rashod_Sum_SkladN1 AS SumOst FROM "
                       "Detail d JOIN Sklad s ON s.KodPrihoda = d.Kod JOIN Rashod r ON "
                       "r.KodPrihoda = s.Kod WHERE d.Nakladnaj = :NN GROUP BY d.Kod, d.NAME, "
                       "d.Kol_All, d.Rashod_Sum_SkladN1, d.Sum_SkladN2 ORDER BY d.Kod"));
    f.columns = {
        {QStringLiteral("Товар"), QStringLiteral("NAME"), 85},
        {QStringLiteral("Кол-во разноски"), QStringLiteral("Kol_All"), 24, Kind::Quantity},
        {QStringLiteral("Цена завода"), QStringLiteral("Cena"), 24, Kind::Money},
        {QStringLiteral("Сумма прихода"), QStringLiteral("Sum_SkladN2"), 30, Kind::Money, true},
        {QStringLiteral("Кол-во расхода"), QStringLiteral("SumRashodKol"), 24, Kind::Quantity},
        {QStringLiteral("Сумма расхода"), QStringLiteral("SumRashod"), 30, Kind::Money, true},
        {QStringLiteral("Кол-во остатка"), QStringLiteral("Ost"), 24, Kind::Quantity},
        {QStringLiteral("Сумма остатка"), QStringLiteral("SumOst"), 30, Kind::Money, true},
    };
    f.bands = [](reports::Report &r) {
        heading(r, QStringLiteral("QRLabel1"), 3, kLandscape);
        // The date takes the left of the footer, up to 60; the page number from heading() begins
        // at 277 - 40 = 237, so the two do not meet.
        r.pageFooter().add(ReportElement::expression({0, 0, 60, 5}, QStringLiteral("[DATE]"))
                               .setName(QStringLiteral("QRSysDataDate"))
                               .setFontSize(8));
    };
    return f;
}

FormDefinition journal()
{
    // The left joins keep a document that has no supplier, note or payment type on record; its
    // fields are merely empty. N is the document's own number here, not a row number as in other
    // papers. Dohod is sales minus purchase, 150 - 100 = 50, and is empty when either sum is. The
    // date condition treats empty dates as turnover() does, but documents of different suppliers
    // are listed together.
    FormDefinition f =
        paper("TQRBookDok", "ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ по всей БД", true,
              QStringLiteral(
                  "SELECT K.NAME AS Klient, P.Ps AS Ps, Dok.Kod AS Kod, Dok.N_nakladnoi AS "
                  "N, Dok.Data AS Data, Dok.SUM_Sertifikat AS Zakup, Dok.Sum_Prodagi AS "
                  "Prodag, Dok.Sum_Prodagi - Dok.SUM_Sertifikat AS Dohod, M.Name AS Met FROM "
                  "Dok LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Dok.Kod_Klienta LEFT JOIN "
                  "PSDok P ON P.Kod_Shet = Dok.Kod LEFT JOIN :Vado:Met.DB M ON M.Kod = "
                  "Dok.Met WHERE :All = 1 OR (Dok.Data >= :DateBegin AND Dok.Data <= :DateEnd) "
                  "ORDER BY Dok.Data NULLS FIRST, Dok.Kod"));
    f.columns = {
        {QStringLiteral("Поставщик"), QStringLiteral("Klient"), 60},
        {QStringLiteral("Примечание"), QStringLiteral("Ps"), 50},
        {QStringLiteral("Код док."), QStringLiteral("Kod"), 16},
        {QStringLiteral("№ док."), QStringLiteral("N"), 16},
        {QStringLiteral("Дата"), QStringLiteral("Data"), 20, Kind::Date},
        {QStringLiteral("Сумма закупки"), QStringLiteral("Zakup"), 28, Kind::Money, true},
        {QStringLiteral("Сумма продажи"), QStringLiteral("Prodag"), 28, Kind::Money, true},
        {QStringLiteral("Доход предпологаемый"), QStringLiteral("Dohod"), 28, Kind::Money, true},
        {QStringLiteral("Тип оплаты"), QStringLiteral("Met"), 30},
    };
    f.bands = [](reports::Report &r) { heading(r, QStringLiteral("QRL"), 0, kLandscape); };
    return f;
}

// Registration goes through this list, so a new paper has to be added here as well as defined.
QList<FormDefinition> all()
{
    return {base(),         turnover(),        trassa(), allWarehouses(),
            oneWarehouse(), salesOfDocument(), journal()};
}

} // namespace kestrel::stock::receiptforms

namespace kestrel::stock {

// Stops at the first form the registry refuses and returns that error. Forms added before it are
// not withdrawn here, so a failure can leave the registry partly filled.
Status registerReceiptForms(reports::FormRegistry &registry)
{
    for (const reports::FormDefinition &form : receiptforms::all()) {
        if (Status s = registry.add(form); !s)
            return s;
    }
    return {};
}

} // namespace kestrel::stock
