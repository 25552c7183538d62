// The remainders of the shop page over the demo installation: the card panels and their
// size switch, the per-goods grid with "++" in the place of "+", the searches, the name
// filter and the category grid, "++" through TFOborotPrais, the card information in
// TFormInfo, the price warning and the reserve report; and their screenshots.
#include "demofixture.h"
#include "shell/fakewindows.h"
#include "support/screenshots.h"
#include "support/verifyok.h"

#include "engine/table.h"
#include "reports/pagemodel.h"
#include "reports/reportviewer.h"
#include "sales/goodsquantitywindow.h"
#include "sales/informationwindow.h"
#include "sales/rules/cardinformation.h"
#include "sales/rules/salesmessages.h"
#include "sales/shop/cardpanelgrid.h"
#include "sales/shop/goodsremaindersmodel.h"
#include "sales/shop/invoicelinespanel.h"
#include "sales/shop/remainderspanel.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace kestrel;

namespace {

// One message the program wanted to show, as caught by the handler that init() installs.
struct Shown
{
    QString title;
    QString text;
};

// The point of a part of the current card's panel, in the grid's viewport.
QPoint pointOf(sales::CardPanelGrid *grid, sales::CardPanelDelegate::Part part)
{
    // The point is always on the current card's panel, so a test has to move the cursor to its
    // card first and let the grid catch up.
    const int row = grid->gridModel()->cursorRow();
    const QRect panel = grid->panelRect(row);
    for (const auto &[p, rect] : grid->panelDelegate()->layout(panel)) {
        if (p == part)
            return rect.center();
    }
    // A part that is not in the layout gives the null point (0, 0), the corner of the viewport,
    // and no error of its own.
    return {};
}

} // namespace

class TestRemaindersWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cardPanels();
    void perGoods();
    void addGoods();
    void cardWindows();
    void goodsModelReadsByPages();

private:
    // The window works on the data of the fixture, so the fixture must be declared first and
    // outlive it.
    std::unique_ptr<shell::MainWindow> makeForm(test::DemoFixture &fx, const QSize &size);
    QList<Shown> m_shown;
    // What the message handler returns for each question: true is Yes. A test sets it to false to
    // refuse.
    bool m_answer = true;
    std::unique_ptr<test::FakeWindows> m_fake;
    // The same object as m_fake, which owns it; it is renewed before each test.
    test::FakeWindows *m_w = nullptr;
};

void TestRemaindersWindow::init()
{
    m_shown.clear();
    m_answer = true;
    m_fake = std::make_unique<test::FakeWindows>();
    m_w = m_fake.get();
    // The handler is shared by the whole program and refers to this object, so cleanup() has to
    // take it away again. It reads m_answer at the moment of the question, so a test can change
    // the answer midway.
    ui::setMessageHandler([this](ui::MessageKind, const QString &title, const QString &text) {
        m_shown.append({title, text});
        return m_answer;
    });
}

void TestRemaindersWindow::cleanup()
{
    // Both hooks outlast a test unless they are cleared. The report hook of cardWindows() refers
    // to a local string, which is gone once that test returns.
    ui::setMessageHandler({});
    (void)reports::ReportViewer::setHook({});
}

std::unique_ptr<shell::MainWindow> TestRemaindersWindow::makeForm(test::DemoFixture &fx,
                                                                  const QSize &size)
{
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    // The opener is in place before the data and the first show, so that dialogs opened through it
    // end up in the fake.
    form->setWindowOpener(m_w);
    form->attach(fx.dm(), &fx.catalogue());
    form->resize(size);
    form->show();
    // Brings the page with the remainders to the front; visibility and sizes are only meaningful
    // for the page on show.
    form->pages()->setCurrentIndex(1);
    // Lets the pending layout and resize events run. The tests measure row heights and click at
    // computed points, which would be wrong before that.
    QCoreApplication::processEvents();
    return form;
}

