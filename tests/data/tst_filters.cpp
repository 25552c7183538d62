/*
 * Checks which rows the views show after the data module's filters are applied. A test fills
 * tables through the fixture, sets the switches and texts in filterState(), calls applyFilter()
 * for a view and compares the names left in it. Changing filterState() has no effect on its own in
 * these tests; applyFilter() must follow. Search texts are expected to match literally and in any
 * letter case, so the sample names contain characters that mean something to SQL or to LIKE
 * patterns.
 */
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

namespace {

// Walks the whole view and sorts what it collects, so comparisons do not depend on the view's
// order. It moves the view's current row, and a failing first() or next() ends the list early.
QStringList names(engine::Table &t, const char *field = "NAME")
{
    QStringList out;
    for (Status s = t.first(); s && !t.isEmpty() && !t.eof(); s = t.next())
        out << t.fieldByName(QLatin1String(field)).asString();
    out.sort();
    return out;
}

// Each special character sought below occurs in just one of these names, so a pattern or quoting
// mix-up shows as extra or missing rows. Taken as a wildcard, "%" would match all nine.
const QStringList kHostileNames = {"O'Brien",   "100% Сок", "a_b",
                                   "x;y",       "--z",      "Ромашка",
                                   "РОМАШКА-2", "abc",      "Клиент \"Кавычка\""};

} // namespace

class TestFilters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clientNameMatchesLiterally_data();
    void clientNameMatchesLiterally();
    void clientCodeAndInn();
    void anUnusableSearchChangesNothing();
    void searchOffShowsEveryClient();
    void invoiceFilter_data();
    void invoiceFilter();
    void cardsWithoutRemainderAreHidden();
    void goodsProductsRequestsAndJournal_data();
    void goodsProductsRequestsAndJournal();
    void goodsWordFilterText_data();
    void goodsWordFilterText();
    void invoiceLinesFollowTheComponent();
    void todayFilters();
    void praisByName();
};

void TestFilters::clientNameMatchesLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quote") << "'" << QStringList{"O'Brien"};
    QTest::newRow("double quote") << "\"" << QStringList{"Клиент \"Кавычка\""};
    QTest::newRow("percent") << "%" << QStringList{"100% Сок"};
    QTest::newRow("underscore") << "_" << QStringList{"a_b"};
    QTest::newRow("semicolon") << ";" << QStringList{"x;y"};
    QTest::newRow("comment") << "--" << QStringList{"--z"};
    // Taken as plain text this occurs in no name; taken as part of the statement it would let
    // every row through.
    QTest::newRow("injection") << "' OR 1=1 --" << QStringList{};
    QTest::newRow("Cyrillic in any case") << "ромашка" << QStringList{"РОМАШКА-2", "Ромашка"};
    QTest::newRow("Latin in any case") << "ABC" << QStringList{"abc"};
    // An empty client search shows every client, whereas an empty goods search that is switched on
    // shows none.
    QTest::newRow("empty text") << "" << kHostileNames;
}

void TestFilters::clientNameMatchesLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    test::DmFixture f;
    QVERIFY(f.isValid());
    for (const QString &n : kHostileNames)
        f.add("Klient_", {{"NAME", n}});
    data::FilterState &s = f.dm().filterState();
    s.clientSearchOn = true;
    // The label text selects the field to search: this one the name, ">>Код==>" the code and
    // ">>ИНН==>" the INN.
    s.clientSearchLabel = ">>Имя==>";
    s.clientSearchText = text;
    const Status applied = f.dm().applyFilter("Klient_");
    QVERIFY2(applied, qPrintable(applied.error()));
    expected.sort();
    QCOMPARE(names(f.view("Klient_")), expected);
    QVERIFY(f.messages.messages.isEmpty());
}

void TestFilters::clientCodeAndInn()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    // Keys in a fresh table run from 1 to 12 and the names carry the same number, so the names in
    // the results tell which codes matched. The zero padding keeps them in numeric order when
    // sorted.
    for (int i = 1; i <= 12; ++i)
        f.add("Klient_", {{"NAME", QStringLiteral("К%1").arg(i, 2, 10, QLatin1Char('0'))},
                          {"INN", i == 5 ? "77ab%" : "500"}});
    data::FilterState &s = f.dm().filterState();
    s.clientSearchOn = true;
    s.clientSearchLabel = ">>Код==>";
    s.clientSearchText = "1";
    QVERIFY(f.dm().applyFilter("Klient_"));
    // The code is compared as text and not for equality: "1" finds 1, 10, 11 and 12.
    QCOMPARE(names(f.view("Klient_")), (QStringList{"К01", "К10", "К11", "К12"}));
    s.clientSearchLabel = ">>ИНН==>";
    // Found inside "77ab%" in any case, with the percent sign taken literally.
    s.clientSearchText = "AB%";
    QVERIFY(f.dm().applyFilter("Klient_"));
    QCOMPARE(names(f.view("Klient_")), QStringList{"К05"});
}

