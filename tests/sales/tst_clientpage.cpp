// The client page and the payment windows, clicked by name offscreen, with pictures of them.
#include "data/dmfixture.h"

#include "engine/connection.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "sales/clientchooser.h"
#include "sales/clientledgerpage.h"
#include "sales/paymenthistorywindow.h"
#include "sales/paymentwindow.h"
#include "sales/rules/clientbalance.h"
#include "sales/rules/invoicedeleterules.h"
#include "ui/dbgrid.h"
#include "ui/messages.h"
#include "ui/unpaidcelldelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace kestrel;
using sales::PaymentBook;

namespace {

/// A client with two invoices on the client page, the payment types and a firm.
struct Page : test::DmFixture
{
    std::shared_ptr<engine::Connection> work = store(data::Db::Vespera);
    std::shared_ptr<engine::Connection> ref = store(data::Db::Vado);
    qint64 client = 0;
    qint64 payer = 0;
    qint64 cash = 0; ///< 1234.50 in cash, unpaid
    qint64 bank = 0; ///< 300 by bank
    // The text of each message shown while the fixture lives, without its kind and title. An empty
    // list shows that an action neither asked nor refused anything.
    QStringList told;
    ui::MessageHandler previous;

    // The rows are written straight to the databases, so the views are refreshed afterwards. The
    // client is located before the invoices are refreshed, because they follow the current client.
    // Each test therefore starts on the cash invoice of "Ромашка".
    Page()
    {
        sales::installInvoiceDeleteRules(dm());
        // The handler answers true to every message, so a question counts as confirmed and no test
        // waits for a dialog. It captures this fixture, which is why the destructor has to put the
        // previous handler back.
        previous =
            ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &t) {
                told << t;
                return true;
            });
        (void)ref->exec("INSERT INTO Met (Kod, Name) VALUES (1, 'наличные'), (2, 'банк')");
        (void)ref->exec("INSERT INTO REKVIZ (KOD, NAME) VALUES (1, 'Торговый дом')");
        // Must be set before the first call of invoice(), which falls back to this member when it
        // is given no client.
        client = add("Klient_", {{"NAME", "Ромашка"}});
        payer = add("Klient_", {{"NAME", "Василек"}});
        cash = invoice(1234.50, 1, QDate(2026, 3, 14));
        bank = invoice(300, 2, QDate(2026, 3, 16));
        (void)view("Klient_").refresh();
        (void)view("Klient_").locate("Kod", double(client));
        (void)view("Naklad_K").refresh();
        (void)view("Naklad_K").locate("Kod", double(cash));
    }
    ~Page() { ui::setMessageHandler(previous); }

    // Stores an unpaid invoice and returns its key, or 0 when the insert fails. A `who` of 0 means
    // the fixture's own client. The row goes past the views, so a test that adds one has to
    // refresh "Naklad_K" to see it.
    qint64 invoice(double sum, int method, const QDate &date, qint64 who = 0)
    {
        auto kod = work->insert(
            "INSERT INTO Naklad (Kod_Klienta, Data, N_nakladnoi, SumSkid, Met, "
            "Payment) VALUES (?, ?, ?, ?, ?, 0)",
            {double(who ? who : client), date.toString(Qt::ISODate), 10.0, sum, double(method)});
        return kod ? *kod : 0;
    }
    // A failed read gives -1, which no test expects, so it surfaces as a mismatch and not as a
    // plausible zero.
    double number(const QString &sql, const QVariantList &p = {})
    {
        auto v = work->scalar(sql, p);
        return v ? v->toDouble() : -1;
    }
    double paid(qint64 kod) { return number("SELECT Payment FROM Naklad WHERE Kod = ?", {kod}); }
    // TOTAL yields 0.0 when the invoice has no payments, where SUM would yield NULL. Tests compare
    // this with paid(): the sum stored in the invoice has to match its payment rows.
    double paymentsSum(qint64 kod)
    {
        return number("SELECT TOTAL(SUM) FROM HistoryP WHERE KOD_SHETA = ?", {kod});
    }
    int payments() { return int(number("SELECT COUNT(*) FROM HistoryP")); }
    // A failed read returns the error text in place of the balance, so the failed comparison
    // prints the cause.
    QString balance()
    {
        auto b = sales::ClientBalance(*work).balance(client, QDate::currentDate());
        return b ? sales::ClientBalance::text(*b) : b.error();
    }
};