void TestRemaindersWindow::cardPanels()
{
    test::DemoFixture fx;
    QVERIFY(fx.isValid());
    auto form = makeForm(fx, QSize(1280, 1024));
    auto *grid = form->findChild<sales::CardPanelGrid *>(QStringLiteral("DBCtrlGrid1"));
    QVERIFY(grid && grid->isVisible());
    // There must be more cards than panels, or the area would not be full and the filter check
    // further down would prove little.
    QVERIFY(grid->gridModel()->rowCount() > 7);
    // Seven panels of 35 pixels fill the area.
    QCOMPARE(grid->rowHeight(0), 35);
    // 7 x 35 = 245 pixels, with no strip left over for part of an eighth panel.
    QCOMPARE(grid->viewport()->height(), 7 * 35);
    // Each part has its hint.
    const QPoint goods = pointOf(grid, sales::CardPanelDelegate::Goods);
    // A round trip: the centre of a part computed from the layout must be recognised as that same
    // part under the mouse.
    QCOMPARE(grid->partAt(goods), sales::CardPanelDelegate::Goods);
    QCOMPARE(sales::CardPanelDelegate::hint(grid->partAt(goods)), QStringLiteral("код товара"));
    QCOMPARE(sales::CardPanelDelegate::hint(
                 grid->partAt(pointOf(grid, sales::CardPanelDelegate::Remainder))),
             QStringLiteral("остаток"));
    // A click on a panel focuses the cards.
    form->findChild<QWidget *>(QStringLiteral("EditName"))->setFocus();
    // The focus was put in the name box just before, so only the click can have brought it to the
    // grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      pointOf(grid, sales::CardPanelDelegate::Article));
    QVERIFY(grid->hasFocus());
    for (const QSize &size : test::screenshotSizes())
        QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                     QStringLiteral("mainform-remainders-cards"), size));

    // "[-]": fourteen panels of 17 pixels, and back.
    auto *size = form->findChild<QToolButton *>(QStringLiteral("ButtonLines"));
    QVERIFY(size);
    QCOMPARE(size->toolTip(), QStringLiteral("больше-меньше строк остатков"));
    size->click();
    QCOMPARE(size->text(), QStringLiteral("[&=]"));
    // Fourteen panels of 17 pixels take 238, which still fits the 245 of the area.
    QCOMPARE(grid->rowHeight(0), 17);
    QCOMPARE(grid->panelCount(), 14);
    QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                 QStringLiteral("mainform-remainders-compact"), QSize(1280, 1024)));
    // The button is a switch, so the second click must restore both its text and the panel height.
    size->click();
    QCOMPARE(size->text(), QStringLiteral("[-]"));
    QCOMPARE(grid->rowHeight(0), 35);

    // The category grid follows the current card.
    engine::Table *cards = fx.dm().table(QStringLiteral("KartaOborot"));
    engine::Table *kateg = fx.dm().table(QStringLiteral("Kateg"));
    // The cursor is moved in the table and not in the grid: the category has to follow the data,
    // whoever moves it.
    QVERIFY(cards->last());
    QCOMPARE(kateg->fieldByName(QStringLiteral("KOD")).asFloat(),
             cards->fieldByName(QStringLiteral("Kod_Kategorii")).asFloat());

    // The name filter over the cards: only names with the text while it is on.
    const QString word =
        cards->fieldByName(QStringLiteral("NAME")).asString().section(u' ', 0, 0).toLower();
    form->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(word);
    auto *filter = form->findChild<QPushButton *>(QStringLiteral("ButtonFilterName"));
    filter->click();
    // The state is kept in the data module, and the button only switches it.
    QVERIFY(fx.dm().filterState().nameFilterOn);
    // Without at least one row the loop below would pass without checking anything. The word comes
    // from the current card's name, so a match exists, and its lower case makes the filter ignore
    // case.
    QVERIFY(grid->gridModel()->rowCount() > 0);
    for (int r = 0; r < grid->gridModel()->rowCount(); ++r) {
        const QString name = grid->gridModel()->index(r, 0).data().toString();
        QVERIFY2(name.toLower().contains(word), qPrintable(name));
    }
    filter->click();
    QVERIFY(!fx.dm().filterState().nameFilterOn);
    QVERIFY(grid->gridModel()->rowCount() > 7);

    // The firm of the current card's receipt.
    auto *firm = form->findChild<QLabel *>(QStringLiteral("DBTextFirmPokup"));
    QVERIFY(firm);
    QCOMPARE(firm->toolTip(), QStringLiteral("фирма покупатель"));
    // None of the steps above may have raised a message.
    QVERIFY(m_shown.isEmpty());
}

