/*
 * Drives ReceiptRules through the life of a goods receipt, from a new line and its prices through
 * lots, cards, payments and commissions to deletion, and compares the stored rows with worked
 * numbers. A test makes its own ReceiptFixture, usually seeds it with readyLine, calls the rules
 * and reads the result back by SQL. Documents, lines, lots, cards and payments are read from the
 * vespera() store, while supplier totals, certificates and the journal are in vado(), so one
 * command can touch both. Tests of a refusal or a failure compare f.snapshot() before and after,
 * which shows that nothing was left half written.
 */
#include "receiptfixture.h"

#include "engine/connection.h"
#include "stock/rules/receiptrules.h"
#include "stock/rules/stockcards.h"
#include "stock/rules/supplierpayments.h"

#include <QSet>
#include <QtTest>

using namespace kestrel;
using stock::Distribution;
using stock::LineInput;
using stock::ReceiptOptions;
using stock::ReceiptRules;

namespace {

// The operator has to be the one the fixture's documents belong to, or the commands refuse them.
// Warehouse 1 is where readyLine puts its lot and where a new line gets its single lot.
// supplierTotals is off unless asked for, so a test that expects Prihod to move must pass true.
ReceiptOptions options(bool supplierTotals = false)
{
    ReceiptOptions o;
    o.supplierTotals = supplierTotals;
    o.operatorKod = test::ReceiptFixture::Operator;
    o.currentWarehouse = 1;
    return o;
}

// A line of 10 nails at 3 (accounting 3, sale 5) with one lot for the current warehouse of
// the given quantity and price, distributed or not.
struct ReadyLine
{
    // Keys of the Dok, Detail and Sklad rows, chained by the lot's KodPrihoda to the line and the
    // line's Nakladnaj to the document.
    qint64 dok = 0, line = 0, lot = 0;
};

// Writes the rows by plain SQL, so the rule under test starts from known numbers and not from the
// work of another rule. The header gets the same sums as its only line, 30, 50 and 30. The
// distributed flag goes to Detail.Old, and lotKol and lotPrice go to the lot alone, so the lot may
// differ from the line's 10 at 5. The supplier's Prihod is not touched here.
ReadyLine readyLine(test::ReceiptFixture &f, bool distributed = true, double lotKol = 10,
                    double lotPrice = 5)
{
    ReadyLine r;
    r.dok = f.document(f.supplier);
    r.line =
        f.insert(f.vespera(),
                 "INSERT INTO Detail (Sklad, Nakladnaj, Kod_Postavshika, Data, NAME, Kod_Tovar, "
                 "Kod_Kategorii, Ci, Orig_pak, Begin_kol, Kol_All, Rashod_Sum_SkladN1, "
                 "Sum_SkladN2, Cena_Prodag, Sum_SkladN1, Cena_Pokup, Sum_All, Old, Nds) "
                 "VALUES (1, ?, ?, '2024-03-01', 'Гвозди 100', ?, 1, 'шт', 10, 1, 10, 3, 30, "
                 "5, 50, 3, 30, ?, 20)",
                 {double(r.dok), double(f.supplier), double(f.goodsNails), distributed ? 1 : 0});
    (void)f.vespera().exec( // checked by the callers through the sums
        "UPDATE Dok SET SUM_Pokupki = 30, Sum_Prodagi = 50, "
        "SUM_Sertifikat = 30 WHERE Kod = ?",
        {r.dok});
    // Move_ 0 marks the lot as not sent yet; lotSend turns it to 1 and lotReturn back to 0.
    r.lot = f.insert(f.vespera(),
                     "INSERT INTO Sklad (KodPrihoda, Sklad, Kol, CenaProdag, Move_) VALUES (?, 1, "
                     "?, ?, 0)",
                     {double(r.line), lotKol, lotPrice});
    return r;
}

// Reads the supplier's running total from the vado() store, although the receipt it follows is in
// vespera(). The tests count on a start value of 1000 for f.supplier.
double prihod(test::ReceiptFixture &f, qint64 supplier)
{
    return f.value(f.vado(), "SELECT Prihod FROM Klient_ WHERE Kod = ?", {supplier}).toDouble();
}

// Makes the store refuse `when` (an event of refuseChanges) on `table`.
void breakStatement(engine::Connection &c, const QString &when, const QString &table)
{
    // QVERIFY returns without a value from the function it stands in, so this helper and
    // mendStatement have to stay void.
    QVERIFY(test::refuseChanges(c, when, table, {}, QStringLiteral("сбой диска")));
}

// Takes the refusal of breakStatement away again.
void mendStatement(engine::Connection &c, const QString &table)
{
    // The name has to match the trigger that refuseChanges made, for example refuse_dok for Dok.
    // Postgres wants the table in DROP TRIGGER as well, in quotes because it folds unquoted names
    // to lower case; the other kind drops the trigger by its name alone.
    const QString trigger = QStringLiteral("refuse_") + table.toLower();
    QVERIFY(c.exec(c.kind() == engine::Connection::Kind::Postgres
                       ? QStringLiteral("DROP TRIGGER %1 ON \"%2\"").arg(trigger, table)
                       : QStringLiteral("DROP TRIGGER %1").arg(trigger)));
}

} // namespace

// QtTest runs a slot once for each row of the slot with the same name and the ending _data. Every
// such run builds a fresh fixture, so rows do not see each other's changes and may run in any
// order.
class TestReceipt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineRecalculation_data();
    void lineRecalculation();
    void recalculationFillsTheSingleLot();
    void newLineTakesLastReceiptPrices_data();
    void newLineTakesLastReceiptPrices();
    void newLineLots_data();
    void newLineLots();
    void newLineCertificate_data();
    void newLineCertificate();
    void lineWithoutLotsIsToBeDistributed();
    void distribution_data();
    void distribution();
    void lotSendProblems_data();
    void lotSendProblems();
    void lotSendMakesTheCard();
    void lotSendOfAnUndistributedLineDoesNothing();
    void lotReturn();
    void lotReturnRefusedAfterASale();
    void lotReturnWithoutCard();
    void deleteLine();
    void deleteLineWithSentLot();
    void changeSupplier();
    void deleteDocument_data();
    void deleteDocument();
    void otherOperatorIsRefused_data();
    void otherOperatorIsRefused();
    void headerEdits();
    void journalLabels_data();
    void journalLabels();
    void recalculateDocument();
    void lineToNote();
    void priceEdit();
    void recalculateSalesFromLots();
    void recalculateSalesFromLines();
    void commissions();
    void newCommissionBelongsToItsPrincipal_data();
    void newCommissionBelongsToItsPrincipal();
    void commissionBatches();
    void payments();
    void workstationsPayOneDocument_data();
    void workstationsPayOneDocument();
    void failureAfterTheFirstWriteChangesNothing_data();
    void failureAfterTheFirstWriteChangesNothing();
};

// The quantity is beginKol times origPak, and saleBySum tells which side of the sale is derived
// from the other. In the first row 4 x 1 = 4 units, so an edited sum of 100 gives the price 100 /
// 4 = 25, and the purchase sum is 3 x 4 = 12. Without saleBySum the price leads and the sum
// follows it.
void TestReceipt::lineRecalculation_data()
{
    QTest::addColumn<double>("beginKol");
    QTest::addColumn<double>("origPak");
    QTest::addColumn<double>("purchasePrice");
    QTest::addColumn<double>("salePrice");
    QTest::addColumn<double>("saleSum");
    QTest::addColumn<bool>("saleBySum");
    QTest::addColumn<bool>("supplierTotals");
    QTest::addColumn<double>("storedKolAll"); // the line's quantity before the edit
    QTest::addColumn<double>("expSalePrice");
    QTest::addColumn<double>("expSaleSum");
    QTest::addColumn<double>("expPurchaseSum");
    QTest::addColumn<double>("expPrihod");
    // The stored line: 10 at purchase 3 (sum 30), sale 5 (sum 50); supplier Prihod 1000.
    QTest::newRow("sale sum 100 over 4 units") << 4.0 << 1.0 << 3.0 << 5.0 << 100.0 << true << false
                                               << 4.0 << 25.0 << 100.0 << 12.0 << 1000.0;
    // 0 x 1 = 0 units leave nothing to divide the sum of 100 by, so the price of 5 is kept and
    // both sums become 0.
    QTest::newRow("sale sum over 0 units keeps the price")
        << 0.0 << 1.0 << 3.0 << 5.0 << 100.0 << true << false << 0.0 << 5.0 << 0.0 << 0.0 << 1000.0;
    // A sale price of 0 asks for one made from the purchase price: 4 becomes 6, half as much
    // again. With 2 x 10 = 20 units the sums are 6 x 20 = 120 and 4 x 20 = 80.
    QTest::newRow("ProcPlus gives the sale price")
        << 2.0 << 10.0 << 4.0 << 0.0 << 0.0 << false << false << 10.0 << 6.0 << 120.0 << 80.0
        << 1000.0;
    // The markup has nothing to work on when the purchase price is 0 too, so the sale price stays
    // 0 and the line is still accepted.
    QTest::newRow("no purchase price, no sale price")
        << 2.0 << 10.0 << 0.0 << 0.0 << 0.0 << false << false << 10.0 << 0.0 << 0.0 << 0.0
        << 1000.0;
    QTest::newRow("Prihod follows the purchase sum")
        << 2.0 << 10.0 << 4.0 << 5.0 << 0.0 << false << true << 10.0 << 5.0 << 100.0 << 80.0
        << 1050.0; // 1000 - 30 + 80
    // The same input as the row before, with supplierTotals off: the line's sums come out alike,
    // and only the supplier's 1000 is left alone.
    QTest::newRow("Prihod off") << 2.0 << 10.0 << 4.0 << 5.0 << 0.0 << false << false << 10.0 << 5.0
                                << 100.0 << 80.0 << 1000.0;
}

