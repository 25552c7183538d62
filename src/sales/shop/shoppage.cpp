/*
 * Builds the shop page: a category column on the left and, in a vertical splitter, the invoice
 * header, the lines or the invoice list, and the remainders with their print buttons. The
 * constructor creates the panels and joins them by signals; `attach` then gives them the data
 * module and can run again when the module is bound anew. Before the first `attach` the slots find
 * no module and leave the tables alone. The current category and the current card follow each
 * other, and the keyboard focus decides which of the two leads. Print clicks collect the ticks and
 * the copy count into one state and hand it to `SalesPrinting`.
 */
#include "shoppage.h"

#include "cardpanelgrid.h"
#include "invoicefilterbuilder.h"
#include "invoiceheaderpanel.h"
#include "invoicelinespanel.h"
#include "remainderspanel.h"
#include "sales/pages/pagewidgets.h"
#include "sales/papers/salesprinting.h"
#include "sales/rules/clientbalance.h"
#include "sales/rules/invoicelookup.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "data/rowstate.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "ui/clicklabel.h"
#include "ui/commandmenus.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string_view>

namespace kestrel::sales {

namespace {

// Colours the text through the palette: a `QLabel` paints plain text with the `WindowText` role,
// so one changed role is enough. The label belongs to `parent`; the object name lets the widget be
// found later.
QLabel *colouredLabel(const QString &text, const QColor &fg, QWidget *parent, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, fg);
    l->setPalette(p);
    return l;
}

} // namespace

