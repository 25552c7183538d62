/*
 * Builds the invoice lines grid with its tool bar and turns clicks, keys and menu commands into
 * write-offs, returns and price changes. The current invoice, line and card are read from the data
 * module's tables whenever they are needed, with 0 for none, so attach has to run first. A
 * write-off, return or pricing call is followed by refreshViews and the changed signal, and only
 * then is its refusal shown. Two flags are shared: m_priceTyped tells a typed price from a
 * displayed one, and m_running holds back percent changes while the views are being refreshed.
 */
#include "invoicelinespanel.h"

#include "invoicelinedelegate.h"
#include "ui/fieldformat.h"
#include "ui/persistcontrols.h"
#include "ui/typednumber.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "data/rowstate.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "sales/rules/cashlimit.h"
#include "sales/rules/invoicelock.h"
#include "sales/rules/invoiceposting.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/salescontext.h"
#include "sales/rules/salesmessages.h"
#include "stock/stockapi.h"
#include "stock/stockrules.h"
#include "ui/commandregistry.h"
#include "ui/dbgrid.h"
#include "ui/messages.h"
#include "ui/windowopener.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace kestrel::sales {

namespace {

const QString kNaklad = QStringLiteral("Naklad");
const QString kRashod = QStringLiteral("Rashod");
const QString kCards = QStringLiteral("KartaOborot");

// The lines grid's columns in order, with their titles; the marked ones may be edited.
struct LineColumn
{
    const char *field;
    const char *title;
    bool editable;
    int width;
};

// A row's position here is the column number that the delegate stores and rateEdited receives:
// counting from 0, Cena is 6 and CenaSkid is 9. Roles are looked up by field name through
// columnOf, so inserting a column shifts the numbers without breaking them.
constexpr LineColumn kColumns[] = {
    {"Kod_Kateg", "категория", false, 4}, {"Kod_Tovar1", "К о д", false, 6},
    {"Name", "Наименование ", false, 28}, {"PAK", "Уп-к", false, 5},
    {"Kol", "К о л-в о", false, 7},       {"Ci", "Е д.", false, 4},
    {"Cena", "Закупка", false, 8},        {"Cena_Prodagi", "П р а й с", false, 8},
    {"DNds", "БезНДС", false, 8},         {"CenaSkid", " Ц е н а", false, 8},
    {"SumSkid", " С у м м а", false, 9},  {"KodPrihoda", "стикер", false, 6},
    {"Proc_nac", "%+", false, 5},         {"Nds", "ндс", true, 4},
    {"N_Zakaz", "Заказ", true, 5},        {"No", "нсп", true, 4},
    {"KodTD", "кодтд", true, 8},          {"Country", "страна", true, 5},
    {"Artikul", "sn/артикул", false, 10}, {"Data_Max", "Гарантия до", true, 10},
    {"Orig_pak", "шт.уп.", true, 5},      {"Operator", "оператор", true, 5}};

// Compares the whole field name, case included. An unknown name gives -1, which the delegate takes
// as "no price column" and then marks nothing, so a renamed field has to be renamed in the
// constructor's lookups too.
int columnOf(const char *field)
{
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        if (qstrcmp(kColumns[i].field, field) == 0)
            return i;
    }
    return -1;
}

QString priceText(double v)
{
    // Typed back as it stands: the decimal comma, no grouping.
    QLocale l = ui::displayLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Two decimals are what the box holds, and so what Enter reads back from it: a stored 1234.5
    // appears as 1234,50.
    return l.toString(v, 'f', 2);
}

// An empty result means the text is no number, and callers then show notANumber and leave before
// any pricing call. They test the optional and not the value, so a parsed 0 still counts as a
// number.
std::optional<double> parseNumber(const QString &text)
{
    return ui::typedNumber(text);
}

QString notANumber(const QString &text)
{
    return ui::notANumberMessage(text);
}

// Read again for every posting, so a changed option applies from the next command on. An empty
// EditMetEndKol leaves the mark that WriteOffOptions starts with instead of blanking it.
stock::WriteOffOptions writeOffOptions(int catalogueKod)
{
    const data::Options options(catalogueKod);
    stock::WriteOffOptions o;
    o.markLastQuantity = options.checked(QStringLiteral("CheckBoxMetEndKol"));
    if (const QString mark = options.text(QStringLiteral("EditMetEndKol")); !mark.isEmpty())
        o.lastQuantityMark = mark;
    return o;
}

} // namespace

