/*
 * Shows the stock remainders in one of two stacked views, card panels over the KartaOborot table
 * or a per-goods grid over GoodsRemaindersModel, and writes goods off into the current invoice.
 * m_perGoods decides which one a search or refresh works on: the card branch moves the table's
 * cursor, the goods branch asks the model for a row number and makes that row current. The check
 * box drives the switch, and showPerGoods copies the new state to the data module and the button
 * tags. attach must come first, since table-backed work is skipped while m_dm is null. Failed
 * re-reads of the tables are mostly passed over, because older rows stay usable.
 */
#include "remainderspanel.h"

#include "cardpanelgrid.h"
#include "goodsremaindersmodel.h"
#include "ui/persistcontrols.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "data/rowstate.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "sales/goodsquantitywindow.h"
#include "sales/informationwindow.h"
#include "sales/papers/pricetagmarks.h"
#include "sales/papers/salesprinting.h"
#include "sales/reserveremaindersreport.h"
#include "sales/rules/cardinformation.h"
#include "sales/rules/invoiceposting.h"
#include "sales/shop/shoppage.h"
#include "ui/dblabel.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"
#include "ui/windowopener.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrel::sales {

namespace {

// Named to the card information and the reserve report when they read; m_databaseName, which
// attach receives, goes into the report's heading instead.
const QString kStockDatabase = QStringLiteral("Vespera");

} // namespace

