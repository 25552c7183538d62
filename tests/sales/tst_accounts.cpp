// Customer accounts: numbers restart each year and are never drawn twice, even by several
// workstations at once; the recalculation, the discount and markup, copying headers and lines,
// the purchase price of the newest receipt, and "Документ", which writes every line off stock
// into an invoice or, when any goods item falls short, names every short line and writes nothing.
#include "totalsfixture.h"

#include "support/verifyok.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "sales/rules/accountinvoice.h"
#include "sales/rules/accountlinks.h"
#include "sales/rules/accountreserves.h"
#include "sales/rules/accounts.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/purchaseplanning.h"
#include "sales/rules/salesmessages.h"

#include <QProcess>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace kestrel;
using namespace kestrel::sales;
using kestrel::test::TotalsFixture;

namespace {

// An absolute tolerance of one millionth. QCOMPARE on doubles is relative and therefore useless
// near 0, where many of the expected totals lie. A NaN on either side gives false, so it cannot
// pass unnoticed.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

// A card of goods `goods` holding `kol` units at sale price `price`.
qint64 addCard(TotalsFixture &fx, qint64 goods, double kol, double price)
{
    // The purchase price is always 60 % of the sale price: a card sold at 10 costs 6. The expected
    // purchase sums in the reserves test rest on this ratio.
    const double cost = price * 0.6;
    // The whole stock lies in the second store, as received and as remaining, and its sums are
    // taken at cost and not at the sale price.
    QVariantMap v{{"Kod_Tovar", goods},
                  {"Kod_Kategorii", 1},
                  {"NAME", QStringLiteral("Товар %1").arg(goods)},
                  {"Cena", cost},
                  {"Cena_Pokup", cost},
                  {"Cena_Prodag", price},
                  {"Nds", 20},
                  {"No", 0},
                  {"Kol_All", kol},
                  {"Kol_SkladN2", kol},
                  {"Sum_SkladN2", kol * cost},
                  {"Ostatok_Kol_SkladN2", kol},
                  {"Ostatok_Sum_SkladN2", kol * cost},
                  {"Old", 0}};
    // The remaining stock columns are set to 0 outright, so the card holds exactly `kol` units and
    // nothing in the first store adds to them.
    for (const char *zero :
         {"Kol_SkladN1", "Sum_SkladN1", "Rashod_Kol_SkladN1", "Rashod_Sum_SkladN1",
          "Ostatok_Kol_SkladN1", "Ostatok_Sum_SkladN1", "Rashod_Kol_SkladN2", "Rashod_Sum_SkladN2",
          "BeginOstatok_Kol_SkladN1", "BeginOstatok_Sum_SkladN1", "BeginOstatok_Kol_SkladN2",
          "BeginOstatok_Sum_SkladN2"})
        v.insert(QLatin1String(zero), 0.0);
    return fx.insert(QStringLiteral("Karta"), v);
}

qint64 addAccount(TotalsFixture &fx, double number, const QString &date,
                  const QVariantMap &more = {})
{
    // The defaults are client 1 and the same day in both date fields. Values in `more` replace
    // them, because inserting an existing key into a QVariantMap overwrites its value.
    QVariantMap v{{"Kod_Klienta", 1}, {"N_SHET", number}, {"Data", date}, {"DateReal", date}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        v.insert(it.key(), it.value());
    return fx.insert(QStringLiteral("Zakaz"), v);
}

qint64 addAccountLine(TotalsFixture &fx, qint64 account, const QVariantMap &values)
{
    // This field ties a line to its account. It is set before the caller's values are merged in,
    // so a test may override it.
    QVariantMap v{{"Kod_Nakladnoi", double(account)}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        v.insert(it.key(), it.value());
    return fx.insert(QStringLiteral("DetZakaz"), v);
}

/// Every row of the tables "Документ" writes, as text.
QString documentSnapshot(TotalsFixture &fx)
{
    // Taken before and after a call, two equal snapshots show that the call wrote nothing to these
    // tables. The cards are added to what the fixture itself records, since writing off changes
    // them too.
    QString out = fx.snapshot();
    // The fixed order makes two snapshots comparable as plain text.
    auto cards = fx.store().select(QStringLiteral("SELECT * FROM Karta ORDER BY Kod"));
    if (cards) {
        for (const QVariantList &r : *cards) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString();
            out += cells.join(u'|') + u'\n';
        }
    }
    return out;
}

// Another workstation: its own process and connections on the same stores, making `count` new
// accounts of today as fast as it can. Any failure fails it.
int runPeer(const QString &work, const QString &ref, int count)
{
    // The exit code tells the parent what happened: 2 when the store could not be opened or set
    // up, 1 when an account could not be made, 0 when all were made. The parent accepts only 0.
    engine::Session &session = engine::Session::instance();
    // Both aliases must be defined before the connection is asked for, as this process starts with
    // a session of its own and inherits nothing from the parent.
    session.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
    session.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + ref});
    auto store = session.connection(QStringLiteral("Vespera"));
    if (!store || !test::TestStore::relaxDurability(**store))
        return 2;
    Accounts accounts(**store);
    for (int i = 0; i < count; ++i) {
        // There is no retry here. If another workstation is writing at the same moment, create has
        // to get its turn by itself, since any error ends this process with 1.
        auto made = accounts.create(1);
        if (!made) {
            std::fprintf(stderr, "new account: %s\n", qPrintable(made.error()));
            return 1;
        }
    }
    return 0;
}

} // namespace

// Each test that touches the stores builds its own TotalsFixture, so the numbers and row counts it
// expects start from a known state and do not depend on the order of the tests.
class TestAccounts : public QObject
{
    Q_OBJECT

private slots:
    void numbering_data();
    void numbering();
    void recalculation_data();
    void recalculation();
    void percent_data();
    void percent();
    void headerPaste_data();
    void headerPaste();
    void linesPaste();
    void purchasePrice();
    void document_data();
    void document();
    void documentWritesEverything();
    // Its test is declared further down. Qt pairs the two by name, so their places in this list do
    // not matter.
    void currentInvoice_data();
    void planningFormulas_data();
    void planningFormulas();
    void planning_data();
    void planning();
    void planIntoAccount_data();
    void planIntoAccount();
    void currentInvoice();
    void workstationsNeverShareANumber();
    void linkSearch_data();
    void linkSearch();
    void links_data();
    void links();
    void reserves();
};