InvoiceLinesPanel::InvoiceLinesPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelRashod"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_grid = new ui::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    QSet<int> readOnly;
    // Columns are added in array order, which keeps the grid's column numbers equal to the array
    // positions used for the read-only set and the delegate's roles.
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const LineColumn &c = kColumns[i];
        m_grid->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
        if (!c.editable)
            readOnly.insert(i);
    }
    // The grid is the parent because setItemDelegate does not take ownership; the delegate is then
    // deleted together with the grid.
    m_delegate = new InvoiceLineDelegate(m_grid);
    m_delegate->setReadOnlyColumns(readOnly);
    m_delegate->setPriceColumns(columnOf("CenaSkid"), columnOf("Cena"));
    m_delegate->setRateColumns({columnOf("Nds"), columnOf("No")});
    m_grid->setItemDelegate(m_delegate);
    // What the operator reads first stands first: the price and the sum come right after the
    // quantity and its unit (only the order they are shown in changes), and on a narrow screen
    // the name gives up width until the sum shows without scrolling sideways.
    QList<int> order;
    // The two moved columns are skipped at their own places and inserted after Ci, so the shown
    // order runs 0 to 5, then 9, 10, then 6, 7, 8, 11 and onwards. Each column must appear exactly
    // once.
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        if (i != columnOf("CenaSkid") && i != columnOf("SumSkid"))
            order << i;
        if (i == columnOf("Ci"))
            order << columnOf("CenaSkid") << columnOf("SumSkid");
    }
    m_grid->setShownOrder(order);
    m_grid->setFittedColumn(columnOf("Name"), columnOf("SumSkid"), 16);
    connect(m_delegate, &InvoiceLineDelegate::rateEdited, this, &InvoiceLinesPanel::rateEdited);
    // The other editable columns are stored as soon as their editor closes.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        // A table that is not in Edit state has nothing to post. When the post fails, succeeded
        // reports it and cancel drops the row's unsaved values, so the table is not left in Edit
        // with a refused value.
        engine::Table *t = m_dm ? m_dm->table(kRashod) : nullptr;
        if (t && t->state() == engine::Table::State::Edit && !ui::succeeded(this, t->post()))
            t->cancel();
    });
    layout->addWidget(m_grid);

    // The line tool bar; the page puts it in its tool row above the remainders.
    m_tools = new QWidget(this);
    m_tools->setObjectName(QStringLiteral("ToolBarRashod"));
    auto *tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2); // the row shares its width with the page's search and balance boxes
    // Builds one tool button and adds it to the row, so the order of the calls below is the order
    // on screen. The panel is the context of the connection, which ends with it.
    auto button = [this, tools](const char *text, const char *name, const char *hint,
                                std::function<void()> run) {
        auto *b = new QToolButton(m_tools);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, std::move(run));
        tools->addWidget(b);
        return b;
    };
    m_reprice = button("$", "ButtonPereschet", "Пересчет", [this] { reprice(); });
    m_zavod = button("Завод", "ButtonZavod", "", [this] { runManufacturing(); });
    m_group =
        button("Группа", "ButtonGroup", "Ученка-дооценка по коду товара", [this] { runGroup(); });
    m_delete = button("-", "ButtonDel", "Удалить товар из накладной", [this] { deleteLine(); });
    // A refusal of "+" has been shown; the button has nothing more to do with the answer.
    m_add = button("+", "ButtonAdd", "Добавить товар в накладную", [this] { (void)addFromCard(); });
    m_add->setProperty("tag", 0);

    m_price = new QLineEdit(m_tools);
    m_price->setObjectName(QStringLiteral("DBEditCenaSkid"));
    m_price->setToolTip(QStringLiteral("Цена скидки"));
    // Entering, leaving, Enter and font changes of the price box are all handled in eventFilter.
    m_price->installEventFilter(this);
    fitPriceBox();
    // textEdited comes only from the operator's typing and not from setText, so showLinePrice can
    // fill the box without the price being taken for a typed one.
    connect(m_price, &QLineEdit::textEdited, this, [this] { m_priceTyped = true; });
    tools->addWidget(m_price);

    m_percent = new QSpinBox(m_tools);
    m_percent->setObjectName(QStringLiteral("SpinEditProcent"));
    m_percent->setToolTip(QStringLiteral("Изменение цены в %"));
    m_percent->setRange(0, 100);
    m_percent->setSuffix(QStringLiteral(" %"));
    tools->addWidget(m_percent);
    m_sign = new QCheckBox(QStringLiteral("+"), m_tools);
    m_sign->setObjectName(QStringLiteral("CheckBoxProcent"));
    m_sign->setToolTip(QStringLiteral("+ увеличение, - уменьшение цены"));
    // Checked before toggled is connected, so building the panel starts no price change.
    m_sign->setChecked(true);
    tools->addWidget(m_sign);
    // Every step of the box runs a command at once: going from 0 to 3 with the arrow sends 1, 2
    // and 3, one after the other.
    connect(m_percent, &QSpinBox::valueChanged, this, [this] { changeByPercent(); });
    // Turning the sign over applies the percent already in the box in the other direction, without
    // waiting for a new number.
    connect(m_sign, &QCheckBox::toggled, this, [this](bool up) {
        m_sign->setText(up ? QStringLiteral("+") : QStringLiteral("-"));
        changeByPercent();
    });

    // Each change of these re-prices the current line: a value restored at start-up must not.
    for (QWidget *w : {static_cast<QWidget *>(m_price), static_cast<QWidget *>(m_percent),
                       static_cast<QWidget *>(m_sign)})
        w->setProperty(ui::notPersistedProperty(), true);
    // These need a current line. The add buttons are kept apart because an invoice without lines
    // must still accept its first one. All of them stay off until attach calls updateLineControls.
    m_lineControls = {m_grid, m_price, m_reprice, m_delete, m_percent, m_sign};
    for (QWidget *w : std::as_const(m_lineControls))
        w->setEnabled(false);
    m_add->setEnabled(false);
    m_zavod->setEnabled(false);
    m_group->setEnabled(false);
}

