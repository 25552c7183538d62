/*
 * Runs the production order and card remainder rules against real rows and compares what they
 * leave in the tables. Each test makes a DmFixture of its own. The two order tests install
 * ProductionOrder on the fixture's data module before they append to ProdCust, because the append
 * is what sets the rule going, and f.choices settles what its questions get as answers. The two
 * remainder tests write rows by SQL into the Vespera store and read the totals back through
 * CardRemainders.
 */
#include "data/dmfixture.h"

#include "../support/verifyok.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "stock/rules/cardremainders.h"
#include "stock/rules/productionorder.h"

#include <QtTest>

using namespace kestrel;

class TestProduction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void productionOrderFromASample();
    void productionOrderWithoutAChoice();
    void goodsRemainderSumsEveryCardOfTheGoods();
    void componentStockKeepsComponentsWithStock();
};

void TestProduction::productionOrderFromASample()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    stock::ProductionOrder::install(f.dm());
    f.choices.goods = false;
    const qint64 sample = f.add(
        "Produkt",
        {{"Kod_Tovar", 5}, {"NAME", "Торт"}, {"Cena", 300}, {"Kol_All", 10}, {"KodTD", "T-1"}});
    // The Atom rows below name no sample in their values, so Produkt has to stand on the sample
    // before they are added.
    QVERIFY(f.view("Produkt").locate("Kod", sample));
    f.add("Atom", {{"KodTovara", 11}, {"Name", "Мука"}, {"KolComponent", 2}, {"NoNum", "1"}});
    f.add("Atom", {{"KodTovara", 12}, {"Name", "Сахар"}, {"KolComponent", 1}, {"NoNum", "2"}});
    f.add("Naklad", {{"Data", QDate(2024, 5, 6)}});
    engine::Table &order = f.view("ProdCust");
    QVERIFY(order.append());
    // The whole list is compared, so an extra, missing or reordered question fails the test.
    QCOMPARE(f.choices.asked,
             (QStringList{"goods", "goods", "goods", "Produkt:Товар", "Atom:Компоненты"}));
    // Browse means the rule has already posted the appended row; without a choice the row stays in
    // Insert, as the next test shows.
    QCOMPARE(order.state(), engine::Table::State::Browse);
    QCOMPARE(order.fieldByName("NAME").asString(), QStringLiteral("Торт"));
    QCOMPARE(order.fieldByName("Cena").asFloat(), 300.0);
    QCOMPARE(order.fieldByName("KodTD").asString(), QStringLiteral("T-1"));
    QCOMPARE(order.fieldByName("Data").asDate(), QDate(2024, 5, 6));
    for (const char *view : {"AtomCust", "Molekula"}) {
        engine::Table &c = f.view(view);
        QVERIFY(c.refresh());
        QCOMPARE(c.recordCount(), 2);
        QVERIFY(c.first());
        QCOMPARE(c.fieldByName("Name").asString(), QStringLiteral("Мука"));
        QCOMPARE(c.fieldByName("KolComponent").asFloat(), 2.0);
        QCOMPARE(c.fieldByName("KodNewTovara").asInteger(), order.fieldByName("Kod").asInteger());
    }
}

void TestProduction::productionOrderWithoutAChoice()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    stock::ProductionOrder::install(f.dm());
    f.add("Naklad", {});
    // With no row chosen the append still succeeds, but nothing is copied: NAME stays null and the
    // pending row is left for cancel to drop.
    f.choices.rows = false;
    engine::Table &order = f.view("ProdCust");
    QVERIFY(order.append());
    QCOMPARE(order.state(), engine::Table::State::Insert);
    QVERIFY(order.fieldByName("NAME").isNull());
    order.cancel();
}

void TestProduction::goodsRemainderSumsEveryCardOfTheGoods()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    // Goods 7 has two cards, (3 + 2) + (1.5 + 0) = 6.5; the 100 of goods 8 must stay out of that
    // sum.
    for (const auto &[goods, a, b] :
         {std::tuple{7.0, 3.0, 2.0}, std::tuple{7.0, 1.5, 0.0}, std::tuple{8.0, 100.0, 0.0}})
        QVERIFY(c->insert("INSERT INTO Karta (Kod_Tovar, Ostatok_Kol_SkladN1, "
                          "Ostatok_Kol_SkladN2) VALUES (?, ?, ?)",
                          {goods, a, b}));
    auto seven = stock::CardRemainders::ofGoods(7);
    QVERIFY2(seven, qPrintable(seven.error()));
    QCOMPARE(*seven, 6.5);
    // Goods without cards give a successful 0, not an error.
    auto none = stock::CardRemainders::ofGoods(9);
    QVERIFY(none);
    QCOMPARE(*none, 0.0);
}

void TestProduction::componentStockKeepsComponentsWithStock()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    const qint64 order = *c->insert("INSERT INTO ProdCust (NAME) VALUES ('Набор')", {});
    const qint64 other = *c->insert("INSERT INTO ProdCust (NAME) VALUES ('Другой')", {});
    for (const auto &[batch, goods, name] :
         {std::tuple{order, 1.0, "Винт"}, std::tuple{order, 2.0, "Гайка"},
          std::tuple{other, 3.0, "Шайба"}})
        QVERIFY(c->insert("INSERT INTO Molekula (KodNewTovara, KodTovara, Name) VALUES (?, ?, ?)",
                          {batch, goods, QString::fromUtf8(name)}));
    // Component 1 has 4 + 6 = 10 over two cards and becomes one row; component 2 has 0 and drops
    // out; component 3 has stock but belongs to the other order.
    for (const auto &[goods, rest] :
         {std::pair{1.0, 4.0}, std::pair{1.0, 6.0}, std::pair{2.0, 0.0}, std::pair{3.0, 9.0}})
        QVERIFY(c->insert("INSERT INTO Karta (Kod_Tovar, NAME, Ostatok_Kol_SkladN1) "
                          "VALUES (?, 'карта', ?)",
                          {goods, rest}));
    auto rows = stock::CardRemainders::ofComponents(double(order));
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().value("NameMolekula").toString(), QStringLiteral("Винт"));
    QCOMPARE(rows->first().value("NAME_Karta").toString(), QStringLiteral("карта"));
    QCOMPARE(rows->first().value("KartaOstatok_Kol").toDouble(), 10.0);
}

QTEST_GUILESS_MAIN(TestProduction)
#include "tst_production.moc"