// The rule behind the rows: a new number is the largest one of the calendar year of the given day
// plus 1, or 1 when that year has none yet.
void TestAccounts::numbering_data()
{
    QTest::addColumn<QVariantList>("existing"); // pairs of number and date
    QTest::addColumn<QDate>("day");
    QTest::addColumn<double>("number");
    QTest::newRow("first ever") << QVariantList{} << QDate(2027, 3, 1) << 1.0;
    // One day apart, but across the turn of the year: the 500 of 31 December does not count on 1
    // January.
    QTest::newRow("1 after 500 of the year before")
        << QVariantList{500.0, QStringLiteral("2026-12-31")} << QDate(2027, 1, 1) << 1.0;
    // The largest number, 7, is on the first day of the year and a smaller one on the last, so
    // neither the newest date nor the last row entered will do. Both ends of the year count, even
    // a date after the day asked for: 7 + 1 = 8.
    QTest::newRow("the year's largest + 1")
        << QVariantList{500.0, QStringLiteral("2026-06-01"), 7.0, QStringLiteral("2027-01-01"),
                        3.0,   QStringLiteral("2027-12-31")}
        << QDate(2027, 5, 5) << 8.0;
    // The year is bounded above as well. The 9 of 1 January 2028 is left out on the last day of
    // 2027, and 2 + 1 gives 3.
    QTest::newRow("an account of next year does not count")
        << QVariantList{9.0, QStringLiteral("2028-01-01"), 2.0, QStringLiteral("2027-02-02")}
        << QDate(2027, 12, 31) << 3.0;
    // One number may occur in two years, so N_SHET alone does not identify an account.
    QTest::newRow("two years with one number")
        << QVariantList{4.0, QStringLiteral("2026-04-04"), 4.0, QStringLiteral("2027-04-04")}
        << QDate(2027, 4, 5) << 5.0;
}

void TestAccounts::numbering()
{
    QFETCH(QVariantList, existing);
    QFETCH(QDate, day);
    QFETCH(double, number);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // The list is flat, number then date, hence the step of 2 and the look at i + 1 before both
    // are read.
    for (int i = 0; i + 1 < existing.size(); i += 2)
        addAccount(fx, existing[i].toDouble(), existing[i + 1].toString());
    // Client 12 differs from the client 1 of the existing accounts, so reading 12 back proves that
    // the argument was stored.
    auto made = Accounts(fx.store()).create(12, day);
    VERIFY_OK(made);
    QCOMPARE(fx.number(QStringLiteral("SELECT N_SHET FROM Zakaz WHERE Kod = ?"), {*made}), number);
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Klienta FROM Zakaz WHERE Kod = ?"), {*made}),
             12.0);
    // The day given goes into both date fields, and not today's date.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT Data FROM Zakaz WHERE Kod = ?"), {*made}).toString(),
             day.toString(Qt::ISODate));
    QCOMPARE(
        fx.scalar(QStringLiteral("SELECT DateReal FROM Zakaz WHERE Kod = ?"), {*made}).toString(),
        day.toString(Qt::ISODate));
}

void TestAccounts::recalculation_data()
{
    // One line: tax mode, No, Nds, price with VAT, quantity, list price, purchase price; then
    // the line's SumSkid, SumNo, SUM_Prodag and the account's VAT, net, no-VAT, sales-tax base
    // and tax, and income.
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<double>("no");
    QTest::addColumn<double>("nds");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("kol");
    QTest::addColumn<double>("list");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("salesTax");
    QTest::addColumn<double>("listSum");
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("noVat");
    QTest::addColumn<double>("taxBase");
    QTest::addColumn<double>("income");
    // 100 × 2 = 200, and 5 % on top adds 10, giving 210. At a VAT rate of 0 the whole 210 counts
    // as the no-VAT sum, and it is the sales-tax base as well. Income is 210 less the cost of 2 ×
    // 60, so 90.
    QTest::newRow("No 5 added on top")
        << true << 5.0 << 0.0 << 100.0 << 2.0 << 100.0 << 60.0 << 210.0 << 10.0 << 200.0 << 0.0
        << 0.0 << 210.0 << 210.0 << 90.0;
    // Here the tax is already in the price: 210 × 5 / 105 = 10. The sum stays 210, and only the
    // list sum differs from the row above.
    QTest::newRow("No 5 included") << false << 5.0 << 0.0 << 105.0 << 2.0 << 105.0 << 60.0 << 210.0
                                   << 10.0 << 210.0 << 0.0 << 0.0 << 210.0 << 210.0 << 90.0;
    // With no list price the line takes its own price, so the list sum becomes 120. The VAT is
    // contained in the sum: 120 × 20 / 120 = 20, leaving 100 net, and income is 120 - 50 = 70.
    QTest::newRow("list price 0 takes the price")
        << false << 0.0 << 20.0 << 120.0 << 1.0 << 0.0 << 50.0 << 120.0 << 0.0 << 120.0 << 20.0
        << 100.0 << 0.0 << 0.0 << 70.0;
    // 110 × 1.5 = 165, of which 165 × 10 / 110 = 15 is VAT. The list sum uses the list price, 120
    // × 1.5 = 180, and income is 165 - 150 = 15.
    QTest::newRow("VAT 10 split from the sum, quantity 1,5")
        << false << 0.0 << 10.0 << 110.0 << 1.5 << 120.0 << 100.0 << 165.0 << 0.0 << 180.0 << 15.0
        << 150.0 << 0.0 << 0.0 << 15.0;
    // The sales tax is added first, 300 + 9 = 309, and VAT is then taken out of that sum: 309 × 20
    // / 120 = 51.5. The order matters, as VAT on 300 would be 50.
    QTest::newRow("VAT 20 with No 3 on top")
        << true << 3.0 << 20.0 << 100.0 << 3.0 << 100.0 << 0.0 << 309.0 << 9.0 << 300.0 << 51.5
        << 257.5 << 0.0 << 309.0 << 309.0;
}

void TestAccounts::recalculation()
{
    QFETCH(bool, onTop);
    QFETCH(double, no);
    QFETCH(double, nds);
    QFETCH(double, price);
    QFETCH(double, kol);
    QFETCH(double, list);
    QFETCH(double, cost);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // Stale totals the recalculation must replace, not add to.
    const qint64 account = addAccount(fx, 1, QStringLiteral("2027-01-10"),
                                      {{"Oplata", onTop ? QVariant(1) : QVariant()},
                                       {"SumSkid", 999.0},
                                       {"Dohod", 5.0},
                                       {"NDS20", 7.0}});
    // The line starts with a stale sum of its own, 1.0, for the same reason as the header: it must
    // be replaced.
    const qint64 l = addAccountLine(fx, account,
                                    {{"No", no},
                                     {"Nds", nds},
                                     {"CenaSkid", price},
                                     {"Kol", kol},
                                     {"Cena_Prodagi", list},
                                     {"Cena", cost},
                                     {"SumSkid", 1.0}});
    // One call has to bring both levels up to date, the line first and then the header sums built
    // from it. Both are read back below.
    VERIFY_OK(Accounts(fx.store()).recalculate(account));
    // A column name cannot be bound as a parameter, so it is put into the text. The names come
    // only from the literals below.
    auto lineField = [&](const char *f) {
        return fx.number(QStringLiteral("SELECT %1 FROM DetZakaz WHERE Kod = ?").arg(f), {l});
    };
    auto headField = [&](const char *f) {
        return fx.number(QStringLiteral("SELECT %1 FROM Zakaz WHERE Kod = ?").arg(f), {account});
    };
    QFETCH(double, sum);
    QFETCH(double, salesTax);
    QFETCH(double, listSum);
    QFETCH(double, vat);
    QFETCH(double, net);
    QFETCH(double, noVat);
    QFETCH(double, taxBase);
    QFETCH(double, income);
    QVERIFY(near(lineField("SumSkid"), sum));
    QVERIFY(near(lineField("SumNo"), salesTax));
    QVERIFY(near(lineField("SUM_Prodag"), listSum));
    // A list price of 0 is not just treated as the price for the sums; the price is written back
    // into the line.
    QVERIFY(near(lineField("Cena_Prodagi"), list == 0 ? price : list));
    QVERIFY(near(headField("SumSkid"), sum));
    QVERIFY(near(headField("Sum_Prodagi"), listSum));
    // The rate picks the header columns. Rows at rate 0 look at the 20 % pair, where 0 is
    // expected, and so also check that the stale 7.0 is gone.
    QVERIFY(near(headField(nds == 10 ? "NDS10" : "NDS20"), vat));
    QVERIFY(near(headField(nds == 10 ? "SUMN10NDS" : "SUMN20NDS"), net));
    // The column of the rate not used must be 0. For the 10 % row this is the one that held the
    // stale value.
    QVERIFY(near(headField(nds == 10 ? "NDS20" : "NDS10"), 0));
    QVERIFY(near(headField("SUM0NDS"), noVat));
    // Rows with no sales tax look at the 5 % columns and expect 0 there.
    QVERIFY(near(headField(no == 3 ? "NP3BazaSUM" : "NP5BazaSUM"), taxBase));
    QVERIFY(near(headField(no == 3 ? "NP3SUM" : "NP5SUM"), salesTax));
    QVERIFY(near(headField("Dohod"), income));
}