// Builds the widgets and connections with no data behind them. Signals can therefore arrive before
// attach, and the slots test m_dm or the card table before they use it.
RemaindersPanel::RemaindersPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelRemainders"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("PanelOst"));
    m_cards = new CardPanelGrid(m_stack);
    m_cards->setObjectName(QStringLiteral("DBCtrlGrid1"));
    // Seven tall panels (or fourteen small ones) fill the area exactly.
    m_stack->setFixedHeight(7 * 35 + 2 * m_cards->frameWidth());
    m_goods = new QTableView(m_stack);
    m_goods->setObjectName(QStringLiteral("DBGridOst"));
    m_goods->setToolTip(QStringLiteral("Остатки"));
    m_goods->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_goods->setSelectionMode(QAbstractItemView::SingleSelection);
    m_goods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_goods->verticalHeader()->setDefaultSectionSize(m_goods->fontMetrics().height() + 6);
    m_goods->verticalHeader()->hide();
    // A title narrower than its text reads from its start: "Наименование то…".
    m_goods->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_goods->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // Two objects are watched: the viewport reports the width the columns really have, while key
    // presses go to the view itself.
    m_goods->viewport()->installEventFilter(this);
    m_goods->installEventFilter(this);
    m_model = new GoodsRemaindersModel(this);
    m_goods->setModel(m_model);
    // A width is the number of digits times the digit width plus 10 pixels, but never less than
    // the title needs. With digits 8 pixels wide the goods code gets 6 * 8 + 10 = 58. The name is
    // left out of the list because fitNameColumn gives it what remains.
    const int digit = m_goods->fontMetrics().horizontalAdvance(u'0');
    for (const auto &[column, chars] :
         {std::pair{GoodsRemaindersModel::Goods, 6}, std::pair{GoodsRemaindersModel::Remainder, 7},
          std::pair{GoodsRemaindersModel::Price, 9}, std::pair{GoodsRemaindersModel::Unit, 4},
          std::pair{GoodsRemaindersModel::Pack, 5}, std::pair{GoodsRemaindersModel::Packages, 7}})
        m_goods->setColumnWidth(
            column, qMax(chars * digit + 10, m_goods->horizontalHeader()->sectionSizeHint(column)));
    connect(m_model, &GoodsRemaindersModel::readFailed, this, &RemaindersPanel::error);
    // Scrolled to the top of the rows read, the page before is read.
    connect(m_goods->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_goods->verticalScrollBar()->minimum() || m_model->atStart())
            return;
        // Rows read before the first one push the old rows down, so the current row is noted
        // before the fetch. With 50 added, the old top row 0 is now row 50 and a current row 3
        // becomes 53. Scrolling to the old top keeps the picture still and takes the bar off its
        // minimum, where it would ask for yet another page.
        const int current = m_goods->currentIndex().row();
        if (const int added = m_model->fetchBefore(); added > 0) {
            m_goods->scrollTo(m_model->index(added, 0), QAbstractItemView::PositionAtTop);
            if (current >= 0)
                m_goods->setCurrentIndex(m_model->index(current + added, 0));
        }
    });
    // The clicked index is dropped: addGoods takes the current row, which the click has already
    // set.
    connect(m_goods, &QTableView::doubleClicked, this, [this] { addGoods(); });
    m_stack->addWidget(m_cards);
    m_stack->addWidget(m_goods);
    row->addWidget(m_stack, 1);

    auto *search = new QVBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&П о и с к  по наименованию"), this);
    searchLabel->setObjectName(QStringLiteral("LabelSearch"));
    m_editName = new QLineEdit(this);
    m_editName->setObjectName(QStringLiteral("EditName"));
    m_editName->setToolTip(QStringLiteral("Поиск по наименованию"));
    searchLabel->setBuddy(m_editName);
    connect(m_editName, &QLineEdit::textChanged, this, &RemaindersPanel::searchName);
    search->addWidget(searchLabel);
    search->addWidget(m_editName);
    m_filterButton = new QPushButton(QStringLiteral("Выкл."), this);
    m_filterButton->setObjectName(QStringLiteral("ButtonFilterName"));
    m_filterButton->setToolTip(QStringLiteral("Поиск по ключу"));
    connect(m_filterButton, &QPushButton::clicked, this, &RemaindersPanel::toggleNameFilter);
    search->addWidget(m_filterButton);
    m_switch = new QCheckBox(QStringLiteral("&Карта"), this);
    m_switch->setObjectName(QStringLiteral("SpeedButtonKarta"));
    // The page always opens on the cards; the caption is not kept from the last run.
    m_switch->setProperty(ui::notPersistedProperty(), true);
    connect(m_switch, &QCheckBox::toggled, this, &RemaindersPanel::showPerGoods);
    search->addWidget(m_switch);
    m_navigator = new ui::DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigatorKarta"));
    m_navigator->setVisibleButtons(ui::DBNavigator::Refresh);
    m_navigator->setToolTip(QStringLiteral("Обновить остатки"));
    // The per-goods rows are read by the panel; the navigator's refresh reads them too.
    connect(m_navigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Refresh && m_perGoods)
            refreshGoods();
    });
    search->addWidget(m_navigator);
    // The firm of the current card's receipt stands under the search, where a long name has
    // room to wrap; the page's tool row has no width left for it at 1024.
    m_firm = new ui::DBLabel(this);
    m_firm->setObjectName(QStringLiteral("DBTextFirmPokup"));
    m_firm->setToolTip(QStringLiteral("фирма покупатель"));
    m_firm->setField(QStringLiteral("NAME"));
    m_firm->setWordWrap(true);
    m_firm->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored across: the length of the firm's name does not count in the layout, so a long name
    // wraps and cannot widen this column at the cost of the remainders.
    m_firm->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_firm->setStyleSheet(QStringLiteral("color: navy;"));
    search->addWidget(m_firm);
    search->addStretch(1);
    row->addLayout(search);

    // The tool-bar parts the main window places.
    m_addGoods = new QToolButton(this);
    m_addGoods->setObjectName(QStringLiteral("ButtonAddPrais"));
    m_addGoods->setText(QStringLiteral("++"));
    m_addGoods->setToolTip(QStringLiteral("Добавить товар в накладную"));
    m_addGoods->setAutoRaise(true);
    // The tag tells which view is on show, 0 for the cards and 1 for the goods; showPerGoods keeps
    // it in step.
    m_addGoods->setProperty("tag", 0);
    m_addGoods->setEnabled(false);
    m_addGoods->hide();
    connect(m_addGoods, &QToolButton::clicked, this, &RemaindersPanel::addGoods);
    m_editKod = new QLineEdit(this);
    m_editKod->setObjectName(QStringLiteral("EditKod"));
    m_editKod->setToolTip(QStringLiteral("Поиск по коду"));
    // The validator limits what can be typed, but textChanged still comes for an emptied box, so
    // searchCode checks the number itself.
    m_editKod->setValidator(new QIntValidator(1, 100000, m_editKod));
    m_editKod->setMaximumWidth(90);
    connect(m_editKod, &QLineEdit::textChanged, this, &RemaindersPanel::searchCode);
    m_sizeButton = new QToolButton(this);
    m_sizeButton->setObjectName(QStringLiteral("ButtonLines"));
    m_sizeButton->setText(QStringLiteral("[-]"));
    m_sizeButton->setToolTip(QStringLiteral("больше-меньше строк остатков"));
    m_sizeButton->setAutoRaise(true);
    connect(m_sizeButton, &QToolButton::clicked, this, &RemaindersPanel::toggleSize);

    connect(m_cards, &CardPanelGrid::partDoubleClicked, this,
            &RemaindersPanel::cardPartDoubleClicked);
    connect(m_cards, &CardPanelGrid::keyClicked, this, &RemaindersPanel::toggleKey);
}

