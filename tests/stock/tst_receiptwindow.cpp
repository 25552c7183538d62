// The receipt and stock windows on the demo installation, opened from the main window.
#include "sales/salesfixture.h"
#include "support/verifyok.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"
#include "reports/reportviewer.h"
#include "setup/installer.h"
#include "shell/fakewindows.h"
#include "shell/mainwindow.h"
#include "stock/pricecontrolwindow.h"
#include "stock/receiptwindow.h"
#include "stock/rules/stockcards.h"
#include "stock/stockwindow.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"
#include "ui/unpaidcelldelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace kestrel;

namespace {

// Saves a picture of the widget and creates the directory when needed. A failed QVERIFY here marks
// the test as failed but returns only from this helper, so the caller runs on.
void save(QWidget &w, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTREL_SCREENSHOT_DIR));
    QVERIFY(w.grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/") + name));
}

// Presses a button found by object name anywhere below the widget. It insists on an enabled button
// because click() does nothing on a disabled one, and the test would then fail later in a less
// obvious place. A failure returns from this helper only.
void click(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Enters a value as a user leaving the box would: "Begin_kol" goes to the editor
// "DBEditBegin_kol". setText() does not emit editingFinished, so the signal is raised by hand;
// without it the window would not learn that the entry is complete.
void type(QWidget &w, const QString &field, const QString &text)
{
    auto *e = w.findChild<QLineEdit *>(QStringLiteral("DBEdit") + field);
    QVERIFY2(e, qPrintable(field));
    e->setFocus();
    e->setText(text);
    Q_EMIT e->editingFinished();
}

/// The grid's column captioned `caption`, -1 when it has none.
int column(const ui::DBGrid &grid, const QString &caption)
{
    // The caption has to match the whole header text; of two equal captions the first column wins.
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        if (grid.model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    }
    return -1;
}

/// What the grid shows in its current row under `caption`.
QString cell(const ui::DBGrid &grid, const QString &caption)
{
    // An empty result has several causes: no such column, no current row (an invalid index yields
    // no data) or an empty cell. The text is trimmed, so expected values read from the database
    // are trimmed as well.
    const int c = column(grid, caption);
    return c < 0 ? QString() : grid.currentIndex().siblingAtColumn(c).data().toString().trimmed();
}

} // namespace

// Drives the real windows over one demo installation that is built once for all tests. Test
// methods run in the order of their declaration and share the databases, so rows one of them
// writes are still there for the next. Expected values are therefore mostly read by SQL just
// before use instead of being fixed numbers. Questions to the user are answered by the windows'
// hooks, and messages are collected in m_messages.
class TestReceiptWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void receiptToStockAndBack();
    void typedPackagesRefused_data();
    void typedPackagesRefused();
    void searchesLinksAndFilters();
    void openedWindowsAndPapers();
    void priceControlWindow();
    void agentPageAddsACommission();

private:
    double number(const QString &sql, const QVariantList &params = {});

    // Declared first, so it is destroyed last, after the members that work with files under this
    // directory.
    QTemporaryDir m_root;
    std::unique_ptr<test::ScopedDataRoot> m_scope;
    std::unique_ptr<data::DataModule> m_dm;
    // Documents, lines, lots, cards, sales and payments are queried through this connection;
    // clients, goods, warehouses and categories through m_vado. A check that needs both runs two
    // queries, not a join.
    std::shared_ptr<engine::Connection> m_vespera;
    std::shared_ptr<engine::Connection> m_vado;
    // Texts of the messages shown so far, in order. A test clears it right before the action whose
    // messages it checks.
    QStringList m_messages;
};

// Builds the shared installation. The order matters: the data root is set before the installer
// runs, the installer before the data module connects to its directories, and the connections are
// taken from the session only after connectDatabases() has succeeded.
void TestReceiptWindow::initTestCase()
{
    m_scope = std::make_unique<test::ScopedDataRoot>(m_root.path());
    setup::InstallOptions options;
    options.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    options.demo = true;
    options.adminPassword = QStringLiteral("4711");
    setup::Installer installer(options);
    // Swallows the installer's output so that it does not mix with the test log.
    installer.setOutput([](const QString &) {});
    Status s = installer.run();
    QVERIFY2(s, qPrintable(s.error()));
    m_dm = std::make_unique<data::DataModule>();
    s = m_dm->connectDatabases(setup::Installer::workingDir(), setup::Installer::referenceDir());
    QVERIFY2(s, qPrintable(s.error()));
    m_dm->openAll(nullptr, 1);
    m_vespera = *engine::Session::instance().connection(QStringLiteral("Vespera"));
    m_vado = *engine::Session::instance().connection(QStringLiteral("Vado"));
    QVERIFY(m_dm->table(QStringLiteral("User"))
                ->locate(QStringLiteral("Name"), QStringLiteral("Администратор")));
    // The supplier's purchase total follows the documents.
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    // The closing check of receiptToStockAndBack, where the supplier's total grows by the value of
    // the document, depends on this option.
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxDokSumKlientChecked"), true));
    // Every message is recorded and answered with true, so nothing waits for a user and a question
    // counts as accepted. Kind and title are not kept. The lambda holds this, which is why
    // cleanupTestCase() removes it.
    ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &text) {
        m_messages << text;
        return true;
    });
}

// Takes things down in reverse order of their use: first the handler that points to this object,
// then the data module, the two connections, and the data root last.
void TestReceiptWindow::cleanupTestCase()
{
    ui::setMessageHandler({});
    m_dm.reset();
    m_vespera.reset();
    m_vado.reset();
    m_scope.reset();
}

// Reads one number through the Vespera connection. A failed query gives 0 with a warning in the
// log, and a NULL gives 0 too, so when a comparison with 0 surprises, look for the warning. Keys
// come back as double; callers cast one side because QCOMPARE wants equal types.
double TestReceiptWindow::number(const QString &sql, const QVariantList &params)
{
    auto v = m_vespera->scalar(sql, params);
    if (!v)
        qWarning("%s: %s", qPrintable(sql), qPrintable(v.error()));
    return v ? v->toDouble() : 0;
}

