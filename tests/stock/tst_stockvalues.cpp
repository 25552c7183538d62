/*
 * Typed values are sent through the stock commands to check which are refused, how the refusal
 * reads, and how accepted ones are stored. A data row carries a Command, a field name and a
 * QVariant. Receipt prepares a document, a line and a card, and its `run` turns the row into a
 * call on ReceiptRules or StockCards. Whatever that call returns is reduced to a Status, so one
 * slot can judge all refusals and another all accepted values.
 */
#include "receiptfixture.h"

#include "engine/connection.h"
#include "stock/rules/receiptrules.h"
#include "stock/rules/stockcards.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace kestrel;
using namespace kestrel::stock;

// Every stock command that takes a typed value refuses what its field cannot mean: the
// refusal names the field and leaves every row of both databases as it was.
class TestStockValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
};

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
// Only const, as `std::nan` is not a constexpr function in the standard library.
const double NaN = std::nan("");

// Each enumerator needs its own case in `Receipt::run`. One without a case ends in "unknown
// command", which `refused` does not take for a proper refusal because it names no caption.
enum class Command {
    CardDetail,  ///< StockCards::editDetails of `field`
    LineDetail,  ///< ReceiptRules::setLineDetails of `field`
    LineNumbers, ///< ReceiptRules::recalculateLine with `field` of the input set
    // The four payment commands all call `ReceiptRules::addPayment`; each takes a different
    // argument from the tested value and keeps the others at fixed ones.
    PaymentSum,
    PaymentNote,
    PaymentDate,
    PaymentDocument,
    WriteOff,        ///< StockCards::writeOff of a quantity
    Date,            ///< ReceiptRules::setDate
    CreateDate,      ///< ReceiptRules::setCreateDate
    PaymentMethod,   ///< ReceiptRules::setPaymentMethod
    PurchasePrice,   ///< ReceiptRules::setPurchasePrice of the line
    CardPrice,       ///< ReceiptRules::setCardPrice
    AccountingPrice, ///< StockCards::setAccountingPrice
};

ReceiptOptions options()
{
    ReceiptOptions o;
    o.operatorKod = test::ReceiptFixture::Operator;
    // The same warehouse as the `Sklad` of the line that Receipt inserts.
    o.currentWarehouse = 1;
    return o;
}

// A receipt document of the fixture's supplier with one line of 10 nails and a card of 10.
struct Receipt
{
    // Declared before the keys and built before the constructor body, which needs it to insert the
    // rows.
    test::ReceiptFixture f;
    qint64 dok = 0, line = 0, card = 0;

    // The document comes first because the line stores its key.
    Receipt()
    {
        dok = f.document(f.supplier);
        // The figures agree with each other: 10 in a package × 1 package = 10 pieces, at 3 they
        // cost 30 and at 5 they sell for 50. A refusal should then come from the tested value and
        // not from the row itself. The placeholders take the document, the supplier and the goods,
        // in that order.
        line = f.insert(
            f.vespera(),
            "INSERT INTO Detail (Sklad, Nakladnaj, Kod_Postavshika, Data, NAME, Kod_Tovar, "
            "Kod_Kategorii, Ci, Orig_pak, Begin_kol, Kol_All, Rashod_Sum_SkladN1, Sum_SkladN2, "
            "Cena_Prodag, Sum_SkladN1, Cena_Pokup, Sum_All, Old, Nds) VALUES (1, ?, ?, "
            "'2024-03-01', 'Гвозди 100', ?, 1, 'шт', 10, 1, 10, 3, 30, 5, 50, 3, 30, 0, 20)",
            {double(dok), double(f.supplier), double(f.goodsNails)});
        card = f.card(f.goodsNails, 10);
    }

