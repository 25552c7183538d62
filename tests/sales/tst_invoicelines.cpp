// The invoice lines on the shop page of the main window, over the demo installation: "+" with
// its quantity dialog, the whole card, "Списать все", "-", "Вернуть все", the price box, the
// percent box, a rate edited in the grid, the refusals before a dialog and the lock; and the
// page's screenshots.
#include "sales/demofixture.h"
#include "sales/salesfixture.h"
#include "shell/fakewindows.h"
#include "support/scopeddataroot.h"
#include "support/screenshots.h"
#include "support/verifyok.h"

#include "data/datamodule.h"
#include "data/dmfixture.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "engine/value.h"
#include "platform/settingsstore.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/salesmessages.h"
#include "sales/shop/invoicelinedelegate.h"
#include "sales/shop/invoicelinespanel.h"
#include "setup/installer.h"
#include "shell/mainwindow.h"
#include "stock/rules/stockcards.h"
#include "ui/dbgrid.h"
#include "ui/elidingcombobox.h"
#include "ui/headervaluelabel.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace kestrel;

namespace {

using test::DemoFixture;

// A card's remainder over both of its warehouses.
double remainder(DemoFixture &fx, qint64 card)
{
    // Either warehouse column may be NULL, and NULL plus a number is NULL in SQL, so each is
    // turned into 0 before the sum. A card with 3 in the first warehouse and NULL in the second
    // gives 3.
    return fx.number(QStringLiteral("SELECT COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                    "COALESCE(Ostatok_Kol_SkladN2, 0) FROM Karta WHERE Kod = ?"),
                     {card});
}

// Runs the widget's focus-in handling without moving the real focus: sendEvent() delivers at once,
// so the handler has finished on return, and the window need not be active.
// QApplication::focusWidget() stays as it was, so steps that check the real focus use setFocus()
// instead.
void focusIn(QWidget *w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &in);
}

// The counterpart of focusIn(). A test that has entered a box this way must also leave it this
// way, because no real focus change will follow to do it.
void focusOut(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

// Opens the cell's editor, types `value` and presses Enter; false when no editor opened.
/// A price as the price box shows it: two decimals after a comma, no grouping ("1234,50").
QString priceText(double v)
{
    // QString::number() ignores the system locale and writes a dot, so the swap for a comma gives
    // the same text on every machine: 1234.5 becomes "1234.50" and then "1234,50".
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

bool typeIntoCell(QAbstractItemView *grid, const QModelIndex &cell, const QString &text)
{
    // The grid lays out the rows it was just given first, so that it can scroll to the cell.
    QCoreApplication::processEvents();
    // The cell is made current and scrolled into view before edit(), so that the editor opens
    // inside the visible part of the viewport, where the search below looks for it.
    grid->setCurrentIndex(cell);
    grid->scrollTo(cell);
    grid->edit(cell);
    QCoreApplication::processEvents();
    QWidget *editor = nullptr;
    // findChildren() is recursive, so it also returns the line edit that lives inside a spin box.
    for (QWidget *w : grid->viewport()->findChildren<QWidget *>()) {
        const bool box = qobject_cast<QLineEdit *>(w) || qobject_cast<QDoubleSpinBox *>(w);
        // Hidden boxes are passed over, and so is a line edit whose parent is a spin box. Without
        // the second test the inner line edit could be taken for the editor and the value would
        // bypass the spin box's setValue().
        if (box && w->isVisible() && !qobject_cast<QAbstractSpinBox *>(w->parentWidget())) {
            editor = w;
            break;
        }
    }
    // With no editor found the pointer is null, both casts give null, and the chain ends in the
    // false branch.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        spin->setValue(text.toDouble());
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
    else
        return false;
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on a queued call
    return true;
}

// One message as the program handed it to the handler. The kind and the title are kept beside the
// text because some tests check them too.
struct Shown
{
    ui::MessageKind kind;
    QString title;
    QString text;
};

} // namespace

// Drives the real main window over a demo installation and checks both what the widgets show and
// what the tables hold. Messages do not open: the handler set in init() records them in m_shown
// and answers from m_answer, and taken() hands the texts over and empties the list. Each test
// builds its own fixture and window, so the tests do not depend on one another's data.
class TestInvoiceLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linesOnTheShopPage();
    void addWithoutAnInvoice();
    void rateTypedIntoTheGrid_data();
    void rateTypedIntoTheGrid();
    void priceCellColour_data();
    void priceCellColour();
    void shopPageFitsTheScreen_data();
    void shopPageFitsTheScreen();
    void cashLimitAfterLineCommands_data();
    void cashLimitAfterLineCommands();

private:
    // In the order shown. Tests compare the whole list, so a leftover from an earlier step would
    // fail a later comparison; taken() between the steps prevents that.
    QList<Shown> m_shown;
    /// The answer to each question; Yes unless the test says otherwise.
    std::function<bool(const QString &)> m_answer;
    /// The texts shown since the last call, and forgotten.
    QStringList taken()
    {
        // The texts are copied out before the list is cleared. Kinds and titles are lost with it,
        // so a test that wants them reads m_shown before it calls taken().
        QStringList texts;
        for (const Shown &s : std::as_const(m_shown))
            texts << s.text;
        m_shown.clear();
        return texts;
    }
};

// Qt Test calls this before each test function, and for a data-driven one before each row, so
// recorded messages and a changed m_answer do not leak into the next run.
void TestInvoiceLines::init()
{
    m_shown.clear();
    m_answer = [](const QString &) { return true; };
    // The handler looks m_answer up at the time of the question, so a test can replace the answer
    // half-way without installing a new handler.
    ui::setMessageHandler([this](ui::MessageKind kind, const QString &title, const QString &text) {
        // The message is recorded before it is answered, so a question answered No still appears
        // in taken().
        m_shown.append({kind, title, text});
        return m_answer(text);
    });
}

// Runs after a failed test as well, so the lambda that holds `this` is taken out again however the
// test ended.
void TestInvoiceLines::cleanup()
{
    ui::setMessageHandler({});
}

// One long scenario on a single invoice: the steps build on each other through `kod` (the
// invoice), `line` (its first line), and `card` and `second` (the two cards written in). A failed
// check leaves the function at once, so later steps do not run on a state they were not written
// for. A step that changes data, answers or properties for its own sake puts them back before the
// next one.
void TestInvoiceLines::linesOnTheShopPage()
{
    DemoFixture fx;
    QVERIFY(fx.isValid());
    // The options are written before the window is built, so they are in place whenever it comes
    // to read them. Each write is checked, because a silent failure would let the test run under
    // other settings.
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxNakladSumKlientChecked"), true));
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSosChecked"), true));
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxPakChecked"), false));
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), true));

    // Declared before the window and so destroyed after it, because the window keeps a pointer to
    // this object as its opener. The fixture stands above both for the same reason.
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(1280, 1024);
    form->show();
    // The whole invoice list, as the numbering window's "Вкл./&Выкл. фильтра" shows it unticked:
    // the invoice below is made another operator's and must stay in the list.
    QTRY_VERIFY(form->isLoggedIn()); // the login runs once the window is on the screen
    fx.dm().filterState().nakladFilterOn = false;
    VERIFY_OK(fx.dm().applyFilter(QStringLiteral("Naklad")));
    form->pages()->setCurrentIndex(1);
    sales::InvoiceLinesPanel *lines = form->invoiceLines();
    QVERIFY(lines);
    auto *grid = form->findChild<ui::DBGrid *>(QStringLiteral("DBGrid2"));
    // The grid found by name must be the very one the panel works with, since the steps below use
    // the two interchangeably.
    QVERIFY(grid && grid == lines->grid());
    // Twenty-two columns make 21 the last index. Later steps address cells by number: 4 is the
    // quantity, 9 the price, 13 the VAT rate and 14 the order number, so a column added or moved
    // has to be followed there.
    QCOMPARE(grid->model()->columnCount(), 22);
    QCOMPARE(grid->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral(" Ц е н а"));
    QCOMPARE(grid->model()->headerData(21, Qt::Horizontal).toString(), QStringLiteral("оператор"));

    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    engine::Table *rashod = fx.dm().table(QStringLiteral("Rashod"));
    engine::Table *cards = fx.dm().table(QStringLiteral("KartaOborot"));
    QVERIFY(naklad && rashod && cards && cards->isActive() && !cards->isEmpty());

    // A new invoice of its own (F2): no lines, so the line controls are off and "+" is on.
    form->findChild<QAction *>(QStringLiteral("NAddNaklad"))->trigger();
    // The key is kept as a number because the tables are refreshed and moved many times below; the
    // queries and locate() calls find the invoice again by it.
    const qint64 kod = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    // The highest key in the table shows that the current record is the invoice just made and not
    // one that was there before.
    QCOMPARE(kod, qint64(fx.number(QStringLiteral("SELECT MAX(Kod) FROM Naklad"))));
    const double client = naklad->fieldByName(QStringLiteral("Kod_Klienta")).asFloat();
    // The client may already have a total from other invoices, so later checks compare with this
    // figure plus the sum of the new lines and not with the sum alone. It is read through vado(),
    // apart from the invoice tables.
    const double clientBefore =
        fx.vado(QStringLiteral("SELECT COALESCE(Rashod, 0) FROM Klient_ WHERE Kod = ?"), {client});
    auto *plus = form->findChild<QToolButton *>(QStringLiteral("ButtonAdd"));
    auto *minus = form->findChild<QToolButton *>(QStringLiteral("ButtonDel"));
    auto *price = form->findChild<QLineEdit *>(QStringLiteral("DBEditCenaSkid"));
    auto *percent = form->findChild<QSpinBox *>(QStringLiteral("SpinEditProcent"));
    auto *sign = form->findChild<QCheckBox *>(QStringLiteral("CheckBoxProcent"));
    QVERIFY(plus && minus && price && percent && sign);
    QVERIFY(plus->isEnabled());
    for (QWidget *w : lines->lineControls())
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // Throws away whatever was shown so far, so that the next comparison sees just the messages of
    // "+".
    taken();

    // "+" on a card with a sale price above its purchase price; the quantity dialog first
    // refuses more than the card holds, then takes 2.
    const qint64 card = qint64(fx.number(
        QStringLiteral("SELECT MIN(Kod) FROM Karta WHERE COALESCE(Ostatok_Kol_SkladN1, 0) + "
                       "COALESCE(Ostatok_Kol_SkladN2, 0) >= 5 AND Cena_Prodag > Cena")));
    // Stops here if no demo card meets the conditions. At least 5 in stock leaves something on the
    // card after 2 are taken, and the sale price above the purchase price keeps the price warning
    // out of the list of messages checked after "+".
    QVERIFY(card > 0);
    QVERIFY(cards->locate(QStringLiteral("Kod"), card));
    const double left = remainder(fx, card);
    // With 5 on the card the entries are "6", which is refused, and then "2", which is accepted.
    QStringList typed{QString::number(left + 1), QStringLiteral("2")};
    // Plays the user in the dialog: it types the next entry and presses the button until the
    // dialog is accepted. When the entries run out it returns Rejected, so a dialog that refuses
    // everything ends the test with a failed check instead of a hang. `typed` is captured by
    // reference, so this lambda must not be called once that list is gone.
    windows.m_exec = [&typed](QDialog &d) {
        auto *edit = d.findChild<QLineEdit *>(QStringLiteral("EditKol"));
        auto *select = d.findChild<QPushButton *>(QStringLiteral("ButtonSelect"));
        while (edit && select && !typed.isEmpty()) {
            edit->setText(typed.takeFirst());
            select->click();
            if (d.result() == QDialog::Accepted)
                return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    // Taken before the click and compared with "greater than" after it: the test needs the write
    // to leave a trace in the journal but does not fix the number of entries.
    const double journalled = fx.vado(QStringLiteral("SELECT COUNT(*) FROM Gurnal"));
    plus->click();
    QCOMPARE(windows.m_shownDialogs.value(0), QStringLiteral("QuantityDialog"));
    // Exactly one refusal: it belongs to the first entry, and the second goes through without a
    // word.
    QCOMPARE(taken(), QStringList{stock::StockCards::quantityError()});
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod}),
        1.0);
    // After "+" the new line is the current record of the lines table, so its key can be read
    // straight from there.
    const qint64 line = rashod->fieldByName(QStringLiteral("Kod")).asInteger();
    QCOMPARE(fx.number(QStringLiteral("SELECT Kol FROM Rashod WHERE Kod = ?"), {line}), 2.0);
    QCOMPARE(remainder(fx, card), left - 2);
    QVERIFY(fx.vado(QStringLiteral("SELECT COUNT(*) FROM Gurnal")) > journalled);
    const double lineSum =
        fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {line});
    // Without this check the equalities below would also hold if every sum had stayed at 0.
    QVERIFY(lineSum > 0);
    // The invoice has one line, so its header sum must equal the line's sum, and the client's
    // total must have grown by the same amount.
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {kod}), lineSum);
    QCOMPARE(fx.vado(QStringLiteral("SELECT Rashod FROM Klient_ WHERE Kod = ?"), {client}),
             clientBefore + lineSum);
    for (QWidget *w : lines->lineControls())
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    const double listPrice =
        fx.number(QStringLiteral("SELECT Cena_Prodagi FROM Rashod WHERE Kod = ?"), {line});
    // Nothing has changed the price yet, so the box shows the list price, in the comma form that
    // priceText() builds.
    QCOMPARE(price->text(), priceText(listPrice));

    // An abandoned quantity writes nothing; F4 is "+" while the cards are on show.
    windows.m_exec = [](QDialog &) { return int(QDialog::Rejected); };
    QAction *f4 = form->findChild<QAction *>(QStringLiteral("NAddTovar"));
    QCOMPARE(f4->shortcut(), QKeySequence(Qt::Key_F4));
    // The opener's list of dialogs keeps growing, so the checks count from here: one more after F4
    // means that the dialog was asked for again.
    const int asked = windows.m_shownDialogs.size();
    f4->trigger();
    QCOMPARE(windows.m_shownDialogs.size(), asked + 1);
    // In the per-goods view (the add buttons' tag 1) F4 is "++", not "+".
    auto *plus2 = form->findChild<QAbstractButton *>(QStringLiteral("ButtonAddPrais"));
    QVERIFY(plus2);
    plus2->setProperty("tag", 1);
    // The spy is connected before either trigger so that it counts both. It shows that F4 ends in
    // a click on this button.
    QSignalSpy pressed(plus2, &QAbstractButton::clicked);
    f4->trigger();
    QCOMPARE(windows.m_shownDialogs.size(), asked + 1);
    plus2->setEnabled(true);
    f4->trigger();
    QCOMPARE(windows.m_shownDialogs.size(), asked + 1);
    // F4 was triggered twice at tag 1 but one click counts, the one after setEnabled(true). A
    // disabled button ignores click(), so the first trigger neither pressed it nor fell back to
    // the quantity dialog.
    QCOMPARE(pressed.size(), 1);
    // The button and its tag go back to the state of the card view, which the rest of the scenario
    // works in.
    plus2->setEnabled(false);
    plus2->setProperty("tag", 0);
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod}),
        1.0);

    // The percent box: 10 % up from the list price, rounded to kopecks, then "$".
    percent->setValue(10);
    // The expected price comes from the same rule the program uses, so the rounding is the same on
    // both sides. From a list price of 100 the box at 10 gives 110.
    const double raised = sales::InvoiceTotals::priceFromPercent(listPrice, 10, true);
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {line}),
             raised);
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {kod}),
             fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {line}));
    // The expected value starts from the list price again and not from the raised one: for a list
    // price of 100 it is 90, not the 99 that 10 % off 110 would give.
    sign->setChecked(false); // the sign box changes the price too: 10 % down
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {line}),
             sales::InvoiceTotals::priceFromPercent(listPrice, 10, false));
    taken();

    // The percent box keeps no value over a start-up: restoring the window re-prices nothing.
    const double kept =
        fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {line});
    auto formKey =
        platform::SettingsStore::instance().openKey(shell::MainWindow::registryKey(), true);
    // The stored 50 differs from the 10 in the box on purpose. If the restore put it into the box,
    // the value would change and the line would be priced anew, and the two checks below would
    // show it.
    QVERIFY(formKey.writeInteger(QStringLiteral("SpinEditProcent"), 50));
    form->persistControls(ui::PersistDirection::Restore);
    QCOMPARE(percent->value(), 10);
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {line}), kept);
    taken();

    // The price box: entering it walks the line's dispatch records, a sent one refuses; a
    // price typed at or below the purchase price is stored by Enter and warned of after.
    VERIFY_OK(
        fx.exec(QStringLiteral("INSERT INTO Sklad_R (KodPrihoda, Move_) VALUES (?, 1)"), {line}));
    focusIn(price);
    QCOMPARE(taken(), QStringList{sales::SalesMessages::movedForPrice()});
    // The refusal also has to bar typing, or a price could still be entered after the message was
    // closed.
    QVERIFY(price->isReadOnly());
    // The box is left first, so that the next focusIn() is a fresh entry and looks at the dispatch
    // records again.
    focusOut(price);
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Sklad_R SET Move_ = 0 WHERE KodPrihoda = ?"), {line}));
    focusIn(price);
    QVERIFY(taken().isEmpty());
    // The record with Move_ at 0 does not refuse the entry, and the walk has removed it, so none
    // is left for this line.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Sklad_R WHERE KodPrihoda = ?"), {line}),
             0.0);
    // The purchase price itself is typed below, which is the edge case: equal already counts as
    // too low and brings the warning.
    const double cost = fx.number(QStringLiteral("SELECT Cena FROM Rashod WHERE Kod = ?"), {line});
    price->setText(QString::number(cost, 'f', 2));
    // setText() does not emit textEdited, which Qt keeps for the user's own typing, so the signal
    // is sent by hand to make the box treat the text as typed.
    emit price->textEdited(price->text());
    QTest::keyClick(price, Qt::Key_Return);
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {line}), cost);
    // The title is read before taken(), which empties the list.
    QCOMPARE(m_shown.value(0).title, sales::SalesMessages::belowCostTitle());
    QCOMPARE(taken(), QStringList{sales::SalesMessages::belowCost()});
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {kod}),
             fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {line}));
    focusOut(price);

    // The sale price not above the purchase price is drawn in red.
    auto *delegate = qobject_cast<sales::InvoiceLineDelegate *>(grid->itemDelegate());
    QVERIFY(delegate);
    const QModelIndex priceCell = grid->model()->index(0, 9);
    // The line's price now equals its purchase price, so the price cell must be marked, while the
    // next column of the same row must not be.
    QVERIFY(delegate->isMarked(priceCell));
    QVERIFY(!delegate->isMarked(grid->model()->index(0, 10)));

    // VAT typed into the grid goes through "$": the line and the header's VAT move together.
    const double oldVat = fx.number(QStringLiteral("SELECT Nds FROM Rashod WHERE Kod = ?"), {line});
    // The new rate always differs from the old one, so that the change can be seen: an old 10
    // becomes 20, and anything else becomes 10.
    const double newVat = oldVat == 10 ? 20 : 10;
    const QModelIndex vatCell = grid->model()->index(0, 13);
    QVERIFY(grid->model()->flags(vatCell) & Qt::ItemIsEditable);
    QVERIFY(typeIntoCell(grid, vatCell, QString::number(newVat)));
    QCOMPARE(fx.number(QStringLiteral("SELECT Nds FROM Rashod WHERE Kod = ?"), {line}), newVat);
    // The header keeps a separate VAT total for each of the two rates. The one for the new rate
    // must be above 0 and the other exactly 0, because the invoice's single line has left it.
    const QString vatField = newVat == 10 ? QStringLiteral("NDS10") : QStringLiteral("NDS20");
    const QString otherField = newVat == 10 ? QStringLiteral("NDS20") : QStringLiteral("NDS10");
    // The column name is put in with arg() because an SQL placeholder can stand for a value but
    // not for a name. The key still goes in as a parameter.
    QVERIFY(fx.number(QStringLiteral("SELECT %1 FROM Naklad WHERE Kod = ?").arg(vatField), {kod}) >
            0);
    QCOMPARE(fx.number(
                 QStringLiteral("SELECT COALESCE(%1, 0) FROM Naklad WHERE Kod = ?").arg(otherField),
                 {kod}),
             0.0);
    taken();

    // The price warning of a card.
    QVERIFY(cards->locate(QStringLiteral("Kod"), card));
    lines->showPriceWarning();
    // The warning writes its numbers the Russian way, with a decimal comma, and 'g' adds no
    // padding zeros: 12.5 reads "12,5".
    const QLocale russian(QLocale::Russian);
    QCOMPARE(
        taken(),
        QStringList{
            QStringLiteral("Цена продажи ") +
            russian.toString(cards->fieldByName(QStringLiteral("Cena_Prodag")).asFloat(), 'g', 15) +
            QStringLiteral(" <= ") +
            russian.toString(cards->fieldByName(QStringLiteral("Cena")).asFloat(), 'g', 15) +
            QStringLiteral(" закупки!")});

    // Enter in the lines grid sends the focus to the remainders on show.
    form->activateWindow();
    // Real focus is checked from here on, and QApplication::focusWidget() names a widget only
    // while the application has the active window, so the test waits for that.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    bool inRemainders = false;
    // The focus may land on a widget inside the remainders view, so the search climbs through the
    // parents. Either of the two views will do, since it depends on the settings which one is
    // shown.
    for (QWidget *w = QApplication::focusWidget(); w && !inRemainders; w = w->parentWidget())
        inRemainders = w->objectName() == u"DBCtrlGrid1" || w->objectName() == u"DBGridOst";
    QVERIFY(inRemainders);
    // Ctrl+F3 goes to the line's price box (and walks its dispatch records, none here).
    QAction *ctrlF3 = form->findChild<QAction *>(QStringLiteral("NSkidLine"));
    QCOMPARE(ctrlF3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));
    ctrlF3->trigger();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(price));
    QVERIFY(!price->isReadOnly());
    grid->setFocus();
    QVERIFY(taken().isEmpty());

    // The title row's menu, the card menu's key, and the wizard's question before its hook.
    QMenu *titleMenu = form->findChild<QMenu *>(QStringLiteral("PopupMenuReturn"));
    QVERIFY(titleMenu);
    QStringList titleItems;
    for (QAction *a : titleMenu->actions())
        titleItems << a->text();
    QCOMPARE(titleItems, (QStringList{QStringLiteral("Вернуть"), QStringLiteral("Вернуть все")}));
    QVERIFY(form->findChild<QAction *>(QStringLiteral("NWriteOffRest"))->isEnabled());
    // Answering No lets the test see the question without starting the wizard. The next step needs
    // Yes again, so the answer is restored right after.
    m_answer = [](const QString &) { return false; };
    lines->runManufacturing();
    QCOMPARE(taken(), QStringList{QStringLiteral("Запустиь мастер комплектации товара?")});
    m_answer = [](const QString &) { return true; };

    // The order number is kept as typed; a read-only column opens no editor.
    const QModelIndex orderCell = grid->model()->index(0, 14);
    QVERIFY(typeIntoCell(grid, orderCell, QStringLiteral("77")));
    QCOMPARE(fx.number(QStringLiteral("SELECT N_Zakaz FROM Rashod WHERE Kod = ?"), {line}), 77.0);
    const QModelIndex quantityCell = grid->model()->index(0, 4);
    QVERIFY(!typeIntoCell(grid, quantityCell, QStringLiteral("1")));
    QVERIFY(taken().isEmpty());

    // The whole card ("Списать" of the card menu): the card's remainder, without a dialog.
    const int dialogs = windows.m_shownDialogs.size();
    const qint64 second = qint64(fx.number(
        QStringLiteral("SELECT MIN(Kod) FROM Karta WHERE COALESCE(Ostatok_Kol_SkladN1, 0) + "
                       "COALESCE(Ostatok_Kol_SkladN2, 0) > 0 AND Kod <> ?"),
        {card}));
    // The second card differs from the first, so the query by invoice and goods below finds a
    // single line for it.
    QVERIFY(cards->locate(QStringLiteral("Kod"), second));
    // Read before the command, because afterwards the card holds 0 and the figure could not be
    // recovered for the checks here and at the end.
    const double whole = remainder(fx, second);
    form->findChild<QAction *>(QStringLiteral("NWriteOff"))->trigger();
    QCOMPARE(taken(), QStringList{QStringLiteral("Списать в накладную остаток по товару?")});
    QCOMPARE(windows.m_shownDialogs.size(), dialogs);
    QCOMPARE(remainder(fx, second), 0.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT Kol FROM Rashod WHERE Kod_Nakladnoi = ? AND "
                                      "Kod_Tovar = ?"),
                       {kod, second}),
             whole);
    // Lets the pending layout and repaint events run, so that the screenshots show the new line.
    QCoreApplication::processEvents();
    for (const QSize &size : test::screenshotSizes())
        QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                     QStringLiteral("invoice-lines"), size));

    // Refusals before any dialog: another operator's invoice, then one in production.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET Operator = 999 WHERE Kod = ?"), {kod}));
    // The row was changed by SQL, behind the table's back, so the table has to read it again
    // before the buttons can see the new operator.
    VERIFY_OK(naklad->refresh());
    plus->click();
    minus->click();
    // One message for each button. The count of dialogs then shows that both refusals came before
    // anything was opened.
    QCOMPARE(taken(), (QStringList{sales::SalesMessages::otherOperator(),
                                   sales::SalesMessages::otherOperator()}));
    QCOMPARE(windows.m_shownDialogs.size(), dialogs);
    // The invoice goes back to the logged-in operator first. Otherwise the operator check would
    // answer again and the production check would not be reached.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET Operator = ? WHERE Kod = ?"),
                      {fx.dm().workSession().userKod(), kod}));
    VERIFY_OK(fx.exec(
        QStringLiteral("INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) VALUES (?, 1)"), {kod}));
    VERIFY_OK(naklad->refresh());
    // Sets the table on this invoice whatever record the refresh left current, because the buttons
    // act on the current one.
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    plus->click();
    minus->click();
    // For an invoice in production the two buttons give different messages, so the order of the
    // list matters here.
    QCOMPARE(taken(), (QStringList{sales::SalesMessages::manufacturing(),
                                   sales::SalesMessages::sentToProduction()}));
    QCOMPARE(windows.m_shownDialogs.size(), dialogs);
    VERIFY_OK(fx.exec(QStringLiteral("DELETE FROM ProdCust WHERE Nakladnaj = ?"), {kod}));

    // The lock: its text, and every control it names is off.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 5 WHERE Kod = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    // The lock was set by SQL and not through the window, so the controls are brought up to date
    // by a direct call.
    lines->updateLineControls();
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelLock"))->text(),
             QStringLiteral("Код поручения [5]"));
    for (QWidget *w : lines->lineControls() + lines->addControls())
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    form->findChild<QAction *>(QStringLiteral("NWriteOffAll"))->trigger(); // does nothing
    // The handler would have answered Yes to the question, so an empty list shows that the command
    // stopped before asking and not that it was declined.
    QVERIFY(taken().isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                 QStringLiteral("invoice-lines-locked"), QSize(1024, 768)));
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 0 WHERE Kod = ?"), {kod}));
    VERIFY_OK(naklad->refresh());
    QVERIFY(naklad->locate(QStringLiteral("Kod"), kod));
    // The same call after the lock is lifted has to switch the controls on again, which the next
    // step needs.
    lines->updateLineControls();
    QVERIFY(plus->isEnabled() && minus->isEnabled());

    // The price box follows the current line.
    const qint64 wholeLine = qint64(fx.number(
        QStringLiteral("SELECT Kod FROM Rashod WHERE Kod_Nakladnoi = ? AND Kod_Tovar = ?"),
        {kod, second}));
    // Moving the table's current record is enough to change the price box; no focus or click is
    // involved.
    QVERIFY(rashod->locate(QStringLiteral("Kod"), wholeLine));
    QCOMPARE(price->text(),
             priceText(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"),
                                 {wholeLine})));

    // "-" (F5) on the first line: a part sent on to another warehouse refuses after the
    // question; then the card gets its two back and the totals go.
    QVERIFY(rashod->locate(QStringLiteral("Kod"), line));
    // The first line still has the price typed into the box earlier, so going back to it must show
    // that price and not the second line's.
    QCOMPARE(price->text(), priceText(cost));
    QAction *f5 = form->findChild<QAction *>(QStringLiteral("NDelTovar"));
    QCOMPARE(f5->shortcut(), QKeySequence(Qt::Key_F5));
    VERIFY_OK(
        fx.exec(QStringLiteral("INSERT INTO Sklad_R (KodPrihoda, Move_) VALUES (?, 1)"), {line}));
    f5->trigger();
    // The order is part of the check: the question comes first, and the refusal follows the answer
    // Yes.
    QCOMPARE(taken(), (QStringList{QStringLiteral("Вернуть товар на склад?"),
                                   QStringLiteral("Товар разнесен на другие склады -\nДля "
                                                  "возврата верните товар с других складов!")}));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod = ?"), {line}), 1.0);
    // The dispatch record is removed again, otherwise it would refuse the real return below as
    // well.
    VERIFY_OK(fx.exec(QStringLiteral("DELETE FROM Sklad_R WHERE KodPrihoda = ?"), {line}));
    QVERIFY(rashod->locate(QStringLiteral("Kod"), line));
    m_answer = [](const QString &) { return false; };
    f5->trigger(); // "No": nothing changes
    QCOMPARE(taken(), QStringList{QStringLiteral("Вернуть товар на склад?")});
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod = ?"), {line}), 1.0);
    m_answer = [](const QString &) { return true; };
    f5->trigger();
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod = ?"), {line}), 0.0);
    // The 2 pieces are back, so the card holds what it held before the first "+".
    QCOMPARE(remainder(fx, card), left);
    // Just the line of the second card is left, so this query meets one row and its sum is the
    // whole invoice.
    const double rest =
        fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod});
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {kod}), rest);
    QCOMPARE(fx.vado(QStringLiteral("SELECT Rashod FROM Klient_ WHERE Kod = ?"), {client}),
             clientBefore + rest);
    taken();

    // "Списать все": the question, then card after card; after the tenth "Прекратить
    // списание?" answered Yes stops.
    form->findChild<QAction *>(QStringLiteral("NWriteOffAll"))->trigger();
    // Both questions are answered Yes, with opposite effect: the first starts the run and the
    // second ends it.
    QCOMPARE(taken(), (QStringList{QStringLiteral("Списать в накладную весь остаток по складу?"),
                                   QStringLiteral("Прекратить списание?")}));
    // Eleven lines: the one left from the second card, plus the ten cards written off before the
    // run was stopped.
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod}),
        11.0);

    // "Вернуть все": the question, each line's own, and after ten "Прекратить удаление?"
    // answered No goes on to the last line; the line controls are off again.
    m_answer = [](const QString &text) { return text != QStringLiteral("Прекратить удаление?"); };
    form->findChild<QAction *>(QStringLiteral("NReturnAll"))->trigger();
    const QStringList questions = taken();
    QCOMPARE(questions.value(0), QStringLiteral("Удалить весь товар из документа?"));
    // Eleven lines bring eleven questions of their own, and the stop question comes once, after
    // the tenth. A return that ended there would leave one line behind and fail the count below.
    QCOMPARE(questions.count(QStringLiteral("Вернуть товар на склад?")), 11);
    QCOMPARE(questions.count(QStringLiteral("Прекратить удаление?")), 1);
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod}),
        0.0);
    // Sums are never rounded: what the additions and subtractions leave is a trace.
    QVERIFY(qAbs(fx.number(QStringLiteral("SELECT COALESCE(SumSkid, 0) FROM Naklad WHERE Kod = ?"),
                           {kod})) < 1e-6);
    // The tolerance of 0.000001 is far below a kopeck, so a real difference in money would still
    // be caught.
    QVERIFY(qAbs(fx.vado(QStringLiteral("SELECT Rashod FROM Klient_ WHERE Kod = ?"), {client}) -
                 clientBefore) < 1e-6);
    // The second card was written off whole and has come back whole, so the return restores what
    // the line held.
    QCOMPARE(remainder(fx, second), whole);
    for (QWidget *w : lines->lineControls())
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
}