void TestAccounts::percent_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<bool>("markup");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("price"); // of the line listed at 123.45
    // The new price starts from the list price and not from the current 50: 123.45 × 0.9 =
    // 111.105. It is kept to the tenth of a kopeck.
    QTest::newRow("discount 10") << 10.0 << false << true << 111.105;
    // 123.45 × 1.125 = 138.88125, stored with all its digits. Rounding here would change the sums
    // the recalculation builds on it.
    QTest::newRow("markup 12.5, unrounded") << 12.5 << true << true << 138.88125;
    // Zero is accepted and not a no-op: it puts the line back to its list price, replacing the 50.
    QTest::newRow("0") << 0.0 << false << true << 123.45;
    QTest::newRow("discount 100") << 100.0 << false << true << 0.0;
    // The upper limit applies to a markup as well. A refused percent leaves the price at 50.
    QTest::newRow("above 100") << 100.01 << true << false << 50.0;
    QTest::newRow("below 0") << -1.0 << false << false << 50.0;
    // Every comparison with NaN is false, so a check that only asks for below 0 or above 100 would
    // let it through.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << false
                                  << 50.0;
}

void TestAccounts::percent()
{
    QFETCH(double, percent);
    QFETCH(bool, markup);
    QFETCH(bool, accepted);
    QFETCH(double, price);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    const qint64 account = addAccount(fx, 1, QStringLiteral("2027-01-10"));
    const qint64 l =
        addAccountLine(fx, account, {{"Cena_Prodagi", 123.45}, {"CenaSkid", 50.0}, {"Kol", 1}});
    // A second account whose line must keep its price: the percent reaches only the lines of the
    // account named.
    const qint64 other = addAccount(fx, 2, QStringLiteral("2027-01-10"));
    const qint64 untouched =
        addAccountLine(fx, other, {{"Cena_Prodagi", 10.0}, {"CenaSkid", 7.0}, {"Kol", 1}});
    const Status s = Accounts(fx.store()).applyPercent(account, percent, markup);
    QCOMPARE(s.ok(), accepted);
    if (!accepted)
        QCOMPARE(s.error(), Accounts::percentError());
    // Compared with a tolerance because the price is not rounded, and because for a discount of
    // 100 the expected value is 0.
    QVERIFY(
        near(fx.number(QStringLiteral("SELECT CenaSkid FROM DetZakaz WHERE Kod = ?"), {l}), price));
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM DetZakaz WHERE Kod = ?"), {untouched}),
             7.0);
}

void TestAccounts::headerPaste_data()
{
    QTest::addColumn<bool>("intoNew");
    QTest::newRow("Да: a new account") << true;
    QTest::newRow("Нет: the current one keeps its number") << false;
}

void TestAccounts::headerPaste()
{
    QFETCH(bool, intoNew);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // Today's date is needed because a new account is numbered within its year. With the source
    // numbered 5 this year, the next one has to be 6.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const qint64 source = addAccount(fx, 5, today,
                                     {{"Kod_Prodavca", 2},
                                      {"N_nakladnoi", 3},
                                      {"N_ScetFact", 4},
                                      {"Met", 1},
                                      {"KodPlatelshika", 6}});
    // The current account starts with another seller, 8, so finding 2 there afterwards shows that
    // the paste overwrote it.
    const qint64 current =
        fx.insert(QStringLiteral("Zakaz"),
                  {{"Kod_Klienta", 9}, {"N_SHET", 2}, {"Data", today}, {"Kod_Prodavca", 8}});
    Accounts accounts(fx.store());
    auto buffer = accounts.copyHeader(source);
    VERIFY_OK(buffer);
    // The buffer carries the source's number, yet neither way of pasting gives that number to the
    // target.
    QCOMPARE(buffer->number, 5.0);
    // Client 9 is passed in separately, and the result keeps it: the source's client 1 is not
    // taken over. The last argument matters only when pasting into the current account.
    auto target = accounts.pasteHeader(
        *buffer, intoNew ? PasteInto::NewAccount : PasteInto::Current, 9, current);
    VERIFY_OK(target);
    QCOMPARE(*target == current, !intoNew);
    auto field = [&](const char *f) {
        return fx.number(QStringLiteral("SELECT %1 FROM Zakaz WHERE Kod = ?").arg(f), {*target});
    };
    QCOMPARE(field("Kod_Prodavca"), 2.0);
    QCOMPARE(field("N_nakladnoi"), 3.0);
    QCOMPARE(field("N_ScetFact"), 4.0);
    QCOMPARE(field("Met"), 1.0);
    QCOMPARE(field("KodPlatelshika"), 6.0);
    QCOMPARE(field("Kod_Klienta"), 9.0);
    // A new account draws the largest number of the year plus 1, 5 + 1 = 6. An existing one keeps
    // its 2.
    QCOMPARE(field("N_SHET"), intoNew ? 6.0 : 2.0);
    // Two accounts were there before. Pasting into the current one must not add a third.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Zakaz")), intoNew ? 3.0 : 2.0);
}