// Follows the switch from cards to goods rows and back. The view has to keep its place in both
// directions, and searches, categories and filter must act on whichever view is shown.
void TestRemaindersWindow::perGoods()
{
    test::DemoFixture fx;
    QVERIFY(fx.isValid());
    auto form = makeForm(fx, QSize(1280, 1024));
    sales::RemaindersPanel *panel = form->remainders();
    engine::Table *cards = fx.dm().table(QStringLiteral("KartaOborot"));
    QVERIFY(cards && !cards->isEmpty());
    // Leaves the first card, so that standing on the right goods later cannot be a mere matter of
    // starting at the top.
    QVERIFY(cards->moveBy(5) > 0);
    const double cardGoods = cards->fieldByName(QStringLiteral("Kod_Tovar")).asFloat();

    auto *view = form->findChild<QCheckBox *>(QStringLiteral("SpeedButtonKarta"));
    auto *plus = form->findChild<QToolButton *>(QStringLiteral("ButtonAdd"));
    auto *plusPlus = form->findChild<QToolButton *>(QStringLiteral("ButtonAddPrais"));
    auto *goods = form->findChild<QTableView *>(QStringLiteral("DBGridOst"));
    QVERIFY(view && plus && plusPlus && goods);
    QVERIFY(!plusPlus->isVisible());
    view->click();
    QCOMPARE(view->text(), QStringLiteral("Прай&с"));
    QVERIFY(goods->isVisible());
    // The two buttons share one place, so exactly one of them may be visible.
    QVERIFY(plusPlus->isVisible() && !plus->isVisible());
    QCOMPARE(plusPlus->property("tag").toInt(), 1);
    QCOMPARE(plus->property("tag").toInt(), 1);
    QVERIFY(fx.dm().filterState().remaindersPerGoods);
    // The action is checked only if the window has it; its absence does not fail the test.
    if (QAction *rest = form->findChild<QAction *>(QStringLiteral("NWriteOffRest")))
        QVERIFY(!rest->isEnabled());
    // Standing on the goods of the card that was current.
    auto *model = panel->goodsModel();
    // The row is looked up through the grid's current index, so the check covers what the user
    // sees selected and not only the model.
    QCOMPARE(model->row(goods->currentIndex().row())->goods, cardGoods);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Наименование товара"));
    // The name takes the width the others leave.
    int sum = 27;
    for (int c = 0; c < model->columnCount(); ++c)
        sum += goods->columnWidth(c);
    // Exact equality: a name column that is too wide would bring a scroll bar, one too narrow
    // would leave a gap.
    QCOMPARE(sum, goods->viewport()->width());
    for (const QSize &size : test::screenshotSizes())
        QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                     QStringLiteral("mainform-remainders-goods"), size));

    // The code search.
    const double otherGoods = fx.number(QStringLiteral("SELECT MAX(Kod_Tovar) FROM Karta WHERE "
                                                       "COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                                       "COALESCE(Ostatok_Kol_SkladN2, 0) > 0"));
    auto *code = form->findChild<QLineEdit *>(QStringLiteral("EditKod"));
    // Setting the text is enough to search, no Enter is pressed. The code is the largest one with
    // stock, since goods without stock have no row to stand on.
    code->setText(QString::number(otherGoods));
    QCOMPARE(model->row(goods->currentIndex().row())->goods, otherGoods);

    // Enter on a goods row goes on to the categories, which move the goods too.
    auto *categories = form->findChild<QTableView *>(QStringLiteral("DBGridKateg"));
    QVERIFY(categories);
    goods->setFocus();
    QTest::keyClick(goods, Qt::Key_Return);
    QCOMPARE(form->focusWidget(), categories);
    categories->setFocus();
    engine::Table *kateg = fx.dm().table(QStringLiteral("Kateg"));
    QVERIFY(kateg->first());
    // From the first category on to a later one, so that the goods grid really has to move.
    QVERIFY(kateg->moveBy(2) > 0);
    const double category = kateg->fieldByName(QStringLiteral("KOD")).asFloat();
    QCOMPARE(model->row(goods->currentIndex().row())->category, category);

    // The name filter: only names with the text, the title says so.
    const QString name = model->row(goods->currentIndex().row())->name;
    // The first word of a name that is on show, in lower case: at least that row must pass the
    // filter.
    const QString word = name.section(u' ', 0, 0).toLower();
    auto *nameBox = form->findChild<QLineEdit *>(QStringLiteral("EditName"));
    nameBox->setText(word);
    auto *filter = form->findChild<QPushButton *>(QStringLiteral("ButtonFilterName"));
    filter->click();
    QCOMPARE(filter->text(), QStringLiteral("Вкл."));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("фильтр [наименование товара]"));
    QVERIFY(model->rowCount() > 0);
    for (int r = 0; r < model->rowCount(); ++r)
        QVERIFY2(model->row(r)->name.toLower().contains(word), qPrintable(model->row(r)->name));
    // The click on the filter button gives the focus back to the name box, so that typing can go
    // on.
    QVERIFY(nameBox->hasFocus());
    filter->click();
    QCOMPARE(filter->text(), QStringLiteral("Выкл."));

    // The view is not kept for the next start: the page opens on the cards.
    form->persistControls(ui::PersistDirection::Save);
    {
        // A second window over the same data, restoring what the first has just saved. The block
        // destroys it before the first window is used again.
        auto again = makeForm(fx, QSize(1024, 768));
        again->persistControls(ui::PersistDirection::Restore);
        auto *switchAgain = again->findChild<QCheckBox *>(QStringLiteral("SpeedButtonKarta"));
        QCOMPARE(switchAgain->text(), QStringLiteral("&Карта"));
        QVERIFY(!again->remainders()->perGoods());
    }

    // Back to the cards, on the goods of the goods row.
    const double rowGoods = model->row(goods->currentIndex().row())->goods;
    // The current goods row was noted just before, because after the click the goods grid is no
    // longer the shown view.
    view->click();
    QCOMPARE(view->text(), QStringLiteral("&Карта"));
    QVERIFY(plus->isVisible() && !plusPlus->isVisible());
    QCOMPARE(cards->fieldByName(QStringLiteral("Kod_Tovar")).asFloat(), rowGoods);
    // A line given back puts the shown view on its goods.
    panel->showGoods(cardGoods);
    // In the card view showGoods() has to move the card cursor, here back to the goods the test
    // began with.
    QCOMPARE(cards->fieldByName(QStringLiteral("Kod_Tovar")).asFloat(), cardGoods);
    QVERIFY(m_shown.isEmpty());
}