// Follows one delivery from start to end: a document with one line, its lot sent to stock, a sale
// that blocks the lot's return, the return after the sale is undone, a second sending, a second
// sale, and the remainder moved to a new card. Each stage needs the state left by the one before,
// and the last block checks the tables as a whole.
void TestReceiptWindow::receiptToStockAndBack()
{
    shell::MainWindow main;
    test::FakeCatalogue catalogue;
    test::FakeWindows windows;
    main.setWindowOpener(&windows);
    main.attach(*m_dm, &catalogue);
    main.setTag(1); // as the start-up does for the chosen catalogue row
    // "Вво&д товара" opens the receipt window over the open database; the test then works
    // in a window of its own, as the one shown modally would be.
    QString shownWith;
    // Takes the place of the modal exec: it reads the title while the dialog exists and returns at
    // once as if the user had closed it.
    windows.m_exec = [&shownWith](QDialog &d) {
        if (auto *r = qobject_cast<stock::ReceiptWindow *>(&d))
            shownWith = r->windowTitle();
        return int(QDialog::Rejected);
    };
    click(main, "ButtonPrihodWindow");
    QCOMPARE(windows.m_shownDialogs, QStringList{QStringLiteral("TFPrihod")});
    QCOMPARE(shownWith, QStringLiteral("Kestrel 2000+  П  Р  И  Х  О  Д"));
    auto receipt = std::make_unique<stock::ReceiptWindow>(*m_dm, main.currentWarehouse());
    stock::ReceiptWindow &w = *receipt;
    // The windows of other areas answer as if closed at once.
    w.hooks().openWindow = [](QWidget *, const QString &, const QVariant &) {
        return ui::WindowResult{};
    };
    w.resize(1024, 768);
    w.show();

    // A supplier and goods of the demo firm.
    const qint64 supplier = m_vado->scalar("SELECT MIN(Kod) FROM Klient_")->toLongLong();
    // The starting point for the last check of this test. COALESCE covers a supplier that has no
    // total yet.
    const double prihodBefore =
        m_vado->scalar("SELECT COALESCE(Prihod, 0) FROM Klient_ WHERE Kod = ?", {supplier})
            ->toDouble();
    // The goods need a pack size and a unit, because the test enters packages and expects units.
    const qint64 goods =
        m_vado->scalar("SELECT MIN(Kod) FROM Tovar WHERE In_Pack > 0 AND Ed_Izm <> ''")
            ->toLongLong();
    QVERIFY(supplier > 0 && goods > 0);
    // The receipt window works for the supplier that is current in the module's table, so placing
    // this row decides whose document is created.
    QVERIFY(
        m_dm->table(QStringLiteral("Klient_"))->locate(QStringLiteral("Kod"), double(supplier)));
    // The date matters for the period filter further down: 1 December 2026 lies outside November
    // and inside a period that ends on 31 December.
    w.hooks().askDate = [](QWidget *, QDate *d) {
        *d = QDate(2026, 12, 1);
        return true;
    };
    w.hooks().askText = [](QWidget *, const QString &, const QString &, QString *text) {
        *text = QStringLiteral("555");
        return true;
    };
    // The numbers come from the number entry window.
    qint64 nextNumber = 555;
    // Captured by reference, so the test sets the next answer by assigning nextNumber before it
    // clicks.
    w.hooks().askNumber = [&nextNumber](QWidget *, qint64 *n) {
        *n = nextNumber;
        return true;
    };
    // One picked item gives one line; the closing block counts the document's lines and expects 1.
    w.hooks().pickGoods = [goods](QWidget *, bool, QList<qint64> *picked) {
        *picked = {goods};
        return true;
    };

    // A document and its line.
    auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    // Pages by index: 0 supplier, 1 documents, 2 contents, 3 line, 4 agent.
    pages->setCurrentIndex(1);
    // This one click runs through the hooks for date, number and goods, and ends with a document
    // and its first line current and the line page in front.
    click(w, "ButtonNewDok");
    const qint64 dok = w.currentDocument();
    QVERIFY(dok > 0);
    QCOMPARE(number("SELECT N_nakladnoi FROM Dok WHERE Kod = ?", {dok}), 555.0);
    // "№" changes it through the same window.
    nextNumber = 777;
    click(w, "ButtonNumber");
    QCOMPARE(number("SELECT N_nakladnoi FROM Dok WHERE Kod = ?", {dok}), 777.0);
    nextNumber = 555;
    click(w, "ButtonNumber");
    QCOMPARE(number("SELECT N_nakladnoi FROM Dok WHERE Kod = ?", {dok}), 555.0);
    const qint64 line = w.currentLine();
    QVERIFY(line > 0);
    QCOMPARE(pages->currentIndex(), 3);
    // Taken from the line itself, since the expected quantities below are multiples of it.
    const double pack = number("SELECT Orig_pak FROM Detail WHERE Kod = ?", {line});
    // The country comes from the directory's list and is written into the line as its code.
    auto *country = w.findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxCountry"));
    QVERIFY(country && country->isEnabled());
    // Equal counts mean that the list has neither an extra blank entry nor a missing country.
    QCOMPARE(qint64(country->count()),
             m_dm->table(QStringLiteral("S_CountrDetail"))->recordCount());
    QVERIFY(country->count() > 1);
    country->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated, which Qt reserves for a user's choice, so the
    // test emits it to make the window store the value.
    Q_EMIT country->activated(1);
    QCOMPARE(qint64(number("SELECT Country FROM Detail WHERE Kod = ?", {line})),
             country->itemData(1).toLongLong());
    QCOMPARE(country->currentIndex(), 1);
    // Two packages, a purchase price of 10 and a selling price of 15. Each entry is completed
    // separately, and the quantity, the sums and the lot are checked only once all four are in.
    type(w, "Begin_kol", "2");
    type(w, "Rashod_Sum_SkladN1", "10");
    type(w, "Cena_Prodag", "15");
    type(w, "Cena_Pokup", "10");
    // Units are packages times pack size. With a pack of 12 that is 24 units, and the line and the
    // document both come to 24 * 10 = 240.
    const double kolAll = 2 * pack;
    QCOMPARE(number("SELECT Kol_All FROM Detail WHERE Kod = ?", {line}), kolAll);
    QCOMPARE(number("SELECT Sum_SkladN2 FROM Detail WHERE Kod = ?", {line}), kolAll * 10);
    // The document's sum equals the line's sum because this is its only line.
    QCOMPARE(number("SELECT SUM_Sertifikat FROM Dok WHERE Kod = ?", {dok}), kolAll * 10);
    // No separate step made the lot: entering the line is enough to have one with the full
    // quantity.
    const qint64 lot = w.currentLot();
    QVERIFY(lot > 0);
    QCOMPARE(number("SELECT Kol FROM Sklad WHERE Kod = ?", {lot}), kolAll);
    // The lots grid names the warehouse and shows the markup over the purchase price.
    auto *lots = w.findChild<ui::DBGrid *>(QStringLiteral("DBGridSklad"));
    QVERIFY(lots);
    QCOMPARE(cell(*lots, QStringLiteral("Склад")),
             m_vado->scalar("SELECT Name FROM Box WHERE Kod = ?", {main.currentWarehouse()})
                 ->toString()
                 .trimmed());
    QVERIFY(column(*lots, QStringLiteral("%")) >= 0);
    // Markup over the purchase price: (15 - 10) / 10 is 50 percent.
    QCOMPARE(
        m_dm->table(QStringLiteral("TableSklad"))->fieldByName(QStringLiteral("proc")).asFloat(),
        50.0);
    QCOMPARE(cell(*lots, QStringLiteral("<=---=>")), QStringLiteral("[приход]"));
    save(w, QStringLiteral("stock_receipt_line.png"));

    // The lot is posted: distributed, sent, its card made.
    auto *nav = w.findChild<ui::DBNavigator *>(QStringLiteral("DBNavigatorSklad"));
    // Posting does the whole transfer in one step: the lot's Move_ becomes 1, its state turns from
    // "[приход]" to "[склад]", the line locks, and a card with the full quantity appears.
    nav->click(ui::DBNavigator::Post);
    QCOMPARE(w.monitorText(), QStringLiteral("Товар распределен между складами!"));
    QCOMPARE(number("SELECT Move_ FROM Sklad WHERE Kod = ?", {lot}), 1.0);
    QCOMPARE(cell(*lots, QStringLiteral("<=---=>")), QStringLiteral("[склад]"));
    QVERIFY(!country->isEnabled()); // a distributed line is not edited
    // A card points back to its lot through KodPrihoda. In Sklad the column of the same name holds
    // the key of the receipt line instead.
    const qint64 card = qint64(number("SELECT Kod FROM Karta WHERE KodPrihoda = ?", {lot}));
    QVERIFY(card > 0);
    QCOMPARE(number("SELECT Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?", {card}), kolAll);

    // Part of it is sold; the lot cannot come back until the sale is returned.
    const qint64 invoice = qint64(number("SELECT MIN(Kod) FROM Naklad"));
    QVERIFY(invoice > 0);
    stock::StockCards stockCards(*m_vespera);
    // The result carries the key of the new row in Rashod, which returnLine() takes below to undo
    // the sale.
    auto sale = stockCards.writeOff(invoice, card, 1);
    QVERIFY2(sale, qPrintable(sale.error()));
    m_messages.clear();
    click(w, "ButtonLotReturn");
    // Comparing the whole list shows that this refusal is the only message. The card must still
    // exist afterwards.
    QCOMPARE(m_messages,
             QStringList{"Товар уже отпускался со склада! Произведите возврат из расхода!"});
    QVERIFY(number("SELECT COUNT(*) FROM Karta WHERE Kod = ?", {card}) == 1);
    // Returning the sale removes its row, and only then does the same button succeed: no message,
    // the card gone, Move_ back to 0.
    QVERIFY(stockCards.returnLine(*sale));
    QCOMPARE(number("SELECT COUNT(*) FROM Rashod WHERE Kod = ?", {*sale}), 0.0);
    m_messages.clear();
    click(w, "ButtonLotReturn");
    QCOMPARE(m_messages, QStringList{});
    QCOMPARE(number("SELECT COUNT(*) FROM Karta WHERE Kod = ?", {card}), 0.0);
    QCOMPARE(number("SELECT Move_ FROM Sklad WHERE Kod = ?", {lot}), 0.0);

    // "Смена клиента" cancelled in the client directory changes nothing.
    const double prihodNow =
        m_vado->scalar("SELECT Prihod FROM Klient_ WHERE Kod = ?", {supplier})->toDouble();
    bool asked = false;
    // Returning false means the user cancelled. The flag also proves that the window passed the
    // document's present supplier as the starting choice.
    w.hooks().pickSupplier = [&](QWidget *, qint64 current, qint64 *) {
        asked = current == supplier;
        return false;
    };
    pages->setCurrentIndex(1);
    click(w, "ButtonChangeKlient");
    QVERIFY(asked);
    QCOMPARE(number("SELECT Kod_Klienta FROM Dok WHERE Kod = ?", {dok}), double(supplier));
    QCOMPARE(m_vado->scalar("SELECT Prihod FROM Klient_ WHERE Kod = ?", {supplier})->toDouble(),
             prihodNow);

    // "PS/Заказ" keeps the note the window closes with.
    w.hooks().note = [](QWidget *, QString *text) {
        *text += QStringLiteral("Заказ 7");
        return true;
    };
    pages->setCurrentIndex(1);
    click(w, "ButtonPS");
    QCOMPARE(m_vespera->scalar("SELECT Ps FROM PSDok WHERE Kod_Shet = ?", {dok})->toString(),
             QStringLiteral("Заказ 7"));

    // The payment method combo writes the document's method.
    auto *method = w.findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxMet"));
    QVERIFY(method && method->isEnabled() && method->count() > 1);
    // Picks an entry that differs from the current one: 0 when 1 is selected, otherwise 1.
    // Choosing the same entry again would prove nothing.
    const int other = method->currentIndex() == 1 ? 0 : 1;
    method->setCurrentIndex(other);
    Q_EMIT method->activated(other);
    QCOMPARE(qint64(number("SELECT Met FROM Dok WHERE Kod = ?", {dok})),
             method->itemData(other).toLongLong());
    QCOMPARE(method->currentIndex(), other);
    // The documents page names the method.
    auto *documents = w.findChild<ui::DBGrid *>(QStringLiteral("DBGridDok"));
    QVERIFY(documents);
    QCOMPARE(cell(*documents, QStringLiteral("Вид оплаты")), method->itemText(other));

    // The period filter shows only documents of its dates.
    auto *period = w.findChild<QCheckBox *>(QStringLiteral("CheckBoxPeriod"));
    auto *from = w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
    auto *to = w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"));
    QVERIFY(period && from && to);
    // The dates are set while the filter is still off. November leaves out the document of 1
    // December, so no document is current (0); moving the end to 31 December brings it back
    // without touching the box again.
    from->setDate(QDate(2026, 11, 1));
    to->setDate(QDate(2026, 11, 30));
    period->setChecked(true);
    QCOMPARE(w.currentDocument(), 0);
    to->setDate(QDate(2026, 12, 31));
    QCOMPARE(w.currentDocument(), dok);
    period->setChecked(false);
    QCOMPARE(w.currentDocument(), dok);

    // "&Склад" prints the document's warehouse paper.
    QStringList printed;
    // setHook() hands back the previous viewer, which is put back right after the click, because
    // this lambda refers to a local list.
    auto oldViewer = reports::ReportViewer::setHook(
        [&printed](const reports::Document &d, QWidget *) { printed = d.texts(); });
    click(w, "ButtonTrassa");
    reports::ReportViewer::setHook(oldViewer);
    QVERIFY(printed.contains(QStringLiteral("Приложение \"Приход товара на Центральный склад\"")));
    QVERIFY(printed.contains(QStringLiteral("ИТОГО")));

    // Screenshots of the five pages.
    const QStringList shots{"stock_receipt_supplier.png", "stock_receipt_documents.png",
                            "stock_receipt_contents.png", "stock_receipt_line_page.png",
                            "stock_receipt_agent.png"};
    // The file names are listed in page order, so the index serves both.
    for (int i = 0; i < shots.size(); ++i) {
        pages->setCurrentIndex(i);
        save(w, shots[i]);
    }

    // Sent again, part sold, and the remainder moved to a new card in the stock window.
    pages->setCurrentIndex(3);
    click(w, "ButtonLotSend");
    // The first card was deleted with the lot's return, so this query finds the one made by the
    // second sending.
    const qint64 again = qint64(number("SELECT Kod FROM Karta WHERE KodPrihoda = ?", {lot}));
    QVERIFY(again > 0);
    auto sold = stockCards.writeOff(invoice, again, 1);
    QVERIFY(sold);
    // The sale was written through StockCards and not through the module's table. The table is
    // read again and placed on the card, because the stock window opens on its current row.
    VERIFY_OK(m_dm->table(QStringLiteral("KartaOborot"))->refresh());
    QVERIFY(
        m_dm->table(QStringLiteral("KartaOborot"))->locate(QStringLiteral("Kod"), double(again)));
    click(main, "ButtonSklad");
    // Index 1 because the receipt window was the first dialog shown. value() yields an empty
    // string when there is no second entry, so the comparison fails instead of the program.
    QCOMPARE(windows.m_shownDialogs.value(1), QStringLiteral("TFCklad"));
    auto cards = std::make_unique<stock::StockWindow>(*m_dm, main.currentWarehouse());
    stock::StockWindow &k = *cards;
    k.resize(1024, 768);
    k.show();
    QCOMPARE(k.currentCard(), again);
    auto *cardPages = k.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    save(k, QStringLiteral("stock_cards_browse.png"));
    cardPages->setCurrentIndex(1);
    save(k, QStringLiteral("stock_cards_edit.png"));
    save(k, QStringLiteral("stock_cards_edit-1024x768.png"));
    // "Редактирование" names the category, the supplier and the warehouse, shows both places
    // and the current quantity, and offers VAT, unit and country as lists.
    const auto shown = [&k](const char *name) {
        auto *e = k.findChild<QLineEdit *>(QLatin1String(name));
        return e ? e->text() : QStringLiteral("<none>");
    };
    QCOMPARE(
        shown("DBEditSupplier"),
        m_vado->scalar("SELECT NAME FROM Klient_ WHERE Kod = ?", {supplier})->toString().trimmed());
    // The card's category key comes from one database and the category's name from the other,
    // hence the nested query.
    QCOMPARE(shown("DBEditCategory"),
             m_vado
                 ->scalar("SELECT NAME FROM Karteg WHERE KOD = ?",
                          {number("SELECT Kod_Kategorii FROM Karta WHERE Kod = ?", {again})})
                 ->toString()
                 .trimmed());
    QCOMPARE(shown("DBEditWarehouse"),
             m_vado
                 ->scalar("SELECT Name FROM Box WHERE Kod = ?",
                          {number("SELECT Sklad FROM Karta WHERE Kod = ?", {again})})
                 ->toString()
                 .trimmed());
    // One unit of the lot was sold just before, so the card shows one less than was received.
    QCOMPARE(shown("DBEditKol").toDouble(), kolAll - 1);
    for (const char *place : {"DBEditKol_SkladN1", "DBEditOstatok_Kol_SkladN1",
                              "DBEditRashod_Sum_SkladN2", "DBEditBeginOstatok_Sum_SkladN1"})
        QVERIFY2(k.findChild<QLineEdit *>(QLatin1String(place)), place);
    for (const char *list :
         {"DBLookupComboBoxNds", "DBLookupComboBoxCi", "DBLookupComboBoxCountry"}) {
        auto *combo = k.findChild<QComboBox *>(QLatin1String(list));
        QVERIFY2(combo && combo->count() > 0, list);
    }
    auto *vat = k.findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxNds"));
    // Compared as numbers, so the way the list formats a rate does not matter.
    QCOMPARE(vat->currentText().toDouble(), number("SELECT Nds FROM Karta WHERE Kod = ?", {again}));
    // Choosing another rate stores it.
    const int otherRate = vat->currentIndex() == 0 ? 1 : 0;
    // An entry's data is the rate itself, and that is what the card stores; the country list, in
    // contrast, holds codes.
    const double rate = vat->itemData(otherRate).toDouble();
    vat->setCurrentIndex(otherRate);
    Q_EMIT vat->activated(otherRate);
    QCOMPARE(number("SELECT Nds FROM Karta WHERE Kod = ?", {again}), rate);
    // A typed number is read as every window reads one: words the number parser would take
    // are refused by the window itself, and a decimal comma is a number.
    auto *factoryPrice = k.findChild<QLineEdit *>(QStringLiteral("DBEditCena"));
    QVERIFY(factoryPrice);
    const double factoryBefore = number("SELECT Cena FROM Karta WHERE Kod = ?", {again});
    for (const QString &typed :
         {QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("abc")}) {
        m_messages.clear();
        factoryPrice->setText(typed);
        Q_EMIT factoryPrice->editingFinished();
        // One message per entry, and the stored price has not moved. The list is cleared in each
        // round, so the texts do not add up.
        QCOMPARE(m_messages, QStringList{u'\'' + typed + QStringLiteral("' - неправильное число")});
        QCOMPARE(number("SELECT Cena FROM Karta WHERE Kod = ?", {again}), factoryBefore);
    }
    m_messages.clear();
    factoryPrice->setText(QStringLiteral("12,5"));
    Q_EMIT factoryPrice->editingFinished();
    QCOMPARE(m_messages, QStringList{});
    QCOMPARE(number("SELECT Cena FROM Karta WHERE Kod = ?", {again}), 12.5);
    QCOMPARE(k.findChild<QLineEdit *>(QStringLiteral("DBEditData_Max"))->maxLength(), 8);
    QCOMPARE(k.findChild<QLineEdit *>(QStringLiteral("DBEditNo"))->maxLength(), 1);
    // The labels of the listed fields open the small directory captioned like them; the card
    // has no markups, so their list is off.
    QString directory;
    // Has to be queued before the click. The click opens a modal dialog and returns only when that
    // closes, so the timer fires inside the dialog's own event loop, notes the title and closes
    // it. If no dialog opens, the title stays empty and the comparison fails.
    QTimer::singleShot(0, [&directory] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            directory = d->windowTitle();
            d->reject();
        }
    });
    QTest::mouseClick(k.findChild<QLabel *>(QStringLiteral("LabelNds")), Qt::LeftButton);
    QCOMPARE(directory, QStringLiteral("% НДС"));
    QVERIFY(!k.findChild<QLabel *>(QStringLiteral("LabelKplus"))->isEnabled());
    m_messages.clear();
    click(k, "ButtonCopy");
    // Index 1 is the report after the move; the message before it has already been answered with
    // true by the handler.
    QCOMPARE(m_messages.value(1),
             QStringLiteral("Остаток перенесен! Незабудьте пересчитать суммы и "
                            "выставить даты min и max!"));
    const qint64 fresh = k.currentCard();
    // The window goes on to the new card by itself.
    QVERIFY(fresh != again);
    // Losing the focus reads the stock view again: a price another workstation changed shows.
    engine::Table *stockView = m_dm->table(QStringLiteral("KartaOborot"));
    VERIFY_OK(stockView->refresh());
    QVERIFY(stockView->locate(QStringLiteral("Kod"), double(fresh)));
    const double price = stockView->fieldByName(QStringLiteral("Cena_Prodag")).asFloat();
    // Writes past the module's table, as another workstation would. The next line confirms that
    // the table still holds the old price; without it the later check could pass for the wrong
    // reason.
    QVERIFY(m_vespera->exec("UPDATE Karta SET Cena_Prodag = ? WHERE Kod = ?", {price + 1, fresh}));
    QCOMPARE(stockView->fieldByName(QStringLiteral("Cena_Prodag")).asFloat(), price);
    QEvent away(QEvent::ActivationChange);
    // An ActivationChange event does not say whether the window gained or lost activation, so the
    // check after it makes sure that the window is inactive and this counts as losing the focus.
    QCoreApplication::sendEvent(&k, &away);
    QVERIFY(!k.isActiveWindow());
    // Reading the view again must keep the current row as well as bring the new price.
    QCOMPARE(stockView->fieldByName(QStringLiteral("Kod")).asFloat(), double(fresh));
    QCOMPARE(stockView->fieldByName(QStringLiteral("Cena_Prodag")).asFloat(), price + 1);

    // What the tables hold.
    QCOMPARE(number("SELECT Kod_Klienta FROM Dok WHERE Kod = ?", {dok}), double(supplier));
    QCOMPARE(number("SELECT COUNT(*) FROM Detail WHERE Nakladnaj = ?", {dok}), 1.0);
    QCOMPARE(number("SELECT Old FROM Detail WHERE Kod = ?", {line}), 1.0);
    QCOMPARE(number("SELECT Move_ FROM Sklad WHERE Kod = ?", {lot}), 1.0);
    // The old card keeps only what was sold from it: quantity 1, remainder 0. The new card takes
    // the rest and stays tied to the same lot. With 24 units received that is 1 and 23.
    QCOMPARE(number("SELECT Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?", {again}), 0.0);
    QCOMPARE(number("SELECT Kol_All FROM Karta WHERE Kod = ?", {again}), 1.0);
    QCOMPARE(number("SELECT Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?", {fresh}), kolAll - 1);
    QCOMPARE(number("SELECT KodPrihoda FROM Karta WHERE Kod = ?", {fresh}), double(lot));
    QCOMPARE(number("SELECT Kol FROM Rashod WHERE Kod = ?", {*sold}), 1.0);
    QCOMPARE(number("SELECT Kod_Tovar FROM Rashod WHERE Kod = ?", {*sold}), double(again));
    // The supplier's total has grown by the purchase value once. Returning the lot, sending it
    // again, selling and splitting the card leave it alone.
    QCOMPARE(m_vado->scalar("SELECT Prihod FROM Klient_ WHERE Kod = ?", {supplier})->toDouble(),
             prihodBefore + kolAll * 10);
}

