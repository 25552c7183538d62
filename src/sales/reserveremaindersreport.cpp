/*
 * Declares the stock remainders form and runs it for a chosen database and account. `form`
 * describes query, columns and bands; the constructor builds that into `m_report` and attaches the
 * object's own query as the source. `open` then runs the same statement against the caller's
 * database and fills in title, date and margins, so it has to succeed before the report is
 * printed. The registered form uses the same definition, but with its built-in source on
 * "Vespera".
 */
#include "reserveremaindersreport.h"

#include "reports/formregistry.h"

#include <QDate>

namespace kestrel::sales {

using reports::DisplayFormat;
using reports::FormColumn;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

namespace {

// Each quantity is defaulted separately, because in SQL a NULL on either side makes the whole sum
// NULL: 5 and NULL have to give 5, or the card would fail the `> 0` test.
const char kRemainder[] = "(COALESCE(Karta.Ostatok_Kol_SkladN1, 0) + "
                          "COALESCE(Karta.Ostatok_Kol_SkladN2, 0))";

// The cards in stock grouped as the form prints them; :Zakaz 0 takes every card. The client
// is the one of the account whose number the card carries.
QString statement()
{
    const QString rem = QString::fromLatin1(kRemainder);
    // `arg` replaces every %1, so filter, quantity and sum share one definition of the remainder.
    // Cards equal in all grouped columns merge into one row with their quantities added. The
    // client is fetched by a subquery with LIMIT 1, since a join would repeat a card, and inflate
    // its sums, if two accounts had the same number. Missing prices count as 0, so a card with
    // neither price gets the "*". Sorting by category first keeps the rows of one category
    // together for the group header.
    return QStringLiteral(
               "SELECT Karta.Kod_Kategorii AS Kod_Kategorii, G.NAME AS KategName, "
               "Karta.NAME AS NAME, Karta.Kod_Tovar AS Kod_Tovar, Karta.Ci AS Ci, "
               "Karta.Cena_Prodag AS Cena_Prodag, Karta.Cena AS Cena, Karta.Artikul AS Artikul, "
               "Karta.Data AS Data, Karta.Data_Max AS Data_Max, Karta.N_Zakaz AS N_Zakaz, "
               "CASE WHEN COALESCE(Karta.Cena, 0) >= COALESCE(Karta.Cena_Prodag, 0) "
               "THEN '*' ELSE '' END AS Mark, "
               "(SELECT K.NAME FROM Zakaz Z JOIN :Vado:Klient_.DB K ON K.Kod = Z.Kod_Klienta "
               "WHERE Z.N_SHET = Karta.N_Zakaz AND Karta.N_Zakaz > 0 LIMIT 1) AS Klient, "
               "SUM(%1) AS All_Kol, SUM(%1 * COALESCE(Karta.Cena_Prodag, 0)) AS SumKolAll "
               "FROM Karta LEFT JOIN :Vado:Karteg.DB G ON G.KOD = Karta.Kod_Kategorii "
               "WHERE %1 > 0 AND (:Zakaz = 0 OR Karta.N_Zakaz = :Zakaz) "
               "GROUP BY Karta.Kod_Kategorii, G.NAME, Karta.NAME, Karta.Cena_Prodag, "
               "Karta.Kod_Tovar, Karta.Ci, Karta.N_Zakaz, Karta.Cena, Karta.Artikul, "
               "Karta.Data_Max, Karta.Data "
               // Cards without a category or name first on both stores.
               "ORDER BY Karta.Kod_Kategorii NULLS FIRST, Karta.NAME NULLS FIRST, "
               "Karta.Kod_Tovar NULLS FIRST")
        .arg(rem);
}

// Days past the reservation deadline: today − `Data_Max` once the deadline is reached and it
// is a real date (after 01.01.1999); empty otherwise. Hidden in this report; the overdue
// reservations print it.
QVariant overdueDays(const QVariant &deadline, const QDate &today)
{
    const QDate d = deadline.toDate();
    // The deadline day itself passes this test and gives 0: a deadline of 1 March yields 0 on 1
    // March, 10 on 11 March and an empty value on 28 February.
    if (!d.isValid() || d <= QDate(1999, 1, 1) || today < d)
        return {};
    return double(d.daysTo(today));
}

} // namespace

FormDefinition ReserveRemaindersReport::form()
{
    FormDefinition f;
    f.id = formId();
    f.title = QStringLiteral("Остатки");
    f.area = QStringLiteral("sales");
    f.source = FormSource::query(QStringLiteral("Vespera"), statement());
    // Two halves side by side, each a list running down its column.
    f.detailColumns.count = 2;
    f.detailColumns.spacingMm = 4;
    f.detailColumns.order = reports::DetailColumns::Order::DownFirst;
    // The widths add up to 93 (10 + 35 + 14 + 16 + 18). Two such lists and the 4 mm gap make 190,
    // the width of the title label, so widening a column means taking the space from another.
    f.columns = {
        {QStringLiteral("Код"), QStringLiteral("Kod_Tovar"), 10},
        {QStringLiteral("Наименование"), QStringLiteral("NAME"), 35},
        {QStringLiteral("Цена"), QStringLiteral("Cena_Prodag"), 14, Kind::Money},
        {QStringLiteral("Кол-во"), QStringLiteral("All_Kol"), 16, Kind::Quantity},
        {QStringLiteral("Сумма"), QStringLiteral("SumKolAll"), 18, Kind::Money, true},
    };
    f.grid.totalCaption = QStringLiteral("ИТОГО");
    f.bands = [](reports::Report &report) {
        reports::ReportBand &t = report.titleBand();
        t.add(ReportElement::label({0, 0, 190, 8}, report.title())
                  .setName(QStringLiteral("QRLabelTitle"))
                  .setBold()
                  .setFontSize(12)
                  .setAlignment(Qt::AlignCenter));
        // Left empty here; `open` finds it by its name and writes the date, so the name has to
        // match there.
        t.add(ReportElement::label({0, 9, 190, 5}, QString())
                  .setName(QStringLiteral("QRLabelDate"))
                  .setFontSize(8)
                  .setAlignment(Qt::AlignCenter));
        t.setHeight(16);

        reports::ReportGroup &category = report.addGroup(QStringLiteral("Kod_Kategorii"));
        // Code and name span 12 + 81 = 93, the width of one list.
        category.header().add(ReportElement::field({0, 0, 12, 5}, QStringLiteral("Kod_Kategorii"),
                                                   DisplayFormat::number(0))
                                  .setName(QStringLiteral("QRDBTextKateg"))
                                  .setBold());
        category.header().add(ReportElement::field({12, 0, 81, 5}, QStringLiteral("KategName"))
                                  .setName(QStringLiteral("QRDBTextKategName"))
                                  .setBold());
        category.header().setHeight(5.5);

        // Under each row: the price mark, the reserving account, the article, the account's
        // client, the card date and the overdue days.
        reports::ReportBand &d = report.detail();
        // The second line begins at the height the band already has, and the band grows by the
        // same 4 afterwards: a height of 5 would put these fields at 5 and end at 9. Without that
        // growth they would lie outside the band.
        const double y = d.height();
        d.add(ReportElement::field({0, y, 3, 4}, QStringLiteral("Mark"))
                  .setName(QStringLiteral("QRDBTextMark"))
                  .setBold()
                  .setFontSize(7));
        // Blank for 0, so that a card without a reserving account does not print a zero.
        d.add(
            ReportElement::field({3, y, 12, 4}, QStringLiteral("N_Zakaz"), DisplayFormat::number(0))
                .setName(QStringLiteral("QRDBTextZakaz"))
                .setZeroBlank()
                .setFontSize(7));
        d.add(ReportElement::field({15, y, 20, 4}, QStringLiteral("Artikul"))
                  .setName(QStringLiteral("QRDBTextArtikul"))
                  .setFontSize(7));
        d.add(ReportElement::field({35, y, 34, 4}, QStringLiteral("Klient"))
                  .setName(QStringLiteral("QRDBTextKlient"))
                  .setFontSize(7));
        d.add(ReportElement::field({69, y, 16, 4}, QStringLiteral("Data"), DisplayFormat::date())
                  .setName(QStringLiteral("QRDBTextData"))
                  .setFontSize(7));
        d.add(
            ReportElement::field({85, y, 8, 4}, QStringLiteral("_14Day"), DisplayFormat::number(0))
                .setName(QStringLiteral("QRDBText14Day"))
                .setVisible(false)
                .setFontSize(7)
                .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        d.setHeight(y + 4);
        // The callback keeps this pointer, so the report must stay at its address for as long as
        // the field can be evaluated. The print date is read at evaluation, not while the form is
        // being built.
        reports::Report *r = &report;
        report.addCalculatedField(QStringLiteral("_14Day"), [r](const reports::ReportSource &s) {
            return overdueDays(s.value(QStringLiteral("Data_Max")), r->printDateTime().date());
        });

        report.pageFooter().add(
            ReportElement::expression({150, 0, 40, 5}, QStringLiteral("стр.№ [PAGE]"))
                .setName(QStringLiteral("QRSysDataPage"))
                .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
                .setFontSize(8));
        report.pageFooter().setHeight(6);
    };
    return f;
}

QString ReserveRemaindersReport::reserveHeading(double account, const QString &databaseName)
{
    // Fifteen significant digits keep a long account number whole: 1234567 would come out as
    // 1.23457e+06 with the default of six.
    return QStringLiteral("Резерв по счету ") + QString::number(account, 'g', 15) +
           QStringLiteral(" - ") + databaseName;
}

ReserveRemaindersReport::ReserveRemaindersReport()
{
    form().build(m_report);
    // Set after `build`, so that the report reads the rows `open` fetches into `m_query`. Source
    // and report refer to members of this object.
    m_report.setSource(&m_source);
}

Status ReserveRemaindersReport::open(const QString &stockDatabase, double account,
                                     const QString &heading, bool removeTop)
{
    m_query.setDatabaseName(stockDatabase);
    m_query.setSql(statement());
    // 0 switches the account filter off, because the statement tests `:Zakaz = 0` before it
    // compares numbers.
    m_query.setParam(QStringLiteral("Zakaz"), account);
    // A failed query returns before heading and margins are touched.
    if (Status s = m_query.open(); !s)
        return s;
    m_report.setTitle(heading);
    // The label got its text when the form was built, so changing the report title alone would not
    // change what it prints.
    if (ReportElement *e = m_report.element(QStringLiteral("QRLabelTitle")))
        e->setText(heading);
    if (ReportElement *e = m_report.element(QStringLiteral("QRLabelDate"))) {
        // A print time already set on the report wins; otherwise the current time is shown.
        const QDateTime when = m_report.printDateTime().isValid() ? m_report.printDateTime()
                                                                  : QDateTime::currentDateTime();
        e->setText(QStringLiteral("Остатки на ") +
                   when.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    }
    reports::PageSetup &page = m_report.pageSetup();
    // Both branches assign both margins, so opening the report again with the switch off brings
    // back 10 and 10.
    page.marginTop = removeTop ? 0 : 10;
    page.marginBottom = removeTop ? 50 : 10;
    return {};
}

Status registerRemaindersForms(reports::FormRegistry &registry)
{
    return registry.add(ReserveRemaindersReport::form());
}

} // namespace kestrel::sales
