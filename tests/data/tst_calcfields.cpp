/*
 * Checks the calculated and lookup fields of the data module's views by writing rows through a
 * fixture and comparing the derived values with figures worked out by hand. Each test builds a
 * fixture of its own and stops at once if it is not valid. Parent rows go in before the rows that
 * depend on them. Most values are read straight after add(), which counts on the view standing on
 * the row just added; other tests refresh or locate first.
 */
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

// Qt Test runs the slots in the order declared here. A slot ending in _data only fills the table
// for the slot named before the suffix, which then runs once per row.
class TestCalcFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void calculatedFieldsHideNoStoredField();
    void invoicePercent_data();
    void invoicePercent();
    void clientPageDiscountOnlyWithASum();
    void cardDays_data();
    void cardDays();
    void cardTexts();
    void invoiceLineTaxesAndGuarantee();
    void orderLineTaxes();
    void markUpOverPurchase_data();
    void markUpOverPurchase();
    void personInitials();
    void lookupsShowNothingWhenTheCodePointsNowhere();
    void clientBalanceAndKind();
};

// Looking a calculated field up by name must lead back to its own index. If the name led to a
// stored field at index 3 instead of the calculated one at index 12, the test would fail and print
// the view and field.
void TestCalcFields::calculatedFieldsHideNoStoredField()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    for (const QString &c : f.dm().components()) {
        engine::Table &t = f.view(c);
        for (int i = 0; i < t.fieldCount(); ++i) {
            if (t.isCalculatedField(i))
                QVERIFY2(t.fieldIndex(t.fieldDef(i).name) == i,
                         qPrintable(c + u'.' + t.fieldDef(i).name));
        }
    }
}

// A null percent means the field must be null, not 0. The others follow (sum - list) / list * 100:
// from 100 to 90 is -10, from 100 to 120 is 20. The values are written as doubles because Qt Test
// wants each one to have its column's type.
void TestCalcFields::invoicePercent_data()
{
    QTest::addColumn<double>("list");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QVariant>("percent");
    QTest::newRow("discount of 10%") << 100.0 << 90.0 << QVariant(-10.0);
    QTest::newRow("mark-up of 20%") << 100.0 << 120.0 << QVariant(20.0);
    QTest::newRow("sum equals the list sum") << 100.0 << 100.0 << QVariant();
    QTest::newRow("list sum 0") << 0.0 << 50.0 << QVariant();
    QTest::newRow("sum 0") << 100.0 << 0.0 << QVariant();
}

void TestCalcFields::invoicePercent()
{
    QFETCH(double, list);
    QFETCH(double, sum);
    QFETCH(QVariant, percent);
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Naklad", {{"Sum_Prodagi", list}, {"SumSkid", sum}, {"Payment", 30}, {"Dohod", 5}});
    engine::Table &n = f.view("Naklad");
    const QVariant got = n.fieldByName("Procent").value();
    QCOMPARE(got.isNull(), percent.isNull());
    if (!percent.isNull())
        QCOMPARE(got.toDouble(), percent.toDouble());
    // These three hold in every row, even where the percent is null: for list 0 and sum 50 they
    // are -50, 20 and 45.
    QCOMPARE(n.fieldByName("Skid").asFloat(), list - sum);
    QCOMPARE(n.fieldByName("Balans").asFloat(), sum - 30);
    QCOMPARE(n.fieldByName("SumFab").asFloat(), sum - 5);
}

// On Naklad_K the discount stays null while SumSkid is 0, whereas the same figures on Naklad give
// 100 in the row "sum 0" above. With 80 it is 100 - 80 = 20.
void TestCalcFields::clientPageDiscountOnlyWithASum()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 client = f.add("Klient_", {{"NAME", "Клиент"}});
    f.add("Naklad", {{"Kod_Klienta", double(client)}, {"Sum_Prodagi", 100}, {"SumSkid", 0}});
    engine::Table &k = f.view("Naklad_K");
    QVERIFY(!k.isEmpty());
    QVERIFY(k.fieldByName("Skid").isNull());
    f.add("Naklad", {{"Kod_Klienta", double(client)}, {"Sum_Prodagi", 100}, {"SumSkid", 80}});
    QVERIFY(k.locate("SumSkid", 80.0));
    QCOMPARE(k.fieldByName("Skid").asFloat(), 20.0);
}