// Each row names the grid column to type into, the text, the line's field behind that column and,
// for the sales tax, the header total to compare. An empty baseTotal sends the row to the VAT
// checks.
void TestInvoiceLines::rateTypedIntoTheGrid_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("baseTotal"); ///< the header total that must equal the line's sum
    QTest::newRow("VAT 20") << 13 << "20"
                            << "Nds"
                            << "";
    QTest::newRow("sales tax 5") << 15 << "5"
                                 << "No"
                                 << "NP5BazaSUM";
    QTest::newRow("sales tax 3") << 15 << "3"
                                 << "No"
                                 << "NP3BazaSUM";
    QTest::newRow("not a number") << 13 << "два"
                                  << "Nds"
                                  << "";
}

// Uses a fresh invoice with a single line, so that the header's totals can be compared directly
// with that line's figures.
void TestInvoiceLines::rateTypedIntoTheGrid()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, baseTotal);
    DemoFixture fx;
    QVERIFY(fx.isValid());
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxPakChecked"), false));
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(1280, 1024);
    form->show();
    form->pages()->setCurrentIndex(1);
    form->findChild<QAction *>(QStringLiteral("NAddNaklad"))->trigger();
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    const qint64 kod = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    // Takes one piece and returns the dialog's own result, so a refused quantity is not passed off
    // as accepted.
    windows.m_exec = [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("EditKol"))->setText(QStringLiteral("1"));
        d.findChild<QPushButton *>(QStringLiteral("ButtonSelect"))->click();
        return d.result();
    };
    form->findChild<QToolButton *>(QStringLiteral("ButtonAdd"))->click();
    const qint64 line = qint64(
        fx.number(QStringLiteral("SELECT MAX(Kod) FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod}));
    // Ends the row here if "+" wrote no line, before the checks below could compare figures of a
    // line that does not exist.
    QVERIFY(line > 0);
    // Kept for the row whose text is no number: there the field must still hold this value after
    // Enter.
    const double before =
        fx.number(QStringLiteral("SELECT %1 FROM Rashod WHERE Kod = ?").arg(field), {line});
    taken();

    // Row 0 is the invoice's one line. The check also proves that the column opens an editor at
    // all.
    QVERIFY(typeIntoCell(form->invoiceLines()->grid(),
                         form->invoiceLines()->grid()->model()->index(0, column), typed));
    bool number = false;
    // The flag set here, and not the row's name, picks the expected outcome: "два" does not parse,
    // while "20", "5" and "3" do.
    const double rate = typed.toDouble(&number);
    const auto stored = [&](const QString &f) {
        return fx.number(QStringLiteral("SELECT COALESCE(%1, 0) FROM Rashod WHERE Kod = ?").arg(f),
                         {line});
    };
    const auto header = [&](const QString &f) {
        return fx.number(QStringLiteral("SELECT COALESCE(%1, 0) FROM Naklad WHERE Kod = ?").arg(f),
                         {kod});
    };
    if (!number) {
        QCOMPARE(taken(), QStringList{QStringLiteral("\"два\" не является числом")});
        // The refused text must leave the old rate in place and not store a 0. The header checks
        // are skipped, since nothing was to change.
        QCOMPARE(stored(field), before);
        return;
    }
    QVERIFY(taken().isEmpty());
    QCOMPARE(stored(field), rate);
    // The rate's header totals hold the line, and the header still equals its line.
    QCOMPARE(header(QStringLiteral("SumSkid")), stored(QStringLiteral("SumSkid")));
    if (!baseTotal.isEmpty()) {
        QCOMPARE(header(baseTotal), stored(QStringLiteral("SumSkid")));
        // The total of the tax itself is chosen to match its base: NP5BazaSUM goes with NP5SUM and
        // NP3BazaSUM with NP3SUM.
        QCOMPARE(header(baseTotal == u"NP5BazaSUM" ? QStringLiteral("NP5SUM")
                                                   : QStringLiteral("NP3SUM")),
                 stored(QStringLiteral("SumNo")));
        // Rules out a pass in which the header and the line agree because both taxes are 0.
        QVERIFY(stored(QStringLiteral("SumNo")) > 0);
    } else {
        // Of the rows with an empty baseTotal just the VAT 20 one gets this far, the other having
        // returned above. The single line must count in the total for 20 and not in the one for
        // 10.
        QVERIFY(header(QStringLiteral("NDS20")) > 0);
        QCOMPARE(header(QStringLiteral("NDS10")), 0.0);
    }
}

void TestInvoiceLines::priceCellColour_data()
{
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("cost");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("red");
    // Around a purchase price of 10.00 the border is tested a kopeck to each side: 9.99 and 10.00
    // are red, 10.01 is not.
    QTest::newRow("below the purchase price") << QVariant(9.99) << QVariant(10.0) << 0 << true;
    QTest::newRow("equal to it") << QVariant(10.0) << QVariant(10.0) << 0 << true;
    QTest::newRow("above it") << QVariant(10.01) << QVariant(10.0) << 0 << false;
    // An empty price must not be read as 0, which would be below 10 and turn the cell of a line
    // without a price red.
    QTest::newRow("no price yet") << QVariant() << QVariant(10.0) << 0 << false;
    // The price of 1 is far below the cost, but the cell asked about is the cost's own, which is
    // not to be marked.
    QTest::newRow("another column") << QVariant(1.0) << QVariant(10.0) << 1 << false;
}

// Needs no window or database: the delegate is given a bare model of one row with the price in
// column 0 and the cost in column 1, and is asked whether it would mark a cell.
void TestInvoiceLines::priceCellColour()
{
    QFETCH(QVariant, price);
    QFETCH(QVariant, cost);
    QFETCH(int, column);
    QFETCH(bool, red);
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), price, Qt::EditRole);
    model.setData(model.index(0, 1), cost, Qt::EditRole);
    sales::InvoiceLineDelegate delegate;
    delegate.setPriceColumns(0, 1);
    QCOMPARE(delegate.isMarked(model.index(0, column)), red);
}

