// The invoice header on the shop page of the main window, over the demo installation: a new
// invoice with F2, the client, the seller, the number boxes, the lock and the delete; and the
// screenshots of the header's windows.
#include "demofixture.h"
#include "salesfixture.h"
#include "shell/fakewindows.h"
#include "support/scopeddataroot.h"
#include "support/verifyok.h"

#include "data/datamodule.h"
#include "data/dmfixture.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "sales/clientledgerpage.h"
#include "sales/numberingwindow.h"
#include "sales/rules/salesmessages.h"
#include "sales/shop/invoicefilterbuilder.h"
#include "sales/shop/invoiceheaderpanel.h"
#include "setup/installer.h"
#include "shell/mainwindow.h"
#include "ui/clicklabel.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"
#include "ui/numberentrywindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace kestrel;
using kestrel::test::DemoFixture;

namespace {

// Returns the path of a PNG in the screenshot directory and creates that directory first, since
// QPixmap::save does not make missing folders. The name is passed without an extension.
QString shot(const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTREL_SCREENSHOT_DIR));
    return QStringLiteral(KESTREL_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
}

// Plays one visit to a widget by sending FocusIn and then FocusOut straight to it. sendEvent
// delivers synchronously, so whatever the widget does on entry is finished when this returns, and
// the window need not be active. The real focus does not move, so two calls in a row count as two
// entries.
void focusIn(QWidget *w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

} // namespace

// Qt Test finds the private slots by name: init and cleanup run around each test function and each
// data row, and labelRoutine_data feeds labelRoutine. The tests build their own fixtures, so apart
// from the recorded messages they share no state.
class TestHeaderWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void invoiceOnTheShopPage();
    void pageFollowsTheInvoice();
    void labelRoutine_data();
    void labelRoutine();
    void windows();

private:
    // One message or question as the handler received it, kept so that a test can check its kind,
    // title and text afterwards.
    struct Shown
    {
        ui::MessageKind kind;
        QString title;
        QString text;
    };
    // Messages in the order they came. init empties the list, so index 0 is the first message of
    // the running test and last() the most recent.
    QList<Shown> m_shown;
};

// Routes messages into m_shown instead of on-screen boxes, which would block an unattended run.
// The handler captures this, so cleanup has to take it out again.
void TestHeaderWindow::init()
{
    m_shown.clear();
    ui::setMessageHandler([this](ui::MessageKind kind, const QString &title, const QString &text) {
        m_shown.append({kind, title, text});
        return true; // every question answered Yes
    });
}

void TestHeaderWindow::cleanup()
{
    // Runs after a failed test too. That matters for pageFollowsTheInvoice, whose own handler
    // refers to a local counter that is gone once the function has returned.
    ui::setMessageHandler({});
}