// The panel is asked for at each run and not stored, so the commands may be registered while no
// panel exists; a null answer makes the command do nothing.
void InvoiceLinesPanel::registerCommands(ui::CommandRegistry &r,
                                         std::function<InvoiceLinesPanel *()> panel)
{
    // Covers the entries that only call a member without arguments. The name filter and the card
    // menu work on widgets of the page and are therefore added by hand below.
    auto command = [&r, panel](const char *id, const char *menu, int order, const char *caption,
                               void (InvoiceLinesPanel::*run)(), const QKeySequence &key = {}) {
        r.addCommand({.id = QString::fromLatin1(id),
                      .menu = QString::fromLatin1(menu),
                      .order = order,
                      .caption = QString::fromUtf8(caption),
                      .shortcut = key,
                      .run = [panel, run](const ui::CommandContext &) {
                          if (InvoiceLinesPanel *p = panel ? panel() : nullptr)
                              (p->*run)();
                      }});
    };
    command("NAddTovar", "PopupMenuShop", 30, "Добавить товар", &InvoiceLinesPanel::add,
            Qt::Key_F4);
    command("NDelTovar", "PopupMenuShop", 40, "Удалить товар", &InvoiceLinesPanel::deleteLine,
            Qt::Key_F5);
    // The name filter's button stands beside the remainders; its key is the page's.
    r.addCommand({.id = QStringLiteral("NFilterName"),
                  .menu = QStringLiteral("PopupMenuShop"),
                  .order = 70,
                  .caption = QStringLiteral("вкл/выкл фильтр по имени"),
                  .shortcut = Qt::Key_F8,
                  .run = [panel](const ui::CommandContext &) {
                      InvoiceLinesPanel *p = panel ? panel() : nullptr;
                      QAbstractButton *b = p ? p->m_page.nameFilter : nullptr;
                      if (b && b->isEnabled())
                          b->click();
                  }});
    command("NSkidLine", "PopupMenuShop", 130, "Переход в скидку по строке",
            &InvoiceLinesPanel::focusPriceBox, QKeySequence(Qt::CTRL | Qt::Key_F3));
    // Ctrl+M shows the card menu at the card panel, while the cards are on show.
    r.addCommand({.id = QStringLiteral("NWriteOffRest"),
                  .menu = QStringLiteral("PopupMenuShop"),
                  .order = 150,
                  .caption = QStringLiteral("Списать остаток в накладную"),
                  .shortcut = QKeySequence(Qt::CTRL | Qt::Key_M),
                  .run = [panel](const ui::CommandContext &) {
                      InvoiceLinesPanel *p = panel ? panel() : nullptr;
                      if (!p)
                          return;
                      QMenu *menu = p->m_page.cardsMenu;
                      QWidget *cards = p->m_page.cards;
                      if (menu && cards && cards->isVisible())
                          menu->popup(cards->mapToGlobal(QPoint(0, 0)));
                  }});
    command("NWriteOff", "PopupMenuCards", 10, "Списать", &InvoiceLinesPanel::writeOffCard);
    command("NWriteOffAll", "PopupMenuCards", 20, "Списать все", &InvoiceLinesPanel::writeOffAll);
    // The same action as F5, offered a second time in the return menu, so a change to deleteLine
    // shows in both places.
    command("NReturn", "PopupMenuReturn", 10, "Вернуть", &InvoiceLinesPanel::deleteLine);
    command("NReturnAll", "PopupMenuReturn", 20, "Вернуть все", &InvoiceLinesPanel::returnAll);
}

// Keeps pointers to both arguments, so they must outlive the panel's use of them. m_dm is set
// first because the slots and the two closing calls read through it. Those calls are needed
// because no signal announces the row that is already current, and the unique connections let
// attach run again without doubling the slots.
void InvoiceLinesPanel::attach(data::DataModule &dm, ui::WindowOpener &windows)
{
    m_dm = &dm;
    m_windows = &windows;
    engine::DataSource *lines = dm.source(QStringLiteral("DSRashod"));
    m_grid->setDataSource(lines);
    if (lines) {
        connect(lines, &engine::DataSource::rowChanged, this, &InvoiceLinesPanel::showLinePrice,
                Qt::UniqueConnection);
        connect(lines, &engine::DataSource::layoutChanged, this,
                &InvoiceLinesPanel::updateLineControls, Qt::UniqueConnection);
        connect(lines, &engine::DataSource::rowChanged, this,
                &InvoiceLinesPanel::updateLineControls, Qt::UniqueConnection);
    }
    if (engine::DataSource *invoice = dm.source(QStringLiteral("DSNaklad"))) {
        connect(invoice, &engine::DataSource::rowChanged, this,
                &InvoiceLinesPanel::updateLineControls, Qt::UniqueConnection);
        connect(invoice, &engine::DataSource::layoutChanged, this,
                &InvoiceLinesPanel::updateLineControls, Qt::UniqueConnection);
    }
    if (data::RowState *state = dm.rowState(QStringLiteral("DSRashod")))
        connect(state, &data::RowState::changed, this, &InvoiceLinesPanel::updateLineControls,
                Qt::UniqueConnection);
    // The wizard's and the markdown window's commands decide whether their buttons may run.
    for (const char *id : {"NZavod", "NGroup"}) {
        if (QAction *a = windowAction(id))
            connect(a, &QAction::changed, this, &InvoiceLinesPanel::updateLineControls,
                    Qt::UniqueConnection);
    }
    showLinePrice();
    updateLineControls();
}