// Takes one invoice through the whole path of "++": a refused quantity, an accepted one, the
// return of a line, the group command, and the two states that block adding. Stock and lines are
// read with direct queries, so the checks do not rely on what the grids show.
void TestRemaindersWindow::addGoods()
{
    test::DemoFixture fx;
    QVERIFY(fx.isValid());
    auto form = makeForm(fx, QSize(1280, 1024));
    QAction *add = form->findChild<QAction *>(QStringLiteral("NAddNaklad"));
    QVERIFY(add);
    add->trigger(); // "Добавить накладную?" answered Yes
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    const qint64 invoice = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    // The new invoice must be the current one and have a number, as every query below selects by
    // it.
    QVERIFY(invoice > 0);
    // Drops the question about the new invoice, so that the first message found below belongs to
    // "++".
    m_shown.clear();

    form->findChild<QCheckBox *>(QStringLiteral("SpeedButtonKarta"))->click();
    auto *goods = form->findChild<QTableView *>(QStringLiteral("DBGridOst"));
    auto *model = form->remainders()->goodsModel();
    // A goods row of more than one unit.
    int at = -1;
    // At least three units, so that after two are taken the goods still have stock and keep a row.
    for (int r = 0; r < model->rowCount() && at < 0; ++r) {
        if (model->row(r)->remainder >= 3)
            at = r;
    }
    QVERIFY(at >= 0);
    goods->setCurrentIndex(model->index(at, 0));
    // A copy, because the model reads its rows again after the stock changes and a pointer into it
    // must not be relied on.
    const sales::GoodsRemainderRow row = *model->row(at);
    // Both stores and all cards of the goods, whatever their price. It does not matter then which
    // cards the units are taken from.
    const auto stock = [&] {
        return fx.number(QStringLiteral("SELECT SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                        "COALESCE(Ostatok_Kol_SkladN2, 0)) FROM Karta "
                                        "WHERE Kod_Tovar = ?"),
                         {row.goods});
    };
    const double before = stock();

    // Too many: the window says so, clears the box and stays; "Вы&ход" leaves.
    QString typed = QString::number(row.remainder + 1);
    bool shot = false;
    // Plays the user for each dialog the window opens. It refers to the local text, so the same
    // script serves both runs: first one unit more than the row has, then "2".
    m_w->m_exec = [&](QDialog &dialog) {
        auto *w = qobject_cast<sales::GoodsQuantityWindow *>(&dialog);
        // Any dialog other than the quantity window is closed as refused.
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        if (!shot) {
            for (const QSize &size : {QSize(460, 300)})
                (void)test::saveScreenshot(*w, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                           QStringLiteral("sales-TFOborotPrais"), size);
            shot = true;
        }
        w->quantityBox()->setText(typed);
        w->chooseButton()->click();
        // After a refused quantity the window is still open, and a user would have to leave it by
        // its exit button. An accepted one has already closed it.
        if (w->result() != QDialog::Accepted)
            w->findChild<QPushButton *>(QStringLiteral("ButtonExit"))->click();
        return w->result();
    };
    form->findChild<QToolButton *>(QStringLiteral("ButtonAddPrais"))->click();
    QCOMPARE(m_w->m_shownDialogs, QStringList{"TFOborotPrais"});
    // value(0) on an empty list gives empty texts, so a missing message fails the comparison
    // without stopping the program.
    QCOMPARE(m_shown.value(0).text, QStringLiteral("Ошибка в кол-ве товара!"));
    QCOMPARE(m_shown.value(0).title, QStringLiteral("Сообщение"));
    // A refusal may change neither the stock nor the lines of the invoice.
    QCOMPARE(stock(), before);
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {invoice}),
        0.0);

    // Two units: lines of that goods, the cards down by two, the header equal to its lines.
    m_shown.clear();
    typed = QStringLiteral("2");
    form->findChild<QToolButton *>(QStringLiteral("ButtonAddPrais"))->click();
    QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.value(0).text));
    // A sum and not a single line, because two units may come from several cards and then make
    // several lines.
    QCOMPARE(fx.number(QStringLiteral("SELECT SUM(Kol) FROM Rashod WHERE Kod_Nakladnoi = ? "
                                      "AND Kod_Tovar1 = ?"),
                       {invoice, row.goods}),
             2.0);
    QCOMPARE(stock(), before - 2);
    // The header keeps its own total, which must be brought up to date together with the lines.
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {invoice}),
             fx.number(QStringLiteral("SELECT SUM(SumSkid) FROM Rashod WHERE Kod_Nakladnoi = ?"),
                       {invoice}));
    // The lines on show are the invoice's, the code box has the focus.
    engine::Table *rashod = fx.dm().table(QStringLiteral("Rashod"));
    QCOMPARE(rashod->fieldByName(QStringLiteral("Kod_Tovar1")).asFloat(), row.goods);
    QCOMPARE(form->focusWidget(), form->findChild<QWidget *>(QStringLiteral("EditKod")));

    // "-" from another goods row: the line goes back and the goods grid stands on its goods.
    const int other = at == 0 ? 1 : 0;
    // Another row on purpose: row 0, or row 1 if the goods were in row 0. Only then does the check
    // below show that the grid moved to the returned goods.
    goods->setCurrentIndex(model->index(other, 0));
    const double otherGoods = model->row(other)->goods;
    // Two rows can be the same goods at different prices, which would make the following checks
    // empty.
    QVERIFY(otherGoods != row.goods);
    m_shown.clear();
    form->findChild<QToolButton *>(QStringLiteral("ButtonDel"))->click();
    QCOMPARE(m_shown.value(0).text, QStringLiteral("Вернуть товар на склад?"));
    // Only "more than", because one line goes back and not the whole quantity. If the two units
    // had made two lines of 1, the stock would stand at before - 1.
    QVERIFY(stock() > before - 2);
    QCOMPARE(form->remainders()->currentGoods(), row.goods);

    // "Группа" per goods works on the goods row: the cards stand on its goods, the row stays.
    goods->setCurrentIndex(model->index(other, 0));
    form->invoiceLines()->runGroup(); // the window itself is not in the program yet
    QCOMPARE(fx.dm()
                 .table(QStringLiteral("KartaOborot"))
                 ->fieldByName(QStringLiteral("Kod_Tovar"))
                 .asFloat(),
             otherGoods);
    // The command moves the card cursor behind the goods grid, but the goods row itself must not
    // jump.
    QCOMPARE(form->remainders()->currentGoods(), otherGoods);

    // "++" follows the invoice's lock, and the card view.
    auto *plusPlus = form->findChild<QToolButton *>(QStringLiteral("ButtonAddPrais"));
    QVERIFY(plusPlus->isEnabled());
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 5 WHERE Kod = ?"), {invoice}));
    // The row was changed by a direct query, which the open table does not know about until it is
    // read again. The refresh is also what makes the button follow.
    VERIFY_OK(naklad->refresh());
    QVERIFY(!plusPlus->isEnabled());
    // The lock is lifted again and the button checked, so that the refusal that follows cannot
    // come from it.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 0 WHERE Kod = ?"), {invoice}));
    VERIFY_OK(naklad->refresh());
    QVERIFY(plusPlus->isEnabled());
    // An invoice used by manufacturing is refused before the quantity is asked.
    VERIFY_OK(fx.exec(
        QStringLiteral("INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) VALUES (?, 1)"), {invoice}));
    goods->setCurrentIndex(model->index(other, 0));
    // Emptied here, so that an empty list after the click proves that no quantity was asked.
    m_w->m_shownDialogs.clear();
    m_shown.clear();
    const double linesBefore =
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {invoice});
    // The button is enabled, so it is the command itself that has to look up the manufacturing row
    // and refuse.
    plusPlus->click();
    QVERIFY(m_w->m_shownDialogs.isEmpty());
    QCOMPARE(m_shown.value(0).text, sales::SalesMessages::manufacturing());
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {invoice}),
        linesBefore);
    // With this row gone the invoice can take goods again, so the disabled button at the end is
    // due to the card view alone.
    VERIFY_OK(fx.exec(QStringLiteral("DELETE FROM ProdCust WHERE Nakladnaj = ?"), {invoice}));
    form->findChild<QCheckBox *>(QStringLiteral("SpeedButtonKarta"))->click();
    QVERIFY(!plusPlus->isEnabled());
}