// The order of construction matters. The filter builder comes before the header, which takes its
// show label; the lines panel comes before the tool row, which takes its tool bar and "+";
// `buildPrintPanel` comes before the menu bindings and `followLock` calls, which look their
// buttons up in `m_printButtons`.
ShopPage::ShopPage(ui::CommandMenus &menus, std::function<int()> catalogueKod, QWidget *parent)
    : QWidget(parent)
    , m_menus(menus)
    , m_catalogueKod(std::move(catalogueKod))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);

    // Left column: the filter builder (shown by "[фильтр]"), the header extras, the categories.
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("PanelLeft"));
    // Wide enough for "Р&еализация до" beside its date and the category titles.
    left->setFixedWidth(270);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The filter builder is docked at the top of the column while shown.
    m_filterBuilder = new InvoiceFilterBuilder(left);
    leftLayout->addWidget(m_filterBuilder);
    leftLayout->addWidget(m_filterBuilder->switchBox());
    auto *extras = new QFrame(left);
    extras->setObjectName(QStringLiteral("PanelExtras"));
    extras->setFrameShape(QFrame::StyledPanel);
    auto *extrasLayout = new QGridLayout(extras);
    // Field editors of the invoice header; the header binds them to `Naklad`.
    auto *realLabel = new QLabel(QStringLiteral("Р&еализация до"), extras);
    auto *realDate = new ui::DBDateEdit(extras);
    realDate->setObjectName(QStringLiteral("DBDateReal"));
    realLabel->setBuddy(realDate);
    extrasLayout->addWidget(realLabel, 0, 0);
    extrasLayout->addWidget(realDate, 0, 1);
    // Row 0 holds the date, so the three edits of the loop take rows 1 to 3 and leave `extraRow`
    // at 4, the row where the header's navigator is placed further down.
    int extraRow = 1;
    ui::DBEdit *taxInvoiceNumber = nullptr;
    ui::DBEdit *orderNumber = nullptr;
    ui::DBEdit *paymentMethod = nullptr;
    for (const auto &[text, name] :
         {std::pair{"Заказ", "DBEditZakaz"}, std::pair{"Сч/ф", "DBEditSF"},
          std::pair{"Оплата", "DBEditMet"}}) {
        auto *edit = new ui::DBEdit(extras);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(110);
        // `name` is a plain character pointer here; the `string_view` makes the test compare the
        // text and not the addresses. A name added to the list without its own branch would end up
        // in `paymentMethod`.
        if (name == std::string_view("DBEditSF"))
            taxInvoiceNumber = edit;
        else if (name == std::string_view("DBEditZakaz"))
            orderNumber = edit;
        else
            paymentMethod = edit;
        extrasLayout->addWidget(new QLabel(QString::fromUtf8(text), extras), extraRow, 0);
        extrasLayout->addWidget(edit, extraRow, 1);
        ++extraRow;
    }
    leftLayout->addWidget(extras);
    m_gridKateg = new ui::DBGrid(left);
    m_gridKateg->setObjectName(QStringLiteral("DBGridKateg"));
    m_gridKateg->addColumn(QStringLiteral("KOD"), QStringLiteral(" К"), 4);
    m_gridKateg->addColumn(QStringLiteral("NAME"), QStringLiteral("а т е г о р и я   т о в а р а"),
                           20);
    m_gridKateg->setReadOnly(true);
    // Only the name of the data source is noted for the grid; nothing is bound at this point.
    m_gridSources.insert(m_gridKateg, QStringLiteral("DSKateg"));
    leftLayout->addWidget(m_gridKateg, 1);
    outer->addWidget(left);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(splitter, 1);

    // Top: the invoice header with the list/lines switch.
    auto *header = new QFrame(splitter);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(2, 2, 2, 2);
    // The two switches stand one above the other, leaving the header's rows their width.
    auto *switches = new QVBoxLayout;
    m_switchNR = new QToolButton(header);
    m_switchNR->setObjectName(QStringLiteral("SpeedButtonNR"));
    m_switchNR->setText(QStringLiteral("Н/[Р]"));
    m_switchNR->setAutoRaise(true);
    m_switchNR->setToolTip(QStringLiteral("Списки: Накладные/Содержание"));
    connect(m_switchNR, &QToolButton::clicked, this, &ShopPage::toggleInvoiceList);
    switches->addWidget(m_switchNR);
    switches->addWidget(m_filterBuilder->showLabel());
    switches->addStretch(1);
    headerLayout->addLayout(switches);
    m_invoiceHeader = new InvoiceHeaderPanel(header);
    // The edits stay children of the left column's frame. The header panel gets pointers to them,
    // and all four are set by now because the loop above covers each name.
    m_invoiceHeader->setExtraEdits(taxInvoiceNumber, orderNumber);
    m_invoiceHeader->setExtraFields(realDate, paymentMethod);
    // The invoice list's navigator stands under the header's fields of the left column.
    extrasLayout->addWidget(m_invoiceHeader->navigator(), extraRow, 0, 1, 2);
    connect(m_invoiceHeader, &InvoiceHeaderPanel::periodPicked, this,
            [this](const QDate &date) { Q_EMIT periodPicked(1, date); });
    headerLayout->addWidget(m_invoiceHeader, 1);
    splitter->addWidget(header);

    // Middle: invoice lines or the invoice list, with the lock and balance texts on top.
    auto *middle = new QWidget(splitter);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    auto *texts = new QHBoxLayout;
    m_lockText = new QLabel(middle);
    m_lockText->setObjectName(QStringLiteral("LabelLock"));
    m_lockText->setStyleSheet(QStringLiteral("color: yellow; background: teal;"));
    texts->addWidget(m_lockText);
    texts->addStretch(1);
    m_balance = colouredLabel(QStringLiteral("[баланс клиента]"), QColor(128, 0, 0), middle,
                              QStringLiteral("LabelBalans"));
    texts->addWidget(m_balance);
    middleLayout->addLayout(texts);
    m_middle = new QStackedWidget(middle);
    m_middle->setObjectName(QStringLiteral("PanelMiddle"));
    // The lines, their grid and their tool bar are the lines panel's.
    m_lines = new InvoiceLinesPanel(m_middle);
    m_gridLines = m_lines->grid();
    m_gridInvoices = new ui::DBGrid(m_middle);
    m_gridInvoices->setObjectName(QStringLiteral("DBGridNaklad"));
    m_gridInvoices->setReadOnly(true);
    m_gridSources.insert(m_gridInvoices, QStringLiteral("DSNaklad"));
    // A `QStackedWidget` shows the first widget it is given, so the lines have to be added before
    // the invoice list to agree with the starting caption "Н/[Р]".
    m_middle->addWidget(m_lines);
    m_middle->addWidget(m_gridInvoices);
    middleLayout->addWidget(m_middle, 1);
    splitter->addWidget(middle);

    QMenu *returnMenu = m_menus.menu(QStringLiteral("PopupMenuReturn"));
    // The point (0, height) is the grid's lower left corner, so the menu opens under the grid and
    // not at the mouse. `popup` returns at once and does not wait for a choice.
    connect(m_gridLines, &ui::DBGrid::titleClicked, this, [this, returnMenu] {
        returnMenu->popup(m_gridLines->mapToGlobal(QPoint(0, m_gridLines->height())));
    });

    // Bottom: line tools, remainders and the column of print and navigation buttons.
    auto *bottom = new QWidget(splitter);
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QWidget(bottom);
    tools->setObjectName(QStringLiteral("ToolBarLines"));
    auto *toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    // The remainders come first: the line tool bar holds some of their parts.
    m_remainders = new RemaindersPanel(bottom);
    toolsLayout->addWidget(new QLabel(QStringLiteral("Код"), tools));
    m_editKod = m_remainders->codeBox();
    toolsLayout->addWidget(m_editKod);
    toolsLayout->addWidget(m_lines->toolBar());
    // "++" stands in the place of "+" (in the lines' tool bar) while the remainders are shown
    // per goods.
    QToolButton *plus = m_lines->addButton();
    auto *linesTools = m_lines->toolBar()->layout();
    // "++" goes directly behind "+": with "+" at index 2 it is inserted at 3. Were "+" not a
    // direct item of this box, `indexOf` would give -1 and "++" would come first. Without a box
    // layout or a "+", the button goes to the end of the outer tool row.
    if (auto *box = qobject_cast<QBoxLayout *>(linesTools); box && plus)
        box->insertWidget(box->indexOf(plus) + 1, m_remainders->addGoodsButton());
    else
        toolsLayout->addWidget(m_remainders->addGoodsButton());
    m_remainders->setAddButton(plus);
    // The action is looked up through `m_menus` each time the lines panel asks, not once here, so
    // the menus object has to outlive the page.
    m_lines->setPageControls({.action = [this](const QString &id) { return m_menus.action(id); },
                              .nameFilter = m_remainders->filterButton(),
                              .addGoods = m_remainders->addGoodsButton(),
                              .cards = m_remainders->cards(),
                              .cardsMenu = m_menus.menu(QStringLiteral("PopupMenuCards"))});
    m_printSettings = new QToolButton(tools);
    m_printSettings->setObjectName(QStringLiteral("ButtonPS"));
    m_printSettings->setText(QStringLiteral("PS/&%"));
    m_printSettings->setAutoRaise(true);
    m_printSettings->setEnabled(false);
    toolsLayout->addWidget(m_printSettings);
    m_printSettings->setToolTip(QStringLiteral("Примечание/Грузополучатель/Скидки/№заказа"));
    m_invoiceHeader->followLock(m_printSettings);
    toolsLayout->addWidget(m_remainders->sizeButton());
    m_balanceBox = new QCheckBox(QStringLiteral("вкл/выкл баланса по клиенту"), middle);
    m_balanceBox->setObjectName(QStringLiteral("CheckBoxBalans"));
    // Switching the box off goes through the same method: the client then stays 0 and the idle
    // text replaces the balance.
    connect(m_balanceBox, &QCheckBox::toggled, this, [this] { showClientBalance(); });
    // The balance's switch stands beside the balance it shows, leaving the tool row its width.
    texts->insertWidget(texts->indexOf(m_balance), m_balanceBox);
    toolsLayout->addStretch(1);
    bottomLayout->addWidget(tools);

    auto *row = new QHBoxLayout;
    m_cards = m_remainders->cards();
    m_gridOst = m_remainders->goodsGrid();
    m_editName = m_remainders->nameBox();
    row->addWidget(m_remainders, 1);
    wirePanels();
    // Fills `m_printButtons` and creates the preview, printer and copies controls; the bindings
    // below rely on it having run.
    row->addLayout(buildPrintPanel(bottom));
    bottomLayout->addLayout(row, 1);
    splitter->addWidget(bottom);
    // Index 1 is the middle part, so the lines or the invoice list gain the height when the window
    // grows. The sizes 70, 300 and 295 act as proportions when the real height is not their sum of
    // 665.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({70, 300, 295});

    // Enter walks the search boxes and the grids; the grid in focus shows it in its title.
    for (QWidget *w : {static_cast<QWidget *>(m_editKod), static_cast<QWidget *>(m_editName),
                       static_cast<QWidget *>(m_cards), static_cast<QWidget *>(m_gridOst),
                       static_cast<QWidget *>(m_gridKateg), static_cast<QWidget *>(m_gridLines)})
        w->installEventFilter(this);
    // The goods grid is held as a plain `QTableView`, so it cannot join the `DBGrid` loop below
    // and is marked by itself. Its Enter key arrives through `goodsRowEntered`, connected in
    // `wirePanels`.
    markFocus(m_gridOst, false);
    for (ui::DBGrid *g : {static_cast<ui::DBGrid *>(m_cards), m_gridKateg, m_gridLines}) {
        markFocus(g, false);
        // In these grids Enter arrives as `rowActivated`; the search boxes have no such signal
        // here and are served by `eventFilter`. Both ways end in `focusNextInChain`.
        connect(g, &ui::DBGrid::rowActivated, this, [this, g] { focusNextInChain(g); });
    }
    connect(m_gridKateg, &ui::DBGrid::titleClicked, this, &ShopPage::categoryTitleClicked);

    // The page buttons that stand for menu commands follow their command.
    for (const auto &[name, command] :
         {std::pair{"ButtonPrihodWindow", "NPrihodWindow"},
          std::pair{"ButtonSklad", "NSkladWindow"}, std::pair{"Button27", "NRashodOrder"}})
        m_menus.bind(m_printButtons.value(QString::fromLatin1(name)), QString::fromLatin1(command));
    // Bound on its own because this button stands in the line tool row and is not among
    // `m_printButtons`.
    m_menus.bind(m_printSettings, QStringLiteral("NPSSkid"));
    // The papers of the invoice follow its lock, as the header's buttons do; the sales
    // receipt needs only an invoice. A paper not printed yet stays off.
    const QStringList printing = SalesPrinting::commands();
    for (const char *name : {"Button18", "Button16", "Button10", "Button19", "Button8"}) {
        if (printing.contains(QLatin1String(name)))
            m_invoiceHeader->followLock(m_printButtons.value(QLatin1String(name)));
    }
    if (printing.contains(QStringLiteral("SpeedButton8")))
        m_invoiceHeader->followList(m_printButtons.value(QStringLiteral("SpeedButton8")));

    QMenu *shopPopup = m_menus.menu(QStringLiteral("PopupMenuShop"));
    connect(shopPopup, &QMenu::aboutToShow, this, &ShopPage::popupShowing);
    QMenu *cardsPopup = m_menus.menu(QStringLiteral("PopupMenuCards"));
    // Without this policy Qt would not emit `customContextMenuRequested`. The signal carries a
    // position local to the widget, while `popup` wants screen coordinates, hence `mapToGlobal`.
    m_cards->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        m_cards, &QWidget::customContextMenuRequested, this,
        [this, cardsPopup](const QPoint &pos) { cardsPopup->popup(m_cards->mapToGlobal(pos)); });
}