void InvoiceLinesPanel::detach()
{
    m_grid->setDataSource(nullptr);
}

void InvoiceLinesPanel::setPageHooks(std::function<engine::Table *()> shownRemainders,
                                     std::function<void()> focusSearchTarget)
{
    // Both hooks may stay empty: without shownRemainders, refreshViews refreshes no extra view and
    // a return looks for the goods in the card table; without focusSearchTarget the focus stays
    // where it is.
    m_shownRemainders = std::move(shownRemainders);
    m_focusSearchTarget = std::move(focusSearchTarget);
}

void InvoiceLinesPanel::setGoodsHooks(std::function<double()> currentGoods,
                                      std::function<void(double)> showGoods)
{
    // currentGoods answers 0 when no goods row matters, and runGroup then moves no view. With
    // showGoods set, a returned line's goods are shown through it and not by a search in the
    // remainders table.
    m_currentGoods = std::move(currentGoods);
    m_showGoods = std::move(showGoods);
}

// ---- state ---------------------------------------------------------------------------------

qint64 InvoiceLinesPanel::currentInvoice() const
{
    engine::Table *t = m_dm ? m_dm->table(kNaklad) : nullptr;
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    return t->fieldByName(QStringLiteral("Kod")).asInteger();
}

qint64 InvoiceLinesPanel::currentLine() const
{
    engine::Table *t = m_dm ? m_dm->table(kRashod) : nullptr;
    // A line counts only under a current invoice, so a caller holding a nonzero line may rely on
    // there being an invoice as well.
    if (!t || !t->isActive() || t->isEmpty() || currentInvoice() == 0)
        return 0;
    return t->fieldByName(QStringLiteral("Kod")).asInteger();
}

qint64 InvoiceLinesPanel::currentCard() const
{
    engine::Table *t = m_dm ? m_dm->table(kCards) : nullptr;
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    return t->fieldByName(QStringLiteral("Kod")).asInteger();
}

bool InvoiceLinesPanel::invoiceLocked() const
{
    engine::Table *t = m_dm ? m_dm->table(kNaklad) : nullptr;
    // The test for a current invoice has to come first: a nonzero code proves that the table
    // exists and is open, which makes the dereference after it valid.
    return currentInvoice() != 0 && InvoiceLock::isLocked(*t);
}

QList<QWidget *> InvoiceLinesPanel::addControls() const
{
    // These follow the invoice alone and not the line, unlike m_lineControls.
    return {m_add, m_zavod};
}

// Works out the enabled state of the whole tool bar from the current rows, so it can be called at
// any time and as often as signals arrive. InvoiceLock::controls decides; this method only spreads
// its answer over the widgets.
void InvoiceLinesPanel::updateLineControls()
{
    const bool invoice = currentInvoice() != 0;
    // The table is read only when there is an invoice, because m_dm may still be null otherwise; 0
    // is passed in its place.
    const InvoiceControlState state = InvoiceLock::controls(
        invoice,
        invoice ? m_dm->table(kNaklad)->fieldByName(QStringLiteral("KodPoruch")).asFloat() : 0,
        currentLine() != 0);
    const bool open = state.changes;
    const bool lines = state.lines;
    for (QWidget *w : std::as_const(m_lineControls))
        w->setEnabled(lines);
    for (QWidget *w : addControls())
        w->setEnabled(open);
    // The wizard and the markdown window come with their own commands; until they are there
    // their buttons stay off.
    const QAction *zavod = windowAction("NZavod");
    // Has to follow the loop over addControls, which has just set this button from the invoice
    // alone; here the state of the wizard's own command is added as a second condition.
    m_zavod->setEnabled(open && zavod && zavod->isEnabled());
    const QAction *group = windowAction("NGroup");
    // Depends on neither invoice nor line: the window can be opened as soon as its command is
    // enabled.
    m_group->setEnabled(group && group->isEnabled());
}