// Two kinds of refusal. Text that is no number is quoted back in the message. Text that reads as a
// number but cannot be a count of packages gets a message naming the box: -3, the same with the
// typographic minus U+2212, and 1e-300, which is positive but far too small.
void TestReceiptWindow::typedPackagesRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // a part of the message shown
    const QString packages = QStringLiteral("«Упаковок (ед.товара)»");
    QTest::newRow("-3") << QStringLiteral("-3") << packages;
    QTest::newRow("typographic minus 3") << QStringLiteral("\u22123") << packages;
    QTest::newRow("inf") << QStringLiteral("inf") << QStringLiteral("\"inf\" не является числом");
    QTest::newRow("nan") << QStringLiteral("nan") << QStringLiteral("\"nan\" не является числом");
    QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("\"abc\" не является числом");
    QTest::newRow("1e-300") << QStringLiteral("1e-300") << packages;
}

// Packages typed into a receipt line that no line can have: the message names the box, and
// the line, its lots and its document keep what they had.
void TestReceiptWindow::typedPackagesRefused()
{
    // Runs once per row, each time with new windows and a new document, so a refused entry cannot
    // influence the next row.
    QFETCH(QString, typed);
    QFETCH(QString, message);
    shell::MainWindow main;
    test::FakeCatalogue catalogue;
    main.attach(*m_dm, &catalogue);
    main.setTag(1);
    stock::ReceiptWindow w(*m_dm, main.currentWarehouse());
    w.hooks().openWindow = [](QWidget *, const QString &, const QVariant &) {
        return ui::WindowResult{};
    };
    const qint64 supplier = m_vado->scalar("SELECT MIN(Kod) FROM Klient_")->toLongLong();
    const qint64 goods =
        m_vado->scalar("SELECT MIN(Kod) FROM Tovar WHERE In_Pack > 0 AND Ed_Izm <> ''")
            ->toLongLong();
    QVERIFY(
        m_dm->table(QStringLiteral("Klient_"))->locate(QStringLiteral("Kod"), double(supplier)));
    w.hooks().askDate = [](QWidget *, QDate *d) {
        *d = QDate(2026, 12, 1);
        return true;
    };
    w.hooks().askText = [](QWidget *, const QString &, const QString &, QString *text) {
        *text = QStringLiteral("556");
        return true;
    };
    w.hooks().askNumber = [](QWidget *, qint64 *n) {
        *n = 556;
        return true;
    };
    w.hooks().pickGoods = [goods](QWidget *, bool, QList<qint64> *picked) {
        *picked = {goods};
        return true;
    };
    w.show();
    w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    click(w, "ButtonNewDok");
    const qint64 dok = w.currentDocument();
    const qint64 line = w.currentLine();
    QVERIFY(dok > 0 && line > 0);
    // A valid entry first, so that the refused one has a stored quantity, a lot and sums it could
    // damage.
    type(w, "Begin_kol", "2");
    // Takes a text snapshot of the line, its lots and its document. All three queries take the
    // line's key as their only parameter, and SELECT * makes a change in any column show. A query
    // that fails adds no rows.
    const auto rows = [&] {
        QStringList out;
        for (const char *sql : {"SELECT * FROM Detail WHERE Kod = ?",
                                "SELECT * FROM Sklad WHERE KodPrihoda = ? ORDER BY Kod",
                                "SELECT * FROM Dok WHERE Kod = (SELECT Nakladnaj FROM Detail "
                                "WHERE Kod = ?)"}) {
            auto r = m_vespera->select(QString::fromLatin1(sql), {line});
            for (const QVariantList &row : r ? *r : QList<QVariantList>()) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells << v.toString();
                out << cells.join(u'|');
            }
        }
        return out;
    };
    const QStringList before = rows();
    // Makes sure that the valid entry was stored before the refused one is typed.
    QCOMPARE(number("SELECT Begin_kol FROM Detail WHERE Kod = ?", {line}), 2.0);
    m_messages.clear();
    type(w, "Begin_kol", typed);
    // Looks for the expected part in any of the messages, as others may come with it; on failure
    // all of them are printed.
    QVERIFY2(std::any_of(m_messages.cbegin(), m_messages.cend(),
                         [&](const QString &m) { return m.contains(message); }),
             qPrintable(m_messages.join(u'|')));
    QCOMPARE(rows(), before);
    QCOMPARE(number("SELECT Begin_kol FROM Detail WHERE Kod = ?", {line}), 2.0);
}