// Days count from today. The text is the number of days to Data_Max, negative once it has passed,
// and is filled only when Data_Min has been reached and the two dates differ.
void TestCalcFields::cardDays_data()
{
    QTest::addColumn<int>("minFromToday");
    QTest::addColumn<int>("maxFromToday");
    QTest::addColumn<QString>("metColor");
    QTest::newRow("ten days left") << -5 << 10 << "10";
    QTest::newRow("expired two days ago") << -5 << -2 << "-2";
    QTest::newRow("from today") << 0 << 3 << "3";
    QTest::newRow("not yet from the first date") << 1 << 10 << "";
    QTest::newRow("first and last date equal") << -3 << -3 << "";
}

void TestCalcFields::cardDays()
{
    QFETCH(int, minFromToday);
    QFETCH(int, maxFromToday);
    test::DmFixture f;
    QVERIFY(f.isValid());
    const QDate today = QDate::currentDate();
    f.add("Karta", {{"NAME", "Молоко"},
                    {"Ostatok_Kol_SkladN1", 5},
                    {"Data_Min", today.addDays(minFromToday)},
                    {"Data_Max", today.addDays(maxFromToday)}});
    // The card is written through Karta but read through KartaOborot, so that view is read again
    // to show it.
    engine::Table &k = f.view("KartaOborot");
    QVERIFY(k.refresh());
    QVERIFY(!k.isEmpty());
    QTEST(k.fieldByName("MetColor").asString(), "metColor");
}

void TestCalcFields::cardTexts()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Karta", {{"NAME", "Сок"},
                    {"Artikul", "A1"},
                    {"KodTD", "T9"},
                    {"Ostatok_Kol_SkladN1", 6},
                    {"Ostatok_Kol_SkladN2", 4},
                    {"Orig_pak", 4},
                    {"Cena_Prodag", 2.5},
                    {"Cena", 3},
                    {"N_Zakaz", 12},
                    {"Data_Max", QDate(2004, 4, 1)}});
    f.add("Karta", {{"NAME", "Сок без срока"},
                    {"Ostatok_Kol_SkladN1", 1},
                    {"Cena", 1},
                    {"Cena_Prodag", 2},
                    {"Data_Max", QDate(1899, 12, 30)}});
    engine::Table &k = f.view("KartaOborot");
    QVERIFY(k.refresh());
    QVERIFY(k.locate("NAME", QStringLiteral("Сок")));
    // 6 + 4 in the two stores makes 10, and 10 over a pack of 4 makes 2.5.
    QCOMPARE(k.fieldByName("Kol").asFloat(), 10.0);
    QCOMPARE(k.fieldByName("Pak").asFloat(), 2.5);
    QCOMPARE(k.fieldByName("SumPak").asFloat(), 10.0);
    QCOMPARE(k.fieldByName("Sum").isNull(), true);
    QCOMPARE(k.fieldByName("NameAll").asString(), QStringLiteral("Сок A1 T9"));
    QCOMPARE(k.fieldByName("Sos").asString(), QStringLiteral("12"));
    QCOMPARE(k.fieldByName("SosCena").asString(), QStringLiteral("цз>=цп"));
    QCOMPARE(k.fieldByName("DDMMYYYY").asString(), QStringLiteral("01.04.2004"));
    QVERIFY(k.locate("NAME", QStringLiteral("Сок без срока")));
    // No pack size and no order number leave the first two null, a Cena of 1 below the Cena_Prodag
    // of 2 gives no mark, and the date 30.12.1899 counts as no date.
    QVERIFY(k.fieldByName("Pak").isNull());
    QVERIFY(k.fieldByName("Sos").isNull());
    QVERIFY(k.fieldByName("SosCena").isNull());
    QVERIFY(k.fieldByName("DDMMYYYY").isNull());
    QCOMPARE(f.view("Karta").fieldByName("Kol").asFloat(), 1.0);
}

