/*
 * Checks that posting an invoice warns once its sum, rounded to hundredths, exceeds the limit
 * stored for its seller, and stays silent at or below it.
 */
#include "data/dmfixture.h"

#include "../support/verifyok.h"
#include "engine/table.h"
#include "sales/rules/cashlimit.h"

#include <QtTest>

using namespace kestrel;

class TestCashLimit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cashLimitWarning_data();
    void cashLimitWarning();
};

void TestCashLimit::cashLimitWarning_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<bool>("warned");
    QTest::newRow("below the limit") << 999.0 << false;
    // 1000.004 rounds to 1000.00, which equals the limit and must not warn; 1000.01 is the first
    // hundredth above it.
    QTest::newRow("rounds to the limit") << 1000.004 << false;
    QTest::newRow("above the limit") << 1000.01 << true;
}

void TestCashLimit::cashLimitWarning()
{
    QFETCH(double, sum);
    QFETCH(bool, warned);
    test::DmFixture f;
    QVERIFY(f.isValid());
    sales::CashLimit::install(f.dm());
    const qint64 seller = f.add("REKVIZ", {{"NAME", "Фирма"}});
    engine::Table &sys = f.view("TableSys");
    // The test adds no TableSys row itself, so one must exist for the seller once REKVIZ has its
    // record.
    QVERIFY(sys.locate("KOdProdavca", double(seller)));
    QVERIFY(sys.edit());
    VERIFY_OK(sys.fieldByName("Sum_Kontrol").setValue(1000));
    QVERIFY(sys.post());
    f.add("Naklad", {{"Kod_Prodavca", double(seller)}, {"Sum_Prodagi", sum}});
    f.add("Naklad", {{"Kod_Prodavca", 99.0}, {"Sum_Prodagi", 5000}}); // a seller without numbering
    // The 5000 invoice must add nothing, so a warned case holds exactly one message.
    QCOMPARE(!f.messages.messages.isEmpty(), warned);
    if (warned) {
        QCOMPARE(f.messages.messages, QStringList{"Вы превысили лимит кассы по сумме!"});
        QCOMPARE(f.messages.titles, QStringList{"Будьте внимательны!"});
    }
}

QTEST_GUILESS_MAIN(TestCashLimit)
#include "tst_cashlimit.moc"