void TestFilters::anUnusableSearchChangesNothing()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    for (const QString &n : kHostileNames)
        f.add("Klient_", {{"NAME", n}});
    data::FilterState &s = f.dm().filterState();
    s.clientSearchOn = true;
    s.clientSearchLabel = ">>Имя==>";
    // A working filter is set first, so that the loop can show it is still in force after each
    // refused search.
    s.clientSearchText = "ромашка";
    QVERIFY(f.dm().applyFilter("Klient_"));
    // None of these is a plain number, so a search by code refuses them, even "12a", which begins
    // with digits.
    for (const QString &bad :
         {QStringLiteral("1; DROP"), QStringLiteral("%"), QStringLiteral("12a")}) {
        s.clientSearchLabel = ">>Код==>";
        s.clientSearchText = bad;
        QVERIFY(!f.dm().applyFilter("Klient_"));
        QCOMPARE(names(f.view("Klient_")), (QStringList{"РОМАШКА-2", "Ромашка"}));
    }
    // One message for each of the three refused texts.
    QCOMPARE(f.messages.messages.size(), 3);
    QCOMPARE(f.messages.messages.first(),
             QStringLiteral("Неправильное значение параметра поиска!"));
}

void TestFilters::searchOffShowsEveryClient()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    for (const QString &n : kHostileNames)
        f.add("Klient_", {{"NAME", n}});
    data::FilterState &s = f.dm().filterState();
    s.clientSearchOn = true;
    s.clientSearchText = "%";
    QVERIFY(f.dm().applyFilter("Klient_"));
    // The search text stays in place; the switch alone must bring all the clients back.
    s.clientSearchOn = false;
    QVERIFY(f.dm().applyFilter("Klient_"));
    QCOMPARE(f.view("Klient_").recordCount(), kHostileNames.size());
}

void TestFilters::invoiceFilter_data()
{
    QTest::addColumn<bool>("legal");
    QTest::addColumn<bool>("today");
    QTest::addColumn<bool>("byOperator");
    QTest::addColumn<QStringList>("expected");
    // Invoices (N_SHET): 1 legal today mine, 2 legal today other's, 3 legal old mine,
    // 4 internal today mine, 5 internal old other's.
    QTest::newRow("legal and today") << true << true << false << QStringList{"1", "2"};
    QTest::newRow("legal, today, mine") << true << true << true << QStringList{"1"};
    QTest::newRow("legal") << true << false << false << QStringList{"1", "2", "3"};
    QTest::newRow("legal, mine") << true << false << true << QStringList{"1", "3"};
    QTest::newRow("today") << false << true << false << QStringList{"1", "2", "4"};
    QTest::newRow("today, mine") << false << true << true << QStringList{"1", "4"};
    // The operator tick narrows the list only together with one of the other two: legal with mine
    // gives 1 and 3, but mine by itself still gives all five.
    QTest::newRow("operator alone shows all")
        << false << false << true << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("nothing ticked")
        << false << false << false << QStringList{"1", "2", "3", "4", "5"};
}

void TestFilters::invoiceFilter()
{
    QFETCH(bool, legal);
    QFETCH(bool, today);
    QFETCH(bool, byOperator);
    test::DmFixture f;
    QVERIFY(f.isValid());
    const double me = f.dm().workSession().userKod().toDouble();
    const QDate now = QDate::currentDate();
    const QDate old = now.addDays(-10);
    // The five rows differ in exactly the properties that the three ticks test; me + 1 stands for
    // some other operator.
    const QList<std::tuple<int, bool, QDate, double>> rows = {{1, true, now, me},
                                                              {2, true, now, me + 1},
                                                              {3, true, old, me},
                                                              {4, false, now, me},
                                                              {5, false, old, me + 1}};
    for (const auto &[n, l, d, op] : rows) {
        engine::Table &t = f.view("Naklad");
        QVERIFY(t.append());
        VERIFY_OK(t.fieldByName("N_SHET").setValue(n));
        VERIFY_OK(t.fieldByName("Legal").setValue(l));
        VERIFY_OK(t.fieldByName("Data").setValue(d));
        // Set after append(), which has already stamped the current user here; otherwise invoices
        // 2 and 5 would count as mine.
        VERIFY_OK(t.fieldByName("Operator").setValue(op));
        QVERIFY(t.post());
    }
    data::FilterState &s = f.dm().filterState();
    s.nakladFilterOn = true;
    s.legalOnly = legal;
    s.todayOnly = today;
    s.operatorOnly = byOperator;
    QVERIFY(f.dm().applyFilter("Naklad"));
    // Compares with the "expected" column of the current data row. Sorting numbers as text does no
    // harm here, as each has one digit.
    QTEST(names(f.view("Naklad"), "N_SHET"), "expected");
    // The main switch overrides the three ticks, which keep their values.
    s.nakladFilterOn = false;
    QVERIFY(f.dm().applyFilter("Naklad"));
    QCOMPARE(f.view("Naklad").recordCount(), 5);
}

