#include "receiptfixture.h"

#include "engine/connection.h"
#include "stock/quantitydialog.h"
#include "stock/rules/carddetails.h"
#include "stock/rules/stockcards.h"
#include "ui/messages.h"

#include <QLineEdit>

#include <QSet>
#include <QtTest>
#include <numeric>

using namespace kestrel;
using stock::CardPlaces;
using stock::StockCards;

namespace {

QString fieldOf(test::ReceiptFixture &f, const QString &table, const QString &field, qint64 kod)
{
    return f
        .value(f.vespera(),
               QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE Kod = ?").arg(field, table), {kod})
        .toString();
}

// Makes the store refuse to take units from one card: a failure in the middle of a command.
// The card's lock, an update that changes nothing, still goes through.
void breakWriteOffs(test::ReceiptFixture &f, qint64 card)
{
    QVERIFY(test::refuseChanges(
        f.vespera(), QStringLiteral("BEFORE UPDATE"), QStringLiteral("Karta"),
        QStringLiteral("OLD.Kod = %1 AND NEW.Ostatok_Kol_SkladN2 <> OLD.Ostatok_Kol_SkladN2")
            .arg(card),
        QStringLiteral("сбой диска")));
}

} // namespace

class TestCards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void foldLegacyPlaces_data();
    void foldLegacyPlaces();
    void writeOff_data();
    void writeOff();
    void writeOffCopiesCardAndInvoice();
    void legacyCardIsFoldedOnWriteOff();
    void lastQuantityMark();
    void manufacturingLocksTheInvoice();
    void writeOffGoods_data();
    void writeOffGoods();
    void writeOffGoodsFailingHalfwayWritesNothing();
    void writeOffNestsInTheCallersTransaction();
    void returnLine();
    void returnLineRefusals_data();
    void returnLineRefusals();
    void transferRemainder();
    void cleanUp_data();
    void cleanUp();
    void accountingPrice();
    void replaceGoods();
    void twoWorkstationsShareACard();
    void manyWorkstationsEmptyACard();
    void quantityDialog_data();
    void quantityDialog();
    void cardNames();
    void cardDateText_data();
    void cardDateText();
    void cardTaxMark_data();
    void cardTaxMark();
};

void TestCards::foldLegacyPlaces_data()
{
    QTest::addColumn<CardPlaces>("before");
    QTest::addColumn<CardPlaces>("after");
    CardPlaces fresh;
    fresh.cenaPokup = 2;
    fresh.kolN2 = 5;
    fresh.sumN2 = 25; // valued at the sale price
    fresh.ostKolN2 = 5;
    fresh.ostSumN2 = 25;
    CardPlaces freshAfter = fresh;
    freshAfter.sumN2 = 10;
    freshAfter.ostSumN2 = 10;
    QTest::newRow("a card of this program: only the sums move to Cena_Pokup")
        << fresh << freshAfter;

    CardPlaces legacy;
    legacy.cenaPokup = 3;
    legacy.old = true;
    legacy.kolN1 = 1;
    legacy.sumN1 = 9;
    legacy.beginKolN1 = 2;
    legacy.beginKolN2 = 10;
    legacy.beginSumN2 = 99;
    legacy.rashodKolN1 = 1;
    legacy.rashodKolN2 = 2;
    legacy.ostKolN1 = 2;
    legacy.ostKolN2 = 8;
    CardPlaces folded;
    folded.cenaPokup = 3;
    folded.kolN2 = 13;
    folded.sumN2 = 39;
    folded.rashodKolN2 = 3;
    folded.rashodSumN2 = 9;
    folded.ostKolN2 = 10;
    folded.ostSumN2 = 30;
    QTest::newRow("a legacy card: both places and the opening balance in one") << legacy << folded;
}