void TestReceiptWindow::searchesLinksAndFilters()
{
    // Opened directly on warehouse 1, without a main window, since nothing here leaves the receipt
    // window.
    stock::ReceiptWindow w(*m_dm, 1);
    w.resize(1024, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *seek = w.findChild<QLabel *>(QStringLiteral("LabelSeek"));
    auto *locate = w.findChild<QLineEdit *>(QStringLiteral("E_Locate"));
    QVERIFY(seek && locate);

    // The supplier search cycles name, code, taxpayer number; a code that is no number is
    // refused and leaves the row.
    QCOMPARE(seek->text(), QStringLiteral(">>Имя==>"));
    // The label itself is the switch: each click moves to the next search field, and the third
    // returns to the name.
    QTest::mouseClick(seek, Qt::LeftButton);
    QCOMPARE(seek->text(), QStringLiteral(">>Код==>"));
    const qint64 supplier = m_vado->scalar("SELECT MAX(Kod) FROM Klient_")->toLongLong();
    locate->setText(QString::number(supplier));
    // setText() emits textChanged but not textEdited, so the signal for a user's typing is raised
    // by hand. The search runs on it without any further button.
    Q_EMIT locate->textEdited(locate->text());
    QCOMPARE(w.currentSupplier(), supplier);
    m_messages.clear();
    locate->setText(QStringLiteral("12x"));
    Q_EMIT locate->textEdited(locate->text());
    QCOMPARE(m_messages, QStringList{QStringLiteral("Неправильное значение параметра поиска!")});
    QCOMPARE(w.currentSupplier(), supplier);
    QTest::mouseClick(seek, Qt::LeftButton);
    QCOMPARE(seek->text(), QStringLiteral(">>ИНН==>"));
    QTest::mouseClick(seek, Qt::LeftButton);
    QCOMPARE(seek->text(), QStringLiteral(">>Имя==>"));
    // A name nobody has is said beside the box; one found clears it.
    auto *notFound = w.findChild<QLabel *>(QStringLiteral("LabelNotFound"));
    QVERIFY(notFound);
    locate->setText(QStringLiteral("Ъ-нет-такого"));
    Q_EMIT locate->textEdited(locate->text());
    QCOMPARE(notFound->text(), QStringLiteral("не найден"));
    QCOMPARE(w.currentSupplier(), supplier);
    const QString name = m_vado->scalar("SELECT NAME FROM Klient_ WHERE Kod = ?", {supplier})
                             ->toString()
                             .remove(u'"');
    // Three leading characters of an existing name, without its quotation marks, must find
    // somebody. Only the cleared label is checked, because another supplier may share the
    // beginning.
    locate->setText(name.left(3));
    Q_EMIT locate->textEdited(locate->text());
    QVERIFY(notFound->text().isEmpty());
    locate->clear();

    // The word filter switch.
    auto *word = w.findChild<QPushButton *>(QStringLiteral("Button28"));
    QVERIFY(word && word->isEnabled());
    word->click();
    QCOMPARE(word->text(), QStringLiteral("Вкл."));
    QVERIFY(m_dm->filterState().clientSearchOn);
    // The filter state lives in the shared data module, so it is switched off again before the
    // lists are used further.
    word->click();
    QCOMPARE(word->text(), QStringLiteral("Выкл."));
    QVERIFY(!m_dm->filterState().clientSearchOn);

    // A document of another supplier: "Клиент+Документ" cleared lists every document and
    // the supplier follows it; leaving the page links them back.
    engine::Table *dok = m_dm->table(QStringLiteral("Dok"));
    auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *both = w.findChild<QCheckBox *>(QStringLiteral("CheckBoxKlientDok"));
    pages->setCurrentIndex(1);
    both->setChecked(false);
    QCOMPARE(both->text(), QStringLiteral("Клиент><Документ"));
    // With the link off, the table holds the documents of all suppliers.
    QCOMPARE(double(dok->recordCount()), number("SELECT COUNT(*) FROM Dok"));
    const auto other = m_vespera->select("SELECT Kod, Kod_Klienta FROM Dok ORDER BY Kod DESC");
    QVERIFY(other && other->size() > 1);
    // The second newest document by key, which is why at least two are required above. Moving to
    // it has to pull the supplier along.
    QVERIFY(dok->locate(QStringLiteral("Kod"), other->at(1).value(0)));
    QCOMPARE(w.currentSupplier(), other->at(1).value(1).toLongLong());
    save(w, QStringLiteral("stock_receipt_all_documents.png"));
    pages->setCurrentIndex(0);
    QVERIFY(both->isChecked());
    QCOMPARE(both->text(), QStringLiteral("Клиент+Документ"));
    QCOMPARE(double(dok->recordCount()),
             number("SELECT COUNT(*) FROM Dok WHERE Kod_Klienta = ?", {w.currentSupplier()}));

    // The unpaid purchase sum is drawn in red.
    auto *grid = w.findChild<ui::DBGrid *>(QStringLiteral("DBGridDok"));
    QVERIFY(grid);
    const qint64 current = w.currentDocument();
    QVERIFY(current > 0);
    // What the paid column is expected to show, worked out from the data, so the check holds for
    // paid and unpaid documents alike. A missing payment counts as 0, and a rest of up to 0.01
    // counts as paid: 240 against 239.995 is not marked.
    const bool unpaid =
        number("SELECT SUM_Sertifikat - COALESCE(Payment, 0) FROM Dok WHERE Kod = ?", {current}) >
        0.01;
    const int paidColumn = column(*grid, QStringLiteral("Оплата"));
    // The cast gives null when the column is missing or drawn by another delegate. Asking the
    // delegate replaces looking for red pixels.
    auto *delegate =
        qobject_cast<ui::UnpaidCellDelegate *>(grid->itemDelegateForColumn(paidColumn));
    QVERIFY(delegate);
    QCOMPARE(delegate->isMarked(grid->currentIndex().siblingAtColumn(paidColumn)), unpaid);

    // The line search by goods code.
    pages->setCurrentIndex(2);
    auto *lineSeek = w.findChild<QLabel *>(QStringLiteral("LabelDetSeek"));
    auto *editSeek = w.findChild<QLineEdit *>(QStringLiteral("EditSeek"));
    QTest::mouseClick(lineSeek, Qt::LeftButton);
    QCOMPARE(lineSeek->text(), QStringLiteral(">>Код==>"));
    // Takes the document's newest line by key; its goods code is then typed into the line search.
    const auto last = m_vespera->select("SELECT Kod, Kod_Tovar FROM Detail WHERE Nakladnaj = ? "
                                        "ORDER BY Kod DESC LIMIT 1",
                                        {current});
    QVERIFY(last && !last->isEmpty());
    editSeek->setText(last->first().value(1).toString());
    Q_EMIT editSeek->textEdited(editSeek->text());
    QCOMPARE(m_dm->table(QStringLiteral("Detail"))->fieldByName("Kod_Tovar").asInteger(),
             last->first().value(1).toLongLong());

    // The agent page's own period filter: no document of 1990, nothing to add.
    pages->setCurrentIndex(4);
    auto *freeFilter = w.findChild<QCheckBox *>(QStringLiteral("CheckBoxFilterFree"));
    auto *freeFrom = w.findChild<QDateEdit *>(QStringLiteral("DateTimePickerFree1"));
    auto *freeTo = w.findChild<QDateEdit *>(QStringLiteral("DateTimePickerFree2"));
    QVERIFY(freeFilter && freeFrom && freeTo);
    // Checked before filtering: the button is enabled while free documents exist, so its turning
    // off below is the filter's effect.
    QVERIFY(w.findChild<QPushButton *>(QStringLiteral("ButtonAddDokPoruch"))->isEnabled());
    freeFrom->setDate(QDate(1990, 1, 1));
    freeTo->setDate(QDate(1990, 12, 31));
    freeFilter->setChecked(true);
    QVERIFY(m_dm->table(QStringLiteral("DokFree"))->isEmpty());
    QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("ButtonAddDokPoruch"))->isEnabled());
    QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("ButtonAddAllPoruch"))->isEnabled());
    save(w, QStringLiteral("stock_receipt_agent_filter.png"));
    freeFilter->setChecked(false);
    QVERIFY(!m_dm->table(QStringLiteral("DokFree"))->isEmpty());

    // With "Синхронизация индикаторов выбора периода" the pickers follow the working period and
    // write back a picked date.
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSinhroDatChecked"), true));
    // The window keeps a pointer to this local, so a date picked in the window changes period
    // directly. It is detached below because the local is destroyed before the window.
    stock::WorkingPeriod period{QDate(2026, 2, 1), QDate(2026, 2, 28)};
    w.setWorkingPeriod(&period);
    auto *from = w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
    auto *to = w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"));
    QCOMPARE(from->date(), QDate(2026, 2, 1));
    QCOMPARE(to->date(), QDate(2026, 2, 28));
    to->setDate(QDate(2026, 3, 31));
    QCOMPARE(period.end, QDate(2026, 3, 31));
    w.setWorkingPeriod(nullptr);
    // The option is stored in the settings all tests share, so it is set back.
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSinhroDatChecked"), false));
}