ShopPage::~ShopPage() = default;

// Joins the two panels, which do not know each other: requests of the remainders go to the lines,
// and changes of the lines go back to the remainders. Both panels must exist before this is
// called.
void ShopPage::wirePanels()
{
    // The card panels' double-clicks that are the lines' commands.
    connect(m_remainders, &RemaindersPanel::wholeCardRequested, m_lines,
            &InvoiceLinesPanel::writeOffCard);
    connect(m_remainders, &RemaindersPanel::priceWarningRequested, m_lines,
            &InvoiceLinesPanel::showPriceWarning);
    // The goods view reads its rows again after every change the lines make.
    connect(m_lines, &InvoiceLinesPanel::changed, m_remainders, [this] {
        // The per-goods rows are read again only while they are on show; with the cards in view a
        // change of the lines triggers nothing here.
        if (m_remainders->perGoods())
            m_remainders->refreshGoods();
    });
    // Ctrl+M serves the card panels only.
    connect(m_remainders, &RemaindersPanel::perGoodsChanged, this, [this](bool perGoods) {
        QAction *a = m_menus.action(QStringLiteral("NWriteOffRest"));
        if (!a)
            return;
        // Back on the cards the command is as it was: a command still to come stays off.
        if (perGoods) {
            // The state before the switch is kept on the action itself. An enabled command stores
            // true, is switched off, and comes back enabled with the cards; a disabled one stores
            // false and stays off. This counts on the signal alternating, since a second "per
            // goods" in a row would store the state already switched off. The `isValid` test
            // covers a return to the cards with nothing stored yet.
            a->setProperty("enabledForCards", a->isEnabled());
            a->setEnabled(false);
        } else if (a->property("enabledForCards").isValid()) {
            a->setEnabled(a->property("enabledForCards").toBool());
        }
    });
    connect(m_remainders, &RemaindersPanel::goodsRowEntered, this,
            [this] { focusNextInChain(m_gridOst); });
}