// Follows one invoice from F2 to F3. The blocks depend on their order: the code in kod, the sum of
// 250 and the second client set early on are what the later lock, payment and delete checks rely
// on.
void TestHeaderWindow::invoiceOnTheShopPage()
{
    DemoFixture fx;
    QVERIFY(fx.isValid());
    // Written before the window is built, under the same number 1 that setTag gives the window
    // below, so the options are in place when it starts.
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), true));
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxNakladSumKlientChecked"), true));

    test::FakeWindows windows;
    // Declared after fx and windows, so it is destroyed before them. The window is given pointers
    // to both and must not outlive either.
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(1280, 820);
    form->show();
    // The whole invoice list, as the numbering window's "Вкл./&Выкл. фильтра" shows it unticked
    // (the login leaves the operator's invoices of today).
    QTRY_VERIFY(form->isLoggedIn()); // the login runs once the window is on the screen
    // Setting the flag alone changes only the stored state; the applyFilter call after it puts the
    // state into effect on the table.
    fx.dm().filterState().nakladFilterOn = false;
    VERIFY_OK(fx.dm().applyFilter(QStringLiteral("Naklad")));
    form->pages()->setCurrentIndex(1);
    sales::InvoiceHeaderPanel *panel = form->invoiceHeader();
    QVERIFY(panel);

    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    engine::Table *rekviz = fx.dm().table(QStringLiteral("REKVIZ"));
    QVERIFY(naklad && rekviz && !rekviz->isEmpty());
    // The code of the current REKVIZ row. It is the key into system for the default client, the
    // cash limit and both number counters below.
    const double seller = rekviz->fieldByName(QStringLiteral("KOD")).asFloat();
    const double invoicesBefore = fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad"));
    const double retail =
        fx.vado(QStringLiteral("SELECT Sum_User FROM system WHERE KOdProdavca = ?"), {seller});
    // Guards the client check further down: with a missing or zero default client, that comparison
    // would prove nothing.
    QVERIFY(retail > 0);

    // F2: the question, then the invoice with the seller's default client.
    QAction *add = form->findChild<QAction *>(QStringLiteral("NAddNaklad"));
    QVERIFY(add && add->isEnabled());
    QCOMPARE(add->shortcut(), QKeySequence(Qt::Key_F2));
    // trigger() runs the command to its end before returning, and the handler answers Yes, so the
    // new row can be counted at once. value(0) gives an empty record when no question came, so the
    // check then fails instead of crashing.
    add->trigger();
    QCOMPARE(m_shown.value(0).text, QStringLiteral("Добавить накладную?"));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad")), invoicesBefore + 1);
    const qint64 kod = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    // The table must already stand on the new row: its current Kod has to be the highest one in
    // the database.
    QCOMPARE(kod, qint64(fx.number(QStringLiteral("SELECT MAX(Kod) FROM Naklad"))));
    QCOMPARE(naklad->fieldByName(QStringLiteral("Kod_Klienta")).asFloat(), retail);

    // "Кл&иент": the directory picks another client; the invoice and its client totals follow.
    const double other =
        fx.vado(QStringLiteral("SELECT MIN(Kod) FROM Klient_ WHERE Kod <> ?"), {retail});
    // Gives the invoice a known sum to carry from client to client. The update goes past the
    // table, so the table has to be refreshed before the header command sees 250.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET SumSkid = 250, Sum_Prodagi = 250 WHERE "
                                     "Kod = ?"),
                      {kod}));
    VERIFY_OK(naklad->refresh());
    // The seller's cash limit is below the invoice: the header command warns once committed.
    auto vadoStore = engine::Session::instance().connection(QStringLiteral("Vado")).value();
    // A limit of 100 against an invoice of 250 is what brings up the cash warning checked below.
    VERIFY_OK(vadoStore->exec(QStringLiteral("UPDATE system SET Sum_Kontrol = 100 WHERE "
                                             "KOdProdavca = ?"),
                              {seller}));
    // Messages of the data module are collected here, apart from m_shown, so the cash warning can
    // be checked on its own.
    test::RecordedMessages dmMessages;
    fx.dm().setMessages(&dmMessages);
    // Both totals are taken before the change, with NULL read as 0. If they start at 0 and 1000,
    // moving the invoice must leave -250 and 1250.
    const double retailTotal =
        fx.vado(QStringLiteral("SELECT COALESCE(Rashod, 0) FROM Klient_ WHERE Kod = ?"), {retail});
    const double otherTotal =
        fx.vado(QStringLiteral("SELECT COALESCE(Rashod, 0) FROM Klient_ WHERE Kod = ?"), {other});
    // Stands in for the client directory. The first member of the answer is true only if the
    // request carried a valid argument, so the step also checks that the header passes one. The
    // code is captured by value because the lambda stays in the fake after this block.
    windows.m_answers.insert(QStringLiteral("TFKlient"), [other](const ui::WindowRequest &q) {
        return ui::WindowResult{q.argument.isValid(), QString::number(other)};
    });
    panel->findChild<QToolButton *>(QStringLiteral("ButtonKlient"))->click();
    QVERIFY(windows.m_opened.contains(QStringLiteral("TFKlient")));
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Klienta FROM Naklad WHERE Kod = ?"), {kod}),
             other);
    QCOMPARE(fx.vado(QStringLiteral("SELECT Rashod FROM Klient_ WHERE Kod = ?"), {retail}),
             retailTotal - 250);
    QCOMPARE(fx.vado(QStringLiteral("SELECT Rashod FROM Klient_ WHERE Kod = ?"), {other}),
             otherTotal + 250);
    // Comparing the whole list, not just its first entry, shows that the warning came exactly
    // once.
    QCOMPARE(dmMessages.messages,
             QStringList{QStringLiteral("Вы превысили лимит кассы по сумме!")});
    QCOMPARE(dmMessages.titles, QStringList{QStringLiteral("Будьте внимательны!")});
    // dmMessages is destroyed before fx, so the data module must not keep its address until the
    // end of the test.
    fx.dm().setMessages(nullptr);

    // A double-click on the invoice on the client page: its code in the code search box, the
    // shop page on it.
    form->pages()->setCurrentIndex(2);
    // Moves the table to the start of the list, so that finding it on kod afterwards is the work
    // of the signal's receiver.
    VERIFY_OK(naklad->first());
    auto *ledger = form->findChild<sales::ClientLedgerPage *>();
    QVERIFY(ledger);
    // Sends the page's signal directly instead of playing a double-click in its grid. What is
    // tested is how the main window answers it.
    Q_EMIT ledger->invoiceOpened(kod);
    QCOMPARE(form->pages()->currentIndex(), 1);
    QCOMPARE(panel->findChild<QLineEdit *>(QStringLiteral("EditSearchKod"))->text(),
             QString::number(kod));
    QCOMPARE(naklad->fieldByName(QStringLiteral("Kod")).asInteger(), kod);

    // The seller lookup.
    auto *sellers = panel->findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxProdavec"));
    QVERIFY(sellers && sellers->count() >= 2);
    const int last = sellers->count() - 1;
    sellers->setCurrentIndex(last);
    // Changing the index from code does not emit activated, which QComboBox keeps for a choice by
    // the user, so the signal is sent by hand.
    emit sellers->activated(last);
    // The item data of the box holds the seller's code, and that is what must reach the invoice.
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Prodavca FROM Naklad WHERE Kod = ?"), {kod}),
             sellers->itemData(last).toDouble());

    // "ПО" makes it external; each entry into the receipt-order box draws one number, the
    // tax-invoice box always draws.
    const double po = fx.vado(QStringLiteral("SELECT COALESCE(N_po, 0) FROM system WHERE "
                                             "KOdProdavca = ?"),
                              {seller});
    const double shet = fx.vado(QStringLiteral("SELECT COALESCE(N_SHET, 0) FROM system WHERE "
                                               "KOdProdavca = ?"),
                                {seller});
    const double journalBefore = fx.vado(QStringLiteral("SELECT COUNT(*) FROM Gurnal"));
    panel->findChild<QToolButton *>(QStringLiteral("ButtonPO"))->click();
    QCOMPARE(fx.number(QStringLiteral("SELECT Legal FROM Naklad WHERE Kod = ?"), {kod}), 1.0);
    auto *receipt = panel->findChild<QWidget *>(QStringLiteral("DBEditNakl"));
    QVERIFY(receipt);
    // Two visits draw two numbers. With N_po at 10 the first gives 11 and the second 12, and both
    // the invoice and the seller's counter must end at 12.
    focusIn(receipt);
    focusIn(receipt);
    QCOMPARE(fx.number(QStringLiteral("SELECT N_nakladnoi FROM Naklad WHERE Kod = ?"), {kod}),
             po + 2);
    QCOMPARE(fx.vado(QStringLiteral("SELECT N_po FROM system WHERE KOdProdavca = ?"), {seller}),
             po + 2);
    auto *taxInvoice = form->findChild<QWidget *>(QStringLiteral("DBEditSF"));
    QVERIFY(taxInvoice);
    // One visit, one number: with N_SHET at 7, the invoice and the counter must both hold 8.
    focusIn(taxInvoice);
    QCOMPARE(fx.number(QStringLiteral("SELECT N_SHET FROM Naklad WHERE Kod = ?"), {kod}), shet + 1);
    QCOMPARE(fx.vado(QStringLiteral("SELECT N_SHET FROM system WHERE KOdProdavca = ?"), {seller}),
             shet + 1);
    // "Смена статуса" and "Смена № с/ф" at least; the receipt-order draws under the page's label.
    QVERIFY(fx.vado(QStringLiteral("SELECT COUNT(*) FROM Gurnal")) >= journalBefore + 2);

    // The lock: its text and every control it names.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 5 WHERE Kod = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    panel->updateLock();
    auto *lock = form->findChild<QLabel *>(QStringLiteral("LabelLock"));
    QCOMPARE(lock->text(), QStringLiteral("Код поручения [5]"));
    // This loop would pass on an empty list; the named buttons checked next make sure the list has
    // content.
    for (QWidget *w : panel->lockedControls())
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // "в/+" of the header and "PS/&%" of the lines area are among them.
    for (const char *name : {"ButtonNP", "ButtonPS"}) {
        // Looked up from the window, not from the panel, because one of the two buttons belongs to
        // the lines area.
        auto *b = form->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(b && panel->lockedControls().contains(b) && !b->isEnabled(), name);
    }
    // Lets pending layout and paint events run, so the picture shows the locked state.
    QCoreApplication::processEvents();
    QVERIFY(form->grab().save(shot(QStringLiteral("invoice-header-locked"))));
    // Both numbers are joined into one string, so a single comparison catches a change in either.
    // In SQL a NULL on either side would make the whole result NULL, but both were drawn above.
    const QString lockedRow =
        fx.scalar(QStringLiteral("SELECT N_nakladnoi || '|' || N_SHET FROM Naklad WHERE Kod = ?"),
                  {kod})
            .toString();
    focusIn(receipt); // a locked invoice draws nothing
    QCOMPARE(
        fx.scalar(QStringLiteral("SELECT N_nakladnoi || '|' || N_SHET FROM Naklad WHERE Kod = ?"),
                  {kod})
            .toString(),
        lockedRow);
    // The invoice has to be free again for the rest of the test, which ends by deleting it.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 0 WHERE Kod = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    panel->updateLock();
    QCOMPARE(lock->text(), QString());

    // The code search positions the list; a text that is no number changes nothing.
    auto *byKod = panel->findChild<QLineEdit *>(QStringLiteral("EditSearchKod"));
    QVERIFY(byKod);
    // The lowest code cannot be the new invoice, which has the highest, so the search has to move
    // the table.
    const qint64 first = qint64(fx.number(QStringLiteral("SELECT MIN(Kod) FROM Naklad")));
    panel->search(QStringLiteral("Kod"), QString::number(first), true);
    QCOMPARE(naklad->fieldByName(QStringLiteral("Kod")).asInteger(), first);
    panel->search(QStringLiteral("Kod"), QStringLiteral("12a"), true);
    QCOMPARE(m_shown.last().text, QStringLiteral("Неправильное значение параметра поиска!"));
    QCOMPARE(naklad->fieldByName(QStringLiteral("Kod")).asInteger(), first);
    // isVisibleTo asks whether the box would show if the panel did, so the answer does not depend
    // on the panel being on the screen.
    QVERIFY(!panel->findChild<QWidget *>(QStringLiteral("DBEditSert"))->isVisibleTo(panel));
    panel->toggleCertificateRow();
    QVERIFY(panel->findChild<QWidget *>(QStringLiteral("DBEditSert"))->isVisibleTo(panel));

    // F3 while the invoice has a payment shows the payments and keeps it.
    VERIFY_OK(fx.exec(QStringLiteral("INSERT INTO HistoryP (KOD_SHETA, DATA, SUM, PS) VALUES (?, "
                                     "'2026-12-01', 100, '  аванс  ')"),
                      {kod}));
    QAction *del = form->findChild<QAction *>(QStringLiteral("NDelNaklad"));
    QVERIFY(del);
    QStringList infoRows;
    // Takes the place of the modal loop, which would otherwise wait for a user. The rows must be
    // read while the dialog exists; columns 0 and 2 are joined with a bar, and an empty cell gives
    // an empty string.
    windows.m_exec = [&infoRows](QDialog &d) {
        auto *grid = d.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            infoRows << (grid->item(r, 0) ? grid->item(r, 0)->text() : QString()) + u'|' +
                            (grid->item(r, 2) ? grid->item(r, 2)->text() : QString());
        d.resize(560, 200);
        d.show();
        QCoreApplication::processEvents();
        if (!d.grab().save(shot(QStringLiteral("invoice-payments-tforminfo"))))
            qWarning("no screenshot");
        return int(QDialog::Accepted);
    };
    // The search above left the table on the lowest code, and F3 works on the current row.
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    del->trigger();
    QVERIFY(windows.m_shownDialogs.contains(QStringLiteral("TFormInfo")));
    QCOMPARE(infoRows,
             (QStringList{QStringLiteral("ДАТА|ПРИМЕЧАНИЕ"), QStringLiteral("01.12.2026|аванс"),
                          QStringLiteral("ИТОГО|0,00 по расчету в документе ")}));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad WHERE Kod = ?"), {kod}), 1.0);
    // With the payment left in place F3 would show the payments again instead of deleting.
    VERIFY_OK(fx.exec(QStringLiteral("DELETE FROM HistoryP WHERE KOD_SHETA = ?"), {kod}));

    // F3 on the new invoice deletes it, and its sum leaves the client's total.
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    del->trigger();
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad WHERE Kod = ?"), {kod}), 0.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad")), invoicesBefore);
    // The 250 moved to this client earlier must be gone, which brings the total back to the value
    // read before the move.
    QCOMPARE(fx.vado(QStringLiteral("SELECT Rashod FROM Klient_ WHERE Kod = ?"), {other}),
             otherTotal);

    // The builder on the page.
    sales::InvoiceFilterBuilder *builder = form->filterBuilder();
    builder->toggle();
    builder->setExpression(QStringLiteral("Data>='01.01.02' and SumSkid > Sum_Prodagi - 1"));
    // switchFilter toggles, so its three calls here turn the filter on, turn it off, and try to
    // turn it on with an expression that cannot be parsed.
    builder->switchFilter();
    QVERIFY(builder->filterOn());
    QCOMPARE(builder->switchBox()->text(), QStringLiteral("[фильтр на расход вкл.]"));
    QCoreApplication::processEvents();
    QVERIFY(form->grab().save(shot(QStringLiteral("invoice-filter-builder"))));
    builder->setExpression(QStringLiteral("Data >= ; DROP"));
    builder->switchFilter(); // off again
    QVERIFY(!builder->filterOn());
    builder->switchFilter(); // refused: the parser's message, filter off
    QVERIFY(!builder->filterOn());
    // A refused expression must leave no filter text behind on the table, neither the new one nor
    // the earlier valid one.
    QVERIFY(naklad->filter().isEmpty());
    QCOMPARE(m_shown.last().kind, ui::MessageKind::Error);
}

