// The whole program on a demo installation, as an operator mistypes numbers: "inf", "nan",
// "1e308" and -5 (with either minus) into the shop page's price box and into the payment window's
// sum. Each shows a message and changes neither the invoice, its lines nor its payments; a good
// price typed next is stored and the header still sums its lines.
#include "app/program.h"
#include "data/datamodule.h"
#include "data/worksession.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "sales/clientledgerpage.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include "programoperator.h"

using namespace kestrel;
using test::Operator;
using test::press;

namespace {

const QString kPassword = QStringLiteral("4711");

struct Typed
{
    QString text;
    QString message; ///< a part of the message the operator must see
};

// Every row of the invoice, its lines and its payments, as text.
QStringList invoiceRows(engine::Connection &c, qint64 invoice)
{
    QStringList out;
    for (const char *sql : {"SELECT * FROM Naklad WHERE Kod = ?",
                            "SELECT * FROM Rashod WHERE Kod_Nakladnoi = ? ORDER BY Kod",
                            "SELECT * FROM HistoryP WHERE KOD_SHETA = ? ORDER BY KOD"}) {
        auto rows = c.select(QString::fromLatin1(sql), {invoice});
        if (!rows) {
            out << rows.error();
            continue;
        }
        for (const QVariantList &r : *rows) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString();
            out << cells.join(u'|');
        }
    }
    return out;
}

bool shown(const QStringList &texts, const QString &part)
{
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&](const QString &t) { return t.contains(part); });
}

} // namespace

class TestTypedValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mistypedNumbersChangeNothing();
};