// Two rows for each screenshot size, without and with the certificate row. The size is part of the
// row's name, so a failure says which screen it was.
void TestInvoiceLines::shopPageFitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("certificateRow");
    for (const QSize &size : test::screenshotSizes()) {
        for (const bool certificate : {false, true})
            QTest::addRow("%dx%d%s", size.width(), size.height(),
                          certificate ? ", certificate row shown" : "")
                << size << certificate;
    }
}

// Covers F4 with an empty invoice list: the command must stop with a warning in both views of the
// remainders, and work again as soon as an invoice exists.
void TestInvoiceLines::addWithoutAnInvoice()
{
    DemoFixture fx;
    QVERIFY(fx.isValid());
    // No invoice of today: after the login the operator's list is empty.
    VERIFY_OK(
        fx.exec(QStringLiteral("UPDATE Naklad SET Data = ?"),
                {engine::toStored(QDate::currentDate().addDays(-1), engine::FieldType::Date)}));
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->show();
    // The list is narrowed to the operator's invoices of today at the login, so looking at it
    // earlier would prove nothing.
    QTRY_VERIFY(form->isLoggedIn());
    form->pages()->setCurrentIndex(1);
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    QVERIFY(naklad && naklad->isEmpty());
    taken();
    const double lines = fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod"));
    // The old invoices are still in the database although the list is empty, so both counts are
    // taken here as a baseline and compared after the refusals.
    const double invoices = fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad"));

    // F4 says what to do, opens no dialog and writes nothing, in either view of the remainders.
    QAction *f4 = form->findChild<QAction *>(QStringLiteral("NAddTovar"));
    auto *plus2 = form->findChild<QAbstractButton *>(QStringLiteral("ButtonAddPrais"));
    QVERIFY(f4 && plus2);
    for (int tag : {0, 1}) {
        plus2->setProperty("tag", tag);
        f4->trigger();
        // Checked on m_shown itself, because taken() returns the texts without the kind.
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().kind, ui::MessageKind::Warning);
        QCOMPARE(m_shown.first().text, sales::InvoiceLinesPanel::noInvoiceToAddTo());
        taken();
    }
    plus2->setProperty("tag", 0);
    QVERIFY(windows.m_shownDialogs.isEmpty());
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod")), lines);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad")), invoices);

    // Once there is an invoice (F2), F4 asks for the quantity as usual.
    windows.m_exec = [](QDialog &) { return int(QDialog::Rejected); };
    form->findChild<QAction *>(QStringLiteral("NAddNaklad"))->trigger();
    QVERIFY(!naklad->isEmpty());
    taken();
    f4->trigger();
    QCOMPARE(windows.m_shownDialogs.value(0), QStringLiteral("QuantityDialog"));
    QVERIFY(!taken().contains(sales::InvoiceLinesPanel::noInvoiceToAddTo()));
}