// Recalculates one stored line and checks the result three ways: in the returned values, in the
// Detail row and in the header. As the document has a single line, the header must end with
// exactly that line's sums, whatever it held before.
void TestReceipt::lineRecalculation()
{
    QFETCH(double, beginKol);
    QFETCH(double, origPak);
    QFETCH(double, purchasePrice);
    QFETCH(double, salePrice);
    QFETCH(double, saleSum);
    QFETCH(bool, saleBySum);
    QFETCH(bool, supplierTotals);
    QFETCH(double, storedKolAll);
    QFETCH(double, expSalePrice);
    QFETCH(double, expSaleSum);
    QFETCH(double, expPurchaseSum);
    QFETCH(double, expPrihod);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f, false);
    // Rescales the line to storedKolAll at the old prices 5 and 3, and the next statement does the
    // same to the header. Both have to agree before the edit, because the header's sums are
    // compared with the line's afterwards. For a quantity of 4 that means 20 for the sale and 12
    // for the purchase.
    QVERIFY(f.vespera().exec("UPDATE Detail SET Kol_All = ?, Sum_SkladN1 = ? * 5, Sum_SkladN2 = "
                             "? * 3, Sum_All = ? * 3 WHERE Kod = ?",
                             {storedKolAll, storedKolAll, storedKolAll, storedKolAll, r.line}));
    QVERIFY(f.vespera().exec("UPDATE Dok SET SUM_Pokupki = ? * 3, Sum_Prodagi = ? * 5, "
                             "SUM_Sertifikat = ? * 3 WHERE Kod = ?",
                             {storedKolAll, storedKolAll, storedKolAll, r.dok}));
    ReceiptRules rules(f.vespera(), options(supplierTotals));
    LineInput in;
    in.beginKol = beginKol;
    in.origPak = origPak;
    in.purchasePrice = purchasePrice;
    // This is the sum from before the edit. The expected result is price times the new quantity: a
    // row that passes 30 here with 20 units at 4 gets 80 back.
    in.purchaseSum = storedKolAll * 3;
    in.salePrice = salePrice;
    in.saleSum = saleSum;
    // Goes in as 0 and is expected back equal to the purchase price, so the rule has to fill it.
    in.cenaPokup = 0;
    // Tells the rule that saleSum was typed and the price is to be derived from it; otherwise
    // salePrice is taken as given.
    in.saleSumEdited = saleBySum;
    auto n = rules.recalculateLine(r.line, in);
    QVERIFY2(n, qPrintable(n.error()));
    QCOMPARE(n->salePrice, expSalePrice);
    QCOMPARE(n->saleSum, expSaleSum);
    QCOMPARE(n->purchaseSum, expPurchaseSum);
    QCOMPARE(n->cenaPokup, n->purchasePrice);
    QCOMPARE(f.number("SELECT Cena_Prodag FROM Detail WHERE Kod = ?", {r.line}), expSalePrice);
    QCOMPARE(f.number("SELECT Sum_SkladN1 FROM Detail WHERE Kod = ?", {r.line}), expSaleSum);
    // The document holds exactly its single line's sums.
    QCOMPARE(f.number("SELECT Sum_Prodagi FROM Dok WHERE Kod = ?", {r.dok}), expSaleSum);
    QCOMPARE(f.number("SELECT SUM_Sertifikat FROM Dok WHERE Kod = ?", {r.dok}), expPurchaseSum);
    // Compared with the returned sumAll and not with a column of the data table, unlike the two
    // header sums above.
    QCOMPARE(f.number("SELECT SUM_Pokupki FROM Dok WHERE Kod = ?", {r.dok}), n->sumAll);
    QCOMPARE(prihod(f, f.supplier), expPrihod);
}

// The line's only lot starts with quantity 0 and price 0, so the values found in it afterwards can
// only come from the recalculation.
void TestReceipt::recalculationFillsTheSingleLot()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f, false, 0, 0);
    ReceiptRules rules(f.vespera(), options());
    // The values stand in the order in which lineRecalculation fills the fields. 2 x 3 = 6 units
    // go to the lot, and the price of 5 goes with them: it is kept as given, not derived from the
    // sum of 40, since saleSumEdited is not set.
    LineInput in{2, 3, 4, 8, 5, 40, 4};
    QVERIFY(rules.recalculateLine(r.line, in));
    QCOMPARE(f.number("SELECT Kol FROM Sklad WHERE Kod = ?", {r.lot}), 6.0);
    QCOMPARE(f.number("SELECT CenaProdag FROM Sklad WHERE Kod = ?", {r.lot}), 5.0);
}

// The two options work apart from each other: with only one of them on, the other price stays 0.
// The expected 4 and 6 are those of the line dated 2024-02-01.
void TestReceipt::newLineTakesLastReceiptPrices_data()
{
    QTest::addColumn<bool>("purchase");
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<double>("expPurchase");
    QTest::addColumn<double>("expSale");
    QTest::newRow("both from the newest receipt") << true << true << true << 4.0 << 6.0;
    QTest::newRow("purchase only") << true << false << true << 4.0 << 0.0;
    QTest::newRow("sale only") << false << true << true << 0.0 << 6.0;
    QTest::newRow("options off") << false << false << true << 0.0 << 0.0;
    QTest::newRow("no earlier receipt") << true << true << false << 0.0 << 0.0;
}

void TestReceipt::newLineTakesLastReceiptPrices()
{
    QFETCH(bool, purchase);
    QFETCH(bool, sale);
    QFETCH(bool, earlier);
    QFETCH(double, expPurchase);
    QFETCH(double, expSale);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 dok = f.document(f.supplier);
    // The rows are laid so that a wrong choice shows in the price. Taking the oldest would give 3
    // and 5, ignoring the package size would give 9 and 9, and taking the row added last would
    // give 7 and 8.
    if (earlier) {
        const QString line = "INSERT INTO Detail (Nakladnaj, Kod_Tovar, Kod_Kategorii, Orig_pak, "
                             "Ci, Data, Rashod_Sum_SkladN1, Cena_Prodag) VALUES (?, ?, 1, ?, 'шт', "
                             "?, ?, ?)";
        f.insert(f.vespera(), line,
                 {double(dok), double(f.goodsNails), 10.0, "2024-01-01", 3.0, 5.0});
        f.insert(f.vespera(), line,
                 {double(dok), double(f.goodsNails), 10.0, "2024-02-01", 4.0, 6.0});
        // Another package size is another goods position.
        f.insert(f.vespera(), line,
                 {double(dok), double(f.goodsNails), 20.0, "2024-02-15", 9.0, 9.0});
        // A line without a date counts as older than every dated one, on either store.
        f.insert(f.vespera(), line,
                 {double(dok), double(f.goodsNails), 10.0, QVariant(), 7.0, 8.0});
    }
    ReceiptOptions o = options();
    o.lastPurchasePrice = purchase;
    o.lastSalePrice = sale;
    ReceiptRules rules(f.vespera(), o);
    // The new line has no date or package size passed in; the rule works with the goods, the
    // document and the options alone.
    auto line = rules.insertDetail(dok, f.goodsNails, false);
    QVERIFY2(line, qPrintable(line.error()));
    QCOMPARE(f.number("SELECT Rashod_Sum_SkladN1 FROM Detail WHERE Kod = ?", {*line}), expPurchase);
    QCOMPARE(f.number("SELECT Cena_Prodag FROM Detail WHERE Kod = ?", {*line}), expSale);
    // Name and package size are expected in the row without an earlier receipt too, so they do not
    // depend on one. The supplier is that of the document, and the warehouse is the current one of
    // the options.
    QCOMPARE(f.value(f.vespera(), "SELECT NAME FROM Detail WHERE Kod = ?", {*line}).toString(),
             QStringLiteral("Гвозди 100"));
    QCOMPARE(f.number("SELECT Kod_Postavshika FROM Detail WHERE Kod = ?", {*line}),
             double(f.supplier));
    QCOMPARE(f.number("SELECT Orig_pak FROM Detail WHERE Kod = ?", {*line}), 10.0);
    QCOMPARE(f.number("SELECT Sklad FROM Detail WHERE Kod = ?", {*line}), 1.0);
}

// With certificates by lot, a new line of one warehouse gets a copy of the certificate of its
// goods that closes last; a line of every warehouse, goods without one or certificates by goods
// get none.
void TestReceipt::newLineCertificate_data()
{
    // Three of the four rows expect no copy, and each differs from the first in one flag only, so
    // a failing row points to the condition that was missed.
    QTest::addColumn<bool>("byLot");
    QTest::addColumn<bool>("allWarehouses");
    QTest::addColumn<bool>("certified");
    QTest::addColumn<QString>("copied");
    QTest::newRow("Склад, by lot") << true << false << true << "В-2026";
    QTest::newRow("Склады, by lot") << true << true << true << "";
    QTest::newRow("Склад, by goods") << false << false << true << "";
    QTest::newRow("Склад, by lot, goods without one") << true << false << false << "";
}