void TestReceiptWindow::openedWindowsAndPapers()
{
    // A supplier with documents.
    const qint64 supplier =
        m_vespera->scalar("SELECT Kod_Klienta FROM Dok ORDER BY Kod LIMIT 1")->toLongLong();
    QVERIFY(
        m_dm->table(QStringLiteral("Klient_"))->locate(QStringLiteral("Kod"), double(supplier)));
    const qint64 first =
        m_vespera->scalar("SELECT MIN(Kod) FROM Dok WHERE Kod_Klienta = ?", {supplier})
            ->toLongLong();
    // Written straight to the database before the window exists, because the text shown on opening
    // is part of the check. The table is then read again and placed on this document.
    QVERIFY(m_vespera->exec("UPDATE Dok SET KodPoruch = 77 WHERE Kod = ?", {first}));
    VERIFY_OK(m_dm->table(QStringLiteral("Dok"))->refresh());
    QVERIFY(m_dm->table(QStringLiteral("Dok"))->locate(QStringLiteral("Kod"), double(first)));
    stock::ReceiptWindow w(*m_dm, 1);
    w.resize(1024, 768);
    // Without the main window's opener the windows of other areas cannot be reached.
    QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("ButtonKlientInfo"))->isEnabled());
    QList<QPair<QString, QVariant>> opened;
    // Records the name and argument of each window asked for and reports it as accepted.
    w.hooks().openWindow = [&opened](QWidget *, const QString &name, const QVariant &arg) {
        opened.append({name, arg});
        return ui::WindowResult{true, {}};
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const qint64 dok = w.currentDocument();
    QVERIFY(dok > 0);
    // A document in a commission: the opening text, then the one of a change of document.
    auto *lock = w.findChild<QLabel *>(QStringLiteral("StaticTextLock"));
    QCOMPARE(lock->text(), QStringLiteral("ВНИМАНИЕ - Документ разнесен в пручение [77]"));
    engine::Table *docs = m_dm->table(QStringLiteral("Dok"));
    // Goes to the last document and back, so that the window sees a change of document and writes
    // the second text. Both texts are compared letter for letter.
    QVERIFY(docs->last());
    QVERIFY(docs->locate(QStringLiteral("Kod"), double(dok)));
    QCOMPARE(lock->text(), QStringLiteral("ВНИМАНИЕ - Документ разнесен в поручение [77]"));
    // Takes the document out of the commission again, since later tests read the same table.
    QVERIFY(m_vespera->exec("UPDATE Dok SET KodPoruch = 0 WHERE Kod = ?", {dok}));
    VERIFY_OK(docs->refresh());

    // The top panel names the supplier and the operator who entered the document.
    QVERIFY(
        w.findChild<QLabel *>(QStringLiteral("LabelKlient"))
            ->text()
            .contains(
                m_vado->scalar("SELECT NAME FROM Klient_ WHERE Kod = ?", {supplier})->toString()));
    // Only the current user's name is at hand here, so the label is checked only when that user
    // entered the document.
    if (number("SELECT Operator FROM Dok WHERE Kod = ?", {dok}) ==
        m_dm->workSession().userKod().toDouble())
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("DBTextUser"))->text(),
                 m_dm->workSession().userName());
    click(w, "ButtonKlientInfo");
    click(w, "ButtonNewPay");
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0].first, QStringLiteral("Tf_Klient"));
    QCOMPARE(opened[1].first, QStringLiteral("TFPlatPrihod"));
    // The payment window receives a list: the document's key first, then its supplier's key.
    QCOMPARE(opened[1].second.toList().value(0).toLongLong(), dok);
    QCOMPARE(opened[1].second.toList().value(1).toLongLong(),
             qint64(number("SELECT Kod_Klienta FROM Dok WHERE Kod = ?", {dok})));
    // "Список оплат" only while the document has payments.
    const bool paid = number("SELECT COUNT(*) FROM History WHERE KOD_SHETA = ?", {dok}) > 0;
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("ButtonPayList"))->isEnabled(), paid);

    // The lines page turns between the grid and the card of the current line.
    auto *stack = w.findChild<QStackedWidget *>(QStringLiteral("StackedDetail"));
    QVERIFY(stack);
    // One button toggles both ways: page 0 of the stack is the grid, page 1 the card.
    click(w, "ButtonView");
    QCOMPARE(stack->currentIndex(), 1);
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("DBEditCardNAME"))->text(),
             m_dm->table(QStringLiteral("Detail"))->fieldByName("NAME").asString());
    click(w, "ButtonView");
    QCOMPARE(stack->currentIndex(), 0);

    // "Расход товара" prints the sales of the document's lines.
    auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(3);
    QStringList printed;
    auto oldViewer = reports::ReportViewer::setHook(
        [&printed](const reports::Document &d, QWidget *) { printed = d.texts(); });
    click(w, "ButtonRashod");
    reports::ReportViewer::setHook(oldViewer);
    QVERIFY(printed.contains(QStringLiteral("Расход товара")));
    QVERIFY(printed.contains(QStringLiteral("Сумма расхода")));
    // The exchange buffer stays disabled: it has no store here.
    QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("ButtonBuffer"))->isEnabled());
}

