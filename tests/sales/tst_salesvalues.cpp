/*
 * Runs sales commands against a small invoice and checks which typed values they take and which
 * they refuse. The two data functions supply rows of a command and a value, with the expected
 * caption added for refusals. For each row the matching test builds its own Invoice, so nothing
 * written by one row reaches the next, and Invoice::run turns the row into a real call and a
 * Status. A refusal must name the field, stay short and leave the text from Invoice::rows
 * unchanged, while an accepted value needs only a successful Status.
 */
#include "totalsfixture.h"

#include "support/verifyok.h"

#include "engine/connection.h"
#include "sales/rules/invoiceheadercommands.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/paymentledger.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace kestrel;
using namespace kestrel::sales;
using kestrel::test::TotalsFixture;

// Every sales command that takes a typed value refuses what its field cannot mean: the
// refusal names the field and leaves every row as it was.
class TestSalesValues : public QObject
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
// Not constexpr like its neighbour, because std::nan is an ordinary library function.
const double NaN = std::nan("");
// Serves as a document number for a payment, so it must not match the invoice the fixture creates.
constexpr qint64 Missing = 999999;

// An enumerator added here also needs a case in Invoice::run and rows in the data functions.
// Without the case the command ends in the "unknown command" failure.
enum class Command {
    Price,
    Vat,
    SalesTax,
    PaymentSum,
    PaymentNote,
    PaymentDate,
    PaymentDocument,
    Client,
    Seller,
    NewInvoiceSeller, ///< a new invoice of the seller
    PaymentMethod,
    Date,
    CreateDate,
    RealizationDate,
    Consignee,
    Shipper,
    MarkupAmount, ///< the simple discounts window's markup by an amount
    NotePrice,    ///< the notes window's new price
};

// An invoice of a client with one line, payment methods, a seller, and the commands.
struct Invoice
{
    TotalsFixture fx;
    qint64 client = 0;
    qint64 invoice = 0;
    qint64 line = 0;

    // The order matters: the invoice needs the client's key, the line needs the invoice's key, and
    // the goods row needs the code stored with the line. The seller is inserted with KOD 3, which
    // the rows "seller 3" and "seller missing" (4) depend on.
    Invoice()
    {
        fx.addMethods();
        fx.insert(QStringLiteral("Vado.REKVIZ"), {{"KOD", 3}, {"NAME", QStringLiteral("Фирма")}});
        client = fx.addClient();
        invoice = fx.addInvoice(client, 1, false);
        line = fx.addLine(invoice, 2, 100, 0, 20);
        // The line's goods, marked for discounts.
        const QVariant goods = fx.scalar(QStringLiteral("SELECT Kod_Tovar1 FROM Rashod"));
        // The goods code is read back from Rashod without a filter, which relies on the single
        // line added above.
        fx.insert(QStringLiteral("Vado.Tovar"), {{"Kod", goods}, {"Check", 1}});
    }