void TestCards::foldLegacyPlaces()
{
    QFETCH(CardPlaces, before);
    QFETCH(CardPlaces, after);
    const double remainder = before.remainder();
    StockCards::foldLegacyPlaces(before);
    QCOMPARE(before.remainder(), remainder);
    QCOMPARE(before.kolN2, after.kolN2);
    QCOMPARE(before.sumN2, after.sumN2);
    QCOMPARE(before.rashodKolN2, after.rashodKolN2);
    QCOMPARE(before.rashodSumN2, after.rashodSumN2);
    QCOMPARE(before.ostKolN2, after.ostKolN2);
    QCOMPARE(before.ostSumN2, after.ostSumN2);
    for (double zero : {before.kolN1, before.sumN1, before.beginKolN1, before.beginSumN1,
                        before.beginKolN2, before.beginSumN2, before.rashodKolN1,
                        before.rashodSumN1, before.ostKolN1, before.ostSumN1})
        QCOMPARE(zero, 0.0);
    QVERIFY(!before.old);
}

void TestCards::writeOff_data()
{
    QTest::addColumn<double>("remainder");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("left");
    QTest::newRow("3 of 3 empties the card") << 3.0 << 3.0 << true << 0.0;
    QTest::newRow("a part") << 5.0 << 2.5 << true << 2.5;
    QTest::newRow("4 of 3 refused") << 3.0 << 4.0 << false << 3.0;
    QTest::newRow("0 refused") << 3.0 << 0.0 << false << 3.0;
    QTest::newRow("negative refused") << 3.0 << -1.0 << false << 3.0;
}

void TestCards::writeOff()
{
    QFETCH(double, remainder);
    QFETCH(double, quantity);
    QFETCH(bool, accepted);
    QFETCH(double, left);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, remainder);
    const QStringList before = f.snapshot();
    StockCards cards(f.vespera());
    auto line = cards.writeOff(f.invoice, card, quantity);
    QCOMPARE(line.ok(), accepted);
    auto p = cards.places(card);
    QVERIFY(p);
    QCOMPARE(p->remainder(), left);
    if (!accepted) {
        QCOMPARE(line.error(), QStringLiteral("Ошибка в кол-ве товара!"));
        QCOMPARE(f.snapshot(), before);
        return;
    }
    QCOMPARE(p->rashodKolN2, quantity);
    QCOMPARE(p->ostKolN2, remainder - quantity);
    QCOMPARE(p->ostSumN2, (remainder - quantity) * 2);
    QCOMPARE(p->rashodSumN2, quantity * 2);
    QCOMPARE(f.number(QStringLiteral("SELECT Kol FROM Rashod WHERE Kod = ?"), {*line}), quantity);
}

void TestCards::writeOffCopiesCardAndInvoice()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5, 2, 5);
    StockCards cards(f.vespera(), {false, QStringLiteral("[X]"), 7});
    auto line = cards.writeOff(f.invoice, card, 2, 0.2);
    QVERIFY2(line, qPrintable(line.error()));
    const QList<QPair<QString, QString>> expected{{"Kod_Tovar", QString::number(card)},
                                                  {"Kod_Tovar1", QString::number(f.goodsNails)},
                                                  {"Kod_Nakladnoi", QString::number(f.invoice)},
                                                  {"Kod_klienta", QString::number(f.otherSupplier)},
                                                  {"N_Nakladnoi", "41"},
                                                  {"Data", "2024-03-05"},
                                                  {"Name", "Гвозди 100"},
                                                  {"Cena_Prodagi", "5"},
                                                  {"CenaSkid", "5"},
                                                  {"SUM_Prodag", "10"},
                                                  {"Cena_Pokup", "2"},
                                                  {"SUM_Pokup", "4"},
                                                  {"Cena", "1.8"},
                                                  {"Sum", "3.6"},
                                                  {"PAK", "0.2"},
                                                  {"Sklad", "1"},
                                                  {"Ci", "шт"},
                                                  {"Operator", "7"}};
    for (const auto &[field, value] : expected)
        QCOMPARE(fieldOf(f, QStringLiteral("Rashod"), field, *line), value);
}

