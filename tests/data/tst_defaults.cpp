/*
 * Checks what the data module puts into a new row when append() is called on a view: dates, times,
 * the operator, order numbers, and values taken from the current row of another view. Each test
 * function, and each data row, builds its own DmFixture, so keys and record counts start afresh.
 * The state after append() is part of what is tested: Insert means the row still waits for post()
 * or cancel(), Browse means the module has already posted it or, for a refused goods choice, has
 * made none. Rows added earlier through add() serve as the current card, client or goods, so their
 * order matters.
 */
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

class TestDefaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stampsOfNewRows_data();
    void stampsOfNewRows();
    void cashOrderSellerAndCashier();
    void revaluationTakesTheCardAndIsPostedAtOnce();
    void orderNumberFollowsTheYearsLastOne();
    void newSellerGetsItsNumberingRowLinkedOnPost();
    void abandonedSellerLeavesOneEmptyRow();
    void goodsChoiceFillsSamplesAndRequestLines_data();
    void goodsChoiceFillsSamplesAndRequestLines();
    void certificateTakesTheGoodsOfItsOrigin();
};

// An empty list means that the test checks no field of that kind for the view, not that the view
// has none.
void TestDefaults::stampsOfNewRows_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("users");
    QTest::newRow("Naklad") << "Naklad" << QStringList{"CreateDate"} << QStringList{}
                            << QStringList{"Operator"};
    QTest::newRow("Rashod") << "Rashod" << QStringList{"CreateDate"} << QStringList{"Time_"}
                            << QStringList{"Operator"};
    QTest::newRow("Dok") << "Dok" << QStringList{"CreateDate"} << QStringList{"Time_"}
                         << QStringList{"Operator"};
    QTest::newRow("Detail") << "Detail" << QStringList{"CreateDate"} << QStringList{}
                            << QStringList{"Operator"};
    QTest::newRow("Sklad") << "Sklad" << QStringList{"Data"} << QStringList{"Time_"}
                           << QStringList{};
    QTest::newRow("Karta") << "Karta" << QStringList{} << QStringList{"Time_"} << QStringList{};
    QTest::newRow("History") << "History" << QStringList{} << QStringList{}
                             << QStringList{"Operator"};
    QTest::newRow("HistoryP") << "HistoryP" << QStringList{} << QStringList{}
                              << QStringList{"Operator"};
    QTest::newRow("ZAKAZCAR") << "ZAKAZCAR" << QStringList{"DateCreate", "DateStart", "DateStop"}
                              << QStringList{"TimeCreate", "TimeStart", "TimeStop"}
                              << QStringList{"Operator"};
    QTest::newRow("DataCar") << "DataCar" << QStringList{"DataBegin", "DataEnd", "Date"}
                             << QStringList{"TimeBegin", "TimeEnd", "Time"} << QStringList{};
    QTest::newRow("Dogovor") << "Dogovor" << QStringList{"Data", "DataOpen", "DataClose"}
                             << QStringList{} << QStringList{};
}

void TestDefaults::stampsOfNewRows()
{
    QFETCH(QString, view);
    QFETCH(QStringList, dates);
    QFETCH(QStringList, times);
    QFETCH(QStringList, users);
    test::DmFixture f;
    QVERIFY(f.isValid());
    engine::Table &t = f.view(view);
    // The second of slack allows for a stamp that drops fractions: started at 10:00:00.9, a row
    // stamped 10:00:00 is still not before 09:59:59.9.
    const QTime before = QTime::currentTime().addSecs(-1);
    QVERIFY(t.append());
    QCOMPARE(t.state(), engine::Table::State::Insert); // not posted
    for (const QString &d : dates)
        QCOMPARE(t.fieldByName(d).asDate(), QDate::currentDate());
    for (const QString &tm : times)
        QVERIFY2(t.fieldByName(tm).asTime() >= before, qPrintable(tm));
    // The expected operator is the user the fixture logged in, read from the session and not
    // written as a fixed number.
    for (const QString &u : users)
        QCOMPARE(t.fieldByName(u).asInteger(), f.dm().workSession().userKod().toLongLong());
    t.cancel();
}

void TestDefaults::cashOrderSellerAndCashier()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    engine::Table &t = f.view("DokKassa");
    QVERIFY(t.append());
    QCOMPARE(t.fieldByName("Data").asDate(), QDate::currentDate());
    // This test adds no seller, so the 1 is not the key of a row it made.
    QCOMPARE(t.fieldByName("Kod_Prodavca").asFloat(), 1.0);
    QCOMPARE(t.fieldByName("Kod_Kassira").asInteger(), f.dm().workSession().userKod().toLongLong());
    t.cancel();
}