void TestFilters::cardsWithoutRemainderAreHidden()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Karta", {{"NAME", "Чай чёрный"}, {"Ostatok_Kol_SkladN1", 1}});
    f.add("Karta", {{"NAME", "Чай зелёный"}, {"Ostatok_Kol_SkladN2", -2}});
    // 2 + (-2) = 0, so this card is hidden although both warehouses hold a figure. The card above,
    // with -2 in all, is shown: a negative remainder counts as one.
    f.add("Karta",
          {{"NAME", "Чай пустой"}, {"Ostatok_Kol_SkladN1", 2}, {"Ostatok_Kol_SkladN2", -2}});
    f.add("Karta", {{"NAME", "Кофе 100%"}, {"Ostatok_Kol_SkladN1", 3}});
    engine::Table &k = f.view("KartaOborot");
    // The view was opened by the fixture before the cards were added through Karta, so it has to
    // read them again.
    QVERIFY(k.refresh());
    QCOMPARE(names(k), (QStringList{"Кофе 100%", "Чай зелёный", "Чай чёрный"}));
    data::FilterState &s = f.dm().filterState();
    s.nameFilterOn = true;
    s.nameText = "ЧАЙ";
    QVERIFY(f.dm().applyFilter("KartaOborot"));
    // The name filter comes on top of the remainder rule: "Чай пустой" matches the text and still
    // stays hidden.
    QCOMPARE(names(k), (QStringList{"Чай зелёный", "Чай чёрный"}));
    s.nameText = "%";
    QVERIFY(f.dm().applyFilter("KartaOborot"));
    QCOMPARE(names(k), QStringList{"Кофе 100%"});
    s.nameFilterOn = false;
    QVERIFY(f.dm().applyFilter("KartaOborot"));
    QCOMPARE(k.recordCount(), 3);
}

void TestFilters::goodsProductsRequestsAndJournal_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("field");
    QTest::newRow("Tovar") << "Tovar"
                           << "Name";
    QTest::newRow("Produkt") << "Produkt"
                             << "NAME";
    QTest::newRow("ZDetail") << "ZDetail"
                             << "Name";
    QTest::newRow("Gurnal") << "Gurnal"
                            << "InfoOld";
}

void TestFilters::goodsProductsRequestsAndJournal()
{
    QFETCH(QString, view);
    QFETCH(QString, field);
    test::DmFixture f;
    QVERIFY(f.isValid());
    // New samples and request lines ask for goods: the one goods item is chosen, then renamed.
    const double category = f.add("KategTovar", {{"NAME", "Крепёж"}});
    if (view != "Tovar")
        f.add("Tovar", {{"Name", "Товар"}, {"Kateg_Tovara", category}});
    f.add("PokupSh", {});
    for (const char *n : {"Гвоздь_1", "Гвоздь 2", "Шуруп;--"}) {
        engine::Table &t = f.view(view);
        QVERIFY(t.append());
        // Samples are posted by append() once goods are chosen, so they must be opened for editing
        // before the rename.
        if (t.state() != engine::Table::State::Insert)
            QVERIFY(t.edit());
        VERIFY_OK(t.fieldByName(field).setValue(QString::fromUtf8(n)));
        if (view == "Tovar")
            VERIFY_OK(t.fieldByName("Kateg_Tovara").setValue(category));
        QVERIFY(t.post());
    }
    data::FilterState &s = f.dm().filterState();
    // The underscore must match only itself: as a wildcard it would also find "Гвоздь 2". The
    // blanks are there for the journal; the other branches trim them first.
    const QString text = QStringLiteral(" гвоздь_ ");
    if (view == "Tovar") {
        s.goodsSearchOn = true;
        s.goodsSearchText = text.trimmed();
    } else if (view == "Produkt") {
        s.productSearchOn = true;
        s.productSearchText = text.trimmed();
    } else if (view == "ZDetail") {
        s.requestSearchOn = true;
        s.requestSearchText = text.trimmed();
    } else {
        s.journalSearchText = text; // the journal trims it itself
    }
    QVERIFY(f.dm().applyFilter(view));
    QCOMPARE(names(f.view(view), qPrintable(field)), QStringList{"Гвоздь_1"});
}