// Lays the buttons out in two columns and returns a layout without a parent, which the caller must
// add to one of its own. Besides the layout it sets `m_printButtons`, `m_preview`, `m_removeTop`
// and `m_copies`, so it is meant to run once per page.
QLayout *ShopPage::buildPrintPanel(QWidget *parent)
{
    auto *buttons = new QGridLayout;
    buttons->setSpacing(2);
    // The print panel; its papers come from SalesPrinting.
    const QList<QPair<QString, QString>> prints{
        {QStringLiteral("Нак&ладная"), QStringLiteral("Button18")},
        {QStringLiteral("При&ходный"), QStringLiteral("Button16")},
        {QStringLiteral("С&/фактура"), QStringLiteral("Button10")},
        {QStringLiteral("&Ценники"), QStringLiteral("Button9")},
        {QStringLiteral("Серти&фикаты"), QStringLiteral("Button19")},
        {QStringLiteral("С &закупкой"), QStringLiteral("Button8")},
        {QStringLiteral("Расход. ордер"), QStringLiteral("Button27")},
        {QStringLiteral("Товарный чек"), QStringLiteral("SpeedButton8")},
        {QStringLiteral("&Гарантия"), QStringLiteral("SpeedButton24")},
        {QStringLiteral("&Стикер/Код"), QStringLiteral("SpeedButton25")},
        {QStringLiteral("Вво&д товара"), QStringLiteral("ButtonPrihodWindow")},
        {QStringLiteral("Скла&д"), QStringLiteral("ButtonSklad")},
        {QStringLiteral("От&четы"), QStringLiteral("ButtonReports")}};
    const QStringList printing = SalesPrinting::commands();
    int i = 0;
    for (const auto &[text, name] : prints) {
        QPushButton *b = pagewidgets::button(text, name, parent, printing.contains(name));
        m_printButtons.insert(name, b);
        // `paper = name` gives the lambda its own copy of the button name; `prints` is a local
        // list and is gone by the time of the first click.
        if (printing.contains(name))
            connect(b, &QPushButton::clicked, this,
                    [this, b, paper = name] { printPaper(b, paper); });
        // The index gives row and column: the 13 papers take indexes 0 to 12, so the last one
        // lands in row 6, column 0, and the exit button with index 13 in row 6, column 1.
        buttons->addWidget(b, i / 2, i % 2);
        ++i;
    }
    auto *exit =
        pagewidgets::button(QStringLiteral("X Выход"), QStringLiteral("ButtonExit"), parent, true);
    // `window()` is asked at the click, so the button closes whichever top-level window holds the
    // page at that moment.
    connect(exit, &QPushButton::clicked, this, [this] { window()->close(); });
    buttons->addWidget(exit, i / 2, i % 2);
    ++i;
    // Each click swaps the caption; the tick follows the caption, which is what the window's
    // persisted state restores.
    m_preview = new QCheckBox(QStringLiteral("Э к р а н"), parent);
    QCheckBox *preview = m_preview;
    preview->setObjectName(QStringLiteral("CheckBox1"));
    preview->setToolTip(QStringLiteral("Просмотр печати"));
    // The box starts ticked with the caption "Э к р а н", the pair that `restorePrintTicks`
    // expects. Tick and caption must agree from the start, because the handler changes the caption
    // only on a toggle.
    preview->setChecked(true);
    connect(preview, &QCheckBox::toggled, preview, [preview](bool on) {
        preview->setText(on ? QStringLiteral("Э к р а н") : QStringLiteral("П р и н т е р"));
    });
    // Adding 1 before halving rounds up, so the ticks never share a half-filled row. With `i` at
    // 14 they stand in row 7, and the copies, with `(i + 3) / 2`, in row 8. The formulas keep
    // working when a paper is added to the list.
    buttons->addWidget(preview, (i + 1) / 2, 0);
    m_removeTop = new QCheckBox(QStringLiteral("По умолчанию"), parent);
    QCheckBox *removeTop = m_removeTop;
    removeTop->setObjectName(QStringLiteral("CheckBox2"));
    removeTop->setToolTip(QStringLiteral("Особенности принтера"));
    connect(removeTop, &QCheckBox::toggled, removeTop, [removeTop](bool on) {
        removeTop->setText(on ? QStringLiteral("Убрать верх") : QStringLiteral("По умолчанию"));
    });
    buttons->addWidget(removeTop, (i + 1) / 2, 1);
    auto *copiesLabel = new QLabel(QStringLiteral("кол-во накладных"), parent);
    buttons->addWidget(copiesLabel, (i + 3) / 2, 0);
    m_copies = new QSpinBox(parent);
    QSpinBox *copies = m_copies;
    copies->setObjectName(QStringLiteral("SpinEdit1"));
    copies->setToolTip(QStringLiteral("кол-во накладных"));
    // Keeps the copy count between 1 and 10, so `printPanelState` never reports zero copies from
    // this box.
    copies->setRange(1, 10);
    copies->setValue(1);
    buttons->addWidget(copies, (i + 3) / 2, 1);
    return buttons;
}