void TestDefaults::revaluationTakesTheCardAndIsPostedAtOnce()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    // add() leaves this card current in Karta, and the revaluation rows below take their key,
    // price and quantity from it.
    const qint64 card = f.add("Karta", {{"NAME", "Кофе"},
                                        {"Cena_Prodag", 55.5},
                                        {"Ostatok_Kol_SkladN1", 3},
                                        {"Ostatok_Kol_SkladN2", 2}});
    for (const char *view : {"Kplus", "KMinus"}) {
        engine::Table &t = f.view(view);
        QVERIFY(t.append());
        // Browse straight after append() shows that the row was posted without a call to post().
        QCOMPARE(t.state(), engine::Table::State::Browse);
        // One record in the second round too: the KMinus view does not show the row made through
        // Kplus.
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.fieldByName("KodKarta").asInteger(), card);
        QCOMPARE(t.fieldByName("CenaOld").asFloat(), 55.5);
        // The new price starts equal to the old one, the card's 55.5, until the operator changes
        // it.
        QCOMPARE(t.fieldByName("CenaNew").asFloat(), 55.5);
        // The quantity is the sum over both warehouses of the card: 3 + 2 = 5.
        QCOMPARE(t.fieldByName("Kol").asFloat(), 5.0);
        QCOMPARE(t.fieldByName("Data").asDate(), QDate::currentDate());
    }
}

void TestDefaults::orderNumberFollowsTheYearsLastOne()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 client = f.add("Klient_", {{"NAME", "Заказчик"}});
    auto c = f.store(data::Db::Vespera);
    const int year = QDate::currentDate().year();
    // Inserted with SQL and not through the view, so that appending does not number or date these
    // rows itself.
    QVERIFY(c->insert("INSERT INTO Zakaz (N_SHET, Data) VALUES (?, ?)",
                      {41.0, QDate(year, 3, 1).toString(Qt::ISODate)}));
    // A higher number from last year: were the year ignored, the new order would get 901 and not
    // 41 + 1 = 42.
    QVERIFY(c->insert("INSERT INTO Zakaz (N_SHET, Data) VALUES (?, ?)",
                      {900.0, QDate(year - 1, 12, 31).toString(Qt::ISODate)}));
    engine::Table &z = f.view("Zakaz");
    QVERIFY(z.append());
    QCOMPARE(z.state(), engine::Table::State::Browse);
    QCOMPARE(z.fieldByName("N_SHET").asFloat(), 42.0);
    QCOMPARE(z.fieldByName("Kod_Klienta").asInteger(), client);
    QCOMPARE(z.fieldByName("Data").asDate(), QDate::currentDate());
    QCOMPARE(z.fieldByName("DateReal").asDate(), QDate::currentDate());
    // The table now holds three orders, but the view shows one; the two inserted directly name no
    // client.
    QCOMPARE(z.recordCount(), 1);
}

void TestDefaults::newSellerGetsItsNumberingRowLinkedOnPost()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    engine::Table &sys = f.view("TableSys");
    engine::Table &r = f.view("REKVIZ");
    QVERIFY(r.append());
    QCOMPARE(sys.recordCount(), 1);
    // The row in TableSys appears as soon as the seller is appended, but its link stays null until
    // the seller is posted.
    QVERIFY(sys.fieldByName("KOdProdavca").isNull());
    VERIFY_OK(r.fieldByName("NAME").setValue("ООО Лето"));
    QVERIFY(r.post());
    const qint64 seller = r.fieldByName("KOD").asInteger();
    // The link is written during r.post(), not by a call on sys, so the row is read again before
    // it is compared.
    QVERIFY(sys.refresh());
    QCOMPARE(sys.recordCount(), 1);
    QCOMPARE(sys.fieldByName("KOdProdavca").asInteger(), seller);
    QVERIFY(!f.view("system").isEmpty()); // the seller's own numbering row
}

void TestDefaults::abandonedSellerLeavesOneEmptyRow()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    engine::Table &r = f.view("REKVIZ");
    QVERIFY(r.append());
    r.cancel();
    // The cancelled append has left a TableSys row without a seller. The second append must take
    // that row over, so the count below is 1 and not 2.
    QVERIFY(r.append());
    QCOMPARE(f.view("TableSys").recordCount(), 1);
    VERIFY_OK(r.fieldByName("NAME").setValue("ООО Зима"));
    QVERIFY(r.post());
    QVERIFY(f.view("TableSys").refresh());
    // The row left by the abandoned seller now belongs to the posted one.
    QCOMPARE(f.view("TableSys").fieldByName("KOdProdavca").asInteger(),
             r.fieldByName("KOD").asInteger());
}