// Pending events are processed after show(), so layout and painting are done before the picture is
// taken. A failing QVERIFY here marks the test as failed but returns only from this helper; the
// calling test goes on.
void save(QWidget &w, const QString &name)
{
    w.show();
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTREL_SCREENSHOT_DIR));
    QVERIFY(w.grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/") + name));
}

// Finds a descendant by object name and class together; if either differs the result is null. The
// tests use the pointer at once, so the names given here have to follow the object names in the
// windows.
template<typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}

} // namespace

// Each test that touches data owns a fresh Page, then drives the real widgets and checks both what
// they show and what the database holds.
class TestClientPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paidMarksOnlyTheCashInvoice();
    void unpaidCellIsRed_data();
    void unpaidCellIsRed();
    void newPaymentThroughTheChooser();
    void aNewPaymentClosedAtZeroLeavesNoRow();
    void receiptPaymentWindows();
    void postedPaymentShowsItsCodeAndPaidSum();
    void deleteFromTheHistory();
    void payAllAndTheDateFilter();
    void directionSwitch();
    void reservesOfTheClient();
};

void TestClientPage::paidMarksOnlyTheCashInvoice()
{
    Page p;
    QVERIFY(p.isValid());
    sales::ClientLedgerPage page;
    page.resize(1100, 520);
    page.attach(p.dm());
    QCOMPARE(page.invoiceGrid()->dataSource()->table()->recordCount(), 2);
    // "№П" is the invoice's receipt-order number, not the order it was made from.
    QVERIFY(p.work->exec("UPDATE Naklad SET N_nakladnoi = 41, N_Zakaz = 77 WHERE Kod = ?",
                         {double(p.cash)}));
    // The UPDATE went past the view, so it is read again and the cash invoice is located anew
    // before the label is checked.
    QVERIFY(p.view("Naklad_K").refresh());
    QVERIFY(p.view("Naklad_K").locate("Kod", double(p.cash)));
    QCOMPARE(child<QLabel>(page, "DBTextNakladNP")->text(), QStringLiteral("41"));
    save(page, QStringLiteral("sales_client_page.png"));
    // Both invoices are unpaid: 1234.50 + 300 = 1534.50, shown as a debt with a minus sign. The
    // trailing zero is dropped and the decimal sign comes from the locale.
    QCOMPARE(p.balance(), QStringLiteral("[ -1534") + QLocale().decimalPoint() + "5 ]");
    // The press records a payment for the full 1234.50, which leaves -1534.50 + 1234.50 = -300,
    // the bank invoice alone.
    child<QPushButton>(page, "ButtonOplacheno")->click();
    QCOMPARE(p.payments(), 1);
    QCOMPARE(p.paid(p.cash), 1234.50);
    // The paid sum in the invoice and the sum of its history rows are stored separately and have
    // to agree.
    QCOMPARE(p.paid(p.cash), p.paymentsSum(p.cash));
    QCOMPARE(p.balance(), QStringLiteral("[ -300 ]"));
    // A second press and the bank invoice change nothing.
    child<QPushButton>(page, "ButtonOplacheno")->click();
    // This invoice has method 2. The button acts on method 1 only, so it must stay unpaid even
    // though it is the current row.
    QVERIFY(p.view("Naklad_K").locate("Kod", double(p.bank)));
    child<QPushButton>(page, "ButtonOplacheno")->click();
    QCOMPARE(p.payments(), 1);
    QCOMPARE(p.paid(p.bank), 0.0);
    // The presses without effect are also silent: no question and no refusal is shown.
    QVERIFY2(p.told.isEmpty(), qPrintable(p.told.join('\n')));
}

void TestClientPage::unpaidCellIsRed_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("paid");
    QTest::addColumn<bool>("red");
    QTest::newRow("unpaid") << 100.0 << 0.0 << true;
    // In binary floating point 100 - 99.99 comes out a little above 0.01, yet a shortfall of one
    // kopeck must still count as paid. A bare comparison with 0.01 would turn this row red.
    QTest::newRow("a kopeck short") << 100.0 << 99.99 << false;
    // The shortfall is 0.015, so the limit lies between one kopeck and one and a half.
    QTest::newRow("over a kopeck short") << 100.0 << 99.985 << true;
    QTest::newRow("paid in full") << 100.0 << 100.0 << false;
    // The difference is -50 here, so its sign matters: comparing its absolute value would mark an
    // overpaid invoice as unpaid.
    QTest::newRow("overpaid") << 100.0 << 150.0 << false;
}