void TestCards::legacyCardIsFoldedOnWriteOff()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.insert(
        f.vespera(),
        QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, Kod_Kategorii, Cena_Pokup, "
                       "BeginOstatok_Kol_SkladN2, Kol_SkladN2, Ostatok_Kol_SkladN2, Old) VALUES "
                       "(?, 'Гвозди 100', 1, 2, 10, 0, 10, 1)"),
        {double(f.goodsNails)});
    StockCards cards(f.vespera());
    QVERIFY(cards.writeOff(f.invoice, card, 2));
    auto p = cards.places(card);
    QCOMPARE(p->kolN2, 10.0);
    QCOMPARE(p->rashodKolN2, 2.0);
    QCOMPARE(p->ostKolN2, 8.0);
    QCOMPARE(p->beginKolN2, 0.0);
    QVERIFY(!p->old);
}

void TestCards::lastQuantityMark()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 a = f.card(f.goodsNails, 2);
    const qint64 b = f.card(f.goodsNails, 1);
    StockCards cards(f.vespera(), {true, QStringLiteral("[X]"), 0});
    auto first = cards.writeOff(f.invoice, a, 2);
    auto last = cards.writeOff(f.invoice, b, 1);
    QVERIFY(first && last);
    QCOMPARE(fieldOf(f, "Rashod", "Name", *first), QStringLiteral("Гвозди 100"));
    QCOMPARE(fieldOf(f, "Rashod", "Name", *last), QStringLiteral("[X]Гвозди 100"));
}

void TestCards::manufacturingLocksTheInvoice()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    StockCards cards(f.vespera());
    auto line = cards.writeOff(f.invoice, card, 1);
    QVERIFY(line);
    f.insert(f.vespera(), "INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) VALUES (?, 1)",
             {double(f.invoice)});
    const QStringList before = f.snapshot();
    QCOMPARE(
        cards.writeOff(f.invoice, card, 1).error(),
        QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!"));
    QCOMPARE(cards.returnLine(*line).error(), QStringLiteral("Товар отправлен в производство!"));
    QCOMPARE(f.snapshot(), before);
}

void TestCards::writeOffGoods_data()
{
    QTest::addColumn<QList<double>>("remainders");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QList<double>>("lines");
    QTest::newRow("7 over 5 and 4") << QList<double>{5, 4} << 7.0 << QList<double>{5, 2};
    QTest::newRow("exactly the first card") << QList<double>{5, 4} << 5.0 << QList<double>{5};
    QTest::newRow("all of it") << QList<double>{5, 4} << 9.0 << QList<double>{5, 4};
    QTest::newRow("7 over 3 and 3 refused") << QList<double>{3, 3} << 7.0 << QList<double>{};
    QTest::newRow("an empty card is passed over") << QList<double>{0, 4} << 3.0 << QList<double>{3};
}

void TestCards::writeOffGoods()
{
    QFETCH(QList<double>, remainders);
    QFETCH(double, quantity);
    QFETCH(QList<double>, lines);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    // Another goods item sorts first and has plenty: it must never be taken.
    f.card(f.goodsGlue, 100, 1, 1, QStringLiteral("Аа клей"), 0);
    for (double r : remainders)
        f.card(f.goodsNails, r);
    const QStringList before = f.snapshot();
    StockCards cards(f.vespera());
    auto made = cards.writeOffGoods(f.invoice, f.goodsNails, quantity);
    if (lines.isEmpty()) {
        QCOMPARE(made.error(),
                 QStringLiteral("Недостаточно компонента Гвозди 100с кодом %1").arg(f.goodsNails));
        QCOMPARE(f.snapshot(), before);
        return;
    }
    QVERIFY2(made, qPrintable(made.error()));
    QCOMPARE(made->size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(f.number("SELECT Kol FROM Rashod WHERE Kod = ?", {made->at(i)}), lines[i]);
    QCOMPARE(f.number("SELECT COUNT(*) FROM Rashod WHERE Kod_Tovar1 = ?", {double(f.goodsGlue)}),
             0.0);
    QCOMPARE(*cards.goodsRemainder(f.goodsNails),
             std::accumulate(remainders.begin(), remainders.end(), 0.0) - quantity);
}

void TestCards::writeOffGoodsFailingHalfwayWritesNothing()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    f.card(f.goodsNails, 5);
    const qint64 second = f.card(f.goodsNails, 4);
    breakWriteOffs(f, second);
    const QStringList before = f.snapshot();
    StockCards cards(f.vespera());
    auto made = cards.writeOffGoods(f.invoice, f.goodsNails, 7);
    QVERIFY(!made);
    QVERIFY2(made.error().contains(QStringLiteral("сбой диска")), qPrintable(made.error()));
    QCOMPARE(f.snapshot(), before);
}