// ---- binding -------------------------------------------------------------------------------

void ShopPage::attach(data::DataModule &dm, ui::WindowOpener &windows, const QString &databaseName)
{
    // Kept as a plain pointer and not owned. It is set first because the hooks handed out below
    // read `m_dm` when they are called, and so follow a later `attach` to another module.
    m_dm = &dm;
    m_remainders->attach(dm, windows, databaseName);
    m_filterBuilder->setTable(dm.table(QStringLiteral("Naklad")));
    // The hooks are given before the header's `attach`, so they are already in place if attaching
    // needs them. The lines panel below is treated the same way.
    m_invoiceHeader->setFocusHooks([this] { focusSearchTarget(); },
                                   [this] { return m_remainders->perGoods(); });
    m_invoiceHeader->attach(dm, windows, m_lockText);
    // The lines find the current card in `KartaOborot`; the goods view reads its rows again
    // after every change the lines make.
    m_lines->setPageHooks([this] { return m_dm->table(QStringLiteral("KartaOborot")); },
                          [this] { focusSearchTarget(); });
    // The first hook tells the lines which goods are current, 0 meaning none; the second lets them
    // bring the remainders back to the goods of a line.
    m_lines->setGoodsHooks([this] { return m_remainders->currentGoods(); },
                           [this](double goods) { m_remainders->showGoods(goods); });
    m_lines->attach(dm, windows);
    // `attach` can meet the same source twice. `Qt::UniqueConnection` then refuses the second
    // connection, and the slot runs once per row change instead of twice. It works here because
    // the slot is a member function.
    if (engine::DataSource *kateg = dm.source(QStringLiteral("DSKateg")))
        connect(kateg, &engine::DataSource::rowChanged, this, &ShopPage::categoryMoved,
                Qt::UniqueConnection);
    // While the remainders are shown per card, the category grid follows the current card.
    if (engine::DataSource *cardSource = dm.source(QStringLiteral("DSKartaOborot")))
        connect(cardSource, &engine::DataSource::rowChanged, this, &ShopPage::cardMoved,
                Qt::UniqueConnection);
    // The lock an agent commission puts on the current invoice shows over its lines.
    if (data::RowState *invoice = dm.rowState(QStringLiteral("DSNaklad"))) {
        const auto showLock = [this, invoice] { m_lockText->setText(invoice->lockText); };
        // `Qt::UniqueConnection` does not work for lambdas, so the old connection is removed by
        // hand. This drops every connection from this row state that has the label as receiver or
        // context, so nothing that must survive a new `attach` should use the label that way.
        disconnect(invoice, nullptr, m_lockText, nullptr); // bound again after a switch
        connect(invoice, &data::RowState::changed, m_lockText, showLock);
        // Run once directly, because `changed` reports only later changes and the label would
        // otherwise keep its old text until then.
        showLock();
    }
}