void InvoiceLinesPanel::showLinePrice()
{
    // Row signals also arrive while the operator is typing, and the half-typed price must survive
    // them. Code that wants the stored price back clears m_priceTyped before calling this.
    if (m_price->hasFocus() && m_priceTyped)
        return;
    engine::Table *t = m_dm ? m_dm->table(kRashod) : nullptr;
    m_priceTyped = false;
    m_price->setText(currentLine() != 0
                         ? priceText(t->fieldByName(QStringLiteral("CenaSkid")).asFloat())
                         : QString());
}

// ---- commands ------------------------------------------------------------------------------

QString InvoiceLinesPanel::noInvoiceToAddTo()
{
    return QStringLiteral("Нет накладной, в которую можно добавить товар.\n"
                          "Создайте новую накладную (F2) или выберите накладную в списке.");
}

void InvoiceLinesPanel::add()
{
    // The key works with nothing on screen to show for it, so it says why nothing happens:
    // right after the login the list holds only the operator's invoices of today.
    if (m_dm && currentInvoice() == 0) {
        ui::showWarning(this, noInvoiceToAddTo());
        return;
    }
    // In the per-goods view the add buttons carry the tag 1 and "++" stands in for "+".
    QAbstractButton *plus2 = m_page.addGoods;
    if (plus2 && plus2->property("tag").toInt() == 1) {
        // F4 ends here even when "++" is disabled, so the per-goods view does not fall through to
        // a write-off from the card table.
        if (plus2->isEnabled())
            plus2->click();
        return;
    }
    (void)addFromCard(); // a refusal has been shown; F4 has nothing more to do
}

bool InvoiceLinesPanel::addFromCard()
{
    return writeOff(false, true);
}

// Writes off either the whole current card or a quantity asked in a dialog. The result is true
// only when a line was written; a refusal, a missing card and an abandoned dialog all give false,
// which is what ends the loop in writeOffAll. With focusAfter the focus goes to the search target
// after a success or an abandoned dialog, but not after a refusal.
bool InvoiceLinesPanel::writeOff(bool wholeCard, bool focusAfter)
{
    const qint64 invoice = currentInvoice();
    if (!m_dm || invoice == 0)
        return false;
    auto store = sales::InvoiceTotals::openStore();
    if (!refuse(Status::from(store)))
        return false;
    sales::InvoicePosting posting(**store, sales::SalesContext::of(*m_dm),
                                  writeOffOptions(m_dm->workSession().catalogueKod()));
    // Asked before the dialog, so the operator does not type a quantity for an invoice that cannot
    // take it.
    if (!refuse(posting.mayWriteOff(invoice)))
        return false;
    engine::Table *cards = m_dm->table(kCards);
    if (!cards || !cards->isActive() || !ui::succeeded(this, cards->refresh()))
        return false;
    // Read after the refresh, since the refreshed view may stand on another card or be empty.
    const qint64 card = currentCard();
    if (card == 0)
        return false;

    // Empty when the operator abandoned the quantity: nothing was written.
    std::optional<Result<qint64>> line;
    if (wholeCard) {
        line = posting.writeOffWholeCard(invoice, card);
    } else {
        // With Orig_pak 12 and CheckBoxPak checked the dialog asks in packages; with Orig_pak 0 it
        // does not, whatever the option says.
        const double pack = cards->fieldByName(QStringLiteral("Orig_pak")).asFloat();
        // Packages are asked only of a card that says how many units a package holds.
        const bool inPackages = data::Options(m_dm->workSession().catalogueKod())
                                    .checked(QStringLiteral("CheckBoxPak")) &&
                                pack > 0;
        // The dialog's callback holds a reference to this reader, so the reader is declared first
        // and outlives the dialog. A failed read counts as a remainder of 0.
        stock::StockCards reader(**store);
        stock::QuantityDialog dialog(
            cards->fieldByName(QStringLiteral("NAME")).asString(),
            [&reader, card] {
                auto p = reader.places(card);
                return p ? p->remainder() : 0.0;
            },
            inPackages, pack, this);
        if (m_windows->exec(dialog) == QDialog::Accepted)
            line = posting.writeOff(invoice, card, dialog.quantity(), dialog.packages());
    }
    if (!line) {
        if (focusAfter)
            focusSearchTarget();
        return false;
    }
    // The outer optional says that a write was tried, the Result inside says whether it worked. A
    // success passes the line's code for the grid to stand on, a failure passes 0 and no line is
    // searched. The views are refreshed in both cases, before the refusal is shown.
    refreshViews(*line ? **line : 0);
    Q_EMIT changed();
    if (!refuse(Status::from(*line)))
        return false;
    warnCashLimit();
    if (focusAfter)
        focusSearchTarget();
    return true;
}

void InvoiceLinesPanel::writeOffCard()
{
    // Leaves before the question, so nobody confirms a write-off into a locked invoice; writeOff
    // then makes its own check through mayWriteOff.
    if (!m_dm || currentInvoice() == 0 || invoiceLocked())
        return;
    if (!ui::confirm(this, QStringLiteral("Списать в накладную остаток по товару?"),
                     QStringLiteral("Подтверждение")))
        return;
    (void)writeOff(true, true); // a refusal has been shown
}