void TestCards::writeOffNestsInTheCallersTransaction()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    const QStringList before = f.snapshot();
    StockCards cards(f.vespera());
    {
        engine::Transaction outer(f.vespera());
        QVERIFY(outer.status());
        QVERIFY(cards.writeOff(f.invoice, card, 2));
        // The caller's totals fail: the write-off goes with them.
    }
    QCOMPARE(f.snapshot(), before);
    {
        engine::Transaction outer(f.vespera());
        QVERIFY(cards.writeOff(f.invoice, card, 2));
        QVERIFY(!cards.writeOff(f.invoice, card, 9));
        // A refused part makes the whole command fail at its commit.
        QVERIFY(!outer.commit());
    }
    QCOMPARE(f.snapshot(), before);
}

void TestCards::returnLine()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    StockCards cards(f.vespera());
    auto line = cards.writeOff(f.invoice, card, 2);
    QVERIFY(line);
    f.insert(f.vespera(), "INSERT INTO Sklad_R (KodPrihoda, Kol, Move_) VALUES (?, 1, 0)",
             {double(*line)});
    QVERIFY(cards.returnLine(*line));
    auto p = cards.places(card);
    QCOMPARE(p->remainder(), 5.0);
    QCOMPARE(p->rashodKolN2, 0.0);
    QCOMPARE(p->ostSumN2, 10.0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM Rashod"), 0.0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM Sklad_R"), 0.0);
}

void TestCards::returnLineRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("card deleted") << "card"
                                  << "Товар не найден на складе!";
    QTest::newRow("forwarded part sent")
        << "forwarded"
        << "Товар разнесен на другие склады -\nДля возврата верните товар с других "
           "складов!";
}

void TestCards::returnLineRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    StockCards cards(f.vespera());
    auto line = cards.writeOff(f.invoice, card, 2);
    QVERIFY(line);
    f.insert(f.vespera(), "INSERT INTO Sklad_R (KodPrihoda, Kol, Move_) VALUES (?, 1, ?)",
             {double(*line), situation == u"forwarded" ? 1 : 0});
    if (situation == u"card")
        QVERIFY(f.vespera().exec("DELETE FROM Karta"));
    const QStringList before = f.snapshot();
    QCOMPARE(cards.returnLine(*line).error(), message);
    QCOMPARE(f.snapshot(), before);
}

void TestCards::transferRemainder()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 10);
    QVERIFY(f.vespera().exec("UPDATE Karta SET Data = '2024-03-01', Data_Max = '2025-06-30', "
                             "Orig_pak = 10.7 WHERE Kod = ?",
                             {card}));
    StockCards cards(f.vespera());
    QVERIFY(cards.writeOff(f.invoice, card, 4));
    auto fresh = cards.transferRemainder(card);
    QVERIFY2(fresh, qPrintable(fresh.error()));
    auto oldCard = cards.places(card);
    QCOMPARE(oldCard->remainder(), 0.0);
    QCOMPARE(oldCard->kolN2, 4.0);
    QCOMPARE(f.number("SELECT Kol_All FROM Karta WHERE Kod = ?", {card}), 4.0);
    QCOMPARE(fieldOf(f, "Karta", "Met_Raznoski", card), QStringLiteral("0"));
    auto newCard = cards.places(*fresh);
    QCOMPARE(newCard->kolN2, 6.0);
    QCOMPARE(newCard->ostKolN2, 6.0);
    QCOMPARE(newCard->rashodKolN2, 0.0);
    QCOMPARE(f.number("SELECT Kol_All FROM Karta WHERE Kod = ?", {*fresh}), 6.0);
    QCOMPARE(f.number("SELECT Orig_pak FROM Karta WHERE Kod = ?", {*fresh}), 10.0);
    // Dates are copied as dates: a missing one stays missing.
    QCOMPARE(fieldOf(f, "Karta", "Data", *fresh), QStringLiteral("2024-03-01"));
    QCOMPARE(fieldOf(f, "Karta", "Data_Max", *fresh), QStringLiteral("2025-06-30"));
    QVERIFY(f.value(f.vespera(), "SELECT Data_Min FROM Karta WHERE Kod = ?", {*fresh}).isNull());
    QCOMPARE(*cards.goodsRemainder(f.goodsNails), 6.0);
    QVERIFY(StockCards::accountingPriceEditable(*newCard));
}