    // What every command here may write, as text.
    QString rows()
    {
        // The fixture's snapshot is extended with HistoryP, so that a payment left behind by a
        // refused command shows up in the comparison.
        QString out = fx.snapshot();
        // The fixed order keeps the text the same for the same rows, since two calls are compared
        // as plain strings.
        auto payments = fx.store().select(QStringLiteral("SELECT * FROM HistoryP ORDER BY 1"));
        for (const QVariantList &r : payments ? *payments : QList<QVariantList>()) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString();
            out += cells.join(u'|') + u'\n';
        }
        return out;
    }

    // Converts the variant to the type the command takes, makes the call and reduces the result to
    // a Status. Apart from the value under test the arguments are ordinary ones from this fixture,
    // so a refusal can be put down to that value.
    Status run(Command c, const QVariant &v)
    {
        InvoiceHeaderCommands header(fx.context());
        // A complete draft for this fixture's invoice and client. Each payment case overwrites one
        // member before posting, so the others must stay acceptable or the refusal would name the
        // wrong field.
        PaymentDraft draft{0, invoice, client, QDate(2026, 12, 1), 10, {}, 1, 0};
        PaymentLedger ledger(fx.store(), PaymentBook::invoices());
        // Starts with nothing set, and each of the three line cases fills in a single member
        // before repricing the same line.
        LineEdit edit;
        switch (c) {
        case Command::Price:
            edit.price = v.toDouble();
            return Status::from(InvoicePricing(fx.context()).reprice(line, edit));
        case Command::Vat:
            edit.vat = v.toDouble();
            return Status::from(InvoicePricing(fx.context()).reprice(line, edit));
        case Command::SalesTax:
            edit.salesTax = v.toDouble();
            return Status::from(InvoicePricing(fx.context()).reprice(line, edit));
        case Command::PaymentSum:
            draft.sum = v.toDouble();
            return Status::from(ledger.post(draft, 1));
        case Command::PaymentNote:
            draft.note = v.toString();
            return Status::from(ledger.post(draft, 1));
        case Command::PaymentDate:
            draft.date = v.toDate();
            return Status::from(ledger.post(draft, 1));
        case Command::PaymentDocument:
            draft.document = v.toLongLong();
            return Status::from(ledger.post(draft, 1));
        // Keys travel as doubles here and in the other header cases, which is what lets NaN and
        // infinity reach a command that looks up a row.
        case Command::Client:
            return header.changeClient(invoice, v.toDouble());
        case Command::Seller:
            return header.changeSeller(invoice, v.toDouble());
        case Command::NewInvoiceSeller:
            // The first member is the seller. Zero stands for an invoice without one and is
            // accepted, unlike an unknown key such as 4.
            return Status::from(header.create({v.toDouble(), false}));
        case Command::PaymentMethod:
            return header.changePaymentMethod(invoice, v.toDouble());
        case Command::Date:
            return header.changeDate(invoice, InvoiceDate::Data, v.toDate());
        case Command::CreateDate:
            return header.changeDate(invoice, InvoiceDate::CreateDate, v.toDate());
        case Command::RealizationDate:
            return header.changeRealizationDate(invoice, v.toDate());
        case Command::Consignee:
            return header.changeConsignee(invoice, v.toDouble());
        case Command::Shipper:
            return header.changeShipper(invoice, v.toDouble());
        // The value goes in as a percentage with the markup flag set, so 10 asks for prices ten
        // percent higher.
        case Command::MarkupAmount: {
            SimpleDiscount d;
            d.mode = SimpleDiscount::Mode::Percent;
            d.markup = true;
            d.value = v.toDouble();
            return Status::from(InvoicePricing(fx.context()).applySimpleDiscount(invoice, d));
        }
        // With byPrice set, the value is handed over as the new price itself.
        case Command::NotePrice: {
            NoteDiscount d;
            d.byPrice = true;
            d.newPrice = v.toDouble();
            return Status::from(InvoicePricing(fx.context()).applyNoteDiscount(invoice, d));
        }
        }
        // Reached only when no case matched. The text quotes no caption, so a refused row that
        // ends here still fails, on the check for the field name.
        return Status::failure(QStringLiteral("unknown command"));
    }
};

} // namespace

// Lets addColumn and QFETCH carry Command through Qt's meta-type system. The macro specialises a
// Qt template, so it stands at global scope, outside the unnamed namespace and ahead of the first
// use.
Q_DECLARE_METATYPE(Command)