void InvoiceLinesPanel::writeOffAll()
{
    if (!m_dm || currentInvoice() == 0 || invoiceLocked())
        return;
    if (!ui::confirm(this, QStringLiteral("Списать в накладную весь остаток по складу?"),
                     QStringLiteral("Подтверждение")))
        return;
    engine::Table *cards = m_dm->table(kCards);
    if (!cards || !cards->isActive())
        return;
    // A written-off card leaves the view, so the first card left is the next one; a card
    // with nothing to take (a negative remainder) is passed over instead of stopping the run.
    QSet<qint64> tried;
    int done = 0;
    for (;;) {
        // Every round starts again at the first row, because writeOff has refreshed the card table
        // and the old position no longer holds.
        if (!ui::succeeded(this, cards->first()))
            break;
        // With remainders 5, -2 and 3 the first round takes the 5, the next passes over the -2 and
        // takes the 3, and the last one reaches the end and stops. A card that stays in the view
        // after its write-off is in tried and is not taken twice, so the loop is bound to end.
        while (!cards->eof() && !cards->isEmpty() &&
               (tried.contains(currentCard()) ||
                !(cards->fieldByName(QStringLiteral("Kol")).asFloat() > 0))) {
            if (!ui::succeeded(this, cards->next()))
                return;
        }
        if (cards->eof() || cards->isEmpty())
            break;
        tried.insert(currentCard());
        // A refusal ends the run, so the same message is not repeated for every card that is left.
        if (!writeOff(true, false))
            break;
        ++done;
        // Asked after the 10th, 20th and so on. Each card was posted on its own, so stopping keeps
        // what has been written off so far.
        if (done % 10 == 0 && ui::confirm(this, QStringLiteral("Прекратить списание?"),
                                          QStringLiteral("Подтверждение")))
            break;
    }
    focusSearchTarget();
}

void InvoiceLinesPanel::deleteLine()
{
    (void)returnCurrentLine(); // its outcome only steers "Вернуть все"
}

// Returns the current line to stock after a question. Refused also stands for "no invoice or no
// line", Declined means that the operator said no, and returnAll needs the two apart because only
// the first ends its run.
InvoiceLinesPanel::LineReturn InvoiceLinesPanel::returnCurrentLine()
{
    const qint64 invoice = currentInvoice();
    const qint64 line = currentLine();
    if (!m_dm || invoice == 0 || line == 0)
        return LineReturn::Refused;
    auto store = sales::InvoiceTotals::openStore();
    if (!refuse(Status::from(store)))
        return LineReturn::Refused;
    sales::InvoicePosting posting(**store, sales::SalesContext::of(*m_dm),
                                  writeOffOptions(m_dm->workSession().catalogueKod()));
    // Checked ahead of the question, so a return that is not allowed is never offered for
    // confirmation.
    if (!refuse(posting.mayReturn(invoice)))
        return LineReturn::Refused;
    if (!ui::confirm(this, QStringLiteral("Вернуть товар на склад?"),
                     QStringLiteral("Подтверждение"))) {
        focusSearchTarget();
        return LineReturn::Declined;
    }
    // The goods code has to be taken before the return: afterwards the line is gone and the table
    // stands on another row or on none.
    const QVariant goods = m_dm->table(kRashod)->fieldByName(QStringLiteral("Kod_Tovar1")).value();
    const Status s = posting.returnLine(line);
    // 0 because the returned line can no longer be found. The status is kept and shown only after
    // the refresh, so the message appears over current data.
    refreshViews(0);
    Q_EMIT changed();
    if (!refuse(s))
        return LineReturn::Refused;
    warnCashLimit();
    // The goods are back in the remainders: the view on show stands on them.
    if (m_showGoods)
        m_showGoods(goods.toDouble());
    else if (engine::Table *shown = m_shownRemainders ? m_shownRemainders() : m_dm->table(kCards);
             shown && shown->isActive())
        shown->locate(QStringLiteral("Kod_Tovar"), goods);
    focusSearchTarget();
    return LineReturn::Returned;
}

void InvoiceLinesPanel::returnAll()
{
    engine::Table *lines = m_dm ? m_dm->table(kRashod) : nullptr;
    if (!lines || currentInvoice() == 0 || invoiceLocked() || currentLine() == 0)
        return;
    if (!ui::confirm(this, QStringLiteral("Удалить весь товар из документа?"),
                     QStringLiteral("Подтверждение")))
        return;
    // The codes are collected first because each return removes a row and refreshes the table,
    // which would upset a walk through it.
    QList<qint64> codes;
    for (Status s = lines->first(); s && !lines->eof() && !lines->isEmpty(); s = lines->next())
        codes.append(lines->fieldByName(QStringLiteral("Kod")).asInteger());
    int done = 0;
    for (qint64 kod : std::as_const(codes)) {
        // A line that is no longer in the table is passed over and not counted.
        if (!lines->locate(QStringLiteral("Kod"), kod))
            continue;
        // Each line is confirmed once more inside this call. A "no" keeps that line and goes on to
        // the next, and it counts towards the ten just as a return does.
        if (returnCurrentLine() == LineReturn::Refused)
            break;
        ++done;
        if (done % 10 == 0 && ui::confirm(this, QStringLiteral("Прекратить удаление?"),
                                          QStringLiteral("Подтверждение")))
            break;
    }
}