// The field columns differ because each view spells its name and goods fields in its own way. In
// the "not chosen" rows the last three columns are not read, since the test returns before using
// them.
void TestDefaults::goodsChoiceFillsSamplesAndRequestLines_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("goodsField");
    QTest::addColumn<bool>("postedWhenChosen");
    QTest::newRow("Atom chosen") << "Atom" << true << "Name"
                                 << "KodTovara" << true;
    QTest::newRow("Atom not chosen") << "Atom" << false << "Name"
                                     << "KodTovara" << true;
    QTest::newRow("Produkt chosen") << "Produkt" << true << "NAME"
                                    << "Kod_Tovar" << true;
    QTest::newRow("ZDetail chosen") << "ZDetail" << true << "Name"
                                    << "Kod_Tovar1" << false;
    QTest::newRow("ZDetail not chosen") << "ZDetail" << false << "Name"
                                        << "Kod_Tovar1" << false;
}

void TestDefaults::goodsChoiceFillsSamplesAndRequestLines()
{
    QFETCH(QString, view);
    QFETCH(bool, chosen);
    QFETCH(QString, nameField);
    QFETCH(QString, goodsField);
    QFETCH(bool, postedWhenChosen);
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 category = f.add("KategTovar", {{"NAME", "Бакалея"}});
    const qint64 goods = f.add("Tovar", {{"Name", "Рис"},
                                         {"Kateg_Tovara", double(category)},
                                         {"NDS", 10},
                                         {"Ed_Izm", "кг"},
                                         {"In_Pack", 25}});
    f.add("Produkt", {}); // the sample the components belong to
    f.add("PokupSh", {}); // the request the lines belong to
    // Set only now, because adding the Produkt row above asks for goods as well and has to get the
    // default answer, yes.
    f.choices.goods = chosen;
    engine::Table &t = f.view(view);
    QVERIFY(t.append());
    if (!chosen) {
        // After a refusal the request line is dropped at once, while the other view stays in
        // Insert with a row to fill by hand. The cancel() below serves both, and neither may leave
        // a record.
        if (view == QLatin1String("ZDetail"))
            QCOMPARE(t.state(), engine::Table::State::Browse);
        else
            QCOMPARE(t.state(), engine::Table::State::Insert);
        t.cancel();
        QCOMPARE(t.recordCount(), 0);
        return;
    }
    // A request line stays open after the choice, whereas the samples and their components are
    // posted at once.
    QCOMPARE(t.state(),
             postedWhenChosen ? engine::Table::State::Browse : engine::Table::State::Insert);
    QCOMPARE(t.fieldByName(nameField).asString(), QStringLiteral("Рис"));
    QCOMPARE(t.fieldByName(goodsField).asInteger(), goods);
    // A sample also copies the unit, the pack size of 25 and the tax rate of 10 from the goods.
    if (view == QLatin1String("Produkt")) {
        QCOMPARE(t.fieldByName("Ci").asString(), QStringLiteral("кг"));
        QCOMPARE(t.fieldByName("Orig_pak").asFloat(), 25.0);
        QCOMPARE(t.fieldByName("Nds").asFloat(), 10.0);
    }
    // A request line takes the pack size and the category from the goods and gets today as its
    // answer date.
    if (view == QLatin1String("ZDetail")) {
        QCOMPARE(t.fieldByName("Orig_Pak").asFloat(), 25.0);
        QCOMPARE(t.fieldByName("Kod_Kateg").asInteger(), category);
        QCOMPARE(t.fieldByName("DateOtvet").asDate(), QDate::currentDate());
        t.cancel();
    }
}

void TestDefaults::certificateTakesTheGoodsOfItsOrigin()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    // The card and the document line name different goods, 8 and 9, so the value in the
    // certificate tells which of the two it was taken from.
    f.add("Karta", {{"Kod_Tovar", 8}});
    f.add("Dok", {});
    f.add("Detail", {{"Kod_Tovar", 9}});
    engine::Table &s = f.view("Sertif_Detail");
    QVERIFY(s.append());
    QCOMPARE(s.fieldByName("Kod_Tovar").asFloat(), 9.0);
    s.cancel();
    // With the flag at its initial value the goods came from the Detail row; once it is set they
    // come from the current card.
    f.dm().controlState().certificateFromCard = true;
    QVERIFY(s.append());
    QCOMPARE(s.fieldByName("Kod_Tovar").asFloat(), 8.0);
    s.cancel();
}

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestDefaults)
#include "tst_defaults.moc"