void TestReceipt::newLineCertificate()
{
    QFETCH(bool, byLot);
    QFETCH(bool, allWarehouses);
    QFETCH(bool, certified);
    QFETCH(QString, copied);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    // The certificate that closes last is neither the first nor the last one added. A choice by
    // row order would pick В-2025 or В-2024 and fail, while the closing date of 2026-12-31 picks
    // В-2026.
    if (certified) {
        const QString add = "INSERT INTO Sertif (Kod_Tovar, Num, Reg_Num, Fab, Date_Open, "
                            "Date_Close) VALUES (?, ?, ?, 'Завод', ?, ?)";
        f.insert(f.vado(), add, {double(f.goodsGlue), "В-2025", "Р-1", "2024-01-01", "2025-12-31"});
        f.insert(f.vado(), add, {double(f.goodsGlue), "В-2026", "Р-2", "2024-02-01", "2026-12-31"});
        f.insert(f.vado(), add, {double(f.goodsGlue), "В-2024", "Р-3", "2023-01-01", "2024-06-30"});
    }
    ReceiptOptions o = options();
    o.certificatesByLot = byLot;
    ReceiptRules rules(f.vespera(), o);
    auto line = rules.insertDetail(f.document(f.supplier), f.goodsGlue, allWarehouses);
    QVERIFY2(line, qPrintable(line.error()));
    // Kod_Prihod ties the copy to the new line. The certificates added above are stored without
    // it, so the query finds the copy and not its source.
    auto own = f.vado().select(
        "SELECT Num, Reg_Num, Fab, Kod_Tovar FROM Sertif WHERE Kod_Prihod = ?", {double(*line)});
    QVERIFY(own);
    QCOMPARE(own->size(), copied.isEmpty() ? 0 : 1);
    if (!copied.isEmpty()) {
        QCOMPARE(own->first().value(0).toString(), copied);
        // Р-2 is the registration number of В-2026, which shows that the copy is made from one
        // certificate throughout.
        QCOMPARE(own->first().value(1).toString(), QStringLiteral("Р-2"));
        QCOMPARE(own->first().value(2).toString(), QStringLiteral("Завод"));
        QCOMPARE(own->first().value(3).toDouble(), double(f.goodsGlue));
    }
}

// "Склад (.)" and "База (.)" on a line without lots ask for its distribution first.
void TestReceipt::lineWithoutLotsIsToBeDistributed()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReceiptRules rules(f.vespera(), options());
    auto line = rules.insertDetail(f.document(f.supplier), f.goodsGlue, false);
    QVERIFY(line);
    // The lot of a new line has quantity 0 and still passes, so the check asks whether lots exist,
    // not whether they are filled.
    QVERIFY(rules.checkLineHasLots(*line));
    // insertDetail has just made a lot, so it must be removed by SQL to get a line without any.
    QVERIFY(f.vespera().exec("DELETE FROM Sklad WHERE KodPrihoda = ?", {double(*line)}));
    QCOMPARE(rules.checkLineHasLots(*line).error(),
             QStringLiteral("Сделайте разноску по складам!"));
}

// The lists hold warehouse numbers in ascending order, as the query in the test sorts by Sklad and
// compares by position.
void TestReceipt::newLineLots_data()
{
    QTest::addColumn<bool>("allWarehouses");
    QTest::addColumn<QList<double>>("warehouses");
    QTest::newRow("Склад: the current warehouse") << false << QList<double>{1};
    QTest::newRow("Склады: every warehouse of the catalogue") << true << QList<double>{1, 2};
}

void TestReceipt::newLineLots()
{
    QFETCH(bool, allWarehouses);
    QFETCH(QList<double>, warehouses);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReceiptRules rules(f.vespera(), options());
    auto line = rules.insertDetail(f.document(f.supplier), f.goodsGlue, allWarehouses);
    QVERIFY(line);
    auto lots = f.vespera().select("SELECT Sklad, Kol, CenaProdag, Move_ FROM Sklad WHERE "
                                   "KodPrihoda = ? ORDER BY Sklad",
                                   {double(*line)});
    QCOMPARE(lots->size(), warehouses.size());
    // Each new lot starts empty and unsent, with quantity 0 and Move_ 0. The quantities come
    // later, from the recalculation for a single lot or from the distribution.
    for (int i = 0; i < warehouses.size(); ++i) {
        QCOMPARE(lots->at(i).value(0).toDouble(), warehouses[i]);
        QCOMPARE(lots->at(i).value(1).toDouble(), 0.0);
        QCOMPARE(lots->at(i).value(3).toInt(), 0);
    }
}

// The lots' quantities are added up and set against the line's 10. 4 + 5 = 9 leaves 1, which the
// text names; 4 + 7 = 11 is too much; exactly 10 counts as distributed. Only that last outcome
// makes cards, one for each lot.
void TestReceipt::distribution_data()
{
    QTest::addColumn<QList<double>>("lots");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cards");
    QTest::newRow("4 + 5 of 10") << QList<double>{4, 5} << int(Distribution::State::Left)
                                 << "У Вас осталься неразнесенным товар = 1" << 0;
    QTest::newRow("4 + 7 of 10") << QList<double>{4, 7} << int(Distribution::State::Exceeded)
                                 << "Вы превысили количество! Уменьшите количество!" << 0;
    QTest::newRow("10 of 10") << QList<double>{10} << int(Distribution::State::Distributed)
                              << "Товар распределен между складами!" << 1;
    QTest::newRow("3 + 7 of 10 sends both")
        << QList<double>{3, 7} << int(Distribution::State::Distributed)
        << "Товар распределен между складами!" << 2;
}

// checkDistribution does more than check: when the sum fits, it marks the line as distributed and
// sends its lots in the same call. With too little or too much it only reports, and Old and the
// cards stay as they were.
void TestReceipt::distribution()
{
    QFETCH(QList<double>, lots);
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(int, cards);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    // The first quantity goes through readyLine, which makes one lot, and the loop adds the
    // others, so the line has exactly the lots of the data row.
    ReadyLine r = readyLine(f, false, lots.first());
    for (int i = 1; i < lots.size(); ++i)
        f.insert(f.vespera(),
                 "INSERT INTO Sklad (KodPrihoda, Sklad, Kol, CenaProdag, Move_) VALUES (?, 1, ?, "
                 "5, 0)",
                 {double(r.line), lots[i]});
    ReceiptRules rules(f.vespera(), options());
    auto d = rules.checkDistribution(r.line);
    QVERIFY2(d, qPrintable(d.error()));
    QCOMPARE(int(d->state), state);
    QCOMPARE(d->text, text);
    QCOMPARE(int(f.number("SELECT COUNT(*) FROM Karta")), cards);
    // Old has to change together with the cards: lotSend does nothing for a line whose Old is 0.
    QCOMPARE(f.number("SELECT Old FROM Detail WHERE Kod = ?", {r.line}), cards > 0 ? 1.0 : 0.0);
    // However the 10 units are split over lots, the cards' remainders have to add up to the line's
    // quantity.
    if (cards > 0)
        QCOMPARE(f.number("SELECT SUM(Ostatok_Kol_SkladN2) FROM Karta"), 10.0);
}

// Each change takes one required value out of an otherwise complete line or lot, so the error text
// must name that value and nothing else. The last row takes out two: the problems are gathered,
// not cut off at the first, and joined by a line break with the price ahead of the quantity.
void TestReceipt::lotSendProblems_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    const QList<QPair<const char *, const char *>> rows{
        {"UPDATE Detail SET Sklad = 0", "№ склада"},
        {"UPDATE Detail SET Kod_Tovar = 0", "КОД ТОВАРА!"},
        {"UPDATE Detail SET Kod_Kategorii = 0", "КОД категории товара!"},
        {"UPDATE Detail SET Nakladnaj = 0", "КОД накладной!"},
        {"UPDATE Detail SET Kod_Postavshika = 0", "КОД поставщика!"},
        {"UPDATE Detail SET Data = NULL", "Дата строки!"},
        {"UPDATE Detail SET NAME = ''", "Наименование товара!"},
        {"UPDATE Detail SET Cena_Pokup = 0", "Цена покупки=0!"},
        {"UPDATE Detail SET Kol_All = 0", "Количество товара=0"},
        {"UPDATE Detail SET Sum_All = 0", "Сумма товара=0"},
        {"UPDATE Detail SET Ci = NULL", "Отсутствует ед.изм. строки!"},
        {"UPDATE Sklad SET CenaProdag = 0", "Нет Цены в строке склада!"},
        {"UPDATE Sklad SET Kol = 0", "Нет Количества в строке склада!"},
        {"UPDATE Sklad SET Kol = 0, CenaProdag = 0",
         "Нет Цены в строке склада!\nНет Количества в строке склада!"},
    };
    // The expected text serves as the row's name as well, so two rows must not share one.
    for (const auto &[change, text] : rows)
        QTest::newRow(text) << QString::fromUtf8(change) << QString::fromUtf8(text);
}