// The switch decides before the text does: when it is off, even a text that matches one name hides
// nothing.
void TestFilters::goodsWordFilterText_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"Гвоздь", "Шуруп"};
    QTest::newRow("off") << false << "" << all;
    QTest::newRow("off, a text") << false << "гвоз" << all;
    QTest::newRow("on, a text") << true << "гвоз" << QStringList{"Гвоздь"};
    QTest::newRow("on, no text: contained in no name") << true << "" << QStringList{};
}

void TestFilters::goodsWordFilterText()
{
    QFETCH(bool, on);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    test::DmFixture f;
    QVERIFY(f.isValid());
    // Both goods are put in one existing category, whose key add() returns.
    const double category = f.add("KategTovar", {{"NAME", "Крепёж"}});
    for (const char *n : {"Гвоздь", "Шуруп"})
        f.add("Tovar", {{"Name", QString::fromUtf8(n)}, {"Kateg_Tovara", category}});
    data::FilterState &s = f.dm().filterState();
    s.goodsSearchOn = on;
    s.goodsSearchText = text;
    QVERIFY(f.dm().applyFilter("Tovar"));
    QCOMPARE(names(f.view("Tovar"), "Name"), shown);
    // Switched off, every goods is back.
    s.goodsSearchOn = false;
    QVERIFY(f.dm().applyFilter("Tovar"));
    QCOMPARE(names(f.view("Tovar"), "Name"), (QStringList{"Гвоздь", "Шуруп"}));
}

void TestFilters::invoiceLinesFollowTheComponent()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Naklad", {});
    // Two invoice lines with goods 11 and 12; the KodTovara of the current Molekula row decides
    // which of them is shown.
    f.add("Rashod", {{"Name", "Мука"}, {"Kod_Tovar1", 11}});
    f.add("Rashod", {{"Name", "Сахар"}, {"Kod_Tovar1", 12}});
    f.add("ProdCust", {});
    f.add("Molekula", {{"KodTovara", 12}});
    engine::Table &r = f.view("Rashod");
    QVERIFY(f.dm().applyFilter("Rashod"));
    // applyFilter() and setFiltered() are both called here: the first prepares the filter of this
    // view, the second switches it on.
    QVERIFY(r.setFiltered(true));
    QCOMPARE(names(r, "Name"), QStringList{"Сахар"});
    // The new component becomes the current row, and the next walk through the lines follows it
    // without another applyFilter().
    f.add("Molekula", {{"KodTovara", 11}});
    QCOMPARE(names(r, "Name"), QStringList{"Мука"});
    // With this tag the lines no longer depend on the component, so both are shown.
    f.dm().filterState().addGoodsButtonTag = 1;
    QVERIFY(f.dm().applyFilter("Rashod"));
    QCOMPARE(r.recordCount(), 2);
}

void TestFilters::todayFilters()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("OstatDay", {{"Date", QDate::currentDate()}});
    // Yesterday's row is the one that the filter must drop.
    f.add("OstatDay", {{"Date", QDate::currentDate().addDays(-1)}});
    engine::Table &t = f.view("OstatDay");
    QVERIFY(f.dm().applyFilter("OstatDay"));
    QVERIFY(t.setFiltered(true));
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.fieldByName("Date").asDate(), QDate::currentDate());
}

void TestFilters::praisByName()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    // Two cards of the same goods, with remainders of 2 and 6 and a pack size of 4, to be added up
    // into one row.
    f.add("Karta",
          {{"NAME", "Рис_"}, {"Kod_Tovar", 1}, {"Orig_pak", 4}, {"Ostatok_Kol_SkladN1", 2}});
    f.add("Karta",
          {{"NAME", "Рис_"}, {"Kod_Tovar", 1}, {"Orig_pak", 4}, {"Ostatok_Kol_SkladN1", 6}});
    f.add("Karta", {{"NAME", "Рисовая мука"}, {"Kod_Tovar", 2}, {"Ostatok_Kol_SkladN1", 1}});
    data::FilterState &s = f.dm().filterState();
    auto all = f.dm().praisRows();
    QVERIFY2(all, qPrintable(all.error()));
    // Three cards give two rows, since the first two share their goods and name.
    QCOMPARE(all->size(), 2);
    s.nameFilterOn = true;
    s.remaindersPerGoods = true;
    // Taken literally this leaves out "Рисовая мука", which an underscore used as a wildcard would
    // let in.
    s.nameText = "рис_";
    auto rows = f.dm().praisRows();
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), 1);
    // 2 + 6 = 8 pieces, which at 4 to a pack make the 2 packs checked next.
    QCOMPARE(rows->first().value("Kol").toDouble(), 8.0);
    QCOMPARE(rows->first().value("KolPak").toDouble(), 2.0);
}

QTEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"