void InvoiceLinesPanel::reprice()
{
    const qint64 line = currentLine();
    if (!m_dm || line == 0)
        return;
    sales::LineEdit edit;
    // A click on "$" does not take the focus from the price box, since a QToolButton accepts focus
    // by Tab only, so a price typed just before is still flagged here. Without the flag no price
    // is put into the edit.
    if (m_priceTyped) {
        const auto price = parseNumber(m_price->text());
        if (!price) {
            ui::showError(this, notANumber(m_price->text()));
            return;
        }
        edit.price = *price;
    }
    m_priceTyped = false;
    afterPricing(sales::InvoicePricing(sales::SalesContext::of(*m_dm)).reprice(line, edit));
}

void InvoiceLinesPanel::applyTypedPrice()
{
    // Read-only means that enterPriceBox was refused, so Enter must not store anything.
    if (m_price->isReadOnly())
        return;
    m_priceTyped = true; // Enter stores what the box shows, typed or not
    reprice();
}

// The signal carries only the column and the text, so the rate goes to the current line of the
// table. Text that is no number is reported and the stored rate stays as it was.
void InvoiceLinesPanel::rateEdited(int column, const QString &text)
{
    const qint64 line = currentLine();
    if (!m_dm || line == 0)
        return;
    const auto rate = parseNumber(text);
    if (!rate) {
        ui::showError(this, notANumber(text));
        return;
    }
    sales::LineEdit edit;
    // Only Nds and No are given to the delegate as rate columns, so anything other than Nds is the
    // sales tax. A third rate column would need a branch of its own.
    if (column == columnOf("Nds"))
        edit.vat = *rate;
    else
        edit.salesTax = *rate;
    afterPricing(sales::InvoicePricing(sales::SalesContext::of(*m_dm)).reprice(line, edit));
}

void InvoiceLinesPanel::changeByPercent()
{
    const qint64 line = currentLine();
    // While refreshViews runs, a signal from the percent controls must not start another pricing
    // command in the middle of it.
    if (!m_dm || line == 0 || m_running)
        return;
    // The direction travels separately: 5 with the box unchecked is sent as 5 and false, not as
    // -5.
    afterPricing(sales::InvoicePricing(sales::SalesContext::of(*m_dm))
                     .changeByPercent(line, m_percent->value(), m_sign->isChecked()));
}

// The common end of every price change. The current line is read before the refresh so that the
// grid can return to it, and the views are refreshed on a refusal too, which puts the stored price
// back into the box.
void InvoiceLinesPanel::afterPricing(const Result<sales::PriceOutcome> &outcome)
{
    refreshViews(currentLine());
    Q_EMIT changed();
    if (!refuse(Status::from(outcome)))
        return;
    // The outcome may be opened only after refuse has let it through. A price below cost is
    // reported as a notice and does not undo the change.
    if (!outcome->belowCostLines.isEmpty())
        ui::showInfo(this, sales::SalesMessages::belowCost(),
                     sales::SalesMessages::belowCostTitle());
    warnCashLimit();
}

void InvoiceLinesPanel::enterPriceBox()
{
    const qint64 line = currentLine();
    if (!m_dm || line == 0)
        return;
    // Asked when the box is entered, so the operator learns of a refusal before typing a price and
    // not after it.
    const Status s = sales::InvoicePricing(sales::SalesContext::of(*m_dm)).enterPriceBox(line);
    // Refused, the box shows the stored price and takes nothing until it is entered again.
    m_price->setReadOnly(!s.ok());
    refuse(s);
}

void InvoiceLinesPanel::focusPriceBox()
{
    // Setting the focus raises FocusIn, so the shortcut passes through enterPriceBox just like a
    // click into the box.
    if (m_price->isEnabled())
        m_price->setFocus(Qt::ShortcutFocusReason);
}

// The message states that the price is not above the cost without comparing the two, so the caller
// must already have established it.
void InvoiceLinesPanel::showPriceWarning()
{
    engine::Table *cards = m_dm ? m_dm->table(kCards) : nullptr;
    if (!cards || currentCard() == 0)
        return;
    const QLocale russian(QLocale::Russian);
    const auto number = [&](const char *field) {
        // Up to 15 significant digits and no padding, so 12.5 reads as 12,5 and not as 12,50.
        return russian.toString(cards->fieldByName(QLatin1String(field)).asFloat(), 'g', 15);
    };
    ui::showInfo(this, QStringLiteral("Цена продажи ") + number("Cena_Prodag") +
                           QStringLiteral(" <= ") + number("Cena") + QStringLiteral(" закупки!"));
}