void TestReceipt::lotSendProblems()
{
    QFETCH(QString, change);
    QFETCH(QString, text);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    // The changes have no WHERE clause, because the line and the lot of readyLine are the only
    // ones in the tables.
    QVERIFY(f.vespera().exec(change));
    const QStringList before = f.snapshot();
    ReceiptRules rules(f.vespera(), options());
    auto card = rules.lotSend(r.lot);
    QVERIFY(!card);
    QCOMPARE(card.error(), QStringLiteral("Ошибка параметров товара:\n") + text);
    // The check has to come before the first write: no card may exist and the lot must still be
    // unsent.
    QCOMPARE(f.snapshot(), before);
}

// Follows the values from line and lot into the new card column by column. The columns read below
// are compared by position, so the SELECT list and the indexes have to be changed together.
void TestReceipt::lotSendMakesTheCard()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f, true, 10, 5);
    // Gives the line values that can be told apart on the card. With Cena_Pokup at 2.5 and the
    // other price at 3, a mix-up of the card's Cena and Cena_Pokup shows, and so does the price
    // behind the sums: 10 x 2.5 = 25, not 30.
    QVERIFY(f.vespera().exec("UPDATE Detail SET Data_Max = '2025-12-31', Kol_SkladN1 = 77, "
                             "Cena_Pokup = 2.5 WHERE Kod = ?",
                             {r.line}));
    ReceiptRules rules(f.vespera(), options());
    auto card = rules.lotSend(r.lot);
    QVERIFY2(card, qPrintable(card.error()));
    QVERIFY(*card > 0);
    auto row = f.vespera().select("SELECT KodPrihoda, Sklad, Cena, Cena_Pokup, Cena_Prodag, "
                                  "Kol_All, Kol_SkladN2, Ostatok_Kol_SkladN2, Sum_SkladN2, "
                                  "Ostatok_Sum_SkladN2, Sum_All, Met_Raznoski, N_Zakaz, Data_Max, "
                                  "NAME, Kod_Tovar, Rashod_Kol_SkladN2 FROM Karta WHERE Kod = ?",
                                  {*card});
    QVERIFY(row && row->size() == 1);
    const QVariantList c = row->first();
    // On a card KodPrihoda holds the key of the lot, while on a lot the column of the same name
    // holds the key of the line.
    QCOMPARE(c[0].toLongLong(), r.lot);
    QCOMPARE(c[1].toDouble(), 1.0);
    QCOMPARE(c[2].toDouble(), 3.0);
    QCOMPARE(c[3].toDouble(), 2.5);
    QCOMPARE(c[4].toDouble(), 5.0);
    // Quantity, second-warehouse quantity and remainder all start at the lot's 10, since nothing
    // has been sold yet; Rashod_Kol_SkladN2 below is 0 for the same reason.
    for (int i : {5, 6, 7})
        QCOMPARE(c[i].toDouble(), 10.0);
    // Card sums at the accounting price from the start.
    for (int i : {8, 9, 10})
        QCOMPARE(c[i].toDouble(), 25.0);
    QCOMPARE(c[11].toInt(), 1);
    // The 77 put into the line's Kol_SkladN1 arrives in the card's N_Zakaz.
    QCOMPARE(c[12].toDouble(), 77.0);
    QCOMPARE(c[13].toString(), QStringLiteral("2025-12-31"));
    QCOMPARE(c[14].toString(), QStringLiteral("Гвозди 100"));
    QCOMPARE(c[15].toDouble(), double(f.goodsNails));
    QCOMPARE(c[16].toDouble(), 0.0);
    QCOMPARE(f.number("SELECT Move_ FROM Sklad WHERE Kod = ?", {r.lot}), 1.0);
    // Sending again does nothing.
    QCOMPARE(*rules.lotSend(r.lot), 0);
    // The mark in Move_ is what makes a second call harmless: it returns 0 and adds no second
    // card, which would double the stock.
    QCOMPARE(f.number("SELECT COUNT(*) FROM Karta"), 1.0);
}

// The lot itself is complete, and only Old = 0 holds it back. That is no error: the call succeeds
// with 0, where a sent lot gives the card's key, so a caller has to look at the value and not just
// at success.
void TestReceipt::lotSendOfAnUndistributedLineDoesNothing()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f, false);
    const QStringList before = f.snapshot();
    ReceiptRules rules(f.vespera(), options());
    auto card = rules.lotSend(r.lot);
    QVERIFY(card);
    QCOMPARE(*card, 0);
    QCOMPARE(f.snapshot(), before);
}

// The return is the reverse of the sending: the card goes and the lot's mark is cleared, so the
// lot can be sent again.
void TestReceipt::lotReturn()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options());
    QVERIFY(rules.lotSend(r.lot));
    QVERIFY(rules.lotReturn(r.lot));
    QCOMPARE(f.number("SELECT COUNT(*) FROM Karta"), 0.0);
    QCOMPARE(f.number("SELECT Move_ FROM Sklad WHERE Kod = ?", {r.lot}), 0.0);
}

// A card that has been sold from must not vanish under its sale. The test sells 1 of the 10 units,
// expects the refusal, then takes the sale back and expects the same call to work.
void TestReceipt::lotReturnRefusedAfterASale()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options());
    auto card = rules.lotSend(r.lot);
    QVERIFY(card);
    stock::StockCards cards(f.vespera());
    // writeOff returns the key of the sales line, which returnLine needs further down to undo this
    // sale.
    auto sold = cards.writeOff(f.invoice, *card, 1);
    QVERIFY(sold);
    const QStringList before = f.snapshot();
    QCOMPARE(rules.lotReturn(r.lot).error(),
             QStringLiteral("Товар уже отпускался со склада! Произведите возврат из расхода!"));
    QCOMPARE(f.snapshot(), before);
    // Once the sale is returned the lot comes back.
    QVERIFY(cards.returnLine(*sold));
    QVERIFY(rules.lotReturn(r.lot));
    QCOMPARE(f.number("SELECT COUNT(*) FROM Karta"), 0.0);
}

// The lot still says it was sent, but its card is gone. The return reports this with a message of
// its own and does not simply clear the mark.
void TestReceipt::lotReturnWithoutCard()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options());
    QVERIFY(rules.lotSend(r.lot));
    QVERIFY(f.vespera().exec("DELETE FROM Karta"));
    QCOMPARE(rules.lotReturn(r.lot).error(),
             QStringLiteral("Товар удален во время регалментных работ!"));
}

// Lots go with their line, the header loses the line's sums and the supplier's total loses the
// purchase sum, 1000 - 30 = 970. The lot here was never sent; with a sent one the line is refused,
// as the next test shows.
void TestReceipt::deleteLine()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options(true));
    QVERIFY(rules.deleteLine(r.line));
    QCOMPARE(f.number("SELECT COUNT(*) FROM Detail"), 0.0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM Sklad"), 0.0);
    QCOMPARE(f.number("SELECT SUM_Pokupki + Sum_Prodagi + SUM_Sertifikat FROM Dok"), 0.0);
    QCOMPARE(prihod(f, f.supplier), 970.0);
}

// Two refusals are tried on the same line. While the lot is in stock it has to be returned first,
// as deleting the line would leave a card without its source.
void TestReceipt::deleteLineWithSentLot()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options(true));
    QVERIFY(rules.lotSend(r.lot));
    const QStringList before = f.snapshot();
    QCOMPARE(rules.deleteLine(r.line).error(), QStringLiteral("Верните товар со склада!"));
    // The lot is still sent at this point, yet the message is now the one about the source
    // warehouse, so that condition is looked at before the sent lots.
    QVERIFY(f.vespera().exec("UPDATE Dok SET Kod_Prodavca = 3"));
    QCOMPARE(rules.deleteLine(r.line).error(),
             QStringLiteral("Документ введен со склада под кодом №3\nПраво на удаление имеет "
                            "склад Источник! \n<соответствие кодов названиям см. в справочнике "
                            "складов>"));
    // Puts the test's own change back, since the snapshot was taken before it; any difference left
    // is then the work of deleteLine.
    QVERIFY(f.vespera().exec("UPDATE Dok SET Kod_Prodavca = 0"));
    QCOMPARE(f.snapshot(), before);
}

// The document's purchase sum moves from one supplier's total to the other's: 1000 - 30 = 970 for
// the old one and 30 for the new. The header and the lines both store the supplier, so both have
// to be rewritten.
void TestReceipt::changeSupplier()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options(true));
    QVERIFY(rules.changeSupplier(r.dok, f.otherSupplier));
    QCOMPARE(prihod(f, f.supplier), 970.0);
    QCOMPARE(prihod(f, f.otherSupplier), 30.0);
    QCOMPARE(f.number("SELECT Kod_Klienta FROM Dok"), double(f.otherSupplier));
    QCOMPARE(f.number("SELECT Kod_Postavshika FROM Detail"), double(f.otherSupplier));
    // A supplier that does not exist changes nothing.
    const QStringList before = f.snapshot();
    // The new supplier has to be looked up before anything is taken from the old one, or the 30
    // would be lost from its total.
    QCOMPARE(rules.changeSupplier(r.dok, 999).error(), QStringLiteral("Поставщик не найден!"));
    QCOMPARE(f.snapshot(), before);
}