void TestRemaindersWindow::cardWindows()
{
    test::DemoFixture fx;
    QVERIFY(fx.isValid());
    engine::Table *cards = fx.dm().table(QStringLiteral("KartaOborot"));
    QVERIFY(cards && !cards->isEmpty());
    const qint64 kod = cards->fieldByName(QStringLiteral("Kod")).asInteger();
    // The first card: reserved by account 5 and bought dearer than it sells.
    VERIFY_OK(fx.exec(QStringLiteral("UPDATE Karta SET N_Zakaz = 5, Cena = Cena_Prodag + 1 "
                                     "WHERE Kod = ?"),
                      {kod}));
    // The update went past the open table, so it has to be read again before the window is built
    // on it.
    VERIFY_OK(cards->refresh());
    auto form = makeForm(fx, QSize(1280, 1024));
    auto *grid = form->findChild<sales::CardPanelGrid *>(QStringLiteral("DBCtrlGrid1"));
    // Puts the cursor on the prepared card, because pointOf() aims at the current card's panel.
    QVERIFY(cards->locate(QStringLiteral("Kod"), double(kod)));
    // Gives the grid the chance to scroll and repaint before points are computed from its panels.
    QCoreApplication::processEvents();

    // The card's information.
    QString price;
    QString title;
    // The texts are picked up while the dialog exists, as the calling code may destroy it as soon
    // as this returns. Row 0 of the window holds the headings and row 1 the first line of the
    // card.
    m_w->m_exec = [&](QDialog &dialog) {
        if (auto *w = qobject_cast<sales::InformationWindow *>(&dialog)) {
            price = w->text(1, 0) + u'|' + w->text(1, 1);
            title = w->windowTitle() + u'|' + w->text(0, 0) + u'|' + w->text(0, 1);
            (void)test::saveScreenshot(*w, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                       QStringLiteral("sales-TFormInfo-card"), w->size());
        }
        return int(QDialog::Rejected);
    };
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       pointOf(grid, sales::CardPanelDelegate::Name));
    QCOMPARE(m_w->m_shownDialogs, QStringList{"TFormInfo"});
    QCOMPARE(title, QStringLiteral("Информация о партии товара|ХАРАКТЕРИСТИКА|ЗНАЧЕНИЕ"));
    // Read from the database and not computed here, so the expected text holds whatever price the
    // demo card has.
    const double cost = fx.number(QStringLiteral("SELECT Cena FROM Karta WHERE Kod = ?"), {kod});
    const auto text = [](double v) { return sales::CardInformation::numberText(v); };
    // The space after the bar is the leading blank that each value of the card information
    // carries.
    QCOMPARE(price, QStringLiteral("Цена закупки| ") + text(cost));

    // The price warning.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       pointOf(grid, sales::CardPanelDelegate::PriceMark));
    const double sale =
        fx.number(QStringLiteral("SELECT Cena_Prodag FROM Karta WHERE Kod = ?"), {kod});
    // The purchase price was set to the selling price plus 1, so the warning is due: a selling
    // price of 10 would be reported as 10 <= 11. It is the first message of this test.
    QCOMPARE(m_shown.value(0).text, QStringLiteral("Цена продажи ") + text(sale) +
                                        QStringLiteral(" <= ") + text(cost) +
                                        QStringLiteral(" закупки!"));

    // The reserve of account 5, after the question.
    m_shown.clear();
    QString printed;
    (void)reports::ReportViewer::setHook(
        [&](const reports::Document &d, QWidget *) { printed = reports::pageModelText(d); });
    // The hook set above receives the finished pages in place of the viewer, and the text is then
    // checked as a whole.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       pointOf(grid, sales::CardPanelDelegate::Reserve));
    QCOMPARE(m_shown.value(0).text, QStringLiteral("Сформировать отчет по счет-заказу?"));
    QVERIFY2(printed.contains(QStringLiteral("Резерв по счету 5 - Склад 1")), qPrintable(printed));
    QVERIFY(printed.contains(cards->fieldByName(QStringLiteral("NAME")).asString()));
    // Answered No, nothing prints.
    printed.clear();
    // From here on each question is answered No, also for the menu report below.
    m_answer = false;
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       pointOf(grid, sales::CardPanelDelegate::Reserve));
    QVERIFY(printed.isEmpty());

    // "Отчеты" › "Остатки" › "Расшифр. резерва (цена продажи)": every card in stock, no question.
    auto *menu = form->findChild<QMenu *>(QStringLiteral("MenuReportsOst"));
    QAction *whole = form->findChild<QAction *>(QStringLiteral("NOstRezerv"));
    QVERIFY(menu && menu->isEnabled() && whole && whole->isEnabled());
    m_shown.clear();
    // The answer is still No, so a report that appears has not asked.
    whole->trigger();
    QVERIFY(m_shown.isEmpty());
    // Headed by the demo catalogue's own row of the database in use.
    QVERIFY2(printed.contains(QStringLiteral("title Основной склад")), qPrintable(printed));
    // The account heading belongs to the reserve of a single account and must not appear over the
    // whole stock.
    QVERIFY(!printed.contains(QStringLiteral("Резерв по счету")));
    QVERIFY(printed.contains(cards->fieldByName(QStringLiteral("NAME")).asString()));

    // The price-tag box marks the card.
    const bool marked = cards->fieldByName(QStringLiteral("Key")).asBool();
    // A single click is enough here, while the other parts above react to a double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      pointOf(grid, sales::CardPanelDelegate::Key));
    // Read from the database, so the mark must have been written and not only drawn. A card never
    // marked may hold no value, which counts as 0.
    QCOMPARE(
        fx.scalar(QStringLiteral("SELECT COALESCE(\"Key\", 0) FROM Karta WHERE Kod = ?"), {kod})
            .toBool(),
        !marked);
}