void TestCards::cleanUp_data()
{
    QTest::addColumn<double>("remainder");
    QTest::addColumn<double>("sum");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0.5 for 4.99") << 0.5 << 4.99 << true;
    QTest::newRow("0.5 for 5.00") << 0.5 << 5.0 << false;
    QTest::newRow("one whole unit") << 1.0 << 1.0 << false;
}

void TestCards::cleanUp()
{
    QFETCH(double, remainder);
    QFETCH(double, sum);
    QFETCH(bool, accepted);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, remainder);
    QVERIFY(
        f.vespera().exec("UPDATE Karta SET Ostatok_Sum_SkladN2 = ? WHERE Kod = ?", {sum, card}));
    StockCards cards(f.vespera());
    Status s = cards.cleanUp(card);
    QCOMPARE(s.ok(), accepted);
    auto p = cards.places(card);
    QCOMPARE(p->remainder(), accepted ? 0.0 : remainder);
    QCOMPARE(p->ostSumN2, accepted ? 0.0 : sum);
    if (!accepted)
        QCOMPARE(s.error(),
                 QStringLiteral("Остаток подчистить нельзя! Сумма>=5руб. или кол-во>=1!"));
}

void TestCards::accountingPrice()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    StockCards cards(f.vespera());
    QVERIFY(cards.setAccountingPrice(card, 3));
    QCOMPARE(f.number("SELECT Sum_All FROM Karta WHERE Kod = ?", {card}), 15.0);
    QCOMPARE(f.number("SELECT Ostatok_Sum_SkladN2 FROM Karta WHERE Kod = ?", {card}), 15.0);
    QVERIFY(cards.writeOff(f.invoice, card, 1));
    QVERIFY(!StockCards::accountingPriceEditable(*cards.places(card)));
    QVERIFY(!cards.setAccountingPrice(card, 4));
    QCOMPARE(f.number("SELECT Cena_Pokup FROM Karta WHERE Kod = ?", {card}), 3.0);
}

void TestCards::replaceGoods()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    StockCards cards(f.vespera());
    QVERIFY(cards.replaceGoods(card, f.goodsGlue));
    QCOMPARE(fieldOf(f, "Karta", "NAME", card), QStringLiteral("Клей ПВА"));
    QCOMPARE(fieldOf(f, "Karta", "Kod_Tovar", card), QString::number(f.goodsGlue));
    QCOMPARE(fieldOf(f, "Karta", "Ci", card), QStringLiteral("л"));
    QCOMPARE(cards.replaceGoods(card, 999).error(),
             QStringLiteral("Товар не найден в справочнике!"));
}

