/*
 * Checks how sales::OrderLines turns goods into lines of an order. The one test fills a fixture
 * database, adds the goods of the current record with purchase pricing on, then adds both goods by
 * bookmark with it off, and reads the lines back from the DetZakaz view. The steps share the
 * fixture's views and control state, so their order matters.
 */
#include "data/dmfixture.h"

#include "../support/verifyok.h"
#include "engine/table.h"
#include "sales/rules/orderlines.h"

#include <QtTest>

using namespace kestrel;

class TestOrderLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goodsAddedToAnOrder();
};

void TestOrderLines::goodsAddedToAnOrder()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const double cat = f.add("KategTovar", {{"NAME", "Крепёж"}});
    const qint64 a = f.add(
        "Tovar",
        {{"Name", "Гвозди"}, {"Kateg_Tovara", cat}, {"NDS", 20}, {"Ed_Izm", "кг"}, {"In_Pack", 5}});
    f.add("Tovar", {{"Name", "Шурупы"},
                    {"Kateg_Tovara", cat},
                    {"NDS", 20},
                    {"Ed_Izm", "шт"},
                    {"In_Pack", 100}});
    f.add("Dok", {});
    f.add("Detail", {{"Kod_Kategorii", cat},
                     {"Kod_Tovar", double(a)},
                     {"Orig_pak", 5},
                     {"Ci", "кг"},
                     {"Rashod_Sum_SkladN1", 70}});
    f.add("Detail", {{"Kod_Kategorii", cat},
                     {"Kod_Tovar", double(a)},
                     {"Orig_pak", 5},
                     {"Ci", "кг"},
                     {"Rashod_Sum_SkladN1", 75}});
    // This receipt is the last and the dearest, but it is in packs of 10 while the goods has
    // In_Pack 5. The price expected below is therefore 75, from the later of the two receipts in
    // packs of 5.
    f.add("Detail", {{"Kod_Kategorii", cat},
                     {"Kod_Tovar", double(a)},
                     {"Orig_pak", 10},
                     {"Ci", "кг"},
                     {"Rashod_Sum_SkladN1", 99}});
    f.add("Klient_", {{"NAME", "Заказчик"}});
    f.add("Zakaz", {});
    engine::Table &tovar = f.view("Tovar");
    // addCurrentGoods() takes no goods as an argument, so the position of this view picks them.
    QVERIFY(tovar.locate("Kod", a));
    f.dm().controlState().purchasePriceOnOrder = true;
    QVERIFY(sales::OrderLines(f.dm()).addCurrentGoods());
    engine::Table &line = f.view("DetZakaz");
    QCOMPARE(line.state(), engine::Table::State::Browse);
    QCOMPARE(line.fieldByName("Name").asString(), QStringLiteral("Гвозди"));
    QCOMPARE(line.fieldByName("Orig_Pak").asFloat(), 5.0);
    QCOMPARE(line.fieldByName("CenaSkid").asFloat(), 75.0); // the newest receipt

    QList<engine::Bookmark> both;
    for (Status s = tovar.first(); s && !tovar.eof(); s = tovar.next())
        both << tovar.bookmark();
    f.dm().controlState().purchasePriceOnOrder = false;
    QVERIFY(sales::OrderLines(f.dm()).addGoods(both));
    // One line from the first call and two from the second: Гвозди gets a second line instead of
    // being merged into the first.
    QCOMPARE(line.recordCount(), 3);
    QVERIFY(line.locate("Name", QStringLiteral("Шурупы")));
    QVERIFY(line.fieldByName("CenaSkid").isNull());
}

QTEST_GUILESS_MAIN(TestOrderLines)
#include "tst_orderlines.moc"
