// The client page on a demo installation, as an operator uses it: "Оплачено" on an unpaid cash
// invoice, "Новая оплата" of 50 with a payer chosen in the client chooser, and "Удалить" in the
// payment list, each checked against the payments, the paid sum and the shop page's balance.
#include "app/program.h"
#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "sales/clientledgerpage.h"
#include "sales/rules/clientbalance.h"
#include "shell/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

#include "programoperator.h"

using namespace kestrel;
using test::Operator;
using test::Paid;
using test::paidOf;
using test::press;

namespace {

const QString kPassword = QStringLiteral("4711");

/// Brings every page that holds `w` to the front.
void bringForward(QWidget *w)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so on the way up the stack is met
    // first and `page` becomes its direct child. The tab widget comes next and needs that child,
    // since setCurrentWidget does not accept a deeper descendant. A stacked widget that stands
    // alone only updates `page` and is not switched itself.
    QWidget *page = w;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(p))
            tabs->setCurrentWidget(page);
        if (qobject_cast<QStackedWidget *>(p) == nullptr)
            continue;
        // The page is the stacked widget's own child.
        for (QWidget *c = w; c; c = c->parentWidget())
            if (c->parentWidget() == p)
                page = c;
    }
}

} // namespace

class TestClientPayments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paymentsOnTheClientPage();
};