// The goods grid's model reads pages as it is scrolled, down to the end and up to the start,
// each goods row once.
void TestRemaindersWindow::goodsModelReadsByPages()
{
    test::DemoFixture fx;
    QVERIFY(fx.isValid());
    // The number of goods rows to expect, counted by grouping on the same six fields that make up
    // the key further down.
    const int all =
        fx.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Karta WHERE "
                                 "COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                 "COALESCE(Ostatok_Kol_SkladN2, 0) > 0 GROUP BY Kod_Kategorii, "
                                 "NAME, Kod_Tovar, Cena_Prodag, Ci, Orig_pak)"))
            .toInt();
    // Makes sure that paging is really needed in both directions. With 121 rows the middle is row
    // 60, which has more than a page of 50 before it.
    QVERIFY(all > 120);
    sales::GoodsRemaindersModel model;
    // The model needs only the connection; there is no window or grid in this test.
    model.setStore(fx.dm().table(QStringLiteral("KartaOborot"))->connection());
    Result<int> at = model.reload();
    QVERIFY(at.ok());
    QCOMPARE(*at, 0);
    QCOMPARE(model.rowCount(), 50); // one page, not the list
    // Does what a view does when scrolled to the end: asks whether there is more and fetches the
    // next page.
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), all);
    QVERIFY(model.atEnd());
    // From the middle: the rows before it come page by page.
    const sales::GoodsRemainderRow middle = *model.row(all / 2);
    // A copy of the row was taken first, as reloading replaces the rows. The result is the place
    // of that row in the newly filled model, not in the whole list.
    at = model.reload(middle);
    QVERIFY(at.ok());
    QVERIFY(model.row(*at)->samePosition(middle));
    // The start must still be unread, or the loop below would have nothing to fetch.
    QVERIFY(!model.atStart());
    // The call does the work and returns the number of rows it put in front; 0 means that the
    // start is reached.
    while (model.fetchBefore() > 0) {
    }
    QVERIFY(model.atStart());
    QStringList seen;
    for (int r = 0; r < model.rowCount(); ++r) {
        const sales::GoodsRemainderRow *row = model.row(r);
        // The six fields together identify a goods row. The bars keep neighbouring values apart,
        // so that 1 and 23 do not read like 12 and 3.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                .arg(row->category)
                                .arg(row->name)
                                .arg(row->goods)
                                .arg(row->price)
                                .arg(row->unit)
                                .arg(row->pack);
        // A page that begins with its own key row would show up here as a row seen twice.
        QVERIFY2(!seen.contains(key), qPrintable(key));
        seen << key;
    }
    // With all earlier rows in front, the row is back at its index in the full list, so none
    // before it is missing. The rows after it need not all be loaded, hence no comparison with the
    // total.
    QVERIFY(model.row(all / 2)->samePosition(middle));
}

QTEST_MAIN(TestRemaindersWindow)
#include "tst_remainderswindow.moc"