void TestAccounts::linesPaste()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    const qint64 source = addAccount(fx, 1, QStringLiteral("2027-01-10"));
    // Sets a date and a sum besides the ordinary fields, because these two must not arrive in the
    // copy. A source without them would prove nothing.
    addAccountLine(fx, source,
                   {{"Data", "2027-02-02"},
                    {"Kod_Tovar1", 11},
                    {"Name", QStringLiteral("Гвозди")},
                    {"Kol", 2.5},
                    {"Ci", QStringLiteral("кг")},
                    {"CenaSkid", 12.34},
                    {"Cena", 7.0},
                    {"No", 5},
                    {"Kod_klienta", 44},
                    {"SumSkid", 99.0}});
    addAccountLine(fx, source,
                   {{"Kod_Tovar1", 12}, {"Name", QStringLiteral("Шурупы")}, {"Kol", 1}});
    const qint64 target = addAccount(fx, 2, QStringLiteral("2027-01-10"));
    Accounts accounts(fx.store());
    auto buffer = accounts.copyLines(source);
    VERIFY_OK(buffer);
    QCOMPARE(buffer->size(), 2);
    VERIFY_OK(accounts.pasteLines(*buffer, target));
    // Pasting again adds the lines a second time and replaces nothing, hence 4 lines from a buffer
    // of 2. It also shows that the buffer survives its first use.
    VERIFY_OK(accounts.pasteLines(*buffer, target));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM DetZakaz WHERE Kod_Nakladnoi = ?"),
                       {target}),
             4.0);
    // Ordering by key and taking one row gives the first line pasted, the nails, which is the line
    // with every field filled in.
    auto rows = fx.store().select(
        QStringLiteral("SELECT Data, Kod_Tovar1, Name, Kol, Ci, CenaSkid, Cena, No, Kod_klienta, "
                       "SumSkid FROM DetZakaz WHERE Kod_Nakladnoi = ? ORDER BY Kod LIMIT 1"),
        {target});
    VERIFY_OK(rows);
    const QVariantList r = rows->first();
    QVERIFY(r[0].isNull()); // every field but the date
    QCOMPARE(r[1].toDouble(), 11.0);
    QCOMPARE(r[2].toString(), QStringLiteral("Гвозди"));
    QCOMPARE(r[3].toDouble(), 2.5);
    QCOMPARE(r[4].toString(), QStringLiteral("кг"));
    QCOMPARE(r[5].toDouble(), 12.34);
    QCOMPARE(r[6].toDouble(), 7.0);
    QCOMPARE(r[7].toDouble(), 5.0);
    QCOMPARE(r[8].toDouble(), 44.0);
    QVERIFY(r[9].isNull()); // sums are the recalculation's
    // The target must exist. Lines pasted to an unknown account would belong to nothing, so the
    // call fails.
    QVERIFY(!accounts.pasteLines(*buffer, 999).ok());
}

void TestAccounts::purchasePrice()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // A receipt matches only when all four agree: category, goods, pack and unit.
    const QVariantMap key{{"Kod_Kategorii", 3}, {"Kod_Tovar", 7}, {"Orig_pak", 5}, {"Ci", "кг"}};
    // Writes a receipt with the key above. Entries in `other` replace parts of the key, which
    // makes a receipt that should not match.
    auto receipt = [&](const char *date, double price, const QVariantMap &other = {}) {
        QVariantMap v = key;
        v.insert(QStringLiteral("Data"), QLatin1String(date));
        v.insert(QStringLiteral("Rashod_Sum_SkladN1"), price);
        for (auto it = other.cbegin(); it != other.cend(); ++it)
            v.insert(it.key(), it.value());
        fx.insert(QStringLiteral("Detail"), v);
    };
    Accounts accounts(fx.store());
    // Having no receipt is not an error: the call succeeds with an empty optional, and the caller
    // must test for both.
    auto none = accounts.purchasePrice({3, 7, 5, QStringLiteral("кг")});
    VERIFY_OK(none);
    QVERIFY(!none->has_value());
    receipt("2027-03-01", 80);
    receipt("2027-01-01", 70); // entered later, dated earlier
    // This receipt and the next are the newest of all but differ in pack or unit. If either part
    // of the key were ignored, the price would come out as 99 or 98.
    receipt("2027-05-01", 99, {{"Orig_pak", 10}});
    receipt("2027-05-01", 98, {{"Ci", "шт"}});
    auto price = accounts.purchasePrice({3, 7, 5, QStringLiteral("кг")});
    VERIFY_OK(price);
    QVERIFY(price->has_value());
    // Dereferenced twice: once for the result, once for the optional inside it.
    QCOMPARE(**price, 80.0);
}

void TestAccounts::document_data()
{
    // The account's lines as goods and quantity; the stock of goods 1 and 2; the refusal.
    QTest::addColumn<QVariantList>("lines");
    QTest::addColumn<double>("stock1");
    QTest::addColumn<double>("stock2");
    QTest::addColumn<QString>("refusal");
    // The check goes on after the first shortage: 6 wanted of 5, and 4 wanted of 3, so both goods
    // are listed, one to a row.
    QTest::newRow("two short lines, both named")
        << QVariantList{1, 6.0, 2, 4.0} << 5.0 << 3.0
        << QStringLiteral("Недостаточно компонента Болтс кодом 1\n"
                          "Недостаточно компонента Гайкас кодом 2");
    // Each line of 3 fits into 5, but together they want 6. The quantities must be added up per
    // goods item before the comparison, and the item is named only once.
    QTest::newRow("two lines of one goods over its stock")
        << QVariantList{1, 3.0, 2, 1.0, 1, 3.0} << 5.0 << 3.0
        << QStringLiteral("Недостаточно компонента Болтс кодом 1");
    // Wanting exactly what is there is enough: 5 of 5 passes, and only the 3.5 of 3 is reported.
    QTest::newRow("the second line short")
        << QVariantList{1, 5.0, 2, 3.5} << 5.0 << 3.0
        << QStringLiteral("Недостаточно компонента Гайкас кодом 2");
    // An account without lines is refused with a message of its own, so it cannot count as having
    // nothing short.
    QTest::newRow("no lines") << QVariantList{} << 5.0 << 3.0 << AccountInvoice::noLinesError();
}

void TestAccounts::document()
{
    QFETCH(QVariantList, lines);
    QFETCH(double, stock1);
    QFETCH(double, stock2);
    QFETCH(QString, refusal);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    const qint64 invoice = fx.addInvoice(client, 1, false);
    // The stock of goods 1 is split over two cards, 3 and 2 for a stock of 5. A check that looks
    // at single cards would report the wrong shortages.
    addCard(fx, 1, stock1 - 2, 100);
    addCard(fx, 1, 2, 100);
    addCard(fx, 2, stock2, 50);
    const qint64 account = addAccount(fx, 1, QStringLiteral("2027-01-10"));
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        const int goods = lines[i].toInt();
        addAccountLine(fx, account,
                       {{"Kod_Tovar1", goods},
                        {"Name", goods == 1 ? QStringLiteral("Болт") : QStringLiteral("Гайка")},
                        {"Kol", lines[i + 1].toDouble()}});
    }
    // Taken after all the input is in place, so any later difference comes from the calls under
    // test.
    const QString before = documentSnapshot(fx);
    AccountInvoice document(fx.store(), fx.context());
    // The check can be called alone, before an invoice is chosen. It is no precondition that
    // writeOff relies on: that call refuses with the same text below.
    const Status checked = document.checkStock(account);
    QVERIFY(!checked.ok());
    QCOMPARE(checked.error(), refusal);
    auto written = document.writeOff(account, invoice);
    QVERIFY(!written.ok());
    QCOMPARE(written.error(), refusal);
    // One line short is enough to keep the lines that do fit from being written: stock, invoice
    // and its lines all stay as they were.
    QCOMPARE(documentSnapshot(fx), before);
}