    // Detail commands receive the QVariant untouched, so reading text such as "31.02.2024" is left
    // to the command. The other cases convert the value here and pass on a number, date, key or
    // string.
    Status run(Command c, const QString &field, const QVariant &v)
    {
        ReceiptRules rules(f.vespera(), options());
        switch (c) {
        case Command::CardDetail:
            return StockCards(f.vespera()).editDetails(card, {{field, v}});
        case Command::LineDetail:
            return rules.setLineDetails(line, {{field, v}});
        case Command::LineNumbers: {
            // Starts from the same figures as the inserted line; one of them is then replaced.
            // With `Begin_kol` at -3 the input still has 10 in a package and a purchase price of
            // 3. A field name not listed below changes nothing, so new rows need a branch here.
            LineInput in{10, 1, 3, 30, 5, 50, 3};
            const double d = v.toDouble();
            if (field == u"Orig_pak")
                in.origPak = d;
            else if (field == u"Begin_kol")
                in.beginKol = d;
            else if (field == u"Rashod_Sum_SkladN1")
                in.purchasePrice = d;
            else if (field == u"Cena_Prodag")
                in.salePrice = d;
            // Keeps only success or the error and drops the result's value, which lets commands
            // with different results share one return type.
            return Status::from(rules.recalculateLine(line, in));
        }
        case Command::PaymentSum:
            return Status::from(rules.addPayment(dok, QDate(2024, 3, 2), v.toDouble(), {}));
        case Command::PaymentNote:
            return Status::from(rules.addPayment(dok, QDate(2024, 3, 2), 5, v.toString()));
        case Command::PaymentDate:
            return Status::from(rules.addPayment(dok, v.toDate(), 5, {}));
        case Command::PaymentDocument:
            // The tested value replaces the document key here, while the sum and the date stay
            // ordinary.
            return Status::from(rules.addPayment(v.toLongLong(), QDate(2024, 3, 2), 5, {}));
        case Command::WriteOff:
            // The quantity is written off to the fixture's invoice, not to the receipt document
            // made above.
            return Status::from(StockCards(f.vespera()).writeOff(f.invoice, card, v.toDouble()));
        case Command::Date:
            return rules.setDate(dok, v.toDate());
        case Command::CreateDate:
            return rules.setCreateDate(dok, v.toDate());
        case Command::PaymentMethod:
            return rules.setPaymentMethod(dok, v.toLongLong());
        case Command::PurchasePrice:
            return Status::from(rules.setPurchasePrice(line, v.toDouble()));
        case Command::CardPrice:
            return rules.setCardPrice(card, v.toDouble());
        case Command::AccountingPrice:
            return StockCards(f.vespera()).setAccountingPrice(card, v.toDouble());
        }
        // The switch has no default, so a compiler can warn about a forgotten enumerator; this
        // line covers the path past the switch.
        return Status::failure(QStringLiteral("unknown command"));
    }
};

} // namespace

// Allows Command to be a test column type. The macro specialises a template at global scope, so it
// must stand outside the namespaces, and before the first `addColumn<Command>`.
Q_DECLARE_METATYPE(Command)

