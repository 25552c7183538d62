// The discount windows and the recalculations of the sales counter over the demo installation:
// an invoice written in through the invoice commands, "в/+" twice from the header, the simple
// discounts window by amount (and its refusal), the notes window by category with its
// consignee, and "Пересчет расхода" behind the supervisor password. After each step every
// header total equals the sum of its lines' shares and the client's total moved by exactly
// the invoice's sum. Screenshots of both windows and of the header after a discount.
#include "demofixture.h"
#include "salesfixture.h"
#include "shell/fakewindows.h"
#include "support/screenshots.h"
#include "support/verifyok.h"

#include "../admin/modal.h"
#include "admin/supervisorpassworddialog.h"
#include "data/datamodule.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "sales/invoicenotewindow.h"
#include "sales/recalculationcommand.h"
#include "sales/rules/invoiceposting.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/salescontext.h"
#include "sales/shop/invoiceheaderpanel.h"
#include "sales/simplediscountwindow.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace kestrel;
using kestrel::test::DemoFixture;

namespace {

QString shotDir()
{
    return QStringLiteral(KESTREL_SCREENSHOT_DIR);
}

} // namespace

// A single test carries one invoice through all the windows. Each step starts from the prices and
// totals the step before it left, so the blocks cannot be reordered or run alone.
class TestDiscountWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void invoiceThroughTheWindows();

private:
    /// Empty while the invoice's header equals the sum of its lines' shares.
    static QString headerBroken(data::DataModule &dm, qint64 invoice);
    struct Shown
    {
        ui::MessageKind kind;
        QString title;
        QString text;
    };
    // The messages shown since the last clear, in order. Steps empty it just before an action, so
    // its size tells exactly what that action said.
    QList<Shown> m_shown;
};

// Runs before each test function. The handler captures this object and answers true, so no message
// box blocks the run.
void TestDiscountWindows::init()
{
    m_shown.clear();
    ui::setMessageHandler([this](ui::MessageKind kind, const QString &title, const QString &text) {
        m_shown.append({kind, title, text});
        return true; // every question answered Yes
    });
}

// Runs after each test function, even after a failed check, and drops the handler that points at
// this object.
void TestDiscountWindows::cleanup()
{
    ui::setMessageHandler({});
}

// Adds up the lines' shares and compares them with the stored header field by field. It returns a
// description of the first difference, or the error when the store or the invoice cannot be read,
// so an unreadable invoice never passes for a consistent one.
QString TestDiscountWindows::headerBroken(data::DataModule &dm, qint64 invoice)
{
    auto store = sales::InvoiceTotals::openStore();
    if (!store)
        return store.error();
    sales::InvoiceTotals totals(**store, sales::SalesContext::of(dm));
    auto header = totals.readInvoice(invoice);
    auto lines = totals.readLines(invoice);
    if (!header || !lines)
        return QStringLiteral("unreadable invoice");
    sales::HeaderTotals sum;
    // A line's share depends on the header's mode, so the same lines can give other totals once
    // the mode changes. That is why the header is read along with them.
    for (const sales::LineMoney &l : std::as_const(*lines))
        sum.add(sales::InvoiceTotals::lineShare(l, header->mode));
    // values() and fieldNames() are read by the same index, so the order of the two has to stay
    // the same for the message to name the right field.
    const QList<double> want = sum.values(), have = header->totals.values();
    for (int i = 0; i < want.size(); ++i) {
        // The totals are sums of doubles, so they are compared with a small tolerance and not for
        // exact equality.
        if (std::fabs(want[i] - have[i]) > 1e-6)
            return QStringLiteral("%1: header %2, lines %3")
                .arg(sales::HeaderTotals::fieldNames()[i])
                .arg(have[i], 0, 'f', 6)
                .arg(want[i], 0, 'f', 6);
    }
    return {};
}