void TestClientPayments::initTestCase()
{
    // installDemo answers with an error text, empty on success. A failure here makes QtTest skip
    // the test below, which cannot run without the demo data and this password.
    const QString failed = test::installDemo(kPassword);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestClientPayments::paymentsOnTheClientPage()
{
    Operator op(QStringLiteral("app_clientpayments"));
    // TFPlat and TAllPlat each come to the handler more than once with a different action each
    // time, and these counters tell the first visit from the later ones.
    int platShown = 0;
    int historyShown = 0;
    qint64 payer = 0;
    // The handlers capture locals by reference, which holds because runProgram below returns
    // before they go out of scope. A QVERIFY inside a lambda leaves only the lambda, so the
    // results are gathered in variables and judged after the program has ended.
    op.onModal = [&](QWidget *w) {
        const QString name = w->objectName();
        if (name == QLatin1String("FormBD")) {
            press(w, "Button1"); // "В Ы Б О Р"
        } else if (name == QLatin1String("FormPassword")) {
            shell::MainWindow *main = Operator::findMain();
            QVERIFY(main && main->dataModule());
            QVERIFY(main->dataModule()->table("User")->locate("Name", "Администратор"));
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(kPassword);
            // The post-increment stands after the name test, so it counts TFPlat windows alone.
            // The first visit sees 0 and fills the form; the next sees 1 and falls through to the
            // branch that leaves it.
            press(w, "ButtonOK");
        } else if (name == QLatin1String("TFPlat") && platShown++ == 0) {
            w->findChild<QLineEdit *>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("50"));
            w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"))->setCurrentIndex(1);
            w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox2"))->setCurrentIndex(1);
            w->grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/app_clientpayments_tfplat.png"));
            press(w, "Button2"); // "Плательщик"
        } else if (name == QLatin1String("TFormKlient")) {
            engine::Table *k = Operator::findMain()->dataModule()->table("Klient_S");
            QVERIFY(k->last());
            // The code is read while the chooser still stands on the last client, before the press
            // closes it. It is compared at the end with the payer stored in HistoryP.
            payer = k->fieldByName("Kod").asInteger();
            press(w, "Button1"); // "Выбор"
        } else if (name == QLatin1String("TFPlat")) {
            press(w, "BitBtn1"); // "&Выход"
        } else if (name == QLatin1String("TAllPlat") && historyShown++ == 0) {
            engine::Table *hp = Operator::findMain()->dataModule()->table("HistoryP");
            // Two payments of the invoice exist by now. The cursor must stand on the one of 50, or
            // the deletion could take the full payment instead.
            QVERIFY(hp->locate("SUM", 50.0));
            press(w, "Button2"); // "Удалить", then "Удалить оплату?" is answered Yes
        } else if (name == QLatin1String("TAllPlat")) {
            press(w, "BitBtn1");
        } else {
            // A window that is not foreseen fails the test by name, so a new prompt in this path
            // needs its own branch above.
            QFAIL(qPrintable(QStringLiteral("unexpected window ") + name));
        }
    };

    qint64 invoice = 0;
    QList<Paid> steps;
    QStringList balances;
    // This start value differs from the 0 of `payer`, so the two cannot match when neither was
    // ever set.
    qint64 storedPayer = -1;
    op.whenLoggedIn = [&] {
        shell::MainWindow *main = Operator::findMain();
        data::DataModule &dm = *main->dataModule();
        auto work = dm.table("Naklad")->connection();
        // An unpaid cash invoice of the demo with a client.
        auto row = work->select("SELECT Kod, Kod_Klienta FROM Naklad n WHERE Kod_Klienta > 0 AND "
                                "NOT EXISTS (SELECT 1 FROM HistoryP WHERE KOD_SHETA = n.Kod) "
                                "ORDER BY Kod LIMIT 1");
        QVERIFY(row && !row->isEmpty());
        invoice = row->first().value(0).toLongLong();
        // The invoice has no rows in HistoryP, so its paid sum is put to 0 to agree with them. The
        // write goes past the table objects, which is why Naklad_K and Naklad are refreshed before
        // the invoice is looked up in them.
        QVERIFY(work->write("UPDATE Naklad SET Met = 1, Payment = 0 WHERE Kod = ?", {invoice}));
        auto *page = main->findChild<sales::ClientLedgerPage *>();
        QVERIFY(page);
        QVERIFY(dm.table("Klient_")->locate("Kod", row->first().value(1)));
        QVERIFY(dm.table("Naklad_K")->refresh());
        QVERIFY(dm.table("Naklad_K")->locate("Kod", double(invoice)));
        // The whole invoice list, as the numbering window's "Вкл./&Выкл. фильтра" shows it
        // unticked: the login has left the operator's invoices of today.
        dm.filterState().nakladFilterOn = false;
        // The flag alone changes nothing in the open table. The filter is applied from it and the
        // rows are read again, and only then can an older invoice be located.
        QVERIFY(dm.applyFilter("Naklad"));
        QVERIFY(dm.table("Naklad")->refresh());
        QVERIFY(dm.table("Naklad")->locate("Kod", double(invoice)));
        auto *box = main->findChild<QCheckBox *>(QStringLiteral("CheckBoxBalans"));
        auto *label = main->findChild<QLabel *>(QStringLiteral("LabelBalans"));
        box->setChecked(true);
        // Works the balance out afresh from the database for the same client, apart from the
        // label. A failed calculation yields its error text, which then shows up in the comparison
        // at the end.
        const auto balanceText = [&] {
            auto b = sales::ClientBalance(*work).balance(row->first().value(1).toLongLong(),
                                                         QDate::currentDate());
            return b ? sales::ClientBalance::text(*b) : b.error();
        };
        // Each entry is "label=calculated". This first one is the state before any payment, so
        // that a later mismatch can be told from one that was there from the start.
        balances << label->text() + u'=' + balanceText();

        press(page, "ButtonOplacheno");
        steps << paidOf(*work, QStringLiteral("Naklad"), QStringLiteral("HistoryP"), invoice);
        // The tick is run by hand before the label is read, so the reading does not depend on when
        // a timer would fire.
        main->timerTick(QDateTime::currentDateTime());
        balances << label->text() + u'=' + balanceText();

        press(page, "ButtonNewPlat");
        // The reading is right only because the press returns after the payment window and the
        // client chooser have been dealt with by onModal.
        steps << paidOf(*work, QStringLiteral("Naklad"), QStringLiteral("HistoryP"), invoice);
        auto p = work->scalar("SELECT KOD_PLAT FROM HistoryP WHERE KOD_SHETA = ? AND SUM = 50",
                              {invoice});
        // -1 stands for a failed query or no value, and no client code equals it.
        storedPayer = p && p->isValid() ? p->toLongLong() : -1;
        main->timerTick(QDateTime::currentDateTime());
        balances << label->text() + u'=' + balanceText();
        bringForward(page);
        QCoreApplication::processEvents();
        main->grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/app_clientpayments_main.png"));

        QVERIFY(dm.table("HistoryP")->refresh());
        press(page, "ButtonAllPlat");
        steps << paidOf(*work, QStringLiteral("Naklad"), QStringLiteral("HistoryP"), invoice);
        main->timerTick(QDateTime::currentDateTime());
        balances << label->text() + u'=' + balanceText();
        main->close(); // "Закрыть приложение?" is answered Yes
    };
    // A watchdog of three minutes: if a window is left waiting, the program ends with code 1 and
    // the check for 0 below fails instead of the test hanging.
    QTimer::singleShot(180000, qApp, [] { QApplication::exit(1); });

    const int code = app::runProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(code, 0);
    // A check that fails inside whenLoggedIn cuts the steps short, so the count is tested before
    // the list is indexed.
    QCOMPARE(steps.size(), 3);
    // "Оплачено": one payment of the whole sum, the paid sum equal to the payments.
    QCOMPARE(steps[0].rows, 1);
    // Without this, 0 paid against a sum of 0 would pass. With an invoice of 1200, the three steps
    // should read 1200, 1250 and 1200.
    QVERIFY(steps[0].payment > 0);
    QCOMPARE(steps[0].payment, steps[0].sum);
    // "Новая оплата" of 50 by the chosen payer.
    QCOMPARE(steps[1].rows, 2);
    QCOMPARE(steps[1].payment, steps[0].payment + 50);
    QCOMPARE(steps[1].payment, steps[1].sum);
    QCOMPARE(storedPayer, payer);
    // "Удалить" of that payment.
    QCOMPARE(steps[2].rows, 1);
    QCOMPARE(steps[2].payment, steps[0].payment);
    QVERIFY2(std::any_of(op.texts.cbegin(), op.texts.cend(),
                         [](const QString &t) {
                             return t.startsWith(QStringLiteral("Удалена оплата в накладной №"));
                         }),
             qPrintable(op.texts.join(u'|')));
    QVERIFY(op.texts.contains(QStringLiteral("Удалить оплату?")));
    // The shop page's balance text follows each step.
    QCOMPARE(balances.size(), 4);
    // One entry from before the payments and one after each of the three steps. The halves are
    // compared as text, so the format must agree as well as the amount.
    for (const QString &b : std::as_const(balances)) {
        const QStringList halves = b.split(u'=');
        QCOMPARE(halves.value(0), halves.value(1));
    }
}

QTEST_MAIN(TestClientPayments)
#include "tst_clientpayments.moc"