// Releases the navigator and the lines panel from their data. `m_dm` and the connections made in
// `attach` stay as they are.
void ShopPage::detach()
{
    m_remainders->navigator()->setDataSource(nullptr);
    m_lines->detach();
}

// ---- routines the main window calls ---------------------------------------------------------

void ShopPage::focusSearchTarget()
{
    // The option is read on each call, so a changed setting works at once. 1 is the code box, 2
    // the name box, 3 the remainders view on show and 4 the categories; another value leaves the
    // focus where it is. The header and lines panels call this through their hooks.
    switch (data::Options(m_catalogueKod()).number(QStringLiteral("SpinEditSeek"))) {
    case 1:
        m_editKod->setFocus();
        break;
    case 2:
        m_editName->setFocus();
        break;
    case 3:
        remaindersView()->setFocus();
        break;
    case 4:
        m_gridKateg->setFocus();
        break;
    default:
        break;
    }
}

void ShopPage::focusCodeBox()
{
    m_editKod->setFocus();
}

void ShopPage::focusNameBox()
{
    m_editName->setFocus();
}

void ShopPage::focusCategories()
{
    m_gridKateg->setFocus();
}

// One flag drives both the stack and the caption, whose brackets mark the list on show: "[Н]/Р"
// for the invoices, "Н/[Р]" for the lines. Changing the stack elsewhere would put the two out of
// step.
void ShopPage::toggleInvoiceList()
{
    m_invoiceListShown = !m_invoiceListShown;
    m_middle->setCurrentWidget(m_invoiceListShown ? static_cast<QWidget *>(m_gridInvoices)
                                                  : static_cast<QWidget *>(m_lines));
    m_switchNR->setText(m_invoiceListShown ? QStringLiteral("[Н]/Р") : QStringLiteral("Н/[Р]"));
}