namespace {

// What the peers answered, one entry a write-off: the line made, or the refusal.
struct PeerAnswers
{
    QList<qint64> lines;
    QStringList refusals;
};

// Starts `peers` workstations at once, each writing `quantity` of the card off `times` times,
// and collects their answers.
PeerAnswers runPeers(test::ReceiptFixture &f, qint64 card, int peers, double quantity, int times)
{
    const QStringList args{f.workingDir(), QString::number(f.invoice), QString::number(card),
                           QString::number(quantity), QString::number(times)};
    PeerAnswers out;
    for (const QString &a : test::ReceiptFixture::peerAnswers(QStringLiteral(STOCK_PEER),
                                                              QList<QStringList>(peers, args))) {
        if (a.startsWith(QLatin1String("ok ")))
            out.lines << a.mid(3).toLongLong();
        else
            out.refusals << a;
    }
    return out;
}

} // namespace

void TestCards::twoWorkstationsShareACard()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    const PeerAnswers answers = runPeers(f, card, 2, 3, 1);
    QCOMPARE(answers.lines.size(), 1);
    QCOMPARE(answers.refusals, QStringList{StockCards::quantityError()});
    StockCards cards(f.vespera());
    QCOMPARE(cards.places(card)->remainder(), 2.0);
    QCOMPARE(f.number(QStringLiteral("SELECT SUM(Kol) FROM Rashod")), 3.0);
}

void TestCards::manyWorkstationsEmptyACard()
{
    // Four workstations take one unit at a time, ten times each, from a card of 25: every
    // unit goes exactly once, the last 15 attempts are refused, and every write-off a
    // workstation was told of is there.
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 25);
    const PeerAnswers answers = runPeers(f, card, 4, 1, 10);
    QCOMPARE(answers.lines.size(), 25);
    QCOMPARE(answers.refusals, QStringList(15, StockCards::quantityError()));
    const QSet<qint64> acknowledged(answers.lines.cbegin(), answers.lines.cend());
    QCOMPARE(acknowledged.size(), 25); // no line told twice
    auto stored = f.vespera().select(QStringLiteral("SELECT Kod, Kol FROM Rashod"));
    QVERIFY(stored);
    QSet<qint64> present;
    for (const QVariantList &r : *stored) {
        present << r.value(0).toLongLong();
        QCOMPARE(r.value(1).toDouble(), 1.0);
    }
    QCOMPARE(stored->size(), 25); // nothing written twice by a write-off run again
    QCOMPARE(present, acknowledged);
    StockCards cards(f.vespera());
    auto p = cards.places(card);
    QVERIFY(p);
    QCOMPARE(p->remainder(), 0.0); // never below 0, no update lost
    QCOMPARE(p->rashodKolN2, 25.0);
    QCOMPARE(p->ostSumN2, 0.0);
}

void TestCards::quantityDialog_data()
{
    QTest::addColumn<bool>("packages");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("pak");
    QTest::newRow("3 of 5") << false << "3" << true << 3.0 << 0.0;
    QTest::newRow("all 5") << false << "5" << true << 5.0 << 0.0;
    QTest::newRow("a comma") << false << "2,5" << true << 2.5 << 0.0;
    QTest::newRow("6 of 5") << false << "6" << false << 0.0 << 0.0;
    QTest::newRow("zero") << false << "0" << false << 0.0 << 0.0;
    QTest::newRow("not a number") << false << "abc" << false << 0.0 << 0.0;
    QTest::newRow("2 packages of 2") << true << "2" << true << 4.0 << 2.0;
    QTest::newRow("3 packages of 2 exceed 5") << true << "3" << false << 0.0 << 0.0;
}

void TestCards::quantityDialog()
{
    QFETCH(bool, packages);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(double, quantity);
    QFETCH(double, pak);
    QStringList shown;
    auto old = ui::setMessageHandler([&](ui::MessageKind, const QString &title, const QString &t) {
        shown << title + u':' + t;
        return true;
    });
    stock::QuantityDialog d(
        QStringLiteral("Гвозди 100"), [] { return 5.0; }, packages, 2);
    d.findChild<QLineEdit *>(QStringLiteral("EditKol"))->setText(typed);
    QCOMPARE(d.choose(), accepted);
    ui::setMessageHandler(old);
    QCOMPARE(d.quantity(), quantity);
    QCOMPARE(d.packages(), pak);
    if (!accepted) {
        QCOMPARE(shown, QStringList{"Сообщение:Ошибка в кол-ве товара!"});
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("EditKol"))->text(), QStringLiteral("0"));
    }
}