RemaindersPanel::~RemaindersPanel() = default;

QLabel *RemaindersPanel::firmText() const
{
    return m_firm;
}

// Can run again for another database: the sources, the model's store and the invoice's signal are
// bound anew, and the goods are read again if they are on show. The module and the opener are kept
// as plain pointers and are not owned here.
void RemaindersPanel::attach(data::DataModule &dm, ui::WindowOpener &windows,
                             const QString &databaseName)
{
    m_dm = &dm;
    m_windows = &windows;
    m_databaseName = databaseName;
    m_cards->setDataSource(dm.source(QStringLiteral("DSKartaOborot")));
    m_navigator->setDataSource(dm.source(QStringLiteral("DSKartaOborot")));
    m_firm->setDataSource(dm.source(QStringLiteral("DSRekvizko")));
    // The model reads through the connection of the card table, so both views look at the same
    // database. Its store has to be set before refreshGoods below can read anything.
    engine::Table *cards = cardView();
    m_model->setStore(cards ? cards->connection() : nullptr);
    // "++" follows the invoice as "+" does: on while there is one and it is not locked.
    if (data::RowState *invoice = dm.rowState(QStringLiteral("DSNaklad"))) {
        // Without this, a second attach to the same row state would run updateAddGoods twice for
        // one change.
        disconnect(invoice, nullptr, this, nullptr); // bound again after a database switch
        connect(invoice, &data::RowState::changed, this, &RemaindersPanel::updateAddGoods);
    }
    updateAddGoods();
    m_model->setNameFilter(m_editName->text(), m_filterOn);
    if (m_perGoods)
        refreshGoods();
}

// Accepts null for no button. Only the tag is brought up to date here; showing and hiding "+" is
// left to showPerGoods.
void RemaindersPanel::setAddButton(QAbstractButton *plus)
{
    m_plus = plus;
    if (m_plus)
        m_plus->setProperty("tag", m_perGoods ? 1 : 0);
}

// Null until attach has run, and the table may also be closed, so callers check both before they
// move or read it.
engine::Table *RemaindersPanel::cardView() const
{
    return m_dm ? m_dm->table(QStringLiteral("KartaOborot")) : nullptr;
}

QWidget *RemaindersPanel::currentView() const
{
    return m_stack->currentWidget();
}

void RemaindersPanel::error(const QString &text)
{
    ui::showError(this, text);
}

// 0 means there is no invoice to work on: the view is missing, closed or empty.
qint64 RemaindersPanel::currentInvoice() const
{
    engine::Table *naklad = m_dm ? m_dm->table(QStringLiteral("Naklad")) : nullptr;
    if (!naklad || !naklad->isActive() || naklad->isEmpty())
        return 0;
    return naklad->fieldByName(QStringLiteral("Kod")).asInteger();
}