void TestAccounts::documentWritesEverything()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    const qint64 invoice = fx.addInvoice(client, 1, false);
    // Goods 1 has 6 units on two cards and is asked for 5 in two lines, so neither card is enough
    // alone. Goods 2 is used up exactly.
    addCard(fx, 1, 2, 100);
    addCard(fx, 1, 4, 100);
    addCard(fx, 2, 3, 50);
    const qint64 account = addAccount(fx, 1, QStringLiteral("2027-01-10"));
    // The account's own prices play no part: the cards give them.
    addAccountLine(fx, account, {{"Kod_Tovar1", 1}, {"Name", "Болт"}, {"Kol", 3}, {"CenaSkid", 1}});
    addAccountLine(fx, account, {{"Kod_Tovar1", 2}, {"Name", "Гайка"}, {"Kol", 3}});
    addAccountLine(fx, account, {{"Kod_Tovar1", 1}, {"Name", "Болт"}, {"Kol", 2}});
    AccountInvoice document(fx.store(), fx.context());
    VERIFY_OK(document.checkStock(account));
    auto written = document.writeOff(account, invoice);
    VERIFY_OK(written);
    QCOMPARE(written->size(), 3); // two cards of goods 1, one of goods 2
    // The invoice receives 3 + 3 + 2 = 8 units, the full quantity of the account.
    QCOMPARE(
        fx.number(QStringLiteral("SELECT SUM(Kol) FROM Rashod WHERE Kod_Nakladnoi = ?"), {invoice}),
        8.0);
    // Of 2 + 4 + 3 = 9 units, 1 remains. COALESCE is needed because in SQL a null in either store
    // would turn that card's whole sum into null.
    QCOMPARE(fx.number(QStringLiteral("SELECT SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                      "COALESCE(Ostatok_Kol_SkladN2, 0)) FROM Karta")),
             1.0);
    // 5 units at 100 and 3 at 50 make 650. The price of 1 on the account's first line would give a
    // much smaller sum.
    QVERIFY(near(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {invoice}),
                 5 * 100 + 3 * 50));
    // An empty string means that the fixture found no header at odds with its lines.
    QCOMPARE(fx.headersBroken(), QString());
    // Stock that ran out since: the refusal, and the invoice as it was.
    const QString before = documentSnapshot(fx);
    // Only 1 unit of goods 1 and none of goods 2 are left against the 5 and 3 wanted. The second
    // call must notice this from the present stock, although the earlier check on the same object
    // passed.
    auto again = document.writeOff(account, invoice);
    QVERIFY(!again.ok());
    QCOMPARE(documentSnapshot(fx), before);
}

void TestAccounts::currentInvoice_data()
{
    // The shop's current invoice (none, or one with this lock and operator) and the refusal.
    QTest::addColumn<bool>("any");
    QTest::addColumn<double>("commission");
    QTest::addColumn<double>("operatorKod");
    QTest::addColumn<QString>("refusal");
    // Having no current invoice is accepted: there is nothing that could be locked.
    QTest::newRow("no current invoice") << false << 0.0 << 1.0 << QString();
    QTest::newRow("own open invoice") << true << 0.0 << 1.0 << QString();
    QTest::newRow("held by a commission")
        << true << 3.0 << 1.0 << AccountInvoice::lockedCurrentError();
    // Both reasons apply at once, and the lock is the one reported. The order of the two checks is
    // part of what the operator sees.
    QTest::newRow("held and another operator's")
        << true << 3.0 << 2.0 << AccountInvoice::lockedCurrentError();
    QTest::newRow("another operator's") << true << 0.0 << 2.0 << SalesMessages::otherOperator();
}

void TestAccounts::currentInvoice()
{
    QFETCH(bool, any);
    QFETCH(double, commission);
    QFETCH(double, operatorKod);
    QFETCH(QString, refusal);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    // 0 stands for no current invoice. In the other rows the lock and the operator are set on the
    // invoice itself, since the check reads them from there.
    const qint64 invoice =
        any ? fx.addInvoice(client, 1, false,
                            {{"KodPoruch", commission}, {"Operator", operatorKod}})
            : 0;
    const QString before = documentSnapshot(fx);
    AccountInvoice document(fx.store(), fx.context());
    const Status checked = document.checkCurrentInvoice(invoice);
    // Success is folded into an empty text, so a single comparison covers both outcomes.
    QCOMPARE(checked.ok() ? QString() : checked.error(), refusal);
    // Asking must not change anything, even when the answer is yes.
    QCOMPARE(documentSnapshot(fx), before);
}

// The rows agree with liquidity = sold × (period - 1) / (days - 1) and toOrder = sold × k -
// remainder, never below 0. For the first row that is 10 × 6 / 12 = 5 and 15 - 4 = 11.
void TestAccounts::planningFormulas_data()
{
    QTest::addColumn<double>("sold");
    QTest::addColumn<double>("remainder");
    QTest::addColumn<double>("k");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("period");
    QTest::addColumn<double>("liquidity");
    QTest::addColumn<double>("toOrder");
    QTest::newRow("norm above the remainder") << 10.0 << 4.0 << 1.5 << 13 << 7 << 5.0 << 11.0;
    // The boundary: a norm of 15 against a remainder of 15 orders nothing.
    QTest::newRow("remainder equal to the norm") << 10.0 << 15.0 << 1.5 << 13 << 7 << 5.0 << 0.0;
    // 15 - 16 would be -1. A surplus gives 0 and not a negative order.
    QTest::newRow("remainder above the norm") << 10.0 << 16.0 << 1.5 << 13 << 7 << 5.0 << 0.0;
    QTest::newRow("nothing sold") << 0.0 << 0.0 << 1.5 << 13 << 7 << 0.0 << 0.0;
    QTest::newRow("no norm") << 10.0 << 0.0 << 0.0 << 13 << 7 << 5.0 << 0.0;
    // A negative norm would make the product -10 and is held at 0 in the same way.
    QTest::newRow("negative norm") << 10.0 << 0.0 << -1.0 << 13 << 7 << 5.0 << 0.0;
    // The period enters less one, so a period of 1 gives a liquidity of 0 whatever was sold.
    QTest::newRow("liquidity period 1") << 10.0 << 0.0 << 1.0 << 13 << 1 << 0.0 << 10.0;
    // A norm that is not a number must end as 0 to order. If NaN came through, the tolerance check
    // would fail, as it is false for NaN.
    QTest::newRow("NaN norm") << 10.0 << 0.0 << std::numeric_limits<double>::quiet_NaN() << 13 << 7
                              << 5.0 << 0.0;
}