// Lines refuse the deletion even when the payments may go. Payments alone refuse it only with
// Keep; with DeleteWithDocument they are removed along with the header.
void TestReceipt::deleteDocument_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("payments");
    QTest::addColumn<bool>("withPayments");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty document") << false << false << false << QString();
    QTest::newRow("lines refuse") << true << false << true << "В документе имеются строки!";
    QTest::newRow("payments kept: nothing")
        << false << true << false << "В документе имеются оплаты!";
    QTest::newRow("payments go with it") << false << true << true << QString();
}

void TestReceipt::deleteDocument()
{
    QFETCH(bool, lines);
    QFETCH(bool, payments);
    QFETCH(bool, withPayments);
    QFETCH(QString, error);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 dok = lines ? readyLine(f).dok : f.document(f.supplier);
    // A second document of the same supplier with a payment of its own. It must keep that payment,
    // so the deletion has to go by document and not by supplier.
    const qint64 other = f.document(f.supplier);
    const QString pay = "INSERT INTO History (KOD_SHETA, KOD_PLAT, SUM) VALUES (?, ?, 10)";
    if (payments)
        f.insert(f.vespera(), pay, {double(dok), double(f.supplier)});
    f.insert(f.vespera(), pay, {double(other), double(f.supplier)});
    ReceiptRules rules(f.vespera(), options());
    // Counts this document's payments only: the one just added to the other document must not
    // appear here.
    QCOMPARE(*rules.paymentCount(dok), payments ? 1 : 0);
    const QStringList before = f.snapshot();
    Status s = rules.deleteDocument(dok, withPayments ? stock::PaymentsOnDelete::DeleteWithDocument
                                                      : stock::PaymentsOnDelete::Keep);
    if (!error.isEmpty()) {
        QCOMPARE(s.error(), error);
        QCOMPARE(f.snapshot(), before);
        return;
    }
    QVERIFY2(s, qPrintable(s.error()));
    QCOMPARE(f.number("SELECT COUNT(*) FROM Dok WHERE Kod = ?", {dok}), 0.0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM History WHERE KOD_SHETA = ?", {dok}), 0.0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM History WHERE KOD_SHETA = ?", {other}), 1.0);
}

// The names select the branch in the test below. returnDocument has none of its own and is run by
// the closing else, so a new name needs a new branch or it would run returnDocument unnoticed.
void TestReceipt::otherOperatorIsRefused_data()
{
    QTest::addColumn<QString>("command");
    for (const char *c : {"insertDetail",
                          "deleteLine",
                          "lotReturn",
                          "setDate",
                          "setNumber",
                          "changeSupplier",
                          "deleteDocument",
                          "returnDocument",
                          "setCreateDate",
                          "setPaymentMethod",
                          "recalculateDocument",
                          "addPayment",
                          "deletePayment",
                          "supplierPayments.deletePayment",
                          "setLineDetails",
                          "recalculateLine",
                          "setPurchasePrice",
                          "checkDistribution",
                          "undistribute",
                          "setNote",
                          "lineToNote",
                          "lotSend",
                          "sendLine",
                          "sendDocument"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// One operator prepares the document, then a second one tries every command on it. All must give
// the same message and leave the rows alone. The ownership test has to come before the others:
// this line has a sent lot and the document has lines, which would refuse deleteLine and
// deleteDocument with other texts.
void TestReceipt::otherOperatorIsRefused()
{
    QFETCH(QString, command);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    // Works as the document's own operator, to give the commands under test something to act on: a
    // sent lot to return and a payment to delete.
    ReceiptRules own(f.vespera(), options(true));
    QVERIFY(own.lotSend(r.lot));
    auto payment = own.addPayment(r.dok, QDate(2024, 3, 2), 10, QStringLiteral("аванс"));
    QVERIFY2(payment, qPrintable(payment.error()));
    // A second line, distributed and not sent, for the commands that send.
    const qint64 unsent = f.insert(
        f.vespera(),
        "INSERT INTO Detail (Sklad, Nakladnaj, Kod_Postavshika, Data, NAME, Kod_Tovar, "
        "Kod_Kategorii, Ci, Orig_pak, Begin_kol, Kol_All, Rashod_Sum_SkladN1, Sum_SkladN2, "
        "Cena_Prodag, Sum_SkladN1, Cena_Pokup, Sum_All, Old, Nds) VALUES (1, ?, ?, '2024-03-01', "
        "'Клей', ?, 1, 'шт', 1, 1, 1, 3, 3, 5, 5, 3, 3, 1, 20)",
        {double(r.dok), double(f.supplier), double(f.goodsGlue)});
    const qint64 unsentLot = f.insert(
        f.vespera(),
        "INSERT INTO Sklad (KodPrihoda, Sklad, Kol, CenaProdag, Move_) VALUES (?, 1, 1, 5, 0)",
        {double(unsent)});
    ReceiptOptions o = options(true);
    // The only difference from the options of the preparing object, so a refusal can only come
    // from the operator.
    o.operatorKod = 2;
    ReceiptRules rules(f.vespera(), o);
    const QStringList before = f.snapshot();
    Status s;
    // Commands that return a value go through Status::from, so one variable can hold the outcome
    // of all. SupplierPayments takes the operator as an argument of the call, hence the 2 there,
    // whereas ReceiptRules has it from its options.
    if (command == u"setCreateDate")
        s = rules.setCreateDate(r.dok, QDate(2024, 5, 2));
    else if (command == u"setPaymentMethod")
        s = rules.setPaymentMethod(r.dok, 2);
    else if (command == u"recalculateDocument")
        s = rules.recalculateDocument(r.dok);
    else if (command == u"addPayment")
        s = Status::from(rules.addPayment(r.dok, QDate(2024, 3, 3), 5, QStringLiteral("ещё")));
    else if (command == u"deletePayment")
        s = rules.deletePayment(*payment);
    else if (command == u"supplierPayments.deletePayment")
        s = Status::from(stock::SupplierPayments(f.vespera()).deletePayment(*payment, 2));
    else if (command == u"setLineDetails")
        s = rules.setLineDetails(r.line, {{QStringLiteral("Country"), QStringLiteral("Китай")}});
    else if (command == u"recalculateLine")
        s = Status::from(rules.recalculateLine(r.line, {10, 2, 3, 0, 5, 0, 3}));
    else if (command == u"setPurchasePrice")
        s = Status::from(rules.setPurchasePrice(unsent, 4));
    else if (command == u"checkDistribution")
        s = Status::from(rules.checkDistribution(unsent));
    else if (command == u"undistribute")
        s = rules.undistribute(r.line);
    else if (command == u"setNote")
        s = rules.setNote(r.dok, QStringLiteral("чужая заметка"));
    else if (command == u"lineToNote")
        s = rules.lineToNote(r.line, {});
    else if (command == u"lotSend")
        s = Status::from(rules.lotSend(unsentLot));
    else if (command == u"sendLine")
        s = rules.sendLine(unsent);
    else if (command == u"sendDocument")
        s = rules.sendDocument(r.dok);
    else if (command == u"insertDetail")
        s = Status::from(rules.insertDetail(r.dok, f.goodsGlue, false));
    else if (command == u"deleteLine")
        s = rules.deleteLine(r.line);
    else if (command == u"lotReturn")
        s = rules.lotReturn(r.lot);
    else if (command == u"setDate")
        s = rules.setDate(r.dok, QDate(2024, 5, 1));
    else if (command == u"setNumber")
        s = rules.setNumber(r.dok, "5");
    else if (command == u"changeSupplier")
        s = rules.changeSupplier(r.dok, f.otherSupplier);
    else if (command == u"deleteDocument")
        s = rules.deleteDocument(r.dok, stock::PaymentsOnDelete::DeleteWithDocument);
    else
        s = rules.returnDocument(r.dok);
    QCOMPARE(s.error(), QStringLiteral("Документ введен другим оператором!"));
    QCOMPARE(f.snapshot(), before);
}

// Changes made to the header have to reach its lines: date and creation date are read back from
// Detail, not from Dok.
void TestReceipt::headerEdits()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options());
    QVERIFY(rules.setDate(r.dok, QDate(2024, 5, 1)));
    QCOMPARE(f.value(f.vespera(), "SELECT Data FROM Detail").toString(),
             QStringLiteral("2024-05-01"));
    QVERIFY(rules.setCreateDate(r.dok, QDate(2024, 5, 2)));
    QCOMPARE(f.value(f.vespera(), "SELECT CreateDate FROM Detail").toString(),
             QStringLiteral("2024-05-02"));
    // The number is stored as a number. Blanks around it are dropped, an empty text is accepted
    // but keeps the old 123, and a text such as 12a is refused and keeps it too.
    QVERIFY(rules.setNumber(r.dok, " 123 "));
    QCOMPARE(f.number("SELECT N_nakladnoi FROM Dok"), 123.0);
    QVERIFY(rules.setNumber(r.dok, ""));
    QCOMPARE(f.number("SELECT N_nakladnoi FROM Dok"), 123.0);
    QVERIFY(!rules.setNumber(r.dok, "12a"));
    QCOMPARE(f.number("SELECT N_nakladnoi FROM Dok"), 123.0);
    auto dok = rules.newDocument(f.supplier, QDate(2024, 6, 1), "9");
    QVERIFY(dok);
    QCOMPARE(f.number("SELECT N_nakladnoi FROM Dok WHERE Kod = ?", {*dok}), 9.0);
    // The new document belongs to the operator of the options, who may then edit it.
    QCOMPARE(f.number("SELECT Operator FROM Dok WHERE Kod = ?", {*dok}), 1.0);
}

// An empty label stands for no entry at all, which has three different causes here: a change
// outside the document's text, the journal switched off, and a refused command.
void TestReceipt::journalLabels_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("journalOn");
    QTest::addColumn<QString>("label"); // empty: no entry
    QTest::newRow("date") << "date" << true << "Смена даты прихода";
    QTest::newRow("number") << "number" << true << "Смена № прихода";
    QTest::newRow("supplier") << "supplier" << true << "Смена клиента";
    QTest::newRow("line") << "line" << true << "Смена параметров товара";
    QTest::newRow("line deleted") << "delete" << true << "Удаление товара";
    QTest::newRow("recalculation") << "recalculate" << true << "Пересчет общий прихода";
    // The creation date is not part of the document's text: nothing changed, no entry.
    QTest::newRow("creation date") << "created" << true << "";
    // The same command as the first row, so only the option can account for the missing entry.
    QTest::newRow("journal off") << "date" << false << "";
    QTest::newRow("refused") << "refused" << true << "";
}