// A client of 0 stands for "nothing to show": the box is off, no module is attached, or the
// invoice table is missing, closed or empty. An invoice whose client field reads 0 ends there too,
// and each case gives the idle text.
void ShopPage::showClientBalance()
{
    qint64 client = 0;
    if (m_dm && m_balanceBox->isChecked()) {
        if (engine::Table *invoice = m_dm->table(QStringLiteral("Naklad"));
            invoice && invoice->isActive() && !invoice->isEmpty())
            client = invoice->fieldByName(QStringLiteral("Kod_Klienta")).asInteger();
    }
    if (client == 0) {
        m_balance->setText(ClientBalance::idleText());
        return;
    }
    auto working = engine::Session::instance().connection(QStringLiteral("Vespera"));
    if (!working)
        return;
    // A failed read keeps the last text; the next tick tries again.
    if (auto balance = ClientBalance(**working).balance(client, QDate::currentDate()))
        m_balance->setText(ClientBalance::text(*balance));
}

// Finds the invoice that sold the lot, then moves the invoice table and the lines to it. The
// result has three outcomes: an error, a null value when no invoice has the lot, and the invoice
// code. Only the last one touches the tables.
void ShopPage::showInvoiceOfLot(double lot)
{
    if (!m_dm)
        return;
    // A failed look-up moves nothing; the operator hears why, or that no invoice sold the lot.
    const Result<QVariant> invoice = InvoiceLookup::invoiceOfLot(lot);
    if (!invoice) {
        ui::showError(this, invoice.error());
        return;
    }
    if (invoice->isNull()) {
        // Fifteen significant digits keep a long number whole: 1234567 is shown as such, where the
        // default of six would give 1.23457e+06.
        ui::showInfo(this, QStringLiteral("Стикер № %1 не найден ни в одной накладной.")
                               .arg(QString::number(lot, 'g', 15)));
        return;
    }
    engine::Table *naklad = m_dm->table(QStringLiteral("Naklad"));
    engine::Table *rashod = m_dm->table(QStringLiteral("Rashod"));
    if (naklad && naklad->isActive()) {
        // A failed re-read leaves the filtered rows; the locate below reads again.
        (void)naklad->setFiltered(false);
        naklad->locate(QStringLiteral("Kod"), *invoice);
    }
    // The lines are searched second, once the invoice table has been sent to the invoice found.
    if (rashod && rashod->isActive())
        rashod->locate(QStringLiteral("KodPrihoda"), lot);
}

// Derives the ticks from restored captions: "П р и н т е р" is not the ticked caption of
// `m_preview`, so that box is cleared, while "Убрать верх" ticks `m_removeTop`. The texts here
// must match those in `buildPrintPanel` letter for letter, spaces included.
void ShopPage::restorePrintTicks()
{
    for (const auto &[box, tickedCaption] :
         {std::pair{m_preview, "Э к р а н"}, std::pair{m_removeTop, "Убрать верх"}}) {
        // Silences the box for one pass of the loop, so `toggled` does not run and the caption
        // just read is not written over.
        const QSignalBlocker keepCaption(box);
        box->setChecked(box->text() == QString::fromUtf8(tickedCaption));
    }
}

// ---- helpers -------------------------------------------------------------------------------

void ShopPage::printPaper(QAbstractButton *button, const QString &command)
{
    if (!m_dm)
        return;
    // The button is disabled while the paper is made and enabled again whether it was or not.
    button->setEnabled(false);
    // The print state and the catalogue code are read at the click, so the paper uses the ticks
    // and the copy count as they stand then.
    const Status s =
        SalesPrinting(*m_dm, m_catalogueKod()).run(command, printPanelState(), window());
    button->setEnabled(true);
    if (!s.ok())
        ui::showError(window(), s.error());
}

void ShopPage::error(const QString &text)
{
    ui::showError(window(), text);
}

// Each control is tested first, so a call before the print panel is built returns the defaults of
// `PrintPanelState`.
PrintPanelState ShopPage::printPanelState() const
{
    PrintPanelState state;
    if (m_preview)
        state.preview = m_preview->isChecked();
    if (m_removeTop)
        state.removeTop = m_removeTop->isChecked();
    if (m_copies)
        state.copies = m_copies->value();
    return state;
}

// Looks upwards first, from `w` itself through its parents, which also serves a dialog whose
// parent chain leads to the page. Failing that it searches the children of `w`, as when the main
// window is passed. A null `w`, or no page in either direction, gives the default state.
PrintPanelState ShopPage::printPanelStateOf(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *page = qobject_cast<const ShopPage *>(p))
            return page->printPanelState();
    }
    if (const auto *page = w ? w->findChild<const ShopPage *>() : nullptr)
        return page->printPanelState();
    return {};
}

