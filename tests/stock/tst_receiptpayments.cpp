// The receipt window's payments on a demo installation, as an operator uses them: "Новая оплата"
// of 50 with type, firm and a payer chosen in the client chooser, then "Список оплат" ›
// "Удалить", each step checked against the supplier payments, the document's paid sum and the
// shop page's balance of the supplier.
#include "app/program.h"
#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "sales/rules/clientbalance.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include "programoperator.h"

using namespace kestrel;
using test::Operator;
using test::Paid;
using test::paidOf;
using test::press;

namespace {

const QString kPassword = QStringLiteral("4711");

void shoot(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTREL_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/") + name);
}

} // namespace

class TestReceiptPayments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paymentsInTheReceiptWindow();
};

void TestReceiptPayments::initTestCase()
{
    const QString failed = test::installDemo(kPassword);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestReceiptPayments::paymentsInTheReceiptWindow()
{
    Operator op(QStringLiteral("stock_receiptpayments"));
    qint64 dok = 0;
    qint64 supplier = 0;
    qint64 payer = 0;
    qint64 storedPayer = -1;
    qint64 storedType = -1;
    qint64 storedFirm = -1;
    QList<Paid> steps;
    QStringList balances;
    std::function<void()> balanceStep;
    int receiptShown = 0;
    int paymentShown = 0;
    int historyShown = 0;
    bool listEnabledBefore = true;
    bool listEnabledAfter = false;

    op.onModal = [&](QWidget *w) {
        const QString name = w->objectName();
        shell::MainWindow *main = Operator::findMain();
        if (name == QLatin1String("FormBD")) {
            press(w, "Button1"); // "В Ы Б О Р"
        } else if (name == QLatin1String("FormPassword")) {
            QVERIFY(main && main->dataModule());
            QVERIFY(main->dataModule()->table("User")->locate("Name", "Администратор"));
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(kPassword);
            press(w, "ButtonOK");
        } else if (name == QLatin1String("TFPrihod")) {
            // The window is answered once; it is active again after each window it opens.
            if (receiptShown++)
                return;
            data::DataModule &dm = *main->dataModule();
            w->resize(1024, 768);
            QVERIFY(dm.table("Klient_")->locate("Kod", double(supplier)));
            QVERIFY(dm.table("Dok")->refresh());
            QVERIFY(dm.table("Dok")->locate("Kod", double(dok)));
            QVERIFY(dm.table("History")->refresh());
            auto *list = w->findChild<QPushButton *>(QStringLiteral("ButtonPayList"));
            QVERIFY(list);
            // The list follows the document's payments: none yet.
            listEnabledBefore = list->isEnabled();

            press(w, "ButtonNewPay");
            balanceStep();
            listEnabledAfter = list->isEnabled();
            auto stored = dm.table("Dok")->connection()->select(
                "SELECT KOD_PLAT, TipPlat, Firm FROM History WHERE KOD_SHETA = ? AND SUM = 50",
                {dok});
            if (stored && !stored->isEmpty()) {
                storedPayer = stored->first().value(0).toLongLong();
                storedType = stored->first().value(1).toLongLong();
                storedFirm = stored->first().value(2).toLongLong();
            }
            w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
            QCoreApplication::processEvents();
            shoot(w, QStringLiteral("stock_receiptpayments_receipt.png"));

            press(w, "ButtonPayList");
            balanceStep();
            press(w, "ButtonExit");
        } else if (name == QLatin1String("TFPlatPrihod") && paymentShown++ == 0) {
            w->findChild<QLineEdit *>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("50"));
            w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"))->setCurrentIndex(1);
            w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox2"))->setCurrentIndex(1);
            shoot(w, QStringLiteral("stock_receiptpayments_tfplatprihod.png"));
            press(w, "Button2"); // "Плательщик"
        } else if (name == QLatin1String("TFormKlient")) {
            // The supplier itself is chosen as the payee, so that its balance takes in the 50.
            engine::Table *k = main->dataModule()->table("Klient_S");
            QVERIFY(k->locate("Kod", double(supplier)));
            payer = k->fieldByName("Kod").asInteger();
            press(w, "Button1"); // "Выбор"
        } else if (name == QLatin1String("TFPlatPrihod")) {
            press(w, "BitBtn1"); // "&Выход"
        } else if (name == QLatin1String("TFHistory") && historyShown++ == 0) {
            engine::Table *h = main->dataModule()->table("History");
            QVERIFY(h->locate("SUM", 50.0));
            shoot(w, QStringLiteral("stock_receiptpayments_tfhistory.png"));
            press(w, "Button2"); // "Удалить", then "Удалить оплату?" is answered Yes
        } else if (name == QLatin1String("TFHistory")) {
            press(w, "BitBtn1");
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected window ") + name));
        }
    };

    op.whenLoggedIn = [&] {
        shell::MainWindow *main = Operator::findMain();
        data::DataModule &dm = *main->dataModule();
        auto work = dm.table("Dok")->connection();
        // A receipt of the demo without payments, from a supplier.
        auto row = work->select("SELECT Kod, Kod_Klienta FROM Dok d WHERE Kod_Klienta > 0 AND "
                                "NOT EXISTS (SELECT 1 FROM History WHERE KOD_SHETA = d.Kod) "
                                "ORDER BY Kod LIMIT 1");
        QVERIFY(row && !row->isEmpty());
        dok = row->first().value(0).toLongLong();
        supplier = row->first().value(1).toLongLong();
        // The shop page shows the balance of the current invoice's client: an invoice of the
        // supplier is made current there, so that the balance takes in the supplier payments.
        // The whole invoice list, as the numbering window's "Вкл./&Выкл. фильтра" shows it
        // unticked: the login has left the operator's invoices of today.
        dm.filterState().nakladFilterOn = false;
        QVERIFY(dm.applyFilter("Naklad"));
        auto invoice = work->scalar("SELECT MIN(Kod) FROM Naklad");
        QVERIFY(invoice && invoice->toLongLong() > 0);
        QVERIFY(work->write("UPDATE Naklad SET Kod_Klienta = ? WHERE Kod = ?",
                            {double(supplier), *invoice}));
        QVERIFY(dm.table("Naklad")->refresh());
        QVERIFY(dm.table("Naklad")->locate("Kod", *invoice));
        auto *box = main->findChild<QCheckBox *>(QStringLiteral("CheckBoxBalans"));
        auto *label = main->findChild<QLabel *>(QStringLiteral("LabelBalans"));
        QVERIFY(box && label);
        box->setChecked(true);
        balanceStep = [&, main, work, label] {
            steps << paidOf(*work, QStringLiteral("Dok"), QStringLiteral("History"), dok);
            main->timerTick(QDateTime::currentDateTime());
            auto b = sales::ClientBalance(*work).balance(supplier, QDate::currentDate());
            balances << label->text() + u'=' + (b ? sales::ClientBalance::text(*b) : b.error());
        };
        balanceStep();
        press(main, "ButtonPrihodWindow");
        main->close(); // "Закрыть приложение?" is answered Yes
    };
    QTimer::singleShot(180000, qApp, [] { QApplication::exit(1); });

    const int code = app::runProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(code, 0);
    QVERIFY(receiptShown >= 1);
    QCOMPARE(steps.size(), 3);
    // Before: no payment.
    QCOMPARE(steps[0].rows, 0);
    QCOMPARE(steps[0].payment, 0.0);
    QVERIFY(!listEnabledBefore);
    // "Новая оплата" of 50 by the chosen payer, with its type and firm.
    QCOMPARE(steps[1].rows, 1);
    QCOMPARE(steps[1].payment, 50.0);
    QCOMPARE(steps[1].payment, steps[1].sum);
    QCOMPARE(storedPayer, payer);
    QVERIFY(storedType > 0);
    QVERIFY(storedFirm > 0);
    QVERIFY(listEnabledAfter);
    // "Удалить" of that payment: nothing left, the paid sum back to 0.
    QCOMPARE(steps[2].rows, 0);
    QCOMPARE(steps[2].payment, 0.0);
    QVERIFY(op.texts.contains(QStringLiteral("Удалить оплату?")));
    // The shop page's balance follows each step: 50 paid to the supplier lowers it by 50.
    QCOMPARE(balances.size(), 3);
    for (const QString &b : std::as_const(balances)) {
        const QStringList halves = b.split(u'=');
        QCOMPARE(halves.value(0), halves.value(1));
    }
    QVERIFY(balances[0] != balances[1]);
    QCOMPARE(balances[2], balances[0]);
}

QTEST_MAIN(TestReceiptPayments)
#include "tst_receiptpayments.moc"