// Each header change writes one journal entry under its label, from the document's text
// before to its text after, in the command's own commit.
void TestReceipt::journalLabels()
{
    QFETCH(QString, command);
    QFETCH(bool, journalOn);
    QFETCH(QString, label);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f, false);
    // The document's sums say something else than its line: the recalculation changes them.
    QVERIFY(f.vespera().exec("UPDATE Dok SET SUM_Sertifikat = 1 WHERE Kod = ?", {r.dok}));
    stock::ReceiptOptions o = options();
    o.journal = journalOn;
    o.userName = QStringLiteral("Кассир");
    ReceiptRules rules(f.vespera(), o);
    // The entries are counted as a difference, so the test does not depend on what the journal
    // held before.
    const double before = f.value(f.vado(), "SELECT COUNT(*) FROM Gurnal").toDouble();
    Status s;
    if (command == u"date")
        s = rules.setDate(r.dok, QDate(2024, 5, 1));
    else if (command == u"number")
        s = rules.setNumber(r.dok, "77");
    else if (command == u"supplier")
        s = rules.changeSupplier(r.dok, f.otherSupplier);
    else if (command == u"line")
        s = Status::from(rules.recalculateLine(r.line, {10, 2, 3, 0, 5, 0, 3}));
    else if (command == u"delete")
        s = rules.deleteLine(r.line);
    else if (command == u"recalculate")
        s = rules.recalculateDocument(r.dok);
    else if (command == u"created")
        s = rules.setCreateDate(r.dok, QDate(2024, 5, 2));
    else if (command == u"refused") {
        // Hands the document to operator 2 by SQL, so that setDate is refused. The refusal is
        // checked on the spot and s keeps its initial value, which counts as success in the common
        // check below.
        QVERIFY(f.vespera().exec("UPDATE Dok SET Operator = 2 WHERE Kod = ?", {r.dok}));
        QVERIFY(!rules.setDate(r.dok, QDate(2024, 5, 1)));
    }
    QVERIFY2(s, qPrintable(s.error()));
    const double entries = f.value(f.vado(), "SELECT COUNT(*) FROM Gurnal").toDouble() - before;
    QCOMPARE(entries, label.isEmpty() ? 0.0 : 1.0);
    if (label.isEmpty())
        return;
    // The highest rowid is the entry written last, the one this command has just made. InfoOld and
    // InfoNew are read from it by two separate queries.
    const QString oldText =
        f.value(f.vado(), "SELECT InfoOld FROM Gurnal ORDER BY rowid DESC LIMIT 1").toString();
    const QString newText =
        f.value(f.vado(), "SELECT InfoNew FROM Gurnal ORDER BY rowid DESC LIMIT 1").toString();
    // Both texts begin with the label and the document's key, so either one can be traced to its
    // document without the other.
    const QString head = label + QStringLiteral(" * Код док.приход.=") + QString::number(r.dok);
    QVERIFY2(oldText.startsWith(head), qPrintable(oldText));
    QVERIFY2(newText.startsWith(head), qPrintable(newText));
    QVERIFY(newText.endsWith(QStringLiteral(" [Кассир]")));
    // The new text ends with the user's name in brackets, 9 characters with the blank for the name
    // set above. They are cut off first, or the two texts would differ by the name alone. The 9
    // has to follow the length of userName.
    QVERIFY(oldText != newText.left(newText.size() - 9));
    if (command == u"date")
        QVERIFY2(newText.contains(QStringLiteral("ДАТА=01.05.2024")), qPrintable(newText));
}

// Rebuilds the header from quantity times price of each line. The second line has no stored sums
// and no supplier, so the totals can only come from its prices, and the supplier can only come
// from the header.
void TestReceipt::recalculateDocument()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    // Three different prices show which one goes into which sum: 3 x 0.1 for SUM_Pokupki, 3 x 0.7
    // for Sum_Prodagi and 3 x 0.3 for SUM_Sertifikat. Together with the first line that makes
    // 30.3, 52.1 and 30.9.
    f.insert(f.vespera(),
             "INSERT INTO Detail (Nakladnaj, Kol_All, Cena_Pokup, Cena_Prodag, Rashod_Sum_SkladN1) "
             "VALUES (?, 3, 0.1, 0.7, 0.3)",
             {double(r.dok)});
    // Sets sums that fit no line, so a header that was merely added to or left alone would fail.
    QVERIFY(
        f.vespera().exec("UPDATE Dok SET SUM_Pokupki = 1, Sum_Prodagi = 2, SUM_Sertifikat = 3"));
    ReceiptRules rules(f.vespera(), options());
    QVERIFY(rules.recalculateDocument(r.dok));
    QCOMPARE(f.number("SELECT SUM_Pokupki FROM Dok"), 3 * 10 + 0.1 * 3);
    QCOMPARE(f.number("SELECT Sum_Prodagi FROM Dok"), 5 * 10 + 3 * 0.7);
    QCOMPARE(f.number("SELECT SUM_Sertifikat FROM Dok"), 3 * 10 + 3 * 0.3);
    QCOMPARE(
        f.number("SELECT COUNT(*) FROM Detail WHERE Kod_Postavshika = ?", {double(f.supplier)}),
        2.0);
}

// The flags choose the parts after the name: quantity, price and sum, in that order, and with
// empty braces all three appear. The price is written with a decimal comma, 2,5.
void TestReceipt::lineToNote()
{
    QCOMPARE(ReceiptRules::noteText("Гвозди", 10, 2.5, 25, {}),
             QStringLiteral("Гвозди 10 x 2,5 = 25"));
    QCOMPARE(ReceiptRules::noteText("Гвозди", 10, 2.5, 25, {true, false, false}),
             QStringLiteral("Гвозди 10"));
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    ReceiptRules rules(f.vespera(), options());
    // lineToNote adds to the note already there, with a blank between the pieces, while setNote
    // further down replaces the whole text.
    QVERIFY(rules.lineToNote(r.line, {}));
    QVERIFY(rules.lineToNote(r.line, {false, false, true}));
    QCOMPARE(f.value(f.vespera(), "SELECT Ps FROM PSDok").toString(),
             QStringLiteral("Гвозди 100 10 x 3 = 30 Гвозди 100 = 30"));
    // The note window's text replaces the note; a document without one gets its row.
    QVERIFY(rules.setNote(r.dok, QStringLiteral("Заказ 12")));
    QCOMPARE(*rules.note(r.dok), QStringLiteral("Заказ 12"));
    const qint64 other = f.document(f.supplier);
    // A document without a note reads as an empty text, not as an error; its row in PSDok is made
    // by the first setNote, which brings the count to 2.
    QCOMPARE(*rules.note(other), QString());
    QVERIFY(rules.setNote(other, QStringLiteral("новый")));
    QCOMPARE(f.number("SELECT COUNT(*) FROM PSDok"), 2.0);
}

// Three prices are edited in three places, a receipt line, a sales line and a card, and each time
// the sum beside the price has to follow.
void TestReceipt::priceEdit()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f, false);
    ReceiptRules rules(f.vespera(), options());
    // 10 units at the new price of 4 give 40, which has to show in the header as well as in the
    // returned line.
    auto n = rules.setPurchasePrice(r.line, 4);
    QVERIFY(n);
    QCOMPARE(n->purchaseSum, 40.0);
    QCOMPARE(f.number("SELECT SUM_Sertifikat FROM Dok"), 40.0);
    const qint64 card = f.card(f.goodsNails, 5);
    const qint64 sale = f.insert(f.vespera(), "INSERT INTO Rashod (Kol) VALUES (3)", {});
    // The price is rounded to four places before it is multiplied: 3 x 1.2346 = 3.7038. The
    // unrounded 1.23456 would give 3.70368 and so a sum that does not match the stored price.
    QVERIFY(rules.setSalesLinePrice(sale, 1.23456));
    QCOMPARE(f.number("SELECT Cena FROM Rashod"), 1.2346);
    QCOMPARE(f.number("SELECT Sum FROM Rashod"), 3.7038);
    // The card holds 5 units, so a price of 2 makes the sum 10.
    QVERIFY(rules.setCardPrice(card, 2));
    QCOMPARE(f.number("SELECT Sum_All FROM Karta"), 10.0);
}