QWidget *ShopPage::remaindersView() const
{
    return m_remainders->currentView();
}

// The code box leads to the name box and that to the remainders on show; from there the focus
// circles through categories, lines and back to the remainders. The search boxes are entry points
// only. An object outside the chain leaves the focus alone.
void ShopPage::focusNextInChain(QObject *from)
{
    QWidget *next = nullptr;
    if (from == m_editKod)
        next = m_editName;
    else if (from == m_editName || from == m_gridLines)
        next = remaindersView();
    else if (from == m_cards || from == m_gridOst)
        next = m_gridKateg;
    else if (from == m_gridKateg)
        next = m_gridLines;
    if (next)
        next->setFocus();
}

// Colours the title of the first column: red with the focus, otherwise navy, or the window's text
// colour for the goods grid. `setStyleSheet` replaces the whole sheet, so the order mark of the
// category grid has to be built again on each call. With the focus and ordered by name, that grid
// has a red first title and a bold, underlined last one.
void ShopPage::markFocus(QWidget *grid, bool focused)
{
    const QString normal =
        grid == m_gridOst ? QStringLiteral("palette(window-text)") : QStringLiteral("navy");
    QString style = QStringLiteral("QHeaderView::section:first { color: %1; }")
                        .arg(focused ? QStringLiteral("red") : normal);
    // The category grid marks the column it is ordered by.
    if (grid == m_gridKateg)
        style += QStringLiteral("QHeaderView::section:%1 { font-weight: bold; "
                                "text-decoration: underline; }")
                     .arg(m_categoryByName ? QStringLiteral("last") : QStringLiteral("first"));
    grid->setStyleSheet(style);
}

bool ShopPage::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // Focus events are only watched and pass on to the widget, which still needs them.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (qobject_cast<ui::DBGrid *>(watched) || watched == m_gridOst)
            markFocus(w, event->type() == QEvent::FocusIn);
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return and the keypad's Enter both move on. Returning true consumes the key, so
            // neither the search box nor its parents act on it as well.
            focusNextInChain(watched);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShopPage::categoryMoved()
{
    // Acts only while the category grid has the focus, and `cardMoved` only while it has not.
    // Moving the cards from here therefore cannot come back as another category move, and the two
    // slots do not chase each other.
    if (!m_dm || !m_gridKateg->hasFocus())
        return;
    engine::Table *kateg = m_dm->table(QStringLiteral("Kateg"));
    if (!kateg || !kateg->isActive() || kateg->isEmpty())
        return;
    kateg->setProperty("tag", 1);
    m_remainders->showCategory(kateg->fieldByName(QStringLiteral("KOD")).asFloat());
}

void ShopPage::cardMoved()
{
    if (!m_dm || m_gridKateg->hasFocus() || m_remainders->perGoods())
        return;
    engine::Table *cardView = m_dm->table(QStringLiteral("KartaOborot"));
    engine::Table *kateg = m_dm->table(QStringLiteral("Kateg"));
    if (!cardView || !kateg || !cardView->isActive() || cardView->isEmpty() || !kateg->isActive())
        return;
    const QVariant category = cardView->fieldByName(QStringLiteral("Kod_Kategorii")).value();
    // The locate is skipped when the category already matches, so walking through cards of one
    // category leaves the grid still. `isEmpty` is tested first, so no field is read from a table
    // without rows.
    if (kateg->isEmpty() || kateg->fieldByName(QStringLiteral("KOD")).value() != category)
        kateg->locate(QStringLiteral("KOD"), category);
}

void ShopPage::categoryTitleClicked()
{
    if (!m_dm)
        return;
    engine::Table *kateg = m_dm->table(QStringLiteral("Kateg"));
    if (!kateg)
        return;
    // Flipped before the index is set and before `markFocus`, since both read it. By name the key
    // is "NAME;KOD", so categories of equal name stand in the order of their code.
    m_categoryByName = !m_categoryByName;
    if (Status s = kateg->setIndexFieldNames(m_categoryByName ? QStringLiteral("NAME;KOD")
                                                              : QStringLiteral("Kod"));
        !s)
        error(s.error());
    // The current focus is passed along, so only the order mark moves and the title keeps its
    // colour.
    markFocus(m_gridKateg, m_gridKateg->hasFocus());
}

} // namespace kestrel::sales