void TestStockValues::refused_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("field");
    // A QVariant column lets one table mix text, numbers, dates and keys, each keeping its own
    // type until `run`.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("caption"); // what the refusal names

    // QString shares its data between copies, so the rows using this text do not each hold ten
    // million characters.
    const QString tenMegabytes(10 * 1024 * 1024, u'x');
    // The card window's fields.
    QTest::newRow("card price abc")
        << Command::CardDetail << "Cena" << QVariant("abc") << QStringLiteral("Цена закупки");
    // QString's number conversion accepts "inf", so a successful conversion is not enough and
    // finiteness needs its own check.
    QTest::newRow("card price inf")
        << Command::CardDetail << "Cena" << QVariant("inf") << QStringLiteral("Цена закупки");
    QTest::newRow("card price -1")
        << Command::CardDetail << "Cena" << QVariant(-1.0) << QStringLiteral("Цена закупки");
    // Finite and positive, so only an upper limit on the price can refuse it.
    QTest::newRow("card price 1e308")
        << Command::CardDetail << "Cena" << QVariant(1e308) << QStringLiteral("Цена закупки");
    // Every ordering comparison with NaN is false, so a test for "below the minimum or above the
    // maximum" alone would let it through.
    QTest::newRow("card vat nan") << Command::CardDetail << "Nds" << QVariant(NaN)
                                  << QStringLiteral("НДС, %");
    QTest::newRow("card vat 1e9") << Command::CardDetail << "Nds" << QVariant(1e9)
                                  << QStringLiteral("НДС, %");
    QTest::newRow("card sales tax -1")
        << Command::CardDetail << "No" << QVariant(-1.0) << QStringLiteral("НСП, %");
    // Has the right layout but names a day that does not exist, so the calendar must be checked as
    // well as the pattern.
    QTest::newRow("card best-before 31.02.2024")
        << Command::CardDetail << "Data_Max" << QVariant("31.02.2024")
        << QStringLiteral("Годен до");
    QTest::newRow("card made 1700")
        << Command::CardDetail << "Data_Min" << QVariant(QDate(1700, 1, 1))
        << QStringLiteral("Дата изготовления");
    // A valid QDate, but its year has five digits where the stored yyyy-MM-dd form has room for
    // four.
    QTest::newRow("card best-before 10000")
        << Command::CardDetail << "Data_Max" << QVariant(QDate(10000, 1, 1))
        << QStringLiteral("Годен до");
    QTest::newRow("card unit of 10 MB")
        << Command::CardDetail << "Ci" << QVariant(tenMegabytes) << QStringLiteral("Ед.изм.");
    // One letter over: these 11 letters are refused, while the 10 characters of "килограмм." are
    // taken in `accepted_data`. The limit counts characters, as both texts are longer than that in
    // UTF-8 bytes.
    QTest::newRow("card unit of 11 letters")
        << Command::CardDetail << "Ci" << QVariant(QStringLiteral("килограммов"))
        << QStringLiteral("Ед.изм.");
    QTest::newRow("card packing -3")
        << Command::CardDetail << "Orig_pak" << QVariant(-3.0) << QStringLiteral("В упаковке");
    // The receipt line's texts and numbers.
    QTest::newRow("line order abc")
        << Command::LineDetail << "Kol_SkladN1" << QVariant("abc") << QStringLiteral("№ заказа");
    QTest::newRow("line order -1")
        << Command::LineDetail << "Kol_SkladN1" << QVariant("-1") << QStringLiteral("№ заказа");
    QTest::newRow("line article of 10 MB")
        << Command::LineDetail << "Artikul" << QVariant(tenMegabytes) << QStringLiteral("Артикул");
    QTest::newRow("line best-before 1700") << Command::LineDetail << "Data_Max"
                                           << QVariant("1700-01-01") << QStringLiteral("Годен до");
    QTest::newRow("line sales tax 101")
        << Command::LineDetail << "No" << QVariant("101") << QStringLiteral("НСП, %");
    // Four fields with three bad values each give twelve rows. The field names must be spelled as
    // in the LineNumbers case of `run`, which picks the figure to replace by comparing them.
    for (const auto &[field, caption] :
         {std::pair{"Orig_pak", QStringLiteral("В упаковке")},
          std::pair{"Begin_kol", QStringLiteral("Упаковок (ед.товара)")},
          std::pair{"Rashod_Sum_SkladN1", QStringLiteral("Покупка")},
          std::pair{"Cena_Prodag", QStringLiteral("Продажа")}}) {
        QTest::addRow("line %s inf", field)
            << Command::LineNumbers << field << QVariant(Inf) << caption;
        QTest::addRow("line %s nan", field)
            << Command::LineNumbers << field << QVariant(NaN) << caption;
        QTest::addRow("line %s -3", field)
            << Command::LineNumbers << field << QVariant(-3.0) << caption;
    }
    // Greater than zero, so a sign check passes it, yet 10 in a package × 1e-300 packages is only
    // 1e-299 pieces. The quantity must be refused for being too small to mean anything.
    QTest::newRow("line packages 1e-300") << Command::LineNumbers << "Begin_kol" << QVariant(1e-300)
                                          << QStringLiteral("Упаковок (ед.товара)");
    QTest::newRow("line price 1e308")
        << Command::LineNumbers << "Cena_Prodag" << QVariant(1e308) << QStringLiteral("Продажа");
    // Payments to the supplier.
    for (double sum : {NaN, Inf, -Inf, -5.0, 1e308})
        QTest::addRow("payment %g", sum)
            << Command::PaymentSum << "SUM" << QVariant(sum) << QStringLiteral("Сумма оплаты");
    QTest::newRow("payment note of 10 MB")
        << Command::PaymentNote << "PS" << QVariant(tenMegabytes) << QStringLiteral("Примечание");
    QTest::newRow("payment dated 1700")
        << Command::PaymentDate << "DATA" << QVariant(QDate(1700, 1, 1))
        << QStringLiteral("Дата оплаты");
    // The number itself is well formed; the refusal depends on looking the document up and not
    // finding it.
    QTest::newRow("payment of a missing document")
        << Command::PaymentDocument << "KOD_SHETA" << QVariant(qint64(999999))
        << QStringLiteral("Документ");
    // The document's dates and payment method.
    QTest::newRow("date 1700") << Command::Date << "Data" << QVariant(QDate(1700, 1, 1))
                               << QStringLiteral("Дата");
    QTest::newRow("date 10000") << Command::Date << "Data" << QVariant(QDate(10000, 1, 1))
                                << QStringLiteral("Дата");
    QTest::newRow("created 1700") << Command::CreateDate << "CreateDate"
                                  << QVariant(QDate(1700, 1, 1)) << QStringLiteral("Дата создания");
    // As with the missing document, 99 is a proper number that has to be looked up among the
    // payment methods.
    QTest::newRow("payment method missing")
        << Command::PaymentMethod << "Met" << QVariant(qint64(99)) << QStringLiteral("Вид оплаты");
    // Prices.
    for (const auto &[command, name] : {std::pair{Command::PurchasePrice, "line purchase price"},
                                        std::pair{Command::CardPrice, "card price"}}) {
        // Infinity, NaN, a negative and a huge finite number each get past a different incomplete
        // check, so both price commands are tried with all four.
        for (double price : {Inf, NaN, -1.0, 1e308})
            QTest::addRow("%s %g", name, price)
                << command << "Cena" << QVariant(price) << QStringLiteral("Цена закупки");
    }
    for (double price : {Inf, NaN, -1.0, 1e308})
        QTest::addRow("accounting price %g", price)
            << Command::AccountingPrice << "Cena_Pokup" << QVariant(price)
            << QStringLiteral("Учетная цена");
    // A write-off of a speck.
    QTest::newRow("write-off of 1e-300")
        << Command::WriteOff << "Kol" << QVariant(1e-300) << QStringLiteral("Кол-во");
}