void TestDiscountWindows::invoiceThroughTheWindows()
{
    DemoFixture fx;
    QVERIFY(fx.isValid());
    // The two switches are stored before the main window is made and attached, under the key for
    // number 1, the same number the window gets as its tag.
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), true));
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxNakladSumKlientChecked"), true));

    // Stands in for the windows the program would open and keeps the requests made. It is declared
    // before the main window, so it is destroyed after the window that points to it.
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(1280, 820);
    form->show();
    form->pages()->setCurrentIndex(1);
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    QVERIFY(naklad);

    // A new invoice with F2, for the seller's default client.
    form->findChild<QAction *>(QStringLiteral("NAddNaklad"))->trigger();
    // The command leaves the new invoice as the current row. Comparing its key with the highest in
    // the table shows that the cursor is on the new row and not on an older one.
    const qint64 invoice = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    QCOMPARE(invoice, qint64(fx.number(QStringLiteral("SELECT MAX(Kod) FROM Naklad"))));
    const double client = naklad->fieldByName(QStringLiteral("Kod_Klienta")).asFloat();
    QVERIFY(client > 0);
    // Taken while the new invoice has no lines, so all later movement of the client's total comes
    // from this test. An empty total counts as 0.
    const double clientBefore =
        fx.vado(QStringLiteral("SELECT COALESCE(Rashod, 0) FROM Klient_ WHERE Kod = ?"), {client});
    // The client's total lives in another database than the invoice. Comparing its change with
    // invoiceSum() after each step shows that both were updated by the same amount.
    const auto clientMoved = [&] {
        return fx.vado(QStringLiteral("SELECT COALESCE(Rashod, 0) FROM Klient_ WHERE Kod = ?"),
                       {client}) -
               clientBefore;
    };
    const auto invoiceSum = [&] {
        return fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {invoice});
    };

    // Three cards of three goods in two categories: the first with the 5 % sales tax, the first
    // two marked for discounts, the third not.
    auto working = engine::Session::instance().connection(QStringLiteral("Vespera")).value();
    // %1 takes an extra condition and %2 the number of rows. At least 5 pieces over both stores
    // cover the 2, 3 and 4 written off below, and the grouping gives one card for each goods code.
    const QString inStock = QStringLiteral(
        "SELECT Kod, Kod_Tovar, Kod_Kategorii FROM Karta WHERE COALESCE(Ostatok_Kol_SkladN1, 0) + "
        "COALESCE(Ostatok_Kol_SkladN2, 0) >= 5 AND Cena_Prodag > 1 AND %1 GROUP BY Kod_Tovar "
        "ORDER BY Kod LIMIT %2");
    // The condition "1" is true for every card, so here only stock and price limit the choice.
    auto cards = working->select(inStock.arg(QStringLiteral("1"), QStringLiteral("2")));
    QVERIFY(cards && cards->size() == 2 && cards->at(0).value(1) != cards->at(1).value(1));
    // The third card comes from another category than the first, so a change by category can later
    // touch it and leave the first line alone.
    auto otherCategory =
        working->select(inStock.arg(QStringLiteral("Kod_Kategorii <> ?"), QStringLiteral("1")),
                        {cards->at(0).value(2)});
    QVERIFY(otherCategory && otherCategory->size() == 1);
    cards->append(otherCategory->first());
    // Set on the card before the write-off, because the line takes the value from it: the check
    // below finds one line with No = 5.
    VERIFY_OK(
        fx.exec(QStringLiteral("UPDATE Karta SET No = 5 WHERE Kod = ?"), {cards->at(0).value(0)}));
    auto vado = engine::Session::instance().connection(QStringLiteral("Vado")).value();
    // One statement sets the mark on the two goods and clears it on all the others, so the third
    // is certainly unmarked. The keys here are goods codes, value(1), not card codes.
    VERIFY_OK(vado->exec(QStringLiteral("UPDATE Tovar SET \"Check\" = (Kod IN (?, ?))"),
                         {cards->at(0).value(1), cards->at(1).value(1)}));
    {
        auto store = sales::InvoiceTotals::openStore();
        QVERIFY(store);
        sales::InvoicePosting posting(**store, sales::SalesContext::of(fx.dm()));
        // Quantities 2, 3 and 4 give the lines different weights in the totals.
        for (int i = 0; i < 3; ++i)
            VERIFY_OK(posting.writeOff(invoice, cards->at(i).value(0).toLongLong(), 2 + i));
    }
    // The posting works on its own store, past the window's table. The table is read again and the
    // invoice located, so the window stands on current figures.
    VERIFY_OK(naklad->refresh());
    QVERIFY(naklad->locate(QStringLiteral("Kod"), invoice));
    QVERIFY2(headerBroken(fx.dm(), invoice).isEmpty(), qPrintable(headerBroken(fx.dm(), invoice)));
    QCOMPARE(clientMoved(), invoiceSum());
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ? AND "
                                      "No = 5"),
                       {invoice}),
             1.0);

    // "в/+" twice: the tax goes on top of the line with 5 %, then back into it.
    auto *np = form->invoiceHeader()->findChild<QToolButton *>(QStringLiteral("ButtonNP"));
    QVERIFY(np && np->isEnabled());
    QCOMPARE(np->toolTip(), QStringLiteral("НСП в - втом числе/+к сумме по позиции"));
    // Kept to prove the round trip: the second press has to bring back this sum.
    const double included = invoiceSum();
    // The first press sets Oplata to 1, and the sum grows by the tax of the one line that carries
    // it. The header and the client's total have to follow at once.
    np->click();
    QCOMPARE(fx.number(QStringLiteral("SELECT Oplata FROM Naklad WHERE Kod = ?"), {invoice}), 1.0);
    QVERIFY(invoiceSum() > included);
    QVERIFY2(headerBroken(fx.dm(), invoice).isEmpty(), qPrintable(headerBroken(fx.dm(), invoice)));
    QCOMPARE(clientMoved(), invoiceSum());
    np->click();
    QCOMPARE(fx.number(QStringLiteral("SELECT Oplata FROM Naklad WHERE Kod = ?"), {invoice}), 0.0);
    // The way there and back involves rounding of doubles, so the sums are compared with a
    // tolerance.
    QVERIFY(std::fabs(invoiceSum() - included) < 1e-6);
    QCOMPARE(clientMoved(), invoiceSum());

    // The percent box's command on the third line (its box belongs to the lines area): 7 % up
    // from the list price, then back to it.
    const qint64 thirdLine =
        qint64(fx.number(QStringLiteral("SELECT Kod FROM Rashod WHERE Kod_Nakladnoi = ? AND "
                                        "Kod_Tovar = ?"),
                         {invoice, cards->at(2).value(0)}));
    // Cena_Prodagi is the line's list price and CenaSkid the price after a discount or markup.
    // Percentages are taken from the list price, so repeated changes do not build on one another.
    const double thirdList =
        fx.number(QStringLiteral("SELECT Cena_Prodagi FROM Rashod WHERE Kod = ?"), {thirdLine});
    VERIFY_OK(sales::InvoicePricing(sales::SalesContext::of(fx.dm()))
                  .changeByPercent(thirdLine, 7, true));
    // The stored price is compared with the shared price rule, so the test holds whatever rounding
    // that rule applies. The last argument, true, raises the price; false lowers it.
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {thirdLine}),
             sales::InvoiceTotals::priceFromPercent(thirdList, 7, true));
    QVERIFY2(headerBroken(fx.dm(), invoice).isEmpty(), qPrintable(headerBroken(fx.dm(), invoice)));
    QCOMPARE(clientMoved(), invoiceSum());
    // Zero percent puts the line back on its list price, which the later steps take as their
    // starting point.
    VERIFY_OK(sales::InvoicePricing(sales::SalesContext::of(fx.dm()))
                  .changeByPercent(thirdLine, 0, true));
    VERIFY_OK(naklad->refresh());

    // The simple discounts window by amount: a tenth of the list sum is a 10 % discount of the
    // marked lines; the unmarked keeps its price; the goods directory stays where it stood.
    const auto price = [&](int i) {
        // In Rashod, Kod_Tovar holds the key of the card, so the lookup uses value(0) and not the
        // goods code in value(1).
        return fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod_Nakladnoi = ? AND "
                                        "Kod_Tovar = ?"),
                         {invoice, cards->at(i).value(0)});
    };
    const auto listPrice = [&](int i) {
        return fx.number(QStringLiteral("SELECT Cena_Prodagi FROM Rashod WHERE Kod_Nakladnoi = ? "
                                        "AND Kod_Tovar = ?"),
                         {invoice, cards->at(i).value(0)});
    };
    const double listSum =
        fx.number(QStringLiteral("SELECT Sum_Prodagi FROM Naklad WHERE Kod = ?"), {invoice});
    // Remembered before the discount, because this line must come out of it unchanged.
    const double third = price(2);
    {
        sales::SimpleDiscountWindow skid(fx.dm(), form.get());
        QCOMPARE(skid.objectName(), QStringLiteral("TFormSkid"));
        QCOMPARE(skid.windowTitle(), QStringLiteral("С К И Д К И / Н А Д Б А В К И"));
        auto *amount = skid.findChild<QCheckBox *>(QStringLiteral("CheckBoxSum"));
        auto *box = skid.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *frame = skid.findChild<QGroupBox *>(QStringLiteral("GroupBox2"));
        QVERIFY(amount && box && frame);
        QCOMPARE(box->text(), QStringLiteral("0"));
        QCOMPARE(frame->title(), QStringLiteral("[%]"));
        // Enter walks from the sign switch to the mode switch, the box and the button.
        auto *sign = skid.findChild<QCheckBox *>(QStringLiteral("CheckBoxSkid"));
        auto *apply = skid.findChild<QPushButton *>(QStringLiteral("Button1"));
        QCOMPARE(sign->text(), QStringLiteral("Скидка"));
        QTest::keyClick(sign, Qt::Key_Return);
        // focusWidget() names the child that would have the focus within this window, so the walk
        // can be checked although the window is not active.
        QCOMPARE(skid.focusWidget(), amount);
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(skid.focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(skid.focusWidget(), apply);
        // A percent that is not a number is said and changes nothing.
        box->setText(QStringLiteral("abc"));
        m_shown.clear();
        apply->click();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().text, QStringLiteral("'abc' не является числом"));
        // After the refusal the first line still stands at its list price, so nothing was applied
        // before the number was checked.
        QCOMPARE(price(0), listPrice(0));
        amount->setChecked(true);
        QCOMPARE(amount->text(), QStringLiteral("На сумму"));
        QCOMPARE(frame->title(), QStringLiteral("[Сумма]"));

        // An amount not below the list sum is refused and changes nothing.
        box->setText(QString::number(listSum + 1, 'f', 2));
        // One above the list sum would make the invoice negative, so the command has to stop with
        // a single message.
        m_shown.clear();
        skid.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(price(0), listPrice(0));

        engine::Table *goods = fx.dm().table(QStringLiteral("Tovar"));
        QVERIFY(goods && goods->isActive());
        // The goods cursor is put on a definite row before the discount. Finding the same key
        // afterwards shows that the command did not leave the directory somewhere else.
        VERIFY_OK(goods->last());
        const QVariant goodsKod = goods->fieldByName(QStringLiteral("Kod")).value();
        // The amount is turned into a percentage of the whole list sum: 100 on a list sum of 1000
        // is 10 %. Only marked lines get that percentage, so with an unmarked line the invoice
        // falls by less than the amount typed.
        box->setText(QString::number(listSum / 10, 'f', 6));
        skid.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QCOMPARE(goods->fieldByName(QStringLiteral("Kod")).value(), goodsKod);
        QCOMPARE(price(0), sales::InvoiceTotals::priceFromPercent(listPrice(0), 10, false));
        QCOMPARE(price(1), sales::InvoiceTotals::priceFromPercent(listPrice(1), 10, false));
        // The third goods is not marked, so its price has to be exactly the one saved earlier.
        QCOMPARE(price(2), third);
        QVERIFY2(headerBroken(fx.dm(), invoice).isEmpty(),
                 qPrintable(headerBroken(fx.dm(), invoice)));
        QCOMPARE(clientMoved(), invoiceSum());
        // The window's sums show the discounted invoice.
        auto *sale = skid.findChild<QLabel *>(QStringLiteral("DBText2"));
        QVERIFY(sale && !sale->text().isEmpty());
        for (const QSize &size : test::screenshotSizes())
            QVERIFY(test::saveScreenshot(skid, shotDir(), QStringLiteral("TFormSkid"), size));
    }
    // Taken after the discount window is gone, so the picture shows the main window with the new
    // sums.
    for (const QSize &size : test::screenshotSizes())
        QVERIFY(
            test::saveScreenshot(*form, shotDir(), QStringLiteral("header-after-discount"), size));

    // The notes window: its note row made on opening, a 7 % markup of one category's lines,
    // the consignee chosen in the client directory.
    const double category = cards->at(2).value(2).toDouble();
    // Counts the lines outside the category. The check further down needs at least one, or an
    // unchanged sum of the others would prove nothing.
    const double others = fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE "
                                                   "Kod_Nakladnoi = ? AND Kod_Kateg <> ?"),
                                    {invoice, category});
    // Adds unit prices and not line amounts; it serves only to show that the other lines' prices
    // did not move.
    const double otherSum = fx.number(QStringLiteral("SELECT SUM(CenaSkid) FROM Rashod WHERE "
                                                     "Kod_Nakladnoi = ? AND Kod_Kateg <> ?"),
                                      {invoice, category});
    const double consignee =
        fx.vado(QStringLiteral("SELECT MIN(Kod) FROM Klient_ WHERE Kod <> ?"), {client});
    // When the client directory is requested, this answer accepts with the chosen key as text. The
    // key is captured by value, so the answer can be given at any later point.
    windows.m_answers.insert(QStringLiteral("TFKlient"), [consignee](const ui::WindowRequest &) {
        return ui::WindowResult{true, QString::number(consignee)};
    });
    {
        // Opening the window is enough to create the invoice's note row; the count below is taken
        // before any button is pressed.
        sales::InvoiceNoteWindow ps(fx.dm(), &windows, form.get());
        QCOMPARE(ps.objectName(), QStringLiteral("TFormPS"));
        QCOMPARE(ps.windowTitle(), QStringLiteral("Примечание к счету"));
        QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM PS WHERE Kod_Shet = ?"), {invoice}),
                 1.0);
        auto *byPrice = ps.findChild<QCheckBox *>(QStringLiteral("CheckBoxCena"));
        auto *newPrice = ps.findChild<QLineEdit *>(QStringLiteral("EditCena"));
        auto *percent = ps.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"));
        QVERIFY(byPrice && newPrice && percent);
        // The window starts in percent mode. Price and percent exclude each other, so the switch
        // enables one field and disables the other.
        QVERIFY(!newPrice->isEnabled() && percent->isEnabled());
        byPrice->setChecked(true);
        QCOMPARE(byPrice->text(), QStringLiteral("По цене"));
        QVERIFY(newPrice->isEnabled() && !percent->isEnabled());
        byPrice->setChecked(false);
        percent->setValue(7);
        // In this window the checked switch means a markup, as the expected price shows: it is
        // calculated with true.
        ps.findChild<QCheckBox *>(QStringLiteral("CheckBoxSkid"))->setChecked(true);
        // The category code has to be in the field before the button is pressed, because the
        // command takes its limit from there.
        ps.findChild<QSpinBox *>(QStringLiteral("SpinEditKod"))->setValue(int(category));
        auto *byCategory = ps.findChild<QCheckBox *>(QStringLiteral("CheckBoxKateg"));
        byCategory->setChecked(true);
        QCOMPARE(byCategory->text(), QStringLiteral("По категории"));
        ps.findChild<QPushButton *>(QStringLiteral("ButtonApply"))->click();
        // The third line was put back on its list price earlier, so one markup of 7 % gives this
        // value. Reading the list price again keeps the expectation independent of that.
        QCOMPARE(price(2), sales::InvoiceTotals::priceFromPercent(listPrice(2), 7, true));
        QVERIFY(others > 0);
        QCOMPARE(fx.number(QStringLiteral("SELECT SUM(CenaSkid) FROM Rashod WHERE Kod_Nakladnoi "
                                          "= ? AND Kod_Kateg <> ?"),
                           {invoice, category}),
                 otherSum);
        QVERIFY2(headerBroken(fx.dm(), invoice).isEmpty(),
                 qPrintable(headerBroken(fx.dm(), invoice)));
        QCOMPARE(clientMoved(), invoiceSum());

        ps.findChild<QPushButton *>(QStringLiteral("ButtonGruzPol"))->click();
        QCOMPARE(
            fx.number(QStringLiteral("SELECT Kod_GruzPol FROM Naklad WHERE Kod = ?"), {invoice}),
            consignee);
        // The request carries the invoice's client as its argument, not the consignee that comes
        // back.
        QCOMPARE(windows.m_requests.last().argument.toDouble(), client);
        // The same answer serves this button too, but it is stored in a column of its own, and the
        // window shows the key at once.
        ps.findChild<QPushButton *>(QStringLiteral("ButtonGruzOut"))->click();
        QCOMPARE(
            fx.number(QStringLiteral("SELECT Kod_GruzOut FROM Naklad WHERE Kod = ?"), {invoice}),
            consignee);
        QCOMPARE(ps.findChild<QLabel *>(QStringLiteral("DBTextGruzOutKod"))->text(),
                 QString::number(consignee));
        for (const QSize &size : test::screenshotSizes())
            QVERIFY(test::saveScreenshot(ps, shotDir(), QStringLiteral("TFormPS"), size));

        // The three line buttons follow the invoice while the window is open: off under a
        // commission's lock and while the invoice shows no lines.
        const QStringList lineButtons{QStringLiteral("ButtonGruzPol"),
                                      QStringLiteral("ButtonGruzOut"),
                                      QStringLiteral("ButtonApply")};
        // Returns the three states in the order of the names, so a failed comparison tells which
        // button is wrong.
        const auto lineButtonsOn = [&] {
            QList<bool> on;
            for (const QString &name : lineButtons)
                on << ps.findChild<QPushButton *>(name)->isEnabled();
            return on;
        };
        const QList<bool> allOn{true, true, true};
        const QList<bool> allOff{false, false, false};
        QCOMPARE(lineButtonsOn(), allOn);
        engine::Table *rashod = fx.dm().table(QStringLiteral("Rashod"));
        // Any commission code other than 0 would do for the lock. It is written past the table, so
        // the window notices only after the refresh and the locate that follow.
        VERIFY_OK(
            fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 3 WHERE Kod = ?"), {invoice}));
        VERIFY_OK(naklad->refresh());
        QVERIFY(naklad->locate(QStringLiteral("Kod"), invoice));
        QCOMPARE(lineButtonsOn(), allOff);
        VERIFY_OK(
            fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 0 WHERE Kod = ?"), {invoice}));
        VERIFY_OK(naklad->refresh());
        QVERIFY(naklad->locate(QStringLiteral("Kod"), invoice));
        QCOMPARE(lineButtonsOn(), allOn);
        // No line has the key -1, so the filter empties the list without deleting anything. It is
        // undone below, because the later steps need the lines visible.
        VERIFY_OK(rashod->setFilter(QStringLiteral("Kod_Tovar1 = -1")));
        VERIFY_OK(rashod->setFiltered(true));
        QVERIFY(rashod->isEmpty());
        QCOMPARE(lineButtonsOn(), allOff);
        VERIFY_OK(rashod->setFilter(QString()));
        VERIFY_OK(rashod->setFiltered(false));
        QVERIFY(!rashod->isEmpty());
        QCOMPARE(lineButtonsOn(), allOn);
    }
    // "PS/&%" of the lines area opens it again; it finds its note and makes no second one.
    auto *psButton = form->findChild<QToolButton *>(QStringLiteral("ButtonPS"));
    QVERIFY(psButton && psButton->isEnabled());
    QString opened;
    // Registered before the click, because the click does not return while the modal window is
    // open. The callback has to close it, or the test would hang here.
    test::whenModal<sales::InvoiceNoteWindow>([&opened](sales::InvoiceNoteWindow *w) {
        opened = w->objectName();
        w->findChild<QPushButton *>(QStringLiteral("ButtonExit"))->click();
    });
    psButton->click();
    // A name in this variable shows that the callback ran and that the right window was open.
    QCOMPARE(opened, QStringLiteral("TFormPS"));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM PS WHERE Kod_Shet = ?"), {invoice}),
             1.0);

    // "Пересчет расхода": refused with a wrong password, then run with the supervisor's.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Rashod SET Data = '2001-01-01' WHERE "
                                     "Kod_Nakladnoi = ?"),
                      {invoice}));
    // The lines have just been dated 2001-01-01, which differs from the invoice's date. A
    // recalculation restores the date, so counting the lines that differ tells whether it ran.
    QAction *recalc = form->findChild<QAction *>(QStringLiteral("NRecalcRashod"));
    QVERIFY(recalc && recalc->isEnabled());
    // The wrong password comes first: it must leave the three wrong dates in place, which the
    // second round then needs.
    for (const QString &typed : {QStringLiteral("wrong"), DemoFixture::supervisorPassword()}) {
        m_shown.clear();
        test::whenModal<admin::SupervisorPasswordDialog>(
            [typed](admin::SupervisorPasswordDialog *w) {
                QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("EditPassword")), typed);
                w->findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
            });
        recalc->trigger();
        // The question comes in both rounds and is the first message shown, whatever password is
        // typed.
        QCOMPARE(m_shown.value(0).text, QString::fromUtf8(sales::recalculationQuestion()));
        const bool ran = typed == DemoFixture::supervisorPassword();
        // IS NOT also treats an empty date as different, where <> would leave such a line out of
        // the count. The result is 3 after the refusal and 0 after the run.
        QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod r JOIN Naklad n ON n.Kod "
                                          "= r.Kod_Nakladnoi WHERE n.Kod = ? AND r.Data IS NOT "
                                          "n.Data"),
                           {invoice}),
                 ran ? 0.0 : 3.0);
        // A refused run shows the question alone; a completed one adds the closing report with the
        // number of invoices.
        QCOMPARE(m_shown.size(), ran ? 2 : 1);
    }
    QVERIFY(m_shown.last().text.startsWith(QStringLiteral("Пересчитано накладных: ")));
    QCOMPARE(form->windowTitle().contains(u'/'), false);
    // The recalculation works through the stored invoices again, so the two money rules are
    // checked once more: the header matches its lines, and the client's total has not been counted
    // twice.
    QVERIFY2(headerBroken(fx.dm(), invoice).isEmpty(), qPrintable(headerBroken(fx.dm(), invoice)));
    QCOMPARE(clientMoved(), invoiceSum());
}

// The windows and their pictures need the full application object.
QTEST_MAIN(TestDiscountWindows)
#include "tst_discountwindows.moc"