// Covers a resize of the panel; a viewport that changes alone, as when the scroll bar appears, is
// caught in eventFilter.
void RemaindersPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitNameColumn();
}

// A resize is only listened to and goes on to the base class. Enter, from either part of the
// keyboard, is consumed, so the grid does not act on it as well.
bool RemaindersPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_goods->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    // Enter on a goods row goes on along the page's chain of controls.
    if (watched == m_goods && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT goodsRowEntered();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RemaindersPanel::fitNameColumn()
{
    // The name takes what the other columns leave, less 27 pixels: the room the scroll bar
    // needs when the rows outgrow the grid.
    // The code's own width, which a hidden column no longer reports.
    const int code =
        qMax(6 * m_goods->fontMetrics().horizontalAdvance(u'0') + 10,
             m_goods->horizontalHeader()->sectionSizeHint(GoodsRemaindersModel::Goods));
    int others = code;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c != GoodsRemaindersModel::Name && c != GoodsRemaindersModel::Goods)
            others += m_goods->columnWidth(c);
    }
    // With a viewport of 600, a code of 60 and 260 for the other columns, the name gets 600 - 320
    // - 27 = 253 and the code stays. With a viewport of 440 it would get 93, which is under 120,
    // so the narrow layout below is used.
    const int width = m_goods->viewport()->width() - others - 27;
    // The width is reckoned as if the code were shown even while it is hidden. Otherwise hiding a
    // code of 60 would raise 93 to 153, the next call would show it again, and the column would
    // flip at every resize.
    m_goods->setColumnHidden(GoodsRemaindersModel::Goods, width < 120);
    // A column that is shown again but still reports no width would stay invisible.
    if (width >= 120 && m_goods->columnWidth(GoodsRemaindersModel::Goods) == 0)
        m_goods->setColumnWidth(GoodsRemaindersModel::Goods, code);
    if (width >= 120) {
        m_goods->setColumnWidth(GoodsRemaindersModel::Name, width);
        return;
    }
    // A narrow grid (a small screen) keeps the name, the remainder and the price in view: the
    // code stands on the cards, the unit and the packs are a scroll away, and the whole name
    // is the cell's hint.
    int first = 0;
    for (const int c : {GoodsRemaindersModel::Remainder, GoodsRemaindersModel::Price})
        first += m_goods->columnWidth(c);
    // A visible scroll bar has already narrowed the viewport. A hidden one is allowed for now, so
    // that its appearance does not push the price out of view.
    const int bar = m_goods->verticalScrollBar()->isVisible()
                        ? 0
                        : m_goods->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For the viewport of 440 with 70 for the remainder, 90 for the price and a bar of 15, the
    // name gets 440 - 160 - 15 = 265. The floor of 60 keeps it readable when nothing is left over.
    m_goods->setColumnWidth(GoodsRemaindersModel::Name,
                            qMax(60, m_goods->viewport()->width() - first - bar));
}

// ---- the view switch ----------------------------------------------------------------------