void TestAccounts::planningFormulas()
{
    QFETCH(double, sold);
    QFETCH(double, remainder);
    QFETCH(double, k);
    QFETCH(int, days);
    QFETCH(int, period);
    QFETCH(double, liquidity);
    QFETCH(double, toOrder);
    QVERIFY(near(PurchasePlanning::liquidity(sold, days, period), liquidity));
    QVERIFY(near(PurchasePlanning::toOrder(sold, remainder, k), toOrder));
}

void TestAccounts::planning_data()
{
    // The period, the category asked for (0: every goods item), the refusal, and per planned
    // goods "code:sold:remainder:price:supplier:toOrder".
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("category");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rows");
    // Goods 1 sold 4 + 6 = 10 and has 3 + 1 = 4 left, so 10 × 1.5 - 4 = 11 to order at the newest
    // price, 70. Goods 2 sold nothing and has no usable receipt, hence the zeros. Goods 3 has no
    // card at all, so its remainder is 0 and 2 × 1.5 = 3.
    QTest::newRow("whole month, every goods")
        << "2027-01-01"
        << "2027-01-31" << 0.0 << QString()
        << QStringList{"1:10:4:70:21:11", "2:0:3:0:0:0", "3:2:0:40:22:3"};
    QTest::newRow("one category") << "2027-01-01"
                                  << "2027-01-31" << 2.0 << QString()
                                  << QStringList{"3:2:0:40:22:3"};
    // Starting on the 10th drops the sales of 2 and 5 January: goods 1 now has 6 × 1.5 - 4 = 5.
    // Goods 3 has no sales left but stays in the plan with 0.
    QTest::newRow("sales outside the period left out")
        << "2027-01-10"
        << "2027-01-31" << 0.0 << QString()
        << QStringList{"1:6:4:70:21:5", "2:0:3:0:0:0", "3:0:0:40:22:0"};
    QTest::newRow("end before start")
        << "2027-01-31"
        << "2027-01-01" << 0.0 << PurchasePlanning::periodError() << QStringList{};
    // Equal dates are refused too, so the end must lie strictly after the start.
    QTest::newRow("one day") << "2027-01-05"
                             << "2027-01-05" << 0.0 << PurchasePlanning::periodError()
                             << QStringList{};
}

void TestAccounts::planning()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, category);
    QFETCH(QString, refusal);
    QFETCH(QStringList, rows);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    const QString vadoTovar = QStringLiteral("Vado.Tovar");
    // Goods 1 and 2 in category 1, 3 in category 2; 4 has no minimum, 5 no name: not planned.
    for (const QVariantMap &g :
         {QVariantMap{{"Kod", 1}, {"Name", "Болт"}, {"Kateg_Tovara", 1}, {"Min", 1}},
          QVariantMap{{"Kod", 2}, {"Name", "Винт"}, {"Kateg_Tovara", 1}, {"Min", 2}},
          QVariantMap{{"Kod", 3}, {"Name", "Анкер"}, {"Kateg_Tovara", 2}, {"Min", 1}},
          QVariantMap{{"Kod", 4}, {"Name", "Гайка"}, {"Kateg_Tovara", 1}, {"Min", 0}},
          QVariantMap{{"Kod", 5}, {"Name", ""}, {"Kateg_Tovara", 1}, {"Min", 1}}})
        fx.insert(vadoTovar, g);
    // Supplier 23 gets no entry. It appears only on the receipt that was never sent, which must
    // not reach the plan.
    for (double supplier : {21.0, 22.0})
        fx.insert(QStringLiteral("Vado.Klient_"),
                  {{"Kod", supplier}, {"NAME", QStringLiteral("Поставщик %1").arg(supplier)}});
    // The two cards of goods 1 must be added to a remainder of 4. The card of goods 4 below has
    // stock, but this does not bring it into the plan.
    addCard(fx, 1, 3, 100);
    addCard(fx, 1, 1, 100);
    addCard(fx, 2, 3, 50);
    addCard(fx, 4, 9, 50);
    // Receipts: goods 1 from 22 at 60, later from 21 at 70; goods 3 from 22 at 40; a receipt of
    // goods 2 whose lot was never sent gives nothing.
    auto receipt = [&fx](double goods, double supplier, const char *date, double price, bool sent) {
        // A receipt is two rows: the line with its price and supplier, and the lot that points
        // back to it by key and says whether it was sent.
        const qint64 line = fx.insert(QStringLiteral("Detail"), {{"Kod_Tovar", goods},
                                                                 {"Kod_Postavshika", supplier},
                                                                 {"Data", date},
                                                                 {"Cena_Pokup", price}});
        fx.insert(QStringLiteral("Sklad"), {{"KodPrihoda", double(line)}, {"Move_", sent ? 1 : 0}});
    };
    receipt(1, 22, "2026-11-01", 60, true);
    // The receipts are all dated before the planned period, so the search for the newest price is
    // not limited to that period.
    receipt(1, 21, "2026-12-01", 70, true);
    receipt(3, 22, "2026-10-01", 40, true);
    receipt(2, 23, "2026-12-20", 99, false);
    auto sale = [&fx](double goods, const char *date, double kol) {
        fx.insert(QStringLiteral("Rashod"), {{"Kod_Tovar1", goods}, {"Data", date}, {"Kol", kol}});
    };
    sale(1, "2027-01-05", 4);
    sale(1, "2027-01-20", 6);
    sale(3, "2027-01-02", 2);
    // The day before the period begins. These 100 units would swamp every figure of goods 1 if the
    // lower bound slipped by a day.
    sale(1, "2026-12-31", 100);
    const QString before = documentSnapshot(fx);

    PurchasePlanning planning(fx.store());
    // Category 0 in the table becomes an empty optional, which asks for every goods item. The 1.5
    // is the norm used in the expected orders.
    PlanningRequest request{QDate::fromString(from, Qt::ISODate),
                            QDate::fromString(to, Qt::ISODate),
                            category > 0 ? std::optional<double>(category) : std::nullopt, 1.5, 7};
    // Starts at -1, so a progress callback that is never called fails the check at the end.
    int lastDone = 0, lastOf = -1;
    auto plan = planning.plan(request, [&](int done, int of) {
        lastDone = done;
        lastOf = of;
    });
    // Checked before the two outcomes part, so a refused plan and a finished one are both shown to
    // write nothing.
    QCOMPARE(documentSnapshot(fx), before);
    if (!refusal.isEmpty()) {
        QVERIFY(!plan.ok());
        QCOMPARE(plan.error(), refusal);
        return;
    }
    VERIFY_OK(plan);
    QStringList got;
    // Each row is flattened to one text, so a mismatch shows all its figures at once. The default
    // number format drops trailing zeros, so 10.0 reads as 10.
    for (const PlanRow &r : std::as_const(*plan))
        got << QStringLiteral("%1:%2:%3:%4:%5:%6")
                   .arg(r.goods)
                   .arg(r.sold)
                   .arg(r.remainder)
                   .arg(r.purchasePrice)
                   .arg(r.supplier)
                   .arg(r.toOrder);
    QCOMPARE(got, rows);
    // The last report must say that all is done, counted in planned goods and not in all goods of
    // the store.
    QCOMPARE(lastDone, int(rows.size()));
    QCOMPARE(lastOf, int(rows.size()));
    // F2: only the rows of the first row's supplier.
    const QList<PlanRow> ofFirst = PurchasePlanning::ofSupplier(*plan, plan->first().supplier);
    for (const PlanRow &r : ofFirst)
        QCOMPARE(r.supplier, plan->first().supplier);
}