// Runs once for each data row and builds a new Receipt each time, so it starts from freshly
// inserted rows.
void TestStockValues::refused()
{
    QFETCH(Command, command);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, caption);
    Receipt r;
    QVERIFY(r.f.isValid());
    // Must be taken after Receipt has inserted its rows and before the command runs; otherwise the
    // comparison at the end would report the set-up or miss a change.
    const QStringList before = r.f.snapshot();
    const Status s = r.run(command, field, value);
    QVERIFY2(!s, "the command took the value");
    // The quotation marks are part of the match: a message naming «Дата создания» does not satisfy
    // a row that expects «Дата».
    QVERIFY2(s.error().contains(u'«' + caption + u'»'), qPrintable(s.error()));
    // Keeps the refusal readable: with the ten-megabyte texts, a message that repeated the value
    // would be far longer than 300 characters.
    QVERIFY2(s.error().size() < 300, "the refusal shows the whole value");
    // Catches a command that reports failure after it has already written part of its change.
    QCOMPARE(r.f.snapshot(), before);
}

void TestStockValues::accepted_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored"); // what the row holds afterwards, as text
    // Typed with a decimal comma and read back with a point, so the text was turned into a number
    // on the way.
    QTest::newRow("card price 12,5") << Command::CardDetail << "Cena" << QVariant("12,5") << "12.5";
    // Typed day first and stored year first, so the command has to convert the date and not just
    // copy the text.
    QTest::newRow("card best-before as typed")
        << Command::CardDetail << "Data_Max" << QVariant("28.02.2024") << "2024-02-28";
    QTest::newRow("card unit of 10 letters")
        << Command::CardDetail << "Ci" << QVariant(QStringLiteral("килограмм.")) << "килограмм.";
    QTest::newRow("line order 12")
        << Command::LineDetail << "Kol_SkladN1" << QVariant("12") << "12";
    // An invalid QVariant clears the date. NULL also becomes an empty string through `toString`,
    // so the check accepts either NULL or empty text.
    QTest::newRow("line best-before empty")
        << Command::LineDetail << "Data_Max" << QVariant() << "";
}

void TestStockValues::accepted()
{
    QFETCH(Command, command);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    Receipt r;
    QVERIFY(r.f.isValid());
    const Status s = r.run(command, field, value);
    QVERIFY2(s, qPrintable(s.error()));
    // Decides both the table and the key for reading back: CardDetail looks in Karta, and anything
    // else looks in Detail by the line's key. A row for a command that writes elsewhere would need
    // another branch.
    const bool card = command == Command::CardDetail;
    // Column and table names cannot be bound as parameters, so they are put into the text and only
    // the key is bound. The quotes around the column keep its letter case on PostgreSQL.
    const QVariant got =
        r.f.value(r.f.vespera(),
                  QStringLiteral("SELECT \"%1\" FROM %2 WHERE Kod = ?")
                      .arg(field, card ? QStringLiteral("Karta") : QStringLiteral("Detail")),
                  {card ? r.card : r.line});
    QCOMPARE(got.toString(), stored);
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestStockValues)
#include "tst_stockvalues.moc"