void RemaindersPanel::showPerGoods(bool on)
{
    // The check box holds the state: a call with another value only sets the box, and the nested
    // call does the switch. The box and the view cannot disagree, and the work runs once.
    if (m_switch->isChecked() != on) {
        m_switch->setChecked(on); // comes back here through the signal
        return;
    }
    // Asking for the view already on show reads nothing and emits nothing.
    if (m_perGoods == on && m_stack->currentWidget() == (on ? m_goods : m_cards))
        return;
    // Set before the rest, because updateAddGoods and whatever listens to perGoodsChanged depend
    // on the new value.
    m_perGoods = on;
    m_switch->setText(on ? QStringLiteral("Прай&с") : QStringLiteral("&Карта"));
    m_addGoods->setProperty("tag", on ? 1 : 0);
    if (m_plus)
        m_plus->setProperty("tag", on ? 1 : 0);
    // Code outside the panel reads the view from these flags. The card flag is the inverse of the
    // goods flag, so the two have to be written together.
    if (m_dm) {
        m_dm->filterState().remaindersPerGoods = on;
        m_dm->controlState().remaindersPerCard = !on;
        m_dm->filterState().addGoodsButtonTag = on ? 1 : 0;
    }
    engine::Table *cards = cardView();
    if (on) {
        // The goods of the current card.
        const double goods = cards && cards->isActive() && !cards->isEmpty()
                                 ? cards->fieldByName(QStringLiteral("Kod_Tovar")).asFloat()
                                 : 0;
        // While the cards are shown, searchName stores the text in the filter state but does not
        // tell the model, so the model's filter may be out of date here.
        m_model->setNameFilter(m_editName->text(), m_filterOn);
        refreshGoods();
        // Comes after the reload, so that the card's goods wins over the row refreshGoods returned
        // to. A code of 0 means there was no current card, and the grid keeps its own row.
        if (goods != 0)
            standOnGoods(goods);
        m_stack->setCurrentWidget(m_goods);
    } else {
        // The cards of the current goods row.
        const QModelIndex at = m_goods->currentIndex();
        // r points into the model's rows, so it has to be used before setStore lets them go. The
        // cards are read again first, so that the locate runs over current rows.
        if (const sales::GoodsRemainderRow *r = m_model->row(at.row()); r && cards) {
            if (cards->isActive()) {
                (void)cards->refresh(); // a failed re-read keeps the rows shown
                cards->locate(QStringLiteral("Kod_Tovar"), r->goods);
            }
        }
        // The per-goods rows are let go until they are shown again.
        m_model->setStore(cards ? cards->connection() : nullptr);
        m_stack->setCurrentWidget(m_cards);
    }
    // "++" takes the place of "+" while the goods are shown.
    if (m_plus)
        m_plus->setVisible(!on);
    m_addGoods->setVisible(on);
    updateAddGoods();
    fitNameColumn();
    // Emitted last, when the widgets and the shared flags already agree, since a listener may read
    // either.
    Q_EMIT perGoodsChanged(on);
}

// Runs after attach, after a switch of view and whenever the invoice's row state changes. A
// missing row state leaves the button off.
void RemaindersPanel::updateAddGoods()
{
    const data::RowState *invoice = m_dm ? m_dm->rowState(QStringLiteral("DSNaklad")) : nullptr;
    m_addGoods->setEnabled(m_perGoods && invoice && !invoice->empty && !invoice->locked);
}

// Reads the goods again and tries to keep the operator's place: the model gets the old current row
// and answers with the row to stand on. A negative answer means there is none, and the selection
// is left as the reload made it.
void RemaindersPanel::refreshGoods()
{
    const sales::GoodsRemainderRow *r = m_model->row(m_goods->currentIndex().row());
    // A copy, because r points into the rows that the reload is about to replace.
    const std::optional<sales::GoodsRemainderRow> at =
        r ? std::optional<sales::GoodsRemainderRow>(*r) : std::nullopt;
    Result<int> row = m_model->reload(at);
    if (!row) {
        error(row.error());
        return;
    }
    if (*row >= 0)
        m_goods->setCurrentIndex(m_model->index(*row, 0));
}

// Moves within the goods list without calling for a reload first. Goods that are not found give a
// negative row, and the current row stays.
void RemaindersPanel::standOnGoods(double goods)
{
    Result<int> row = m_model->locateGoods(goods);
    if (!row)
        error(row.error());
    else if (*row >= 0)
        m_goods->setCurrentIndex(m_model->index(*row, 0));
}

// ---- searches -------------------------------------------------------------------------------

void RemaindersPanel::searchCode(const QString &text)
{
    bool ok = false;
    // Runs at each keystroke, so typing 125 looks for 1, then 12, then 125.
    const qint64 kod = text.trimmed().toLongLong(&ok);
    // Anything but a whole number is not a code yet: the list stays where it is.
    if (!ok)
        return;
    if (m_perGoods) {
        // Goods codes are handled as doubles in this panel; whole numbers in the box's range
        // convert exactly.
        standOnGoods(double(kod));
        return;
    }
    if (engine::Table *cards = cardView(); cards && cards->isActive())
        cards->locate(QStringLiteral("Kod_Tovar"), double(kod));
}