// A sales line is repriced only if it names both the lot and the goods of the receipt line. The
// other two sales miss one of these each and keep their sum of 2.
void TestReceipt::recalculateSalesFromLots()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    const QString sale =
        "INSERT INTO Rashod (KodPrihoda, Kod_Tovar1, Kol, Cena, Sum) VALUES (?, ?, 2, 1, 2)";
    const qint64 match = f.insert(f.vespera(), sale, {double(r.lot), double(f.goodsNails)});
    const qint64 otherGoods = f.insert(f.vespera(), sale, {double(r.lot), double(f.goodsGlue)});
    const qint64 otherLot = f.insert(f.vespera(), sale, {999.0, double(f.goodsNails)});
    // A line of the other supplier: the walk names both suppliers, by name.
    QVERIFY(f.vespera().exec(
        "INSERT INTO Detail (Nakladnaj, Kod_Postavshika, Kod_Tovar) VALUES "
        "(?, ?, ?)",
        {double(f.document(f.otherSupplier)), double(f.otherSupplier), double(f.goodsGlue)}));
    ReceiptRules rules(f.vespera(), options());
    QStringList named;
    // The callback gets each supplier's name as the walk reaches it, in order of name, and it is
    // called for the second supplier too although none of its sales change. The returned number
    // counts the changed sales lines.
    auto n = rules.recalculateSalesFromLots([&named](const QString &s) { named << s; });
    QVERIFY2(n, qPrintable(n.error()));
    QCOMPARE(*n, 1);
    QCOMPARE(named, (QStringList{QStringLiteral("Поставщик-1"), QStringLiteral("Поставщик-2")}));
    // 2 units at the line's 3 make 6; the lot's sale price of 5 is not used.
    QCOMPARE(f.number("SELECT Sum FROM Rashod WHERE Kod = ?", {match}), 6.0);
    QCOMPARE(f.number("SELECT Sum FROM Rashod WHERE Kod = ?", {otherGoods}), 2.0);
    QCOMPARE(f.number("SELECT Sum FROM Rashod WHERE Kod = ?", {otherLot}), 2.0);
}

// Here a sale's KodPrihoda holds the key of the receipt line and not of a lot. Only lines without
// lots are handled this way, so the sale of the line that still has its lot keeps its price of 1.
void TestReceipt::recalculateSalesFromLines()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine withLots = readyLine(f);
    ReadyLine without = readyLine(f);
    // Two equal lines are made and one loses its lot, so having lots or not is the only thing that
    // sets them apart.
    QVERIFY(f.vespera().exec("DELETE FROM Sklad WHERE KodPrihoda = ?", {without.line}));
    const QString sale =
        "INSERT INTO Rashod (KodPrihoda, Kod_Tovar1, Kol, Cena, Sum) VALUES (?, ?, 2, 1, 2)";
    const qint64 old = f.insert(f.vespera(), sale, {double(without.line), double(f.goodsNails)});
    const qint64 fresh = f.insert(f.vespera(), sale, {double(withLots.line), double(f.goodsNails)});
    ReceiptRules rules(f.vespera(), options());
    QCOMPARE(*rules.recalculateSalesFromLines(), 1);
    QCOMPARE(f.number("SELECT Cena FROM Rashod WHERE Kod = ?", {old}), 3.0);
    QCOMPARE(f.number("SELECT Cena FROM Rashod WHERE Kod = ?", {fresh}), 1.0);
}

// A document is in one commission at a time, and the commission's SumSkid is kept in step with its
// documents. Adding it to the second commission therefore takes its 30 out of the first, and
// adding it twice to the same one is refused, since the sum would count it double.
void TestReceipt::commissions()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReadyLine r = readyLine(f);
    const QString add = "INSERT INTO PorucDok (SumSkid) VALUES (0)";
    const qint64 first = f.insert(f.vespera(), add, {});
    const qint64 second = f.insert(f.vespera(), add, {});
    ReceiptRules rules(f.vespera(), options());
    QVERIFY(rules.addToCommission(r.dok, first));
    QCOMPARE(rules.addToCommission(r.dok, first).error(),
             QStringLiteral("Накладная уже находится в этом поручении"));
    QVERIFY(rules.addToCommission(r.dok, second));
    QCOMPARE(f.number("SELECT SumSkid FROM PorucDok WHERE Kod = ?", {first}), 0.0);
    QCOMPARE(f.number("SELECT SumSkid FROM PorucDok WHERE Kod = ?", {second}), 30.0);
    QVERIFY(rules.removeFromCommission(r.dok));
    QCOMPARE(f.number("SELECT SumSkid FROM PorucDok WHERE Kod = ?", {second}), 0.0);
    // KodPoruch 0 is the mark of a document that is in no commission.
    QCOMPARE(f.number("SELECT KodPoruch FROM Dok"), 0.0);
    // A commission with documents stays; an empty one goes.
    auto fresh = rules.newCommission(2);
    QVERIFY(fresh);
    QCOMPARE(f.number("SELECT Kod_Prodavca FROM PorucDok WHERE Kod = ?", {*fresh}), 2.0);
    QVERIFY(rules.setCommissionAgent(*fresh, f.otherSupplier));
    QCOMPARE(f.number("SELECT Kod_Klienta FROM PorucDok WHERE Kod = ?", {*fresh}),
             double(f.otherSupplier));
    // The new commission gets a document first, so that the refusal to delete it can be seen;
    // after the removal the same call succeeds.
    QVERIFY(rules.addToCommission(r.dok, *fresh));
    QCOMPARE(*rules.commissionOf(r.dok), *fresh);
    QCOMPARE(rules.deleteCommission(*fresh).error(),
             QStringLiteral("В поручении имеются накладные!"));
    QVERIFY(rules.removeFromCommission(r.dok));
    QVERIFY(rules.deleteCommission(*fresh));
    QCOMPARE(f.number("SELECT COUNT(*) FROM PorucDok WHERE Kod = ?", {*fresh}), 0.0);
}

// A commission is listed under its principal: one without a principal is refused unwritten.
void TestReceipt::newCommissionBelongsToItsPrincipal_data()
{
    QTest::addColumn<qint64>("principal");
    QTest::addColumn<bool>("made");
    QTest::newRow("principal 1") << qint64(1) << true;
    QTest::newRow("principal 7") << qint64(7) << true;
    QTest::newRow("none") << qint64(0) << false;
    QTest::newRow("negative") << qint64(-3) << false;
}

// Zero and negative principals are refused with a message and no row is added. An accepted one is
// stored as Kod_Prodavca and the commission starts with a sum of 0.
void TestReceipt::newCommissionBelongsToItsPrincipal()
{
    QFETCH(qint64, principal);
    QFETCH(bool, made);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    ReceiptRules rules(f.vespera(), options());
    // Compared again after a refusal, which shows that no row was written, not merely that an
    // error came back.
    const double before = f.number("SELECT COUNT(*) FROM PorucDok");
    auto kod = rules.newCommission(principal);
    QCOMPARE(kod.ok(), made);
    if (!made) {
        QCOMPARE(kod.error(), QStringLiteral("Выберите принципала поручения!"));
        QCOMPARE(f.number("SELECT COUNT(*) FROM PorucDok"), before);
        return;
    }
    QCOMPARE(f.number("SELECT Kod_Prodavca FROM PorucDok WHERE Kod = ?", {*kod}),
             double(principal));
    QCOMPARE(f.number("SELECT SumSkid FROM PorucDok WHERE Kod = ?", {*kod}), 0.0);
}