// "Добавить" makes a commission of the principal chosen in its navigator, and the list, which
// follows the principal, shows it with its agent.
void TestReceiptWindow::agentPageAddsACommission()
{
    stock::ReceiptWindow w(*m_dm, 1);
    w.resize(1024, 768);
    const qint64 agent = m_vado->scalar("SELECT MAX(Kod) FROM Klient_")->toLongLong();
    QVERIFY(agent > 0);
    // The agent comes from this hook, while the principal is whatever row is current in
    // RekvizFree. The new row stores them as Kod_Klienta and Kod_Prodavca.
    w.hooks().pickSupplier = [agent](QWidget *, qint64, qint64 *kod) {
        *kod = agent;
        return true;
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(4);
    engine::Table *principals = m_dm->table(QStringLiteral("RekvizFree"));
    QVERIFY(principals && principals->isActive() && !principals->isEmpty());
    auto *navigator = w.findChild<ui::DBNavigator *>(QStringLiteral("DBNavigatorRekvizFree"));
    QVERIFY(navigator);
    // Moves through the navigator, as a user would, so the list that follows the principal is
    // refreshed the same way.
    navigator->click(ui::DBNavigator::Last);
    const double principal = principals->fieldByName(QStringLiteral("KOD")).asFloat();
    QVERIFY(principal > 0);
    // Counted beforehand because the principal may already have commissions.
    const double before =
        number("SELECT COUNT(*) FROM PorucDok WHERE Kod_Prodavca = ?", {principal});
    m_messages.clear();
    click(w, "ButtonAddPoruch");
    QCOMPARE(number("SELECT COUNT(*) FROM PorucDok WHERE Kod_Prodavca = ?", {principal}),
             before + 1);
    // The newest commission is taken to be the one with the highest key.
    const double made = number("SELECT MAX(Kod) FROM PorucDok");
    QCOMPARE(number("SELECT Kod_Klienta FROM PorucDok WHERE Kod = ?", {made}), double(agent));
    // The list shows the new commission as its current row.
    auto *grid = w.findChild<ui::DBGrid *>(QStringLiteral("DBGridPorucDok"));
    QVERIFY(grid);
    QCOMPARE(cell(*grid, QStringLiteral("Код")).toDouble(), made);
    QCOMPARE(cell(*grid, QStringLiteral("Код агента")).toDouble(), double(agent));
    save(w, QStringLiteral("stock_receipt_agent_commission-1024x768.png"));
}

void TestReceiptWindow::priceControlWindow()
{
    // A lot with one unit sold: the control window lists its sale and its card.
    const auto lot = m_vespera->select(
        "SELECT s.Kod, d.Kod_Tovar, d.NAME FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda "
        "WHERE EXISTS (SELECT 1 FROM Rashod r WHERE r.KodPrihoda = s.Kod) AND EXISTS (SELECT 1 "
        "FROM Karta k WHERE k.KodPrihoda = s.Kod) ORDER BY s.Kod DESC LIMIT 1");
    QVERIFY(lot && !lot->isEmpty());
    const qint64 kod = lot->first().value(0).toLongLong();
    // The price has four decimals and is unlikely to occur in the data already, so rows that carry
    // it afterwards were changed by the buttons below.
    stock::PriceControlWindow w(*m_vespera, kod, lot->first().value(1).toLongLong(), 12.3456,
                                lot->first().value(2).toString());
    w.resize(1024, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    save(w, QStringLiteral("stock_receipt_price_control.png"));
    const double sales = number("SELECT COUNT(*) FROM Rashod WHERE KodPrihoda = ?", {kod});
    QCOMPARE(double(w.list(stock::PriceControl::Rows::Sales)->rowCount()), sales);
    m_messages.clear();
    click(w, "ButtonRashodAll");
    // Every sale of the lot has to take the new price, hence the full count.
    QCOMPARE(number("SELECT COUNT(*) FROM Rashod WHERE KodPrihoda = ? AND Cena = 12.3456", {kod}),
             sales);
    // Counts the sales whose sum does not fit the new price; none may remain. Three units must
    // give 37.0368. The small tolerance absorbs floating-point error.
    QCOMPARE(number("SELECT COUNT(*) FROM Rashod WHERE KodPrihoda = ? AND ABS(Sum - ROUND(12.3456 "
                    "* Kol, 4)) > 0.00001",
                    {kod}),
             0.0);
    // Reprices the current card alone, so exactly one card carries the price even when the lot has
    // several.
    click(w, "ButtonKartaCurrent");
    QCOMPARE(number("SELECT COUNT(*) FROM Karta WHERE KodPrihoda = ? AND Cena = 12.3456", {kod}),
             1.0);
}

// Creates a full application object, which the widgets need.
QTEST_MAIN(TestReceiptWindow)
#include "tst_receiptwindow.moc"