// Lays the page out at a given screen size and then measures the widgets, so that a caption, font
// or margin that no longer fits is reported by the widget's name.
void TestInvoiceLines::shopPageFitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, certificateRow);
    DemoFixture fx;
    QVERIFY(fx.isValid());
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->pages()->setCurrentIndex(1);
    // The demo invoice with the largest sums, so the boxes hold the widest figures there are.
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    QVERIFY(naklad->locate(
        QStringLiteral("Kod"),
        fx.number(QStringLiteral("SELECT Kod FROM Naklad ORDER BY Sum_Prodagi DESC LIMIT 1"))));
    auto *header = form->findChild<QWidget *>(QStringLiteral("PanelNaklad"));
    auto *tools = form->findChild<QWidget *>(QStringLiteral("ToolBarLines"));
    QVERIFY(header && tools);
    if (certificateRow)
        header->findChild<QToolButton *>(QStringLiteral("LabelC"))->click();

    // The window asks for no more than the screen, and takes the whole of it.
    QVERIFY2(form->minimumSizeHint().width() <= screen.width(),
             qPrintable(QString::number(form->minimumSizeHint().width())));
    QVERIFY2(form->minimumSizeHint().height() <= screen.height(),
             qPrintable(QString::number(form->minimumSizeHint().height())));
    if (certificateRow) {
        // Here saveScreenshot() brings the window to the size, where the other branch resizes and
        // shows it itself. The size check below holds for both.
        QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                     QStringLiteral("invoice-header-certificate"), screen));
    } else {
        form->resize(screen);
        form->show();
        QCoreApplication::processEvents();
    }
    QCOMPARE(form->size(), screen);

    // Every value box shows its whole text; only a name may be cut, and then its tooltip
    // carries it whole.
    const auto boxes = header->findChildren<ui::HeaderValueLabel *>();
    // The fixed count keeps the loop below from passing on an empty or shortened list; a value box
    // added to the header has to be counted here.
    QCOMPARE(boxes.size(), 10);
    for (ui::HeaderValueLabel *box : boxes) {
        const bool name =
            box->objectName() == u"DBTextStrTip" || box->objectName() == u"DBTextUser";
        // Elided text equal to the original means that nothing had to be cut at this width. The
        // box's own isElided() is then held against this independent measure.
        const bool fits = box->fontMetrics().elidedText(box->text(), Qt::ElideRight,
                                                        box->textWidth()) == box->text();
        QVERIFY2(fits || name, qPrintable(box->objectName() + u' ' + box->text()));
        QCOMPARE(box->isElided(), !fits);
        if (fits)
            continue;
        // Sends the tooltip request directly, so the test needs neither a mouse nor a delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), box->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(box, &help);
        QVERIFY2(QToolTip::text().endsWith(box->text()), qPrintable(QToolTip::text()));
        // The tooltip text is shared by the whole application, so it is hidden before the next box
        // is checked.
        QToolTip::hideText();
    }
    QVERIFY(
        !header->findChild<ui::HeaderValueLabel *>(QStringLiteral("DBTextData"))->text().isEmpty());
    QCOMPARE(header->findChild<ui::HeaderValueLabel *>(QStringLiteral("DBTextUser"))->text(),
             QStringLiteral("Администратор"));
    QVERIFY(!header->findChild<ui::HeaderValueLabel *>(QStringLiteral("DBTextUser"))->isElided());
    // The payment methods and the demo seller's name read whole.
    auto *method = header->findChild<ui::ElidingComboBox *>(QStringLiteral("DBLookupComboBoxMet"));
    auto *seller =
        header->findChild<ui::ElidingComboBox *>(QStringLiteral("DBLookupComboBoxProdavec"));
    QVERIFY(method && seller && !seller->currentText().isEmpty());
    // Every entry is measured and not just the chosen one, because the user may pick any of them.
    for (int i = 0; i < method->count(); ++i)
        QVERIFY2(method->fontMetrics().elidedText(method->itemText(i), Qt::ElideRight,
                                                  method->textWidth()) == method->itemText(i),
                 qPrintable(method->itemText(i)));
    QVERIFY2(!seller->isElided(), qPrintable(seller->currentText()));
    // The number and search boxes hold eight digits.
    for (auto *e : header->findChildren<QLineEdit *>()) {
        // The line edit inside a spin box is left out, as it has no room of its own to be judged
        // by.
        if (!e->isVisible() || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        QVERIFY2(e->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) <
                     e->contentsRect().width(),
                 qPrintable(e->objectName()));
    }
    // The line's price box holds a price up to a hundred thousand.
    auto *price = tools->findChild<QLineEdit *>(QStringLiteral("DBEditCenaSkid"));
    QVERIFY(price);
    QVERIFY(price->fontMetrics().horizontalAdvance(QStringLiteral("99999.99")) <
            price->contentsRect().width());
    // No caption, button or date is cut, and all of them stand inside the window.
    QList<QWidget *> shown = header->findChildren<QWidget *>() + tools->findChildren<QWidget *>();
    shown << form->findChild<QWidget *>(QStringLiteral("CheckBoxBalans"))
          << form->findChild<QWidget *>(QStringLiteral("LabelBalans"))
          << form->findChild<QWidget *>(QStringLiteral("LabelOperator"))
          << form->findChild<QWidget *>(QStringLiteral("LabelTime"));
    for (QWidget *w : shown) {
        // Skips what the page hides at present, pop-ups that are windows of their own, and the
        // inner parts of spin boxes. For none of these does a place inside the window have to be
        // kept.
        if (!w->isVisibleTo(form.get()) || w->isWindow() ||
            qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        // The widget's position is relative to its parent, so it is translated to the window
        // before it is compared with the window's rectangle.
        const QRect onWindow(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        QVERIFY2(form->rect().contains(onWindow),
                 qPrintable(w->objectName() + u' ' + w->metaObject()->className()));
        // Labels bound to data are left out, since the length of their text depends on the record;
        // fixed captions, buttons and spin boxes must get their full size hint.
        const bool captioned = qobject_cast<QAbstractButton *>(w) ||
                               qobject_cast<QAbstractSpinBox *>(w) ||
                               (qobject_cast<QLabel *>(w) && !qobject_cast<ui::DBLabel *>(w));
        if (captioned)
            QVERIFY2(w->width() >= w->sizeHint().width(),
                     qPrintable(w->objectName() + u' ' + w->metaObject()->className() + u' ' +
                                QString::number(w->width()) + u'<' +
                                QString::number(w->sizeHint().width())));
    }
}

void TestInvoiceLines::cashLimitAfterLineCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("warned");
    // Three commands with two limits make six rows. A limit of 0.01 is passed by any sale in the
    // demo data, and one of 1e12 by none.
    for (const char *command : {"write-in", "re-price", "return"}) {
        QTest::addRow("%s above the limit", command)
            << QString::fromLatin1(command) << 0.01 << true;
        QTest::addRow("%s within the limit", command)
            << QString::fromLatin1(command) << 1e12 << false;
    }
}