// The rule is a static function of two sums, so it is checked without a window, a grid or a
// database.
void TestClientPage::unpaidCellIsRed()
{
    QFETCH(double, sum);
    QFETCH(double, paid);
    QFETCH(bool, red);
    QCOMPARE(ui::UnpaidCellDelegate::isUnpaid(sum, paid), red);
}

// Follows a payment from an unsaved draft to its row: the fields are typed, the payer is replaced
// through the chooser, and only then is the window accepted. A second window then checks the
// refusal of a bad sum.
void TestClientPage::newPaymentThroughTheChooser()
{
    Page p;
    QVERIFY(p.isValid());
    sales::PaymentWindow w(p.dm(), PaymentBook::invoices(),
                           sales::PaymentWindow::newDraft(p.cash, p.client));
    QCOMPARE(w.objectName(), QStringLiteral("TFPlat"));
    child<QLineEdit>(w, "DBEdit1")->setText("50");
    child<QLineEdit>(w, "DBEdit2")->setText("касса");
    // Index 1, not 0, picks the entry with code 1 in both boxes, as the stored TipPlat and Firm
    // confirm further down.
    child<QComboBox>(w, "DBLookupComboBox1")->setCurrentIndex(1);
    child<QComboBox>(w, "DBLookupComboBox2")->setCurrentIndex(1);
    {
        // The chooser lives only in this block. It is used without a modal loop, so the test
        // itself has to hand the chosen key to the payment window.
        sales::ClientChooser chooser(p.dm());
        save(chooser, QStringLiteral("sales_client_chooser.png"));
        QVERIFY(child<QLineEdit>(chooser, "Edit5")->text().isEmpty());
        // The beginning of the name is enough: "Вас" matches "Василек" and not "Ромашка", so the
        // current row moves to the other client.
        child<QLineEdit>(chooser, "Edit5")->setText(QStringLiteral("Вас"));
        child<QPushButton>(chooser, "Button1")->click();
        QVERIFY(chooser.chosen());
        QCOMPARE(chooser.currentKod(), p.payer);
        w.setPayer(chooser.currentKod());
    }
    save(w, QStringLiteral("sales_payment_window.png"));
    QCOMPARE(p.payments(), 0); // nothing is stored while the window is open
    child<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(p.payments(), 1);
    // Accepting the window stores the payment and raises the invoice's paid sum with it, from 0 to
    // 50.
    QCOMPARE(p.paid(p.cash), 50.0);
    auto row = p.work->select("SELECT KOD_PLAT, SUM, PS, TipPlat, Firm, Operator FROM HistoryP");
    QVERIFY(row && row->size() == 1);
    // The payer is the client picked in the chooser, although the draft was made for the invoice's
    // own client.
    QCOMPARE(row->first().value(0).toDouble(), double(p.payer));
    QCOMPARE(row->first().value(1).toDouble(), 50.0);
    QCOMPARE(row->first().value(2).toString(), QStringLiteral("касса"));
    QCOMPARE(row->first().value(3).toDouble(), 1.0);
    QCOMPARE(row->first().value(4).toDouble(), 1.0);
    // The window adds the operator itself, from the current work session; nothing in the test
    // types it in.
    QCOMPARE(row->first().value(5).toLongLong(), p.dm().workSession().userKod().toLongLong());
    // A sum that is not a number is refused and the window stays.
    sales::PaymentWindow bad(p.dm(), PaymentBook::invoices(),
                             sales::PaymentWindow::newDraft(p.cash, p.client));
    child<QLineEdit>(bad, "DBEdit1")->setText("пять");
    child<QPushButton>(bad, "BitBtn1")->click();
    // There is one message in total, so the first window was accepted without any. The payment
    // count also stays at 1, the one stored before.
    QCOMPARE(p.told.size(), 1);
    QCOMPARE(p.payments(), 1);
}

// No sum is typed, so the draft stays at zero. The closing button then stores nothing, and a key
// of 0 in posted() tells the caller that no payment was made.
void TestClientPage::aNewPaymentClosedAtZeroLeavesNoRow()
{
    Page p;
    QVERIFY(p.isValid());
    sales::PaymentWindow w(p.dm(), PaymentBook::invoices(),
                           sales::PaymentWindow::newDraft(p.cash, p.client));
    child<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(p.payments(), 0);
    QCOMPARE(w.posted().kod, 0);
}

