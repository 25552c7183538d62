// Customer accounts on the demo installation, as the operator works them in the main window:
// a new account on "Счет" for the chosen client, two goods in stock, the discount and the
// recalculation, then "Документ", which makes the invoice the shop page shows; the account's
// and the invoice's sums are checked against the stored lines.
#include "demofixture.h"
#include "salesfixture.h"
#include "shell/fakewindows.h"
#include "support/screenshots.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "sales/pages/accountpage.h"
#include "shell/mainwindow.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace kestrel;
using kestrel::test::DemoFixture;

class TestAccountsDemo : public QObject
{
    Q_OBJECT

private slots:
    void accountToInvoice();
};

// The steps form one chain, each using the rows the one before left behind: the invoice needs the
// account, and the account needs its goods lines. That is why they share one slot.
void TestAccountsDemo::accountToInvoice()
{
    // Collects the text of each message so the later checks can tell which ones appeared.
    // Returning true lets a confirmation go through without an operator.
    QStringList told;
    ui::setMessageHandler([&told](ui::MessageKind, const QString &, const QString &text) {
        told << text;
        return true; // every question answered Yes
    });
    DemoFixture fx;
    QVERIFY(fx.isValid());
    // Declared before the form, as fx is, because locals are destroyed in reverse order: the form
    // holds a pointer to windows and must go first.
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(1024, 768);
    form->show();
    form->pages()->setCurrentIndex(2);
    auto *inner = form->findChild<QTabWidget *>(QStringLiteral("PageControlClient"));
    QVERIFY(inner);
    auto *page = form->findChild<sales::AccountPage *>();
    QVERIFY(page);
    inner->setCurrentWidget(page);
    // Handles the events queued by showing the form and switching tabs before the test starts
    // working on the page.
    QCoreApplication::processEvents();

    engine::Table *clients = fx.dm().table(QStringLiteral("Klient_"));
    QVERIFY(clients && !clients->isEmpty());
    // The client is whichever row Klient_ stands on; the new account has to pick up this same Kod.
    const double client = clients->fieldByName(QStringLiteral("Kod")).asFloat();
    engine::Table *accounts = fx.dm().table(QStringLiteral("Zakaz"));
    const double accountsBefore = fx.number(QStringLiteral("SELECT COUNT(*) FROM Zakaz"));
    page->findChild<ui::DBNavigator *>(QStringLiteral("DBNavigatorZakaz"))
        ->click(ui::DBNavigator::Insert);
    // The count comes from the database, so the row must already be stored after Insert alone,
    // with no separate post.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Zakaz")), accountsBefore + 1);
    const qint64 account = accounts->fieldByName(QStringLiteral("Kod")).asInteger();
    QCOMPARE(accounts->fieldByName(QStringLiteral("Kod_Klienta")).asFloat(), client);
    QVERIFY(page->addButton()->isEnabled());

    // Two goods in stock, as "+" adds them.
    auto working = engine::Session::instance().connection(QStringLiteral("Vespera")).value();
    // Stock is summed over both stores with NULL counted as 0, so 1 + 2 qualifies. At least 3
    // covers the 2 sold below, and the ordering makes the choice repeatable.
    auto goods = working->select(QStringLiteral(
        "SELECT Kod_Tovar, MIN(NAME), SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
        "COALESCE(Ostatok_Kol_SkladN2, 0)) AS K FROM Karta GROUP BY Kod_Tovar HAVING "
        "SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0)) >= 3 "
        "ORDER BY Kod_Tovar LIMIT 2"));
    QVERIFY(goods && goods->size() == 2);
    // Each line sells 2 at 200 with a cost of 120. CenaSkid starts equal to Cena_Prodagi, so
    // before the discount the account comes to 2 * 2 * 200 = 800.
    for (const QVariantList &g : std::as_const(*goods))
        QVERIFY(
            fx.exec(QStringLiteral("INSERT INTO DetZakaz (Kod_Nakladnoi, Kod_Tovar1, Name, Kol, "
                                   "Cena_Prodagi, CenaSkid, Nds, No, Cena) VALUES (?, ?, ?, 2, "
                                   "200, 200, 20, 0, 120)"),
                    {double(account), g.value(0), g.value(1)}));
    // The rows went in by direct SQL, so the open table has to be reread before the page can work
    // with them.
    QVERIFY(fx.dm().table(QStringLiteral("DetZakaz"))->refresh());
    QVERIFY(page->documentButton()->isEnabled());

    page->percentBox()->setText(QStringLiteral("10"));
    page->percentButton()->click();
    page->findChild<QPushButton *>(QStringLiteral("ButtonPereschet"))->click();
    // No message at all is accepted up to this point, a question included.
    QCOMPARE(told, QStringList());
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Zakaz WHERE Kod = ?"), {account}),
             fx.number(QStringLiteral("SELECT SUM(Kol * CenaSkid) FROM DetZakaz WHERE "
                                      "Kod_Nakladnoi = ?"),
                       {double(account)}));
    // Ten percent off 200 gives 180, and 4 * 180 = 720. The comparison above would also hold if
    // both sides had stayed at 800; this one proves the discount was applied.
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Zakaz WHERE Kod = ?"), {account}),
             720.0);
    // Income is the discounted sum less cost: 720 - 480 = 240.
    QCOMPARE(fx.number(QStringLiteral("SELECT Dohod FROM Zakaz WHERE Kod = ?"), {account}),
             720.0 - 4 * 120);
    // Taken before the "Документ" click, which moves the window to another page.
    QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                 QStringLiteral("mainform-accounts"), QSize(1024, 768)));

    // "Документ": a new invoice for the account's client on the shop page.
    const double invoicesBefore = fx.number(QStringLiteral("SELECT MAX(Kod) FROM Naklad"));
    page->documentButton()->click();
    // Only shortage messages fail the test here; other texts may appear and are answered Yes.
    QCOMPARE(told.filter(QStringLiteral("Недостаточно")), QStringList());
    // The new invoice is recognised by its Kod being higher than the previous maximum.
    const double invoice = fx.number(QStringLiteral("SELECT MAX(Kod) FROM Naklad"));
    QVERIFY(invoice > invoicesBefore);
    QCOMPARE(form->pages()->currentIndex(), 1);
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Klienta FROM Naklad WHERE Kod = ?"), {invoice}),
             client);
    // Both account lines must reach the invoice: 2 + 2 = 4.
    QCOMPARE(
        fx.number(QStringLiteral("SELECT SUM(Kol) FROM Rashod WHERE Kod_Nakladnoi = ?"), {invoice}),
        4.0);
    // Compared with a tolerance because sums of fractional prices may differ in the last binary
    // digits.
    QVERIFY(
        std::fabs(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {invoice}) -
                  fx.number(QStringLiteral("SELECT SUM(SumSkid) FROM Rashod WHERE "
                                           "Kod_Nakladnoi = ?"),
                            {invoice})) < 1e-6);
    // The handler refers to the local told, so it is removed while told still exists.
    ui::setMessageHandler({});
}

QTEST_MAIN(TestAccountsDemo)
#include "tst_accountsdemo.moc"