void InvoiceLinesPanel::runManufacturing()
{
    engine::Table *t = m_dm ? m_dm->table(kNaklad) : nullptr;
    if (!t || currentInvoice() == 0)
        return;
    // The wizard may be started only by the operator who is written in the invoice; this is
    // settled before the question is asked.
    if (t->fieldByName(QStringLiteral("Operator")).asFloat() !=
        m_dm->workSession().userKod().toDouble()) {
        ui::showError(this, sales::SalesMessages::otherOperator());
        return;
    }
    if (!ui::confirm(this, QStringLiteral("Запустиь мастер комплектации товара?"),
                     QStringLiteral("Подтверждение")))
        return;
    if (QAction *a = windowAction("NZavod"); a && a->isEnabled())
        a->trigger();
    // Runs whether or not the wizard was started; the line is read at this point, after the
    // wizard's command has returned.
    refreshViews(currentLine());
}

void InvoiceLinesPanel::runGroup()
{
    if (!m_dm)
        return;
    engine::Table *cards = m_dm->table(kCards);
    // Per goods, the window works on the goods' cards: the card view stands on them first and
    // the goods row is found again afterwards.
    const double goods = m_currentGoods ? m_currentGoods() : 0;
    if (goods != 0 && cards && cards->isActive())
        cards->locate(QStringLiteral("Kod_Tovar"), goods);
    if (QAction *a = windowAction("NGroup"); a && a->isEnabled())
        a->trigger();
    if (goods != 0 && m_showGoods)
        m_showGoods(goods);
}

// ---- helpers -------------------------------------------------------------------------------

void InvoiceLinesPanel::refreshViews(qint64 line)
{
    // Remembered before anything is refreshed, because the refresh may move Naklad to another row.
    // Naklad comes first in the list and is put back on this invoice before Rashod is refreshed,
    // so the lines are read with the right invoice current.
    const qint64 invoice = currentInvoice();
    m_running = true;
    // Each refresh is reported on its own: one that fails does not keep the others stale.
    for (const QString &view :
         {kNaklad, kRashod, QStringLiteral("Klient_Nakl"), QStringLiteral("Klient_"), kCards}) {
        engine::Table *t = m_dm->table(view);
        if (t && t->isActive() && !ui::succeeded(this, t->refresh()))
            break;
        if (view == kNaklad && t && invoice != 0)
            t->locate(QStringLiteral("Kod"), invoice);
    }
    // The card table is already in the list above, so the page's remainders are refreshed here
    // only when they are a different table.
    if (engine::Table *shown = m_shownRemainders ? m_shownRemainders() : nullptr;
        shown && shown != m_dm->table(kCards) && shown->isActive())
        (void)ui::succeeded(this, shown->refresh()); // shown when it fails; nothing else to do
    // Done after the refreshes, which could move the row again; 0 leaves the grid where the
    // refresh put it.
    if (engine::Table *t = m_dm->table(kRashod); t && t->isActive() && line != 0)
        t->locate(QStringLiteral("Kod"), line);
    m_running = false;
    // Must be cleared before showLinePrice, which otherwise keeps a typed price in a box that
    // still has the focus.
    m_priceTyped = false;
    showLinePrice();
    updateLineControls();
}

void InvoiceLinesPanel::warnCashLimit()
{
    // The line commands write the header through their services, not by a post of the view:
    // the warning a post would give comes here, once the change has committed and the views
    // show it.
    if (m_dm && currentInvoice() != 0)
        CashLimit::warn(*m_dm);
}

void InvoiceLinesPanel::focusSearchTarget()
{
    if (m_focusSearchTarget)
        m_focusSearchTarget();
}

// The result means "go on": true when the status is good, false once the error has been shown.
// Callers therefore leave on !refuse(...).
bool InvoiceLinesPanel::refuse(const Status &s)
{
    if (!s.ok())
        ui::showError(this, s.error());
    return s.ok();
}

void InvoiceLinesPanel::fitPriceBox()
{
    // As wide as a price up to a hundred thousand in the box's own font: a fixed pixel width
    // cut a long price in a larger font, and a squeezed tool row cut every price.
    const QFontMetrics fm = m_price->fontMetrics();
    QStyleOptionFrame opt;
    opt.initFrom(m_price);
    // The sample price plus the width of two letters is the text area; the style then adds its own
    // frame and margins through sizeFromContents.
    const QSize text(fm.horizontalAdvance(QStringLiteral("99999.99")) +
                         2 * fm.horizontalAdvance(u'x'),
                     fm.height());
    m_price->setFixedWidth(
        m_price->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, m_price).width());
}

bool InvoiceLinesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_price) {
        switch (event->type()) {
        case QEvent::FocusIn:
            enterPriceBox();
            break;
        case QEvent::FocusOut:
            // Leaving the box forgets a price that was typed but not stored.
            m_price->setReadOnly(false);
            // Together with clearing read-only above, this resets the box for its next entry, when
            // enterPriceBox decides afresh.
            m_priceTyped = false;
            showLinePrice();
            break;
        // Setting a width does not change the font, so this cannot trigger itself.
        case QEvent::FontChange:
            fitPriceBox();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                applyTypedPrice();
                // Enter is used up here and goes no further; the other events handled above still
                // reach the box afterwards.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrel::sales