void TestSalesValues::refused_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field"); // the caption the refusal names

    // 10,485,760 characters, far over the 300 allowed for an error text, so a message that echoed
    // the note would be caught.
    const QString tenMegabytes(10 * 1024 * 1024, u'x');
    // Fields holding amounts of money, which share one set of bad values; two entries times six
    // values give twelve rows.
    const struct
    {
        Command command;
        const char *name;
        QString caption;
    } numbers[] = {
        {Command::Price, "price", QStringLiteral("Цена")},
        {Command::PaymentSum, "payment sum", QStringLiteral("Сумма оплаты")},
    };
    for (const auto &n : numbers) {
        QTest::addRow("%s inf", n.name) << n.command << QVariant(Inf) << n.caption;
        QTest::addRow("%s -inf", n.name) << n.command << QVariant(-Inf) << n.caption;
        QTest::addRow("%s nan", n.name) << n.command << QVariant(NaN) << n.caption;
        // 1e308 is still a finite double, so a test for infinity or NaN lets it through and only a
        // limit on size can refuse it.
        QTest::addRow("%s 1e308", n.name) << n.command << QVariant(1e308) << n.caption;
        QTest::addRow("%s -1", n.name) << n.command << QVariant(-1.0) << n.caption;
        QTest::addRow("%s -100", n.name) << n.command << QVariant(-100.0) << n.caption;
    }
    // Percentages have an upper bound as well. The 100.5 row here and the accepted "vat 100" row
    // hold the VAT limit between them: 100 must pass and 100.5 must not.
    for (const auto &[command, caption] :
         {std::pair{Command::Vat, QStringLiteral("НДС, %")},
          std::pair{Command::SalesTax, QStringLiteral("НСП, %")}}) {
        // A two-way choice is enough because the list above holds just these two commands; a third
        // one would be labelled "sales tax".
        const char *name = command == Command::Vat ? "vat" : "sales tax";
        QTest::addRow("%s nan", name) << command << QVariant(NaN) << caption;
        QTest::addRow("%s inf", name) << command << QVariant(Inf) << caption;
        QTest::addRow("%s -1", name) << command << QVariant(-1.0) << caption;
        QTest::addRow("%s 1e9", name) << command << QVariant(1e9) << caption;
        QTest::addRow("%s 100.5", name) << command << QVariant(100.5) << caption;
    }
    QTest::newRow("payment note of 10 MB")
        << Command::PaymentNote << QVariant(tenMegabytes) << QStringLiteral("Примечание");
    QTest::newRow("payment dated 1700")
        << Command::PaymentDate << QVariant(QDate(1700, 1, 1)) << QStringLiteral("Дата оплаты");
    // QDate can represent the year 10000, so this is a valid date that has to be refused for its
    // range, not for being null.
    QTest::newRow("payment dated 10000")
        << Command::PaymentDate << QVariant(QDate(10000, 1, 1)) << QStringLiteral("Дата оплаты");
    QTest::newRow("payment of a missing invoice")
        << Command::PaymentDocument << QVariant(Missing) << QStringLiteral("Документ");
    // Three ways for a key to be wrong: well formed but without a row, negative, and not a number.
    // The caption doubles as the row name, which keeps the rows of the three commands apart.
    for (const auto &[command, caption] :
         {std::pair{Command::Client, QStringLiteral("Клиент")},
          std::pair{Command::Consignee, QStringLiteral("Грузополучатель")},
          std::pair{Command::Shipper, QStringLiteral("Грузоотправитель")}}) {
        QTest::addRow("%s missing", qPrintable(caption)) << command << QVariant(99999.0) << caption;
        QTest::addRow("%s -1", qPrintable(caption)) << command << QVariant(-1.0) << caption;
        QTest::addRow("%s nan", qPrintable(caption)) << command << QVariant(NaN) << caption;
    }
    // The fixture's own seller has KOD 3, so 4 is a plausible key without a row.
    QTest::newRow("seller missing")
        << Command::Seller << QVariant(4.0) << QStringLiteral("Фирма-продавец");
    QTest::newRow("seller nan") << Command::Seller << QVariant(NaN)
                                << QStringLiteral("Фирма-продавец");
    // The %g format turns the values into the row names 4, -1, nan and inf.
    for (const double seller : {4.0, -1.0, NaN, Inf})
        QTest::addRow("new invoice of seller %g", seller)
            << Command::NewInvoiceSeller << QVariant(seller) << QStringLiteral("Фирма-продавец");
    // Depends on addMethods not creating a method 7, just as the accepted row depends on it
    // creating method 2.
    QTest::newRow("payment method missing")
        << Command::PaymentMethod << QVariant(7.0) << QStringLiteral("Вид оплаты");
    QTest::newRow("payment method inf")
        << Command::PaymentMethod << QVariant(Inf) << QStringLiteral("Вид оплаты");
    // The percentage is a finite number, and the expected caption is that of the price it would
    // lead to, not of the percentage.
    QTest::newRow("markup of 1e308 percent")
        << Command::MarkupAmount << QVariant(1e308) << QStringLiteral("Цена");
    QTest::newRow("note price inf")
        << Command::NotePrice << QVariant(Inf) << QStringLiteral("Цена новая");
    QTest::newRow("note price 1e308")
        << Command::NotePrice << QVariant(1e308) << QStringLiteral("Цена новая");
    for (const auto &[command, caption] :
         {std::pair{Command::Date, QStringLiteral("Дата")},
          std::pair{Command::CreateDate, QStringLiteral("Дата создания")},
          std::pair{Command::RealizationDate, QStringLiteral("Реализация до")}}) {
        QTest::addRow("%s 1700", qPrintable(caption))
            << command << QVariant(QDate(1700, 1, 1)) << caption;
        QTest::addRow("%s 10000", qPrintable(caption))
            << command << QVariant(QDate(10000, 1, 1)) << caption;
    }
}