void TestTypedValues::initTestCase()
{
    const QString failed = test::installDemo(kPassword);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestTypedValues::mistypedNumbersChangeNothing()
{
    const QList<Typed> prices{
        {QStringLiteral("inf"), QStringLiteral("\"inf\" не является числом")},
        {QStringLiteral("nan"), QStringLiteral("\"nan\" не является числом")},
        {QStringLiteral("1e308"), QStringLiteral("«Цена»")},
        {QStringLiteral("-5"), QStringLiteral("«Цена»")},
        {QStringLiteral("\u22125"), QStringLiteral("«Цена»")}, // the typographic minus
    };
    const QList<Typed> sums{
        {QStringLiteral("inf"), QStringLiteral("'inf' не является правильной суммой оплаты")},
        {QStringLiteral("nan"), QStringLiteral("'nan' не является правильной суммой оплаты")},
        {QStringLiteral("1e308"), QStringLiteral("«Сумма оплаты»")},
        {QStringLiteral("-5"), QStringLiteral("«Сумма оплаты»")},
        {QStringLiteral("\u22125"), QStringLiteral("«Сумма оплаты»")},
    };

    Operator op(QStringLiteral("app_typedvalues"));
    int sumsTyped = 0;
    op.onModal = [&](QWidget *w) {
        const QString name = w->objectName();
        if (name == QLatin1String("FormBD")) {
            press(w, "Button1"); // "В Ы Б О Р"
        } else if (name == QLatin1String("FormPassword")) {
            shell::MainWindow *main = Operator::findMain();
            QVERIFY(main && main->dataModule());
            QVERIFY(main->dataModule()->table("User")->locate("Name", "Администратор"));
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(kPassword);
            press(w, "ButtonOK");
        } else if (name == QLatin1String("TFPlat")) {
            // Each mistyped sum, then an empty payment, which stores nothing and closes.
            auto *sum = w->findChild<QLineEdit *>(QStringLiteral("DBEdit1"));
            QVERIFY(sum);
            sum->setText(sumsTyped < sums.size() ? sums[sumsTyped].text : QStringLiteral("0"));
            ++sumsTyped;
            press(w, "BitBtn1"); // "&Выход" stores the payment
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected window ") + name));
        }
    };

    qint64 invoice = 0;
    QStringList beforePrices, afterPrices, beforeSums, afterSums;
    QStringList priceTexts, goodPriceTexts, sumTexts;
    QString lineSum, headerSum;
    double goodPrice = 0;
    op.whenLoggedIn = [&] {
        shell::MainWindow *main = Operator::findMain();
        data::DataModule &dm = *main->dataModule();
        auto work = dm.table("Naklad")->connection();
        // A demo invoice of a client with lines, in no production order, made the operator's
        // own and free of dispatch records, so that only the typed value can refuse it.
        auto row = work->select(
            "SELECT Kod, Kod_Klienta FROM Naklad n WHERE Kod_Klienta > 0 AND EXISTS (SELECT 1 "
            "FROM Rashod r WHERE r.Kod_Nakladnoi = n.Kod) AND NOT EXISTS (SELECT 1 FROM ProdCust "
            "p WHERE p.Nakladnaj = n.Kod) ORDER BY Kod LIMIT 1");
        QVERIFY(row && !row->isEmpty());
        invoice = row->first().value(0).toLongLong();
        const QVariant user = dm.workSession().userKod();
        QVERIFY(work->write("UPDATE Naklad SET Operator = ?, KodPoruch = 0 WHERE Kod = ?",
                            {user, invoice}));
        QVERIFY(work->write("DELETE FROM Sklad_R WHERE KodPrihoda IN (SELECT Kod FROM Rashod "
                            "WHERE Kod_Nakladnoi = ?)",
                            {invoice}));
        // The whole invoice list: the login has left the operator's invoices of today.
        dm.filterState().nakladFilterOn = false;
        QVERIFY(dm.applyFilter("Naklad"));
        QVERIFY(dm.table("Naklad")->refresh());
        QVERIFY(dm.table("Naklad")->locate("Kod", double(invoice)));
        QVERIFY(dm.table("Rashod")->first());
        beforePrices = invoiceRows(*work, invoice);

        // The shop page's price box: typed, then Enter.
        auto *price = main->findChild<QLineEdit *>(QStringLiteral("DBEditCenaSkid"));
        QVERIFY(price);
        QVERIFY(price->isEnabled());
        for (const Typed &t : prices) {
            const int seen = op.texts.size();
            // Typed over what the box shows (the test keyboard has no typographic minus: the
            // text goes in as one edit, as a paste would).
            price->selectAll();
            price->insert(t.text);
            QTest::keyClick(price, Qt::Key_Return);
            priceTexts << op.texts.mid(seen).join(u'|');
        }
        afterPrices = invoiceRows(*work, invoice);
        // A good price after the bad ones is stored, and the header still sums its lines.
        const qint64 line = dm.table("Rashod")->fieldByName("Kod").asInteger();
        const int seenBefore = op.texts.size();
        price->selectAll();
        price->insert(QStringLiteral("10"));
        QTest::keyClick(price, Qt::Key_Return);
        goodPriceTexts = op.texts.mid(seenBefore);
        goodPrice = work->scalar("SELECT CenaSkid FROM Rashod WHERE Kod = ?", {line})->toDouble();
        lineSum = work->scalar("SELECT SUM(SumSkid) FROM Rashod WHERE Kod_Nakladnoi = ?", {invoice})
                      ->toString();
        headerSum = work->scalar("SELECT SumSkid FROM Naklad WHERE Kod = ?", {invoice})->toString();
        beforeSums = invoiceRows(*work, invoice);

        // The payment window of the client page: "Новая оплата".
        auto *page = main->findChild<sales::ClientLedgerPage *>();
        QVERIFY(page);
        QVERIFY(dm.table("Klient_")->locate("Kod", row->first().value(1)));
        QVERIFY(dm.table("Naklad_K")->refresh());
        QVERIFY(dm.table("Naklad_K")->locate("Kod", double(invoice)));
        const int seen = op.texts.size();
        press(page, "ButtonNewPlat");
        sumTexts = op.texts.mid(seen);
        afterSums = invoiceRows(*work, invoice);
        main->close(); // "Закрыть приложение?" is answered Yes
    };
    QTimer::singleShot(180000, qApp, [] { QApplication::exit(1); });

    const int code = app::runProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(code, 0);
    QVERIFY(invoice > 0);
    QCOMPARE(priceTexts.size(), prices.size());
    for (int i = 0; i < prices.size(); ++i)
        QVERIFY2(priceTexts[i].contains(prices[i].message),
                 qPrintable(prices[i].text + u':' + priceTexts[i]));
    QCOMPARE(afterPrices, beforePrices);
    QVERIFY2(goodPriceTexts.isEmpty(), qPrintable(goodPriceTexts.join(u'|')));
    QCOMPARE(goodPrice, 10.0);
    QVERIFY(!headerSum.isEmpty());
    QCOMPARE(headerSum.toDouble(), lineSum.toDouble());
    QCOMPARE(sumsTyped, sums.size() + 1);
    for (const Typed &t : sums)
        QVERIFY2(shown(sumTexts, t.message), qPrintable(t.text + u':' + sumTexts.join(u'|')));
    QCOMPARE(afterSums, beforeSums);
}

QTEST_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