// Runs one line command on a new invoice and checks whether the cash limit warning follows. This
// warning goes through the data module's messages and not through the handler of init(), so it is
// caught by a recorder of its own.
void TestInvoiceLines::cashLimitAfterLineCommands()
{
    QFETCH(QString, command);
    QFETCH(double, limit);
    QFETCH(bool, warned);
    DemoFixture fx;
    QVERIFY(fx.isValid());
    test::FakeWindows windows;
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(1280, 1024);
    form->show();
    form->pages()->setCurrentIndex(1);
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    engine::Table *cards = fx.dm().table(QStringLiteral("KartaOborot"));
    form->findChild<QAction *>(QStringLiteral("NAddNaklad"))->trigger();
    const qint64 kod = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    auto vado = engine::Session::instance().connection(QStringLiteral("Vado")).value();
    // The limit is set after the invoice is made and before its first line, so that every line
    // command of this test meets it.
    VERIFY_OK(vado->exec(QStringLiteral("UPDATE system SET Sum_Kontrol = ?"), {limit}));
    const qint64 card = qint64(fx.number(
        QStringLiteral("SELECT MIN(Kod) FROM Karta WHERE COALESCE(Ostatok_Kol_SkladN1, 0) + "
                       "COALESCE(Ostatok_Kol_SkladN2, 0) >= 5 AND Cena_Prodag > 0")));
    QVERIFY(card > 0);
    windows.m_exec = [](QDialog &d) {
        auto *edit = d.findChild<QLineEdit *>(QStringLiteral("EditKol"));
        auto *select = d.findChild<QPushButton *>(QStringLiteral("ButtonSelect"));
        if (!edit || !select)
            return int(QDialog::Rejected);
        edit->setText(QStringLiteral("1"));
        select->click();
        return d.result();
    };
    auto *plus = form->findChild<QToolButton *>(QStringLiteral("ButtonAdd"));
    // The card is located anew each time, so both calls take the same goods wherever the table was
    // left. A failed check inside returns from the lambda and is still counted as a failure of the
    // test.
    auto writeIn = [&] {
        QVERIFY(cards->locate(QStringLiteral("Kod"), card));
        plus->click();
    };
    // What comes before the command is not what is tested.
    if (command != u"write-in") {
        // Two lines are written beforehand, so that after "return" one is left and the invoice
        // still has a sum to hold against the limit.
        writeIn();
        writeIn();
    }
    test::RecordedMessages messages;
    // Attached after the preparation, so the warnings that the first two lines may bring are not
    // recorded as the command's own.
    fx.dm().setMessages(&messages);
    if (command == u"write-in") {
        writeIn();
    } else if (command == u"re-price") {
        form->findChild<QSpinBox *>(QStringLiteral("SpinEditProcent"))->setValue(10);
    } else {
        form->findChild<QToolButton *>(QStringLiteral("ButtonDel"))->click();
    }
    // Detached while the recorder is still alive, because the data module holds a plain pointer to
    // it and outlives it.
    fx.dm().setMessages(nullptr);
    // With a sum of 0 even the limit of 0.01 would not be passed, and a missing warning would say
    // nothing.
    QVERIFY(fx.number(QStringLiteral("SELECT Sum_Prodagi FROM Naklad WHERE Kod = ?"), {kod}) > 0);
    // Shows that the command did its work: writing in leaves one line, returning one of two also
    // leaves one, and re-pricing keeps both.
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod}),
        command == u"write-in" ? 1.0
        : command == u"return" ? 1.0
                               : 2.0);
    // The text has to be there or be absent as the row says; other messages of the command are
    // allowed beside it.
    QCOMPARE(messages.messages.contains(QStringLiteral("Вы превысили лимит кассы по сумме!")),
             warned);
    if (warned)
        QCOMPARE(messages.titles.value(0), QStringLiteral("Будьте внимательны!"));
}

QTEST_MAIN(TestInvoiceLines)
#include "tst_invoicelines.moc"