// The same window class serves receipts once it is given another book: it reads and updates Dok
// and writes its payments to History, where the invoice book uses Naklad and HistoryP.
void TestClientPage::receiptPaymentWindows()
{
    Page p;
    QVERIFY(p.isValid());
    auto dok = p.work->insert("INSERT INTO Dok (Kod_Klienta, Data, N_nakladnoi, SUM_Sertifikat, "
                              "Payment) VALUES (?, '2026-03-14', 36980, 500, 0)",
                              {double(p.client)});
    QVERIFY(dok);
    sales::PaymentWindow w(p.dm(), PaymentBook::receipts(),
                           sales::PaymentWindow::newDraft(*dok, p.client));
    QCOMPARE(w.objectName(), QStringLiteral("TFPlatPrihod"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Плательщик по приходу"));
    // The receipt's sum comes from SUM_Sertifikat and is written with the locale's separators and
    // two decimals, unlike the number checked next.
    QCOMPARE(child<QLabel>(w, "DBText9")->text(), QLocale().toString(500.0, 'f', 2));
    QCOMPARE(child<QLabel>(w, "DBText7")->text(), QStringLiteral("36980")); // no group separator
    child<QLineEdit>(w, "DBEdit1")->setText("120");
    child<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(p.number("SELECT Payment FROM Dok WHERE Kod = ?", {*dok}), 120.0);
    QCOMPARE(p.number("SELECT COUNT(*) FROM History WHERE KOD_SHETA = ?", {*dok}), 1.0);
    // The receipt's payment must not land in the invoices' history.
    QCOMPARE(p.payments(), 0);
    // "$" puts the paid sum back to the sum of the payments.
    (void)p.work->exec("UPDATE Dok SET Payment = 999 WHERE Kod = ?", {*dok});
    // The window was closed by the press above, but the object still exists and its buttons still
    // work. The stored 999 is replaced by the total of the payments, 120, and the label follows.
    child<QPushButton>(w, "Button3")->click();
    QCOMPARE(p.number("SELECT Payment FROM Dok WHERE Kod = ?", {*dok}), 120.0);
    QCOMPARE(child<QLabel>(w, "DBText8")->text(), QLocale().toString(120.0, 'f', 2));
    // Built only to check how the book changes the title; it is never shown.
    sales::PaymentHistoryWindow h(p.dm(), PaymentBook::receipts());
    QCOMPARE(h.objectName(), QStringLiteral("TFHistory"));
    QCOMPARE(h.windowTitle(), QStringLiteral("История платежа прихода"));
}

void TestClientPage::postedPaymentShowsItsCodeAndPaidSum()
{
    Page p;
    QVERIFY(p.isValid());
    sales::PaymentWindow w(p.dm(), PaymentBook::invoices(),
                           sales::PaymentWindow::newDraft(p.cash, p.client));
    // A draft has no code yet, so the label is blank rather than "0".
    QVERIFY(child<QLabel>(w, "DBText5")->text().isEmpty());
    const double before = p.paid(p.cash);
    child<QLineEdit>(w, "DBEdit1")->setText("40");
    // "$" posts the typed payment and shows its code and the new paid sum in the window.
    child<QPushButton>(w, "Button3")->click();
    QCOMPARE(p.payments(), 1);
    QVERIFY(w.posted().kod > 0);
    // The label has to show the key the database gave the new row, the same one posted() reports.
    QCOMPARE(child<QLabel>(w, "DBText5")->text(), QString::number(w.posted().kod));
    QCOMPARE(child<QLabel>(w, "DBText8")->text(), QLocale().toString(before + 40, 'f', 2));
    // Changing the sum and closing updates the same payment, not a second one.
    child<QLineEdit>(w, "DBEdit1")->setText("45");
    child<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(p.payments(), 1);
    // The payment changes from 40 to 45, so the paid sum is 45 above the start. A second row, or
    // adding without taking the old sum off, would give 85.
    QCOMPARE(p.paid(p.cash), before + 45);
    QCOMPARE(child<QLabel>(w, "DBText8")->text(), QLocale().toString(before + 45, 'f', 2));
}

void TestClientPage::deleteFromTheHistory()
{
    Page p;
    QVERIFY(p.isValid());
    // The two payments below differ in their operator: mine + 1 stands for someone else, mine for
    // the current user. They are inserted directly, so the invoice's paid sum is set by hand to
    // 100 + 30 = 130 and both views are refreshed.
    const qint64 mine = p.dm().workSession().userKod().toLongLong();
    (void)p.work->exec("INSERT INTO HistoryP (KOD_SHETA, KOD_PLAT, DATA, SUM, Operator) VALUES "
                       "(?, ?, '2026-03-14', 100, ?), (?, ?, '2026-03-14', 30, ?)",
                       {p.cash, double(p.client), mine + 1, p.cash, double(p.client), mine});
    (void)p.work->exec("UPDATE Naklad SET Payment = 130 WHERE Kod = ?", {p.cash});
    (void)p.view("Naklad_K").refresh();
    (void)p.view("HistoryP").refresh();
    sales::PaymentHistoryWindow w(p.dm(), PaymentBook::invoices());
    QCOMPARE(w.objectName(), QStringLiteral("TAllPlat"));
    // The button stays enabled even though one payment belongs to another operator; the refusal
    // comes when it is pressed.
    QVERIFY(child<QPushButton>(w, "Button2")->isEnabled());
    save(w, QStringLiteral("sales_payment_history.png"));
    // Another operator's payment is refused and nothing changes.
    QVERIFY(p.view("HistoryP").locate("SUM", 100.0));
    child<QPushButton>(w, "Button2")->click();
    // The whole list is compared, so the refusal is the only message and no question comes before
    // it.
    QCOMPARE(p.told, QStringList{QStringLiteral(
                         "У Вас нет прав удаления оплаты, введенной другим оператором!")});
    QCOMPARE(p.payments(), 2);
    QCOMPARE(p.paid(p.cash), 130.0);
    // Own payment: the question, then the delete with the paid sum recomputed.
    p.told.clear();
    QVERIFY(p.view("HistoryP").locate("SUM", 30.0));
    child<QPushButton>(w, "Button2")->click();
    // The handler answers yes, so the delete goes on after this question.
    QCOMPARE(p.told.value(0), QStringLiteral("Удалить оплату?"));
    QCOMPARE(p.payments(), 1);
    // 130 - 30 = 100: what remains is the other operator's payment.
    QCOMPARE(p.paid(p.cash), 100.0);
    QCOMPARE(p.paid(p.cash), p.paymentsSum(p.cash));
    // The delete also leaves one entry in the fixture's message list, naming the invoice and the
    // client. Only its beginning is compared.
    QCOMPARE(p.messages.messages.size(), 1);
    QVERIFY(p.messages.messages.first().startsWith(
        QStringLiteral("Удалена оплата в накладной №%1!\nКлиент: Ромашка").arg(p.cash)));
}

void TestClientPage::payAllAndTheDateFilter()
{
    Page p;
    QVERIFY(p.isValid());
    // With these two the client has four invoices. Three fall between the 14th and the 16th, and
    // two of those three are cash.
    const qint64 second = p.invoice(200, 1, QDate(2026, 3, 15));
    const qint64 outside = p.invoice(400, 1, QDate(2026, 3, 17));
    (void)p.view("Naklad_K").refresh();
    sales::ClientLedgerPage page;
    page.attach(p.dm());
    child<QDateEdit>(page, "DateTimePickerClient1")->setDate(QDate(2026, 3, 14));
    child<QDateEdit>(page, "DateTimePickerClient2")->setDate(QDate(2026, 3, 16));
    // The tooltip counts the days from the first date to the second, 16 - 14 = 2, although the
    // inclusive period covers three dates.
    QCOMPARE(child<QDateEdit>(page, "DateTimePickerClient2")->toolTip(), QStringLiteral("2"));
    child<QPushButton>(page, "ButtonOplachenoAll")->click();
    // The button switches the date filter on by itself, so the rows it pays are the rows the user
    // then sees.
    QVERIFY(page.dateFilterBox()->isChecked());
    // The bounds are inclusive: the invoices of the 14th, 15th and 16th are listed.
    QCOMPARE(p.view("Naklad_K").recordCount(), 3);
    QCOMPARE(p.paid(p.cash), 1234.50);
    QCOMPARE(p.paid(second), 200.0);
    // Inside the period but paid by bank, so it is listed and left unpaid. The next check is the
    // reverse case: a cash invoice one day after the period.
    QCOMPARE(p.paid(p.bank), 0.0);
    QCOMPARE(p.paid(outside), 0.0);
    QCOMPARE(p.payments(), 2);
    // Clicking the box again clears the filter, and the invoice of the 17th returns to the list.
    page.dateFilterBox()->click();
    QCOMPARE(p.view("Naklad_K").recordCount(), 4);
}

// Checks which of the two views leads. At first the client decides the invoices listed; after the
// switch the current invoice decides the client, and a second press restores the first state.
void TestClientPage::directionSwitch()
{
    Page p;
    QVERIFY(p.isValid());
    const qint64 other = p.add("Klient_", {{"NAME", "Ромб"}});
    const qint64 hers = p.invoice(10, 1, QDate(2026, 3, 20), other);
    QVERIFY(p.view("Klient_").locate("Kod", double(p.client)));
    sales::ClientLedgerPage page;
    page.attach(p.dm());
    QCOMPARE(p.view("Naklad_K").recordCount(), 2);
    page.directionButton()->click();
    QCOMPARE(page.directionButton()->text(), QStringLiteral("<<от накладной"));
    // The invoices lead: every invoice is listed and the client follows the current one.
    QCOMPARE(p.view("Naklad_K").recordCount(), 3);
    QVERIFY(p.view("Naklad_K").locate("Kod", double(hers)));
    // The client view was not moved by the test: locating the other client's invoice moved it.
    QCOMPARE(p.view("Klient_").fieldByName("NAME").asString(), QStringLiteral("Ромб"));
    page.directionButton()->click();
    QCOMPARE(page.directionButton()->text(), QStringLiteral("от клиента>>"));
    // The client has to be located again, because the invoice-led mode left the view on "Ромб".
    QVERIFY(p.view("Klient_").locate("Kod", double(p.client)));
    QCOMPARE(p.view("Naklad_K").recordCount(), 2);
}

void TestClientPage::reservesOfTheClient()
{
    Page p;
    QVERIFY(p.isValid());
    QVERIFY(p.work->exec("INSERT INTO Zakaz (Kod_Klienta, N_SHET, Data, DateReal) VALUES "
                         "(?, 7, '2026-03-10', '2026-03-20')",
                         {double(p.client)}));
    // Both cards have stock, but only "Болт" carries N_Zakaz 7, the client's account number. The
    // account 8 of "Гайка" matches no order of this client, so it must be absent from the report.
    QVERIFY(p.work->exec("INSERT INTO Karta (Kod_Tovar, NAME, Ci, Cena, Cena_Prodag, "
                         "Ostatok_Kol_SkladN1, Ostatok_Kol_SkladN2, N_Zakaz) VALUES "
                         "(31, 'Болт', 'шт', 5, 9, 2, 1, 7), (32, 'Гайка', 'шт', 1, 2, 4, 0, 8)"));
    sales::ClientLedgerPage page;
    page.attach(p.dm());
    QVERIFY(page.reservesButton()->isEnabled());
    QStringList texts;
    // The hook receives the finished document, so its texts can be read. It holds a reference to
    // the local list, so it is taken out again right after the click.
    auto previous = reports::ReportViewer::setHook(
        [&](const reports::Document &d, QWidget *) { texts = d.texts(); });
    page.reservesButton()->click();
    reports::ReportViewer::setHook(previous);
    const QString all = texts.join(u'|');
    QVERIFY2(all.contains(QStringLiteral("РЕЗЕРВ ТОВАРА ПО КЛИЕНТУ")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Ромашка")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("31 сч.7")), qPrintable(all));
    // This is the order's DateReal, written day first, and not its Data of the 10th.
    QVERIFY2(all.contains(QStringLiteral("20.03.2026")), qPrintable(all));
    // The quantity adds both stores, 2 + 1, and the price is Cena_Prodag, 9. The price of 5 would
    // give 15,00.
    QVERIFY2(all.contains(QStringLiteral("27,00")), qPrintable(all));  // 3 × 9
    QVERIFY2(!all.contains(QStringLiteral("Гайка")), qPrintable(all)); // another account
    QVERIFY(p.told.isEmpty());
}

// These tests create widgets, so they need the full application object.
QTEST_MAIN(TestClientPage)
#include "tst_clientpage.moc"