// The snapshot is taken after the fixture is filled and before the command runs, so any difference
// at the end comes from the command.
void TestSalesValues::refused()
{
    QFETCH(Command, command);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    Invoice inv;
    QVERIFY(inv.fx.isValid());
    const QString before = inv.rows();
    const Status s = inv.run(command, value);
    QVERIFY2(!s, "the command took the value");
    // The quotation marks are part of the search. Without them the caption "Дата" would also be
    // found in a message about "Дата создания".
    QVERIFY2(s.error().contains(u'«' + field + u'»'), qPrintable(s.error()));
    QVERIFY2(s.error().size() < 300, "the refusal shows the whole value");
    // Catches a command that writes part of its work before it refuses.
    QCOMPARE(inv.rows(), before);
}

// Values at or near the edges that must still pass, such as a price of 0, a VAT of 100 and a
// payment dated 1900. There is no caption column because no refusal is expected.
void TestSalesValues::accepted_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("price 0") << Command::Price << QVariant(0.0);
    QTest::newRow("price 120.5") << Command::Price << QVariant(120.5);
    QTest::newRow("vat 100") << Command::Vat << QVariant(100.0);
    QTest::newRow("sales tax 0") << Command::SalesTax << QVariant(0.0);
    QTest::newRow("payment sum 10") << Command::PaymentSum << QVariant(10.0);
    QTest::newRow("payment dated 1900") << Command::PaymentDate << QVariant(QDate(1900, 1, 1));
    QTest::newRow("seller 3") << Command::Seller << QVariant(3.0);
    QTest::newRow("new invoice of seller 3") << Command::NewInvoiceSeller << QVariant(3.0);
    QTest::newRow("new invoice of no seller") << Command::NewInvoiceSeller << QVariant(0.0);
    QTest::newRow("payment method 2") << Command::PaymentMethod << QVariant(2.0);
    QTest::newRow("date 2099") << Command::Date << QVariant(QDate(2099, 12, 31));
    QTest::newRow("markup of 10 percent") << Command::MarkupAmount << QVariant(10.0);
    QTest::newRow("note price 80") << Command::NotePrice << QVariant(80.0);
}

// Success is the whole check; the stored values are not compared here.
void TestSalesValues::accepted()
{
    QFETCH(Command, command);
    QFETCH(QVariant, value);
    Invoice inv;
    QVERIFY(inv.fx.isValid());
    VERIFY_OK(inv.run(command, value));
}

QTEST_GUILESS_MAIN(TestSalesValues)
#include "tst_salesvalues.moc"