void TestCalcFields::invoiceLineTaxesAndGuarantee()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Naklad", {{"Data", QDate(2003, 1, 1)}, {"Oplata", false}});
    f.add("Rashod", {{"Name", "Утюг"},
                     {"Artikul", " X-1 "},
                     {"CenaSkid", 126},
                     {"Kol", 1},
                     {"Nds", 20},
                     {"No", 5},
                     {"Met", 1},
                     {"Data_Max", QDate(2004, 4, 1)}});
    engine::Table &r = f.view("Rashod");
    // With Oplata false both rates come out of the price: 126 / 1.05 / 1.2 = 100. DNds takes out
    // only the 20%: 126 / 1.2 = 105.
    QCOMPARE(r.fieldByName("CenaNoNds").asFloat(), 100.0);
    QCOMPARE(r.fieldByName("SumNoNds").asFloat(), 100.0);
    QCOMPARE(r.fieldByName("SumNds").asFloat(), 20.0);
    QCOMPARE(r.fieldByName("DNds").asFloat(), 105.0);
    // From 1 January 2003 to 1 April 2004 is a year and 91 days, and the expected text gives those
    // 91 days as two months, so a change to calendar months would break this line.
    QCOMPARE(r.fieldByName("garant").asString(), QStringLiteral("1 г. 2 мес."));
    QCOMPARE(r.fieldByName("NameArtikul").asString(), QStringLiteral("Утюг X-1"));

    engine::Table &n = f.view("Naklad");
    QVERIFY(n.edit());
    VERIFY_OK(n.fieldByName("Oplata").setValue(true));
    QVERIFY(n.post());
    // With Oplata set only the 20% comes out: 126 / 1.2 = 105, which leaves 21. The line's values
    // depend on the invoice row, so the lines are read again after the post.
    QVERIFY(r.refresh());
    QCOMPARE(r.fieldByName("CenaNoNds").asFloat(), 105.0);
    QCOMPARE(r.fieldByName("SumNds").asFloat(), 21.0);

    f.add("Rashod", {{"Name", "Шнур"}, {"CenaSkid", 10}, {"Kol", 1}});
    QCOMPARE(r.fieldByName("garant").asString(), QStringLiteral("14 дн."));
    QVERIFY(r.fieldByName("NameArtikul").isNull());
}

// Comes out like the invoice line with Oplata true: the 5 in No is not taken out, so 126 / 1.2 =
// 105, twice that is 210, and 252 - 210 = 42.
void TestCalcFields::orderLineTaxes()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Zakaz", {});
    engine::Table &d = f.view("DetZakaz");
    QVERIFY(d.append());
    VERIFY_OK(d.fieldByName("CenaSkid").setValue(126));
    VERIFY_OK(d.fieldByName("Kol").setValue(2));
    VERIFY_OK(d.fieldByName("Nds").setValue(20));
    VERIFY_OK(d.fieldByName("No").setValue(5));
    VERIFY_OK(d.fieldByName("Met").setValue(1));
    VERIFY_OK(d.fieldByName("SumSkid").setValue(252));
    QVERIFY(d.post());
    QCOMPARE(d.fieldByName("CenaNoNds").asFloat(), 105.0);
    QCOMPARE(d.fieldByName("SumNoNds").asFloat(), 210.0);
    QCOMPARE(d.fieldByName("SumNds").asFloat(), 42.0);
}