void RemaindersPanel::searchName(const QString &text)
{
    const QString name = text.trimmed();
    if (!m_dm)
        return;
    // Stored before either view is searched, because the card filter takes its text from here;
    // written later, it would filter by the previous text.
    m_dm->filterState().nameText = name;
    if (m_perGoods) {
        // With the filter on, the list is narrowed before the name is looked up in it. This also
        // happens for an empty text, so that clearing the box changes the filter too; only the
        // lookup is skipped then.
        if (m_filterOn) {
            m_model->setNameFilter(name, true);
            refreshGoods();
        }
        if (name.isEmpty())
            return;
        Result<int> row = m_model->locateName(name);
        if (!row)
            error(row.error());
        else if (*row >= 0)
            m_goods->setCurrentIndex(m_model->index(*row, 0));
        return;
    }
    engine::Table *cards = cardView();
    if (!cards || !cards->isActive())
        return;
    // The filter reads the search text: applied again, the cards follow the typing.
    if (m_filterOn) {
        if (Status s = m_dm->applyFilter(QStringLiteral("KartaOborot")); !s) {
            error(s.error());
            return;
        }
    }
    // PartialKey, because the text is usually a name still being typed.
    if (!name.isEmpty() && cards->locate(QStringLiteral("NAME"), name, engine::Table::PartialKey))
        (void)cards->refresh(); // a failed re-read keeps the rows shown; the next move retries
}