void TestAccounts::planIntoAccount_data()
{
    QTest::addColumn<bool>("intoCurrent");
    QTest::newRow("new account") << false;
    QTest::newRow("current account") << true;
}

void TestAccounts::planIntoAccount()
{
    QFETCH(bool, intoCurrent);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // Numbered 7 and dated today, so a new account must get 8. Its seller 3 differs from the 1
    // passed in below.
    const qint64 existing =
        addAccount(fx, 7, QDate::currentDate().toString(Qt::ISODate), {{"Kod_Prodavca", 3}});
    PlanRow bolt;
    bolt.goods = 1;
    bolt.name = QStringLiteral("Болт");
    bolt.category = 2;
    bolt.unit = QStringLiteral("шт");
    bolt.pack = 10;
    bolt.vat = 20;
    bolt.toOrder = 11;
    bolt.purchasePrice = 70;
    bolt.supplier = 21;
    bolt.purchaseDate = QDate(2026, 12, 1);
    // A row with nothing to order and no price, supplier or date. It is copied all the same, so
    // the account gets two lines.
    PlanRow nut = bolt;
    nut.goods = 2;
    nut.name = QStringLiteral("Гайка");
    nut.toOrder = 0;
    nut.purchasePrice = 0;
    nut.supplier = 0;
    nut.purchaseDate = QDate();
    PurchasePlanning planning(fx.store());
    // An account key of 0 asks for a new account; any other value names the account to add to.
    auto written = planning.copyToAccount({bolt, nut}, 1, intoCurrent ? existing : 0);
    VERIFY_OK(written);
    QCOMPARE(*written == existing, intoCurrent);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Zakaz")), intoCurrent ? 1.0 : 2.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT N_SHET FROM Zakaz WHERE Kod = ?"), {*written}),
             intoCurrent ? 7.0 : 8.0);
    // The seller passed in is written in both cases, replacing the 3 of the current account.
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Prodavca FROM Zakaz WHERE Kod = ?"), {*written}),
             1.0);
    auto lines = fx.store().select(
        QStringLiteral("SELECT Kod_Tovar1, Name, Kod_Kateg, Kol, Ci, Orig_pak, Nds, Cena_Pokup, "
                       "Cena_Prodagi, CenaSkid, Cena, Kod_klienta, Data FROM DetZakaz WHERE "
                       "Kod_Nakladnoi = ? ORDER BY Kod"),
        {double(*written)});
    VERIFY_OK(lines);
    QCOMPARE(lines->size(), 2);
    const QVariantList &b = lines->first();
    QCOMPARE(b.value(0).toDouble(), 1.0);
    QCOMPARE(b.value(1).toString(), QStringLiteral("Болт"));
    QCOMPARE(b.value(2).toDouble(), 2.0);
    QCOMPARE(b.value(3).toDouble(), 11.0);
    QCOMPARE(b.value(4).toString(), QStringLiteral("шт"));
    QCOMPARE(b.value(5).toDouble(), 10.0);
    QCOMPARE(b.value(6).toDouble(), 20.0);
    // The purchase price fills all four price columns, from Cena_Pokup to Cena.
    for (int price = 7; price <= 10; ++price)
        QCOMPARE(b.value(price).toDouble(), 70.0);
    // The line's client field receives the supplier of the planned goods and not the account's
    // client.
    QCOMPARE(b.value(11).toDouble(), 21.0);
    QCOMPARE(b.value(12).toDate(), QDate(2026, 12, 1));
    // A missing purchase date is stored as null.
    QVERIFY(lines->last().value(12).isNull());
    // A current account that is gone: nothing written.
    const QString before = documentSnapshot(fx);
    // The key 999 belongs to no account. The call must fail and not fall back to making a new one.
    auto gone = planning.copyToAccount({bolt}, 1, 999);
    QVERIFY(!gone.ok());
    QCOMPARE(gone.error(), PurchasePlanning::missingAccountError());
    QCOMPARE(documentSnapshot(fx), before);
    // Counted apart from the snapshot, so that lines left behind without an account would be
    // noticed.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM DetZakaz")), 2.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Zakaz")), intoCurrent ? 1.0 : 2.0);
}

void TestAccounts::workstationsNeverShareANumber()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // 800 accounts in all. Each process makes enough of them for the four to overlap and compete
    // for the same next number.
    constexpr int kPeers = 4, kEach = 200;
    QList<QProcess *> peers;
    for (int i = 0; i < kPeers; ++i) {
        auto *peer = new QProcess(this);
        // Passes on the message a failing process prints, which the parent would otherwise
        // swallow, leaving only the exit code.
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same program again. With its own name these four arguments make five, which
        // is what main looks for.
        peer->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peer"), fx.workDir(), fx.refDir(), QString::number(kEach)});
        peers << peer;
    }
    // A loop of its own: waiting in the one above would run the processes one after another, and
    // they would never meet.
    for (QProcess *peer : std::as_const(peers)) {
        QVERIFY(peer->waitForFinished(240000));
        QCOMPARE(peer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(peer->exitCode(), 0);
    }
    // The three figures work together. 800 rows mean that nothing was lost, 800 distinct numbers
    // that none was drawn twice, and a largest number of 800 that the run from 1 has no gaps.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Zakaz")), double(kPeers * kEach));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(DISTINCT N_SHET) FROM Zakaz")),
             double(kPeers * kEach));
    QCOMPARE(fx.number(QStringLiteral("SELECT MAX(N_SHET) FROM Zakaz")), double(kPeers * kEach));
}

void TestAccounts::linkSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found"); // index of the account found, -1 none, -2 refused
    // Number 4 exists in 2026 and in 2027, and the newer account is the one found.
    QTest::newRow("the newest of two years") << "4" << 1;
    QTest::newRow("with blanks") << " 7 " << 2;
    // An unknown number is an answer and not an error: the search succeeds with 0.
    QTest::newRow("no such number") << "99" << -1;
    // The whole text must be a number. The leading 4 must not be taken and the rest dropped, as
    // account 4 does exist.
    QTest::newRow("not a number") << "4a" << -2;
}

void TestAccounts::linkSearch()
{
    QFETCH(QString, text);
    QFETCH(int, found);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // The elements of a braced list are evaluated from left to right, so the accounts are inserted
    // in the order to which the index in the table refers.
    const QList<qint64> accounts{addAccount(fx, 4, QStringLiteral("2026-04-04")),
                                 addAccount(fx, 4, QStringLiteral("2027-01-02")),
                                 addAccount(fx, 7, QStringLiteral("2026-05-05"))};
    auto kod = AccountLinks(fx.store(), fx.context()).find(text);
    if (found == -2) {
        QVERIFY(!kod.ok());
        QCOMPARE(kod.error(), AccountLinks::searchError());
        return;
    }
    VERIFY_OK(kod);
    QCOMPARE(*kod, found < 0 ? qint64(0) : accounts.at(found));
}