// The card window names the category, the supplier with its kind of firm and the warehouse; a
// code no directory holds names nothing.
void TestCards::cardNames()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 card = f.card(f.goodsNails, 5);
    const qint64 kind = f.insert(f.vado(), "INSERT INTO S_Tip (Name_Smoll) VALUES ('ООО')", {});
    QVERIFY(f.vado().exec("UPDATE Klient_ SET Tip = ? WHERE Kod = ?",
                          {double(kind), double(f.supplier)}));
    const qint64 category = f.insert(f.vado(), "INSERT INTO Karteg (NAME) VALUES ('Крепёж')", {});
    const qint64 warehouse =
        f.insert(f.vado(), "INSERT INTO Box (Name) VALUES ('Склад у реки')", {});
    QVERIFY(
        f.vespera().exec("UPDATE Karta SET Kod_Kategorii = ?, Kod_Postavshika = ?, Sklad = ? "
                         "WHERE Kod = ?",
                         {double(category), double(f.supplier), double(warehouse), double(card)}));
    stock::CardDetails details(f.vespera());
    auto n = details.names(card);
    QVERIFY2(n, qPrintable(n.error()));
    QCOMPARE(n->category, QStringLiteral("Крепёж"));
    QCOMPARE(n->supplier, QStringLiteral("Поставщик-1"));
    QCOMPARE(n->supplierKind, QStringLiteral("ООО"));
    QCOMPARE(n->warehouse, QStringLiteral("Склад у реки"));
    QVERIFY(f.vespera().exec("UPDATE Karta SET Kod_Kategorii = 9999, Sklad = 9999 WHERE Kod = ?",
                             {double(card)}));
    n = details.names(card);
    QVERIFY(n);
    QCOMPARE(n->category, QString());
    QCOMPARE(n->warehouse, QString());
    QVERIFY(!details.names(card + 1000));
}

void TestCards::cardDateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("ok");
    QTest::newRow("eight characters") << "05.03.24" << QDate(2024, 3, 5) << true;
    QTest::newRow("end of the century") << "31.12.99" << QDate(2099, 12, 31) << true;
    QTest::newRow("empty clears") << "" << QDate() << true;
    QTest::newRow("blank clears") << "  " << QDate() << true;
    QTest::newRow("ten characters") << "05.03.2024" << QDate() << false;
    QTest::newRow("no such day") << "31.02.24" << QDate() << false;
    QTest::newRow("letters") << "ab.cd.ef" << QDate() << false;
}

void TestCards::cardDateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(bool, ok);
    const Result<QDate> d = stock::CardDetails::dateFromText(text);
    QCOMPARE(d.ok(), ok);
    if (!ok) {
        QCOMPARE(d.error(), QStringLiteral("'%1' - неправильная дата").arg(text));
        return;
    }
    QCOMPARE(*d, date);
    QCOMPARE(stock::CardDetails::dateText(*d), text.trimmed());
}

void TestCards::cardTaxMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("mark");
    QTest::addColumn<bool>("ok");
    QTest::newRow("5") << "5" << 5.0 << true;
    QTest::newRow("0") << "0" << 0.0 << true;
    QTest::newRow("empty") << "" << 0.0 << true;
    QTest::newRow("two digits") << "10" << 0.0 << false;
    QTest::newRow("letter") << "x" << 0.0 << false;
}

void TestCards::cardTaxMark()
{
    QFETCH(QString, text);
    QFETCH(double, mark);
    QFETCH(bool, ok);
    const Result<double> m = stock::CardDetails::taxMarkFromText(text);
    QCOMPARE(m.ok(), ok);
    if (ok)
        QCOMPARE(*m, mark);
    else
        QCOMPARE(m.error(), QStringLiteral("Налог - одна цифра!"));
}

QTEST_MAIN(TestCards)
#include "tst_cards.moc"