void RemaindersPanel::toggleNameFilter()
{
    // The flag and the text go into the filter state before applyFilter runs, since the card
    // filter works from them.
    m_filterOn = !m_filterOn;
    m_filterButton->setText(m_filterOn ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."));
    m_filterButton->setProperty("tag", m_filterOn ? 1 : 0);
    if (m_dm) {
        m_dm->filterState().nameFilterOn = m_filterOn;
        m_dm->filterState().nameText = m_editName->text().trimmed();
        // A failure of the card filter leaves the cards as they were shown.
        if (engine::Table *cards = cardView(); cards && cards->isActive())
            (void)m_dm->applyFilter(QStringLiteral("KartaOborot"));
    }
    // The model learns of the change in either view, but rows are read only if the goods are on
    // show; otherwise showPerGoods reads them at the next switch.
    m_model->setNameFilter(m_editName->text(), m_filterOn);
    if (m_perGoods)
        refreshGoods();
    // The button took the focus; giving it back lets the operator go on typing the name.
    m_editName->setFocus();
}

// Moves the view on show to a row of the category; it does not narrow the list, and the name
// filter stays as it is.
void RemaindersPanel::showCategory(double category)
{
    if (m_perGoods) {
        Result<int> row = m_model->locateCategory(category);
        if (!row)
            error(row.error());
        else if (*row >= 0)
            m_goods->setCurrentIndex(m_model->index(*row, 0));
        return;
    }
    if (engine::Table *cards = cardView(); cards && cards->isActive())
        cards->locate(QStringLiteral("Kod_Kategorii"), category);
}

// Reads before it looks, unlike searchCode, so that goods whose stock has just changed are found
// with their new remainder.
void RemaindersPanel::showGoods(double goods)
{
    if (m_perGoods) {
        refreshGoods();
        standOnGoods(goods);
        return;
    }
    if (engine::Table *cards = cardView(); cards && cards->isActive()) {
        (void)cards->refresh(); // a failed re-read keeps the rows shown; the locate still runs
        cards->locate(QStringLiteral("Kod_Tovar"), goods);
    }
}

// 0 stands both for the cards being shown and for no current row, so a caller must take it as no
// goods.
double RemaindersPanel::currentGoods() const
{
    const sales::GoodsRemainderRow *r =
        m_perGoods ? m_model->row(m_goods->currentIndex().row()) : nullptr;
    return r ? r->goods : 0;
}

// Only the size of the panels changes. The stack keeps its fixed height, so the compact form fits
// more cards into the same area.
void RemaindersPanel::toggleSize()
{
    if (engine::Table *cards = cardView(); cards && cards->isActive())
        (void)cards->refresh(); // the panels show what was read last when it fails
    const bool compact = !m_cards->isCompact();
    m_cards->setCompact(compact);
    m_sizeButton->setText(compact ? QStringLiteral("[&=]") : QStringLiteral("[-]"));
    fitNameColumn();
}

// ---- the card panels ------------------------------------------------------------------------

void RemaindersPanel::cardPartDoubleClicked(CardPanelDelegate::Part part)
{
    // The signal carries only the part, not the card, so the handlers work on the table's current
    // card. Information and the reserve report are done here; the price warning and the whole-card
    // write-off are passed on as signals.
    switch (part) {
    case CardPanelDelegate::Name:
        showCardInformation();
        break;
    case CardPanelDelegate::PriceMark:
        // Only a card that carries the mark has it to click.
        if (engine::Table *cards = cardView();
            cards && cards->isActive() && !cards->isEmpty() &&
            !cards->fieldByName(QStringLiteral("SosCena")).asString().isEmpty())
            Q_EMIT priceWarningRequested();
        break;
    case CardPanelDelegate::Reserve:
        printReserve();
        break;
    case CardPanelDelegate::Remainder:
        Q_EMIT wholeCardRequested();
        break;
    default:
        break;
    }
}

void RemaindersPanel::showCardInformation()
{
    engine::Table *cards = cardView();
    if (!cards || !cards->isActive() || cards->isEmpty() || !m_windows)
        return;
    // Kod is the card's own number; the goods it holds are in Kod_Tovar, which the searches use.
    const qint64 kod = cards->fieldByName(QStringLiteral("Kod")).asInteger();
    Result<sales::CardInformation::Rows> rows = sales::CardInformation::read(kStockDatabase, kod);
    if (!rows) {
        error(rows.error());
        return;
    }
    // The first row is the heading; the characteristics follow it as pairs of caption and value.
    QList<QStringList> table{{QStringLiteral("ХАРАКТЕРИСТИКА"), QStringLiteral("ЗНАЧЕНИЕ")}};
    for (const auto &[caption, value] : std::as_const(*rows))
        table.append({caption, value});
    sales::InformationWindow window(sales::CardInformation::caption(), table, this);
    m_windows->exec(window);
}

void RemaindersPanel::printReserve()
{
    engine::Table *cards = cardView();
    if (!cards || !cards->isActive() || cards->isEmpty())
        return;
    // A card with no positive order number has no reserve to report, so the double-click ends
    // without a question.
    const double account = cards->fieldByName(QStringLiteral("N_Zakaz")).asFloat();
    if (account <= 0)
        return;
    if (!ui::confirm(this, QStringLiteral("Сформировать отчет по счет-заказу?"),
                     QStringLiteral("Подтверждение")))
        return;
    // Read after the question is answered, so the report follows the page's print settings as they
    // stand now: removeTop shapes the report, preview chooses the viewer or one printed copy.
    const sales::PrintPanelState state = ShopPage::printPanelStateOf(this);
    sales::ReserveRemaindersReport report;
    report.report().setPrintDateTime(QDateTime::currentDateTime());
    if (Status s =
            report.open(kStockDatabase, account,
                        sales::ReserveRemaindersReport::reserveHeading(account, m_databaseName),
                        state.removeTop);
        !s) {
        error(s.error());
        return;
    }
    const reports::Document document = report.report().layout();
    if (state.preview) {
        reports::ReportViewer::show(document, this);
        return;
    }
    (void)ui::succeeded(this, reports::ReportViewer::print(document, 1, this)); // shown there
}

void RemaindersPanel::toggleKey()
{
    engine::Table *cards = cardView();
    if (!cards || !cards->isActive() || cards->isEmpty() || !cards->connection())
        return;
    const qint64 kod = cards->fieldByName(QStringLiteral("Kod")).asInteger();
    // The new mark is the opposite of what the view shows, not of what is stored. If the mark is
    // written but the re-read fails and the old value stays on show, another click writes the same
    // mark again instead of undoing it.
    const bool on = !cards->fieldByName(QStringLiteral("Key")).asBool();
    sales::PriceTagMarks marks(*cards->connection());
    if (Status s = marks.setMark(kod, on); !s) {
        error(s.error());
        return;
    }
    if (Status s = cards->refresh(); !s)
        error(s.error());
}

// ---- "++" -----------------------------------------------------------------------------------

void RemaindersPanel::addGoods()
{
    // A double-click on the grid comes here even while "++" is disabled, so the conditions are
    // checked again and not left to the button.
    if (!m_perGoods || !m_dm || !m_windows)
        return;
    const int at = m_goods->currentIndex().row();
    const sales::GoodsRemainderRow *current = m_model->row(at);
    const qint64 invoice = currentInvoice();
    // Goods with nothing left, or no invoice, end the command without a message.
    if (!current || current->remainder <= 0 || invoice == 0)
        return;
    auto store = sales::InvoiceTotals::openStore();
    if (!store) {
        error(store.error());
        return;
    }
    const sales::SalesContext context = sales::SalesContext::of(*m_dm);
    const data::Options options(context.catalogueKod);
    stock::WriteOffOptions writeOff;
    writeOff.markLastQuantity = options.checked(QStringLiteral("CheckBoxMetEndKol"));
    // An empty setting does not replace the mark that WriteOffOptions starts with.
    if (const QString mark = options.text(QStringLiteral("EditMetEndKol")); !mark.isEmpty())
        writeOff.lastQuantityMark = mark;
    sales::InvoicePosting posting(**store, context, writeOff);
    // Another operator's invoice, a locked one and one used by manufacturing are refused
    // before the quantity is asked, so that nobody types a quantity for nothing; the
    // write-off reads them again inside its transaction.
    if (const Status may = posting.mayWriteOff(invoice); !may) {
        error(may.error());
        return;
    }
    // Copied, because current points into the model's rows, and those may be read again while the
    // dialog is open.
    const sales::GoodsRemainderRow row = *current;
    // The goods just written off may leave the list: the grid goes to the row next to it.
    const sales::GoodsRemainderRow *neighbour = m_model->row(at > 0 ? at - 1 : at + 1);
    const std::optional<sales::GoodsRemainderRow> next =
        neighbour ? std::optional<sales::GoodsRemainderRow>(*neighbour) : std::nullopt;

    sales::GoodsQuantityWindow window(row, this);
    // Nothing has been written up to here, so a cancelled dialog or a quantity of zero needs no
    // undoing.
    if (m_windows->exec(window) != QDialog::Accepted || window.quantity() <= 0)
        return;

    const Result<QList<qint64>> lines =
        posting.writeOffGoods(invoice, row.goods, window.quantity());
    // The views read the committed rows whether the command wrote or refused.
    for (const char *view : {"Naklad", "Rashod", "KartaOborot"}) {
        if (engine::Table *t = m_dm->table(QString::fromLatin1(view)); t && t->isActive())
            (void)t->refresh(); // a failed re-read shows the rows read before
    }
    // Reported only after the views are read again, so the operator sees the message over current
    // rows.
    if (!lines) {
        error(lines.error());
        return;
    }
    if (engine::Table *rashod = m_dm->table(QStringLiteral("Rashod")); rashod && rashod->isActive())
        (void)rashod->last(); // the lines grid shows the new lines; nothing to say if it cannot
    // Reloads directly instead of through refreshGoods, which would try to return to the goods
    // just written off and not to the neighbour.
    Result<int> stood = m_model->reload(next);
    if (!stood)
        error(stood.error());
    else if (*stood >= 0)
        m_goods->setCurrentIndex(m_model->index(*stood, 0));
    // Reached even if the reload failed, since the goods are already in the invoice; the operator
    // can type the next code at once.
    m_editKod->setFocus();
}

} // namespace kestrel::sales