void TestAccounts::links_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariantMap>("invoice"); // fields of the invoice beyond the defaults
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QList<double>>("after"); // the header's N_Zakaz, then each line's
    // Before each command the header and both lines carry 3. Linking the invoice sets all of them
    // to 45.
    QTest::newRow("whole account")
        << "whole" << QVariantMap{} << QString() << QList<double>{45, 45, 45};
    // Linking one line leaves the header and the other line at 3, so one invoice can serve several
    // accounts.
    QTest::newRow("one line") << "line" << QVariantMap{} << QString() << QList<double>{3, 45, 3};
    // Cancelling stores 0.
    QTest::newRow("whole cancelled")
        << "cancel whole" << QVariantMap{} << QString() << QList<double>{0, 0, 0};
    QTest::newRow("line cancelled")
        << "cancel line" << QVariantMap{} << QString() << QList<double>{3, 0, 3};
    // The text in this column only marks that a refusal is expected; its wording is not compared.
    // All three values must still be 3.
    QTest::newRow("locked invoice")
        << "whole" << QVariantMap{{"KodPoruch", 2}} << "locked" << QList<double>{3, 3, 3};
    QTest::newRow("another operator's")
        << "line" << QVariantMap{{"Operator", 9}} << "operator" << QList<double>{3, 3, 3};
}

void TestAccounts::links()
{
    QFETCH(QString, command);
    QFETCH(QVariantMap, invoice);
    QFETCH(QString, refusal);
    QFETCH(QList<double>, after);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    // Joined to the fields of the row, so the header starts out linked to 3 like its lines.
    invoice.insert(QStringLiteral("N_Zakaz"), 3);
    const qint64 kod = fx.addInvoice(fx.addClient(), 1, false, invoice);
    // The key of this line is kept because the two line commands act on it. The second line is
    // there to show that they leave it alone.
    const qint64 first = fx.addLine(kod, 1, 10, 0, 20, {{"N_Zakaz", 3}});
    fx.addLine(kod, 1, 10, 0, 20, {{"N_Zakaz", 3}});
    AccountLinks links(fx.store(), fx.context());
    Status s;
    if (command == u"whole")
        s = links.linkInvoice(kod, 45);
    else if (command == u"line")
        s = links.linkLine(first, 45);
    else if (command == u"cancel whole")
        s = links.unlinkInvoice(kod);
    else
        s = links.unlinkLine(first);
    QCOMPARE(s.ok(), refusal.isEmpty());
    // The header's value goes first and the lines follow by key, the order used in the table.
    QList<double> now{fx.number(QStringLiteral("SELECT N_Zakaz FROM Naklad WHERE Kod = ?"), {kod})};
    auto lines = fx.store().select(
        QStringLiteral("SELECT N_Zakaz FROM Rashod WHERE Kod_Nakladnoi = ? ORDER BY Kod"), {kod});
    VERIFY_OK(lines);
    for (const QVariantList &l : std::as_const(*lines))
        now << l.value(0).toDouble();
    QCOMPARE(now, after);
}

void TestAccounts::reserves()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.insert(QStringLiteral("Vado.Klient_"), {{"Kod", 1}, {"NAME", QStringLiteral("Ромашка")}});
    // Two accounts of number 12 (the newer one's date is the reserve's), one of 13, and
    // another client's 14.
    addAccount(fx, 12, QStringLiteral("2026-03-01"));
    // Account number 12 exists twice. The newer one supplies the date, so the line must say 1
    // March 2027.
    addAccount(fx, 12, QStringLiteral("2027-03-01"));
    addAccount(fx, 13, QStringLiteral("2027-03-02"));
    addAccount(fx, 14, QStringLiteral("2027-03-03"), {{"Kod_Klienta", 2}});
    // The card is made first and then tied to an account by its number, N_Zakaz, and not by the
    // account's key. That is why two accounts with one number matter here.
    const auto reserve = [&fx](qint64 goods, double kol, double price, double number) {
        const qint64 card = addCard(fx, goods, kol, price);
        QVERIFY(fx.store().exec(QStringLiteral("UPDATE Karta SET N_Zakaz = ? WHERE Kod = ?"),
                                {number, card}));
    };
    reserve(1, 3, 33.335, 12); // 100.005 of sale rounds to 100.01
    // 2 + 3 = 5 units at 10 make 50 of sale. At the card's cost of 6 they make 30 of purchase.
    reserve(2, 2, 10, 13);     // two cards of one goods and price: one line of 5
    reserve(2, 3, 10, 13);
    reserve(3, 4, 10, 14); // another client's account
    reserve(4, 0, 10, 12); // nothing left
    addCard(fx, 5, 7, 10); // reserved for no account
    // The client's name is in the reference store, so the reader needs this second connection
    // besides the fixture's own.
    auto reference = engine::Session::instance().connection(QStringLiteral("Vado"));
    VERIFY_OK(reference);
    auto r = AccountReserves(fx.store(), **reference).read(1);
    VERIFY_OK(r);
    QCOMPARE(r->client, QStringLiteral("Ромашка"));
    // Of the six cards only three lead to lines, and two of them share one. The account of another
    // client, the empty card and the card without an account must all be left out.
    QCOMPARE(r->lines.size(), 2);
    QCOMPARE(r->lines[0].account, 12.0);
    QCOMPARE(r->lines[0].code, QStringLiteral("1"));
    QCOMPARE(r->lines[0].until, QDate(2027, 3, 1));
    QCOMPARE(r->lines[0].quantity, 3.0);
    QCOMPARE(r->lines[0].saleSum, 100.01);
    QCOMPARE(r->lines[1].account, 13.0);
    QCOMPARE(r->lines[1].quantity, 5.0);
    QCOMPARE(r->lines[1].saleSum, 50.0);
    QCOMPARE(r->lines[1].purchaseSum, 30.0);
    // The total adds the rounded line sums, 100.01 + 50.00, and so matches the column above it.
    QCOMPARE(r->saleSum, 150.01);
    // The first line's purchase sum is taken from the result and not typed in. This checks the
    // adding up and leaves the figure itself open.
    QCOMPARE(r->purchaseSum, r->lines[0].purchaseSum + 30.0);
}

// Written by hand in place of Qt's macro because this program plays two parts: the test run, and
// the extra workstation that the test starts.
int main(int argc, char **argv)
{
    // Must come first in both parts: the test asks it for the path of the program to start again.
    QCoreApplication app(argc, argv);
    // Decided before Qt Test sees the arguments, as it would not know --peer. Any other call is an
    // ordinary test run with its options passed through.
    if (argc == 5 && QByteArray(argv[1]) == "--peer")
        return runPeer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QByteArray(argv[4]).toInt());
    TestAccounts t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_accounts.moc"