// Checks that the page keeps step with the current invoice, and where the focus lands after a
// command. It makes an invoice of its own and passes it through the forwarded, locked and foreign
// states, undoing each before the final delete.
void TestHeaderWindow::pageFollowsTheInvoice()
{
    DemoFixture fx;
    QVERIFY(fx.isValid());
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeInteger(QStringLiteral("SpinEditSeek"), 1)); // the goods-code box
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(1280, 820);
    form->show();
    form->pages()->setCurrentIndex(1);
    sales::InvoiceHeaderPanel *panel = form->invoiceHeader();
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    QVERIFY(panel && naklad && !naklad->isEmpty());
    auto *codeBox = form->findChild<QLineEdit *>(QStringLiteral("EditKod"));
    QVERIFY(codeBox);

    // The left column: its captions, the realization date and the payment code of the invoice.
    QStringList captions;
    for (QLabel *l :
         form->findChild<QWidget *>(QStringLiteral("PanelExtras"))->findChildren<QLabel *>())
        captions << l->text();
    QVERIFY2(captions.contains(QStringLiteral("Сч/ф")) &&
                 captions.contains(QStringLiteral("Заказ")),
             qPrintable(captions.join(u',')));
    QCOMPARE(form->findChild<QToolButton *>(QStringLiteral("SpeedButtonNR"))->toolTip(),
             QStringLiteral("Списки: Накладные/Содержание"));
    auto *realDate = form->findChild<QDateEdit *>(QStringLiteral("DBDateReal"));
    QVERIFY(realDate && realDate->isReadOnly());
    QCOMPARE(realDate->date(), naklad->fieldByName(QStringLiteral("DateReal")).value().toDate());
    auto *method = form->findChild<QLineEdit *>(QStringLiteral("DBEditMet"));
    QVERIFY(method && method->isReadOnly());
    QCOMPARE(method->text().toDouble(), naklad->fieldByName(QStringLiteral("Met")).asFloat());

    // The header's navigator moves through the invoice list.
    ui::DBNavigator *nav = panel->navigator();
    QVERIFY(nav && nav->isVisibleTo(form.get()));
    QCOMPARE(nav->toolTip(), QStringLiteral("Панель управления таблицой"));
    QCOMPARE(nav->dataSource(), fx.dm().source(QStringLiteral("DSNaklad")));
    // An exact comparison of the flags, so a further button, such as one for inserting or
    // deleting, would fail here too.
    QCOMPARE(nav->visibleButtons(), ui::DBNavigator::First | ui::DBNavigator::Prior |
                                        ui::DBNavigator::Next | ui::DBNavigator::Last |
                                        ui::DBNavigator::Post | ui::DBNavigator::Refresh);
    nav->click(ui::DBNavigator::Last);
    const qint64 last = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    nav->click(ui::DBNavigator::First);
    // Needs at least two invoices in the list, or first and last would be the same row.
    QVERIFY(naklad->fieldByName(QStringLiteral("Kod")).asInteger() != last);

    // The search date is the start of the working period.
    auto *picker = panel->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
    QVERIFY(picker);
    QCOMPARE(picker->property("tag").toInt(), 1);
    // Three days back, so the check cannot pass merely because the period starts today.
    const QDate picked = QDate::currentDate().addDays(-3);
    picker->setFocus();
    picker->setDate(picked);
    Q_EMIT picker->userDateChanged(picked);
    QCOMPARE(form->periodStart(), picked);

    // Режимы › "№ и сумма за серификат" shows and hides the certificate row.
    QAction *certificate = form->findChild<QAction *>(QStringLiteral("NSertifSum"));
    QVERIFY(certificate && certificate->isEnabled());
    auto *certificateBox = panel->findChild<QWidget *>(QStringLiteral("DBEditSert"));
    QVERIFY(!certificateBox->isVisibleTo(panel));
    // Triggered twice, so the row ends hidden as it began.
    certificate->trigger();
    QVERIFY(certificateBox->isVisibleTo(panel));
    certificate->trigger();
    QVERIFY(!certificateBox->isVisibleTo(panel));

    // A new invoice, declined or made, leaves the operator in the goods-code box.
    form->findChild<QWidget *>(QStringLiteral("DBGridKateg"))->setFocus();
    QAction *add = form->findChild<QAction *>(QStringLiteral("NAddNaklad"));
    add->trigger();
    // Asks the window for its own focus child, which is known even when the window is not the
    // active one on the desktop.
    QCOMPARE(form->focusWidget(), codeBox);
    const qint64 kod = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    QCOMPARE(kod, qint64(fx.number(QStringLiteral("SELECT MAX(Kod) FROM Naklad"))));

    // A line forwarded to another warehouse refuses "Кл&иент" before the directory opens.
    VERIFY_OK(
        fx.exec(QStringLiteral("INSERT INTO Rashod (Kod_Nakladnoi, Kol) VALUES (?, 1)"), {kod}));
    // The highest Kod is taken as that of the line just inserted. Sklad_R refers to it through
    // KodPrihoda, and Move_ = 1 marks it as forwarded.
    const double line = fx.number(QStringLiteral("SELECT MAX(Kod) FROM Rashod"));
    VERIFY_OK(fx.exec(QStringLiteral("INSERT INTO Sklad_R (KodPrihoda, Kol, Move_) VALUES (?, 1, "
                                     "1)"),
                      {line}));
    // The fake goes on adding names, so earlier openings are cleared before checking that the
    // directory did not open.
    windows.m_opened.clear();
    panel->findChild<QToolButton *>(QStringLiteral("ButtonKlient"))->click();
    QVERIFY(!windows.m_opened.contains(QStringLiteral("TFKlient")));
    QCOMPARE(m_shown.last().text, sales::SalesMessages::movedForClient());
    // Only the forwarding goes. The line itself stays for the button checks below, because those
    // buttons also depend on the invoice having lines.
    VERIFY_OK(fx.exec(QStringLiteral("DELETE FROM Sklad_R WHERE KodPrihoda = ?"), {line}));

    // The lock leaves the papers off, the sales receipt on; the notes window's line buttons
    // follow the lines and the lock.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 5 WHERE Kod = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    panel->updateLock();
    // Buttons that must go off with the lock. The same list is checked again after the release,
    // when they must all be back on.
    const QStringList papers{QStringLiteral("Button18"), QStringLiteral("Button16"),
                             QStringLiteral("Button10"), QStringLiteral("Button19"),
                             QStringLiteral("Button8")};
    for (const QString &name : papers) {
        auto *b = form->findChild<QPushButton *>(name);
        QVERIFY2(b && !b->isEnabled(), qPrintable(name));
    }
    QVERIFY(form->findChild<QPushButton *>(QStringLiteral("SpeedButton8"))->isEnabled());
    // The sellers directory opens on a locked invoice and deletes nothing of it.
    windows.m_opened.clear();
    panel->findChild<QToolButton *>(QStringLiteral("ButtonFirm"))->click();
    QVERIFY(windows.m_opened.contains(QStringLiteral("TFRekvizit")));
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 0 WHERE Kod = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    // After the refresh the table is put back on the invoice, so that updateLock works with this
    // row and not another.
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    panel->updateLock();
    for (const QString &name : papers)
        QVERIFY2(form->findChild<QPushButton *>(name)->isEnabled(), qPrintable(name));
    // ... and on another operator's invoice.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET Operator = 999 WHERE Kod = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    windows.m_opened.clear();
    panel->findChild<QToolButton *>(QStringLiteral("ButtonFirm"))->click();
    QVERIFY(windows.m_opened.contains(QStringLiteral("TFRekvizit")));
    // Gives the invoice back to the logged-in operator, and the next statement removes its line,
    // so neither stands in the way of the delete below.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET Operator = ? WHERE Kod = ?"),
                      {fx.dm().workSession().userKod(), kod}));
    VERIFY_OK(fx.exec(QStringLiteral("DELETE FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));

    // F3 declined, then made: the goods-code box each time.
    int answers = 0;
    ui::setMessageHandler(
        [this, &answers](ui::MessageKind kind, const QString &title, const QString &text) {
            m_shown.append({kind, title, text});
            // The counter is raised before it is compared: the first call gives 1 > 1, which is
            // No, the second 2 > 1, which is Yes. Messages of any kind count, so one extra message
            // before the second question would shift the answers.
            return ++answers > 1; // the first question answered No
        });
    form->findChild<QWidget *>(QStringLiteral("DBGridKateg"))->setFocus();
    QAction *del = form->findChild<QAction *>(QStringLiteral("NDelNaklad"));
    del->trigger();
    QCOMPARE(form->focusWidget(), codeBox);
    // The declined delete must leave the row in the database, not just on the screen.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad WHERE Kod = ?"), {kod}), 1.0);
    form->findChild<QWidget *>(QStringLiteral("DBGridKateg"))->setFocus();
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    del->trigger();
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad WHERE Kod = ?"), {kod}), 0.0);
    QCOMPARE(form->focusWidget(), codeBox);
}

// Pairs label names with the data source their directory shows. An empty source means the label
// has none, which covers digits outside 1 to 7 as well as a name without a digit.
void TestHeaderWindow::labelRoutine_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("source");
    QTest::newRow("1 curators") << "Label1"
                                << "DSSprCivil";
    QTest::newRow("2 states") << "Label2"
                              << "DSS_Status";
    QTest::newRow("3 account types") << "Label3"
                                     << "DSTipOrder";
    QTest::newRow("4 managers") << "Label4"
                                << "DSSprCivil_PokupSh";
    QTest::newRow("5 statuses") << "Label5"
                                << "DSS_Sys";
    QTest::newRow("6 payment methods") << "Label6"
                                       << "DSNakladMet";
    QTest::newRow("7 texts") << "Label7"
                             << "DSS_Text";
    QTest::newRow("8 none") << "Label8"
                            << "";
    QTest::newRow("0 none") << "Label0"
                            << "";
    QTest::newRow("no digit") << "LabelTip"
                              << "";
}

void TestHeaderWindow::labelRoutine()
{
    QFETCH(QString, label);
    QFETCH(QString, source);
    // The mapping is a static function, so the rows can be checked without a panel or a database.
    // Only Label6 goes on to open a window.
    QCOMPARE(sales::InvoiceHeaderPanel::labelDirectorySource(label), source);
    if (label != u"Label6")
        return;
    // "Тип" of the header opens the shared directory over the payment methods, with the
    // label's caption and the navigator's reduced buttons.
    test::SalesFixture fx;
    test::FakeWindows windows;
    sales::InvoiceHeaderPanel panel;
    panel.attach(fx.dm(), windows, nullptr);
    QString caption, shownSource;
    // The title and the grid's source are copied while the dialog is open. A grid without a source
    // leaves the string empty, and the comparison below then fails.
    windows.m_exec = [&](QDialog &d) {
        caption = d.windowTitle();
        if (auto *grid = d.findChild<ui::DBGrid *>())
            shownSource = grid->dataSource() ? grid->dataSource()->objectName() : QString();
        return int(QDialog::Accepted);
    };
    auto *type = panel.findChild<ui::ClickLabel *>(QStringLiteral("Label6"));
    QVERIFY(type);
    QCOMPARE(type->text(), QStringLiteral("Тип"));
    Q_EMIT type->clicked();
    // The whole list is compared, so one click must open exactly one dialog.
    QCOMPARE(windows.m_shownDialogs, QStringList{QStringLiteral("FCi")});
    QCOMPARE(caption, QStringLiteral("Тип"));
    QCOMPARE(shownSource, source);
}

void TestHeaderWindow::windows()
{
    test::SalesFixture fx;
    sales::NumberingWindow system(fx.dm());
    QCOMPARE(system.windowTitle(), QStringLiteral("Сервис"));
    QVERIFY(!system.findChild<QCheckBox *>(QStringLiteral("CheckBoxLegal"))->isChecked());
    QVERIFY(system.findChild<QCheckBox *>(QStringLiteral("CheckBoxData"))->isChecked());
    QVERIFY(system.findChild<QCheckBox *>(QStringLiteral("CheckBoxOperator"))->isChecked());
    // The record filter is on at start; its switch turns the filtering off and on.
    QVERIFY(system.findChild<QCheckBox *>(QStringLiteral("CheckBoxFilter"))->isChecked());
    // click() acts as the user would, with the clicked signal as well as toggled, so the check
    // does not depend on which of the two the window listens to.
    system.findChild<QCheckBox *>(QStringLiteral("CheckBoxLegal"))->click();
    QVERIFY(fx.dm().filterState().legalOnly);
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    QVERIFY(naklad->isFiltered());
    // Switching off must clear both the stored flag and the filtering of the table. Switching on
    // again must filter the table without the conditions being ticked anew.
    system.findChild<QCheckBox *>(QStringLiteral("CheckBoxFilter"))->click();
    QVERIFY(!fx.dm().filterState().nakladFilterOn);
    QVERIFY(!naklad->isFiltered());
    system.findChild<QCheckBox *>(QStringLiteral("CheckBoxFilter"))->click();
    QVERIFY(naklad->isFiltered());
    system.show();
    QCoreApplication::processEvents();
    QVERIFY(system.grab().save(shot(QStringLiteral("tformsystem"))));

    ui::NumberEntryWindow num;
    num.show();
    num.appendDigit(0); // ignored on an empty display
    QCOMPARE(num.display(), QString());
    for (int d : {4, 7, 1, 1})
        num.appendDigit(d);
    QCOMPARE(num.display(), QStringLiteral("4711"));
    QCOMPARE(num.value(), 4711);
    QCoreApplication::processEvents();
    QVERIFY(num.grab().save(shot(QStringLiteral("tform-num"))));
    // Past the spin box's largest value a digit is ignored.
    num.restart();
    // The first ten digits make 2147483647, the largest 32-bit int. The closing 9 would make
    // 21474836479, so it must leave both display and value as they are.
    for (int d : {2, 1, 4, 7, 4, 8, 3, 6, 4, 7, 9})
        num.appendDigit(d);
    QCOMPARE(num.display(), QStringLiteral("2147483647"));
    QCOMPARE(num.value(), 2147483647);
    // Closing with an empty display is refused; "&Отмена" closes.
    num.restart();
    // The refusal comes through the message handler set in init, and the window has to stay open
    // for another try.
    num.findChild<QPushButton *>(QStringLiteral("ButtonOk"))->click();
    QVERIFY(num.isVisible());
    QCOMPARE(m_shown.last().text,
             QStringLiteral("Номер \r\nдолжен содержать\r\nхотя бы одну цифру!"));
    QCOMPARE(m_shown.last().kind, ui::MessageKind::Warning);
    QCOMPARE(m_shown.last().title, QStringLiteral("Предупреждение"));
    num.findChild<QPushButton *>(QStringLiteral("ButtonCancel"))->click();
    QVERIFY(!num.isVisible());
    QVERIFY(num.cancelled());
    // A spin value is written to the display.
    num.show();
    // Showing the window again must reset the cancelled mark left by the previous closing.
    QVERIFY(!num.cancelled());
    num.setValue(35);
    QCOMPARE(num.display(), QStringLiteral("35"));
}

// Makes the application object and runs the tests in the order of their declaration. The class
// with Q_OBJECT lives in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestHeaderWindow)
#include "tst_headerwindow.moc"