// "Добавить все" takes the documents of the period (all without one) into the commission, moving
// them out of another; "Удалить все" empties it; a failure midway leaves every row as it was.
void TestReceipt::commissionBatches()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    // Three documents with different sums, 30, 10 and 20, so each total below tells which of them
    // are inside.
    const qint64 march = f.document(f.supplier);
    const qint64 april = f.document(f.supplier);
    const qint64 may = f.document(f.otherSupplier);
    const QString set = "UPDATE Dok SET Data = ?, SUM_Sertifikat = ? WHERE Kod = ?";
    QVERIFY(f.vespera().exec(set, {"2024-03-01", 30.0, march}));
    QVERIFY(f.vespera().exec(set, {"2024-04-10", 10.0, april}));
    QVERIFY(f.vespera().exec(set, {"2024-05-20", 20.0, may}));
    const QString add = "INSERT INTO PorucDok (SumSkid) VALUES (0)";
    const qint64 commission = f.insert(f.vespera(), add, {});
    const qint64 other = f.insert(f.vespera(), add, {});
    ReceiptRules rules(f.vespera(), options());
    // May starts in another commission, so that the batch has a document to move and not just free
    // ones to take.
    QVERIFY(rules.addToCommission(may, other));
    const auto sumOf = [&f](qint64 kod) {
        return f.number("SELECT SumSkid FROM PorucDok WHERE Kod = ?", {kod});
    };
    // April and May fall into the period: 10 + 20 = 30. The other commission loses its only
    // document and drops to 0, while March stays outside.
    QVERIFY(rules.addAllToCommission(commission, QDate(2024, 4, 1), QDate(2024, 5, 31)));
    QCOMPARE(sumOf(commission), 30.0);
    QCOMPARE(sumOf(other), 0.0);
    QCOMPARE(f.number("SELECT KodPoruch FROM Dok WHERE Kod = ?", {march}), 0.0);
    // Two null dates mean no limit, so March joins as well: 30 + 10 + 20 = 60. The two documents
    // that are already inside must not be added a second time.
    QVERIFY(rules.addAllToCommission(commission, {}, {}));
    QCOMPARE(sumOf(commission), 60.0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM Dok WHERE KodPoruch = ?", {commission}), 3.0);

    // Only updates of KodPoruch are refused, so other writes of the command still go through and
    // have to be undone.
    breakStatement(f.vespera(), "BEFORE UPDATE OF KodPoruch", "Dok");
    // Taken after the store was told to refuse, so any difference found later comes from the
    // command.
    const QStringList before = f.snapshot();
    QVERIFY(!rules.removeAllFromCommission(commission));
    QCOMPARE(f.snapshot(), before);
    mendStatement(f.vespera(), "Dok");
    // With the refusal gone the same call has to work, so the failed attempt may leave nothing
    // behind that blocks it.
    QVERIFY(rules.removeAllFromCommission(commission));
    QCOMPARE(sumOf(commission), 0.0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM Dok WHERE KodPoruch <> 0"), 0.0);
}

// The document's Payment always follows its payments: 40 + 2.5 = 42.5, and 2.5 once the first is
// deleted. A sum of 0 is refused before anything is written.
void TestReceipt::payments()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 dok = f.document(f.supplier);
    ReceiptRules rules(f.vespera(), options());
    const QStringList before = f.snapshot();
    // No empty payment is ever kept.
    QCOMPARE(rules.addPayment(dok, QDate(2024, 3, 2), 0, "").error(),
             QStringLiteral("Сумма оплаты не введена!"));
    QCOMPARE(f.snapshot(), before);
    auto first = rules.addPayment(dok, QDate(2024, 3, 2), 40, "аванс");
    auto second = rules.addPayment(dok, QDate(2024, 3, 3), 2.5, "");
    QVERIFY(first && second);
    QCOMPARE(f.number("SELECT Payment FROM Dok WHERE Kod = ?", {dok}), 42.5);
    // The caller gives no payer; the payment takes the supplier of the document.
    QCOMPARE(f.number("SELECT KOD_PLAT FROM History WHERE KOD = ?", {*first}), double(f.supplier));
    QVERIFY(rules.deletePayment(*first));
    QCOMPARE(f.number("SELECT Payment FROM Dok WHERE Kod = ?", {dok}), 2.5);
    QCOMPARE(f.number("SELECT COUNT(*) FROM History"), 1.0);
}

void TestReceipt::workstationsPayOneDocument_data()
{
    QTest::addColumn<int>("workstations");
    QTest::newRow("four workstations") << 4;
    QTest::newRow("eight workstations") << 8;
}

void TestReceipt::workstationsPayOneDocument()
{
    // Several workstations pay the same document ten times each. Each payment locks the
    // document first and rewrites its paid sum from its payments, so on the server they take
    // turns instead of conflicting: every payment is taken, none is lost or counted twice, and
    // the paid sum is the sum of the payments.
    QFETCH(int, workstations);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 dok = f.document(f.supplier);
    // The peer's arguments in order: the command, the fixture's directory so that it opens the
    // same stores, the document, the sum of one payment and the number of payments.
    const QStringList args{"pay", f.workingDir(), QString::number(dok), "1.5", "10"};
    QSet<qint64> acknowledged;
    const QStringList answers = test::ReceiptFixture::peerAnswers(
        QStringLiteral(STOCK_PEER), QList<QStringList>(workstations, args));
    QCOMPARE(answers.size(), workstations * 10);
    for (const QString &a : answers) {
        // An answer is "ok " followed by the payment's key, so three characters are cut off before
        // the number; anything else is shown as the failure text.
        QVERIFY2(a.startsWith(QLatin1String("ok ")), qPrintable(a));
        acknowledged << a.mid(3).toLongLong();
    }
    // The keys are gathered in a set, where equal ones fall together. Four workstations must
    // therefore give 4 x 10 = 40 different keys.
    QCOMPARE(acknowledged.size(), workstations * 10);
    auto stored = f.vespera().select("SELECT KOD FROM History WHERE KOD_SHETA = ?", {dok});
    QVERIFY(stored);
    QSet<qint64> present;
    for (const QVariantList &r : *stored)
        present << r.value(0).toLongLong();
    // The number of rows and the set of keys are both compared: a payment stored without an answer
    // fails here, and so does one that was answered but not stored.
    QCOMPARE(stored->size(), acknowledged.size());
    QCOMPARE(present, acknowledged);
    // 40 payments of 1.5 make 60, and 80 make 120. A lost update would leave less in the header
    // even with every payment stored.
    QCOMPARE(f.number("SELECT Payment FROM Dok WHERE Kod = ?", {dok}), 1.5 * acknowledged.size());
}

// Each row has the store refuse a statement that comes late in the command, after other rows have
// been written. If the refusal hit the first write, the test would pass without showing that
// earlier ones are undone.
void TestReceipt::failureAfterTheFirstWriteChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("broken"); // the statement the store refuses
    QTest::addColumn<QString>("table");
    QTest::newRow("LotSend: the lot's mark after the card") << "lotSend"
                                                            << "BEFORE UPDATE"
                                                            << "Sklad";
    QTest::newRow("line delete: the line after lots, Prihod and sums") << "deleteLine"
                                                                       << "BEFORE DELETE"
                                                                       << "Detail";
    QTest::newRow("supplier change: the header after both Prihod") << "changeSupplier"
                                                                   << "BEFORE UPDATE"
                                                                   << "Dok";
    QTest::newRow("recalculation: the lot after line, sums and Prihod") << "recalculateLine"
                                                                        << "BEFORE UPDATE"
                                                                        << "Sklad";
    QTest::newRow("new line: the lot after the line") << "insertDetail"
                                                      << "BEFORE INSERT"
                                                      << "Sklad";
    QTest::newRow("document delete: the header after its payments") << "deleteDocument"
                                                                    << "BEFORE DELETE"
                                                                    << "Dok";
}

// Lets a command run into the refused statement and expects every earlier write to be taken back,
// in both stores where it touches both. As in the operator test, a name without a branch ends in
// the closing else, here deleteDocument.
void TestReceipt::failureAfterTheFirstWriteChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, broken);
    QFETCH(QString, table);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    // lotSend does nothing and succeeds for an undistributed line, so it needs Old set to reach
    // the refused statement. recalculateLine is the one command that starts from an undistributed
    // line.
    ReadyLine r = readyLine(f, command != u"recalculateLine", 0, 0);
    // Gives the lot a quantity and a price, because lotSend refuses an empty lot with a message of
    // its own before it writes anything.
    QVERIFY(f.vespera().exec("UPDATE Sklad SET Kol = 10, CenaProdag = 5"));
    // deleteDocument refuses a document with lines, so it gets one without any. The payment added
    // next is what has to come back when the header cannot be deleted.
    const qint64 empty = f.document(f.supplier);
    f.insert(f.vespera(), "INSERT INTO History (KOD_SHETA, SUM) VALUES (?, 5)", {double(empty)});
    breakStatement(f.vespera(), broken, table);
    const QStringList before = f.snapshot();
    // supplierTotals is on so that the commands change Prihod as well, which is not in the store
    // that refuses and still has to return to its old value.
    ReceiptRules rules(f.vespera(), options(true));
    Status s;
    if (command == u"lotSend")
        s = Status::from(rules.lotSend(r.lot));
    else if (command == u"deleteLine")
        s = rules.deleteLine(r.line);
    else if (command == u"changeSupplier")
        s = rules.changeSupplier(r.dok, f.otherSupplier);
    else if (command == u"recalculateLine")
        s = Status::from(rules.recalculateLine(r.line, LineInput{2, 5, 4, 40, 6, 60, 4}));
    else if (command == u"insertDetail")
        s = Status::from(rules.insertDetail(r.dok, f.goodsGlue, true));
    else if (command == u"addPayment")
        s = Status::from(rules.addPayment(r.dok, QDate(2024, 3, 2), 10, ""));
    else if (command == u"checkDistribution")
        s = Status::from(rules.checkDistribution(r.line));
    else
        s = rules.deleteDocument(empty, stock::PaymentsOnDelete::DeleteWithDocument);
    QVERIFY(!s);
    // The text given to the refusal must appear in the error. This proves that the command got as
    // far as the refused statement and was not turned away by one of its own checks.
    QVERIFY2(s.error().contains(QStringLiteral("сбой диска")), qPrintable(s.error()));
    QCOMPARE(f.snapshot(), before);
}

QTEST_GUILESS_MAIN(TestReceipt)
#include "tst_receipt.moc"