// The mark-up compares the sum with the purchase cost: 2 * 40 = 80, and 100 is 25% more. A mark-up
// of zero is shown as null, and so is a cost of 0, which could not be divided by.
void TestCalcFields::markUpOverPurchase_data()
{
    QTest::addColumn<double>("kol");
    QTest::addColumn<double>("cena");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QVariant>("procNac");
    QTest::newRow("25% over purchase") << 2.0 << 40.0 << 100.0 << QVariant(25.0);
    QTest::newRow("sold at purchase price") << 2.0 << 50.0 << 100.0 << QVariant();
    QTest::newRow("no purchase price") << 2.0 << 0.0 << 100.0 << QVariant();
    QTest::newRow("no quantity") << 0.0 << 40.0 << 100.0 << QVariant();
}

void TestCalcFields::markUpOverPurchase()
{
    QFETCH(double, kol);
    QFETCH(double, cena);
    QFETCH(double, sum);
    QFETCH(QVariant, procNac);
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Naklad", {});
    f.add("Rashod", {{"Kol", kol}, {"Cena", cena}, {"SumSkid", sum}});
    const QVariant got = f.view("Rashod").fieldByName("Proc_nac").value();
    QCOMPARE(got.isNull(), procNac.isNull());
    if (!procNac.isNull())
        QCOMPARE(got.toDouble(), procNac.toDouble());
}

void TestCalcFields::personInitials()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("SprCivil",
          {{"Surname_Fam", "Петров"}, {"Name", "Иван"}, {"Patronymic_Otch", "Сергеевич"}});
    QCOMPARE(f.view("SprCivil").fieldByName("FIO").asString(), QStringLiteral("Петров И. С."));
}

void TestCalcFields::lookupsShowNothingWhenTheCodePointsNowhere()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 client = f.add("Klient_", {{"NAME", "Ромашка"}});
    // The client was added through Klient_, another view than this one, so this one is read again
    // before the client's name is looked up.
    QVERIFY(f.view("KLIENT_Str").refresh());
    f.add("Naklad", {{"Kod_Klienta", double(client)}});
    QCOMPARE(f.view("Naklad").fieldByName("klientname").asString(), QStringLiteral("Ромашка"));
    f.add("Naklad", {{"Kod_Klienta", 999.0}});
    QVERIFY(f.view("Naklad").fieldByName("klientname").isNull());
    f.add("Naklad", {});
    QVERIFY(f.view("Naklad").fieldByName("klientname").isNull());

    const qint64 box = f.add("Box", {{"Name", "Склад 2"}});
    f.add("Dok", {});
    f.add("Detail", {});
    f.add("Sklad", {{"Sklad", double(box)}, {"Kol", 1}});
    QCOMPARE(f.view("Sklad").fieldByName("Nam").asString(), QStringLiteral("Склад 2"));
    f.add("Sklad", {{"Sklad", 77.0}, {"Kol", 1}});
    QVERIFY(f.view("Sklad").fieldByName("Nam").isNull());
}

void TestCalcFields::clientBalanceAndKind()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 kind = f.add("_S_Tip", {{"Name_Smoll", " ООО "}});
    f.add("Klient_", {{"NAME", " Ромашка "},
                      {"Tip", double(kind)},
                      {"OstOpen", 10},
                      {"Prihod", 100},
                      {"Rashod", 30}});
    engine::Table &k = f.view("Klient_");
    // 10 + 100 - 30 = 80. Below, t keeps the spaces as stored, while StrTip trims both parts
    // before joining them with one space.
    QCOMPARE(k.fieldByName("Balans").asFloat(), 80.0);
    QCOMPARE(k.fieldByName("t").asString(), QStringLiteral(" ООО "));
    QCOMPARE(k.fieldByName("StrTip").asString(), QStringLiteral("ООО Ромашка"));
    f.add("Klient_", {{"NAME", "Лютик"}, {"Tip", 55.0}});
    QVERIFY(k.fieldByName("t").isNull());
    QCOMPARE(k.fieldByName("StrTip").asString(), QStringLiteral("Лютик"));
}

QTEST_GUILESS_MAIN(TestCalcFields)
#include "tst_calcfields.moc"
