#include "mainwindow.h"

#include "admin/adminapi.h"

#include "aboutbox.h"
#include "archivecommand.h"
#include "cataloguelink.h"
#include "data/options.h"
#include "hourlyremark.h"
#include "programwindows.h"
#include "sales/papers/salesprinting.h"
#include "sales/shop/cardpanelgrid.h"
#include "sales/shop/invoicefilterbuilder.h"
#include "sales/shop/invoiceheaderpanel.h"
#include "sales/shop/invoicelinespanel.h"
#include "sales/shop/remainderspanel.h"
#include "ui/clicklabel.h"
#include "ui/commandmenus.h"
#include "ui/simpledirectorywindow.h"

#include "data/datamodule.h"
#include "data/filterstate.h"
#include "data/rowstate.h"
#include "engine/datasource.h"
#include "engine/query.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/keyboardlayout.h"
#include "platform/preference.h"
#include "platform/shell.h"
#include "sales/clientledgerpage.h"
#include "sales/rules/clientbalance.h"
#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

namespace kestrel::shell {

namespace {

/// Columns of a grid by field and caption, in order.
void addColumns(ui::DBGrid *grid,
                std::initializer_list<std::pair<const char *, const char *>> columns)
{
    for (const auto &[field, caption] : columns)
        grid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
}

const platform::Preference<QString> supportPhonePref{
    MainWindow::registryKey(), QStringLiteral("SupportPhone"), MainWindow::defaultSupportPhone()};

const QColor teal(0, 128, 128);
const QColor maroon(128, 0, 0);
const QColor navy(0, 0, 128);

QLabel *colouredLabel(const QString &text, const QColor &fg, QWidget *parent, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, fg);
    l->setPalette(p);
    return l;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent, bool enabled)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setEnabled(enabled);
    return b;
}

QDateEdit *picker(const QString &name, int tag, QWidget *parent)
{
    auto *d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setProperty("tag", tag);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

} // namespace

QString MainWindow::supportPhone()
{
    return supportPhonePref.value();
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(designCaption());
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    setFont(f);
    resize(1100, 760);

    // Creation: the working period is today.
    m_periodStart = QDate::currentDate();
    m_periodEnd = QDate::currentDate();

    registerCommands();
    m_programWindows = std::make_unique<ProgramWindows>(m_registry);
    m_menus = std::make_unique<ui::CommandMenus>(
        m_registry, menuBar(), this,
        ui::CommandMenus::Sources{[this] { return commandContext(); },
                                  [this] { return currentAccess(); }});
    buildPages();
    buildCorner();
    buildMenu();

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *keys = new QLabel(QStringLiteral("F2-[+]документ   F3-[-]документ   F4-[+]товар   "
                                           "F5-[-]товар   F6-Поиск по коду   F7-по имени   "
                                           "Ctrl+A-по категории   F8-Фильтр"),
                            status);
    keys->setObjectName(QStringLiteral("StatusPanel0"));
    status->addWidget(keys, 1);
    setStatusBar(status);

    syncPeriodPickers();
    m_calendar->setSelectedDate(QDate::currentDate());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { timerTick(QDateTime::currentDateTime()); });
    m_timer->start();
}

MainWindow::~MainWindow()
{
    // The shared views outlive the window: nothing bound here may follow them afterwards.
    for (ui::DBGrid *g : std::as_const(m_boundGrids))
        g->setDataSource(nullptr);
    for (ui::DBNavigator *n : std::as_const(m_navigators))
        n->setDataSource(nullptr);
    if (m_installations)
        m_installations->setDataSource(nullptr);
    m_lines->detach();
}

// ---- pages ---------------------------------------------------------------------------------

void MainWindow::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);
    m_pages->setUsesScrollButtons(false);
    m_pages->addTab(buildLogoPage(), designCaption());
    m_pages->addTab(buildShopPage(), QStringLiteral("&Магазин"));
    m_pages->addTab(buildClientPage(), QStringLiteral("Рас&ход - Счета - Заказы"));
    m_pages->addTab(buildChartPage(), QStringLiteral("Гра&фик"));
    m_pages->addTab(buildSchemePage(), QStringLiteral("Схема"));
    m_pages->addTab(buildAgentPage(), QStringLiteral("АГЕНТ"));
    m_pages->addTab(buildRequestPage(), QStringLiteral("Запрос/Закупка"));
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    setCentralWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            applyQuantityFormat();
        if (index != 3)
            m_chartRows.clear(); // leaving the chart page closes its query
    });
}

QWidget *MainWindow::buildLogoPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *logo = new ui::ClickLabel({}, page);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setMinimumSize(200, 200);
    logo->setToolTip(QStringLiteral("О программе"));
    connect(logo, &ui::ClickLabel::doubleClicked, this, &MainWindow::showAbout);
    m_logo = logo;
    layout->addWidget(m_logo, 1);

    m_firmName = colouredLabel({}, teal, page, QStringLiteral("DBTextFirm"));
    QFont big = m_firmName->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    m_firmName->setFont(big);
    m_firmName->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_firmName);

    // The calendar lives outside the layout: hidden off the page until the clock is clicked.
    m_calendar = new QCalendarWidget(page);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setGeometry(-1000, -1000, 200, 200);
    m_calendar->hide();
    return page;
}

QWidget *MainWindow::buildShopPage()
{
    auto *page = new QWidget;
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(2, 2, 2, 2);

    // Left column: the filter builder (shown by "[фильтр]"), the header extras, the categories.
    auto *left = new QWidget(page);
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
    int extraRow = 1;
    for (const auto &[text, name] :
         {std::pair{"№ заказа", "DBEditZakaz"}, std::pair{"№ с/ф", "DBEditSF"},
          std::pair{"Оплата", "DBEditMet"}}) {
        auto *edit = new ui::DBEdit(extras);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(110);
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
    m_gridSources.insert(m_gridKateg, QStringLiteral("DSKateg"));
    leftLayout->addWidget(m_gridKateg, 1);
    outer->addWidget(left);

    auto *splitter = new QSplitter(Qt::Vertical, page);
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
    connect(m_switchNR, &QToolButton::clicked, this, &MainWindow::toggleInvoiceList);
    switches->addWidget(m_switchNR);
    switches->addWidget(m_filterBuilder->showLabel());
    switches->addStretch(1);
    headerLayout->addLayout(switches);
    m_invoiceHeader = new InvoiceHeaderPanel(header);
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
    m_balance = colouredLabel(QStringLiteral("[баланс клиента]"), maroon, middle,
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
    m_middle->addWidget(m_lines);
    m_middle->addWidget(m_gridInvoices);
    middleLayout->addWidget(m_middle, 1);
    splitter->addWidget(middle);

    m_returnMenu = m_menus->menu(QStringLiteral("PopupMenuReturn"));
    connect(m_gridLines, &ui::DBGrid::titleClicked, this, [this] {
        m_returnMenu->popup(m_gridLines->mapToGlobal(QPoint(0, m_gridLines->height())));
    });

    // Bottom: line tools, remainders and the column of print and navigation buttons.
    m_bottom = new QWidget(splitter);
    m_bottom->setObjectName(QStringLiteral("PanelBottom"));
    auto *bottomLayout = new QVBoxLayout(m_bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QWidget(m_bottom);
    tools->setObjectName(QStringLiteral("ToolBarLines"));
    auto *toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    // The remainders come first: the line tool bar holds some of their parts.
    m_remaindersPanel = new RemaindersPanel(m_bottom);
    toolsLayout->addWidget(new QLabel(QStringLiteral("Код"), tools));
    m_editKod = m_remaindersPanel->codeBox();
    toolsLayout->addWidget(m_editKod);
    toolsLayout->addWidget(m_lines->toolBar());
    // "++" stands in the place of "+" (in the lines' tool bar) while the remainders are shown
    // per goods.
    auto *plus = m_lines->toolBar()->findChild<QAbstractButton *>(QStringLiteral("ButtonAdd"));
    auto *linesTools = m_lines->toolBar()->layout();
    if (auto *box = qobject_cast<QBoxLayout *>(linesTools); box && plus)
        box->insertWidget(box->indexOf(plus) + 1, m_remaindersPanel->addGoodsButton());
    else
        toolsLayout->addWidget(m_remaindersPanel->addGoodsButton());
    m_remaindersPanel->setAddButton(plus);
    for (const auto &[text, name] : {std::pair{"PS/&%", "ButtonPS"}}) {
        auto *b = new QToolButton(tools);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setAutoRaise(true);
        b->setEnabled(false);
        toolsLayout->addWidget(b);
        if (b->objectName() == u"ButtonPS") { // bound to "NPSSkid" by buildMenu()
            b->setToolTip(QStringLiteral("Примечание/Грузополучатель/Скидки/№заказа"));
            m_invoiceHeader->followLock(b);
        }
    }
    toolsLayout->addWidget(m_remaindersPanel->sizeButton());
    m_balanceBox = new QCheckBox(QStringLiteral("вкл/выкл баланса по клиенту"), middle);
    m_balanceBox->setObjectName(QStringLiteral("CheckBoxBalans"));
    connect(m_balanceBox, &QCheckBox::toggled, this, [this] { showClientBalance(); });
    // The balance's switch stands beside the balance it shows, leaving the tool row its width.
    texts->insertWidget(texts->indexOf(m_balance), m_balanceBox);
    toolsLayout->addWidget(m_remaindersPanel->firmText(), 1);
    bottomLayout->addWidget(tools);

    auto *row = new QHBoxLayout;
    m_cards = m_remaindersPanel->cards();
    m_gridOst = m_remaindersPanel->goodsGrid();
    m_editName = m_remaindersPanel->nameBox();
    m_navigators.append(m_remaindersPanel->navigator());
    row->addWidget(m_remaindersPanel, 1);
    // The card panels' double-clicks that are the lines' commands.
    connect(m_remaindersPanel, &RemaindersPanel::wholeCardRequested, m_lines,
            &InvoiceLinesPanel::writeOffCard);
    connect(m_remaindersPanel, &RemaindersPanel::priceWarningRequested, m_lines,
            &InvoiceLinesPanel::showPriceWarning);
    // The goods view reads its rows again after every change the lines make.
    connect(m_lines, &InvoiceLinesPanel::changed, m_remaindersPanel, [this] {
        if (m_remaindersPanel->perGoods())
            m_remaindersPanel->refreshGoods();
    });
    // Ctrl+M serves the card panels only.
    connect(m_remaindersPanel, &RemaindersPanel::perGoodsChanged, this, [this](bool perGoods) {
        auto *a = findChild<QAction *>(QStringLiteral("NWriteOffRest"));
        if (!a)
            return;
        // Back on the cards the command is as it was: a command still to come stays off.
        if (perGoods) {
            a->setProperty("enabledForCards", a->isEnabled());
            a->setEnabled(false);
        } else if (a->property("enabledForCards").isValid()) {
            a->setEnabled(a->property("enabledForCards").toBool());
        }
    });
    connect(m_remaindersPanel, &RemaindersPanel::goodsRowEntered, this,
            [this] { focusNextInChain(m_gridOst); });

    auto *buttons = new QGridLayout;
    buttons->setSpacing(2);
    // The print panel; its papers come from sales::SalesPrinting.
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
    const QStringList printing = sales::SalesPrinting::commands();
    int i = 0;
    for (const auto &[text, name] : prints) {
        QPushButton *b = button(text, name, m_bottom, printing.contains(name));
        if (printing.contains(name))
            connect(b, &QPushButton::clicked, this, [this, b, name] { printPaper(b, name); });
        buttons->addWidget(b, i / 2, i % 2);
        ++i;
    }
    auto *exit = button(QStringLiteral("X Выход"), QStringLiteral("ButtonExit"), m_bottom, true);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit, i / 2, i % 2);
    ++i;
    // Each click swaps the caption; the tick follows the caption, which is what the window's
    // persisted state restores.
    auto *screen = new QCheckBox(QStringLiteral("Э к р а н"), m_bottom);
    screen->setObjectName(QStringLiteral("CheckBox1"));
    screen->setToolTip(QStringLiteral("Просмотр печати"));
    screen->setChecked(true);
    connect(screen, &QCheckBox::toggled, screen, [screen](bool on) {
        screen->setText(on ? QStringLiteral("Э к р а н") : QStringLiteral("П р и н т е р"));
    });
    buttons->addWidget(screen, (i + 1) / 2, 0);
    auto *defaults = new QCheckBox(QStringLiteral("По умолчанию"), m_bottom);
    defaults->setObjectName(QStringLiteral("CheckBox2"));
    defaults->setToolTip(QStringLiteral("Особенности принтера"));
    connect(defaults, &QCheckBox::toggled, defaults, [defaults](bool on) {
        defaults->setText(on ? QStringLiteral("Убрать верх") : QStringLiteral("По умолчанию"));
    });
    buttons->addWidget(defaults, (i + 1) / 2, 1);
    auto *copiesLabel = new QLabel(QStringLiteral("кол-во накладных"), m_bottom);
    buttons->addWidget(copiesLabel, (i + 3) / 2, 0);
    auto *copies = new QSpinBox(m_bottom);
    copies->setObjectName(QStringLiteral("SpinEdit1"));
    copies->setToolTip(QStringLiteral("кол-во накладных"));
    copies->setRange(1, 10);
    copies->setValue(1);
    buttons->addWidget(copies, (i + 3) / 2, 1);
    row->addLayout(buttons);
    bottomLayout->addLayout(row, 1);
    splitter->addWidget(m_bottom);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({70, 300, 295});

    // Enter walks the search boxes and the grids; the grid in focus shows it in its title.
    for (QWidget *w : {static_cast<QWidget *>(m_editKod), static_cast<QWidget *>(m_editName),
                       static_cast<QWidget *>(m_cards), static_cast<QWidget *>(m_gridOst),
                       static_cast<QWidget *>(m_gridKateg), static_cast<QWidget *>(m_gridLines)})
        w->installEventFilter(this);
    markFocus(m_gridOst, false);
    for (ui::DBGrid *g : {m_cards, m_gridKateg, m_gridLines}) {
        markFocus(g, false);
        connect(g, &ui::DBGrid::rowActivated, this, [this, g] { focusNextInChain(g); });
    }
    connect(m_gridKateg, &ui::DBGrid::titleClicked, this, &MainWindow::categoryTitleClicked);

    buildShopPopup(page);
    return page;
}

QWidget *MainWindow::buildClientPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("PageControlClient"));
    m_clientLedger = new sales::ClientLedgerPage(tabs);
    connect(m_clientLedger, &sales::ClientLedgerPage::periodChanged, this,
            [this](int tag, const QDate &date) {
                (tag == 1 ? m_periodStart : m_periodEnd) = date;
                syncPeriodPickers();
            });
    connect(m_clientLedger, &sales::ClientLedgerPage::invoiceOpened, this,
            &MainWindow::openInvoiceOnShop);
    auto *client = m_clientLedger;
    tabs->addTab(client, QStringLiteral("Клиент"));
    auto *account = new QWidget(tabs);
    auto *accountLayout = new QVBoxLayout(account);
    auto *accounts = new ui::DBGrid(account);
    accounts->setObjectName(QStringLiteral("DBGridZakaz"));
    accounts->setReadOnly(true);
    m_gridSources.insert(accounts, QStringLiteral("DSZakaz"));
    accountLayout->addWidget(accounts, 1);
    accountLayout->addWidget(
        new QLabel(QStringLiteral(" РЕЖИМЫ ДЛЯ ЗАКАЗОВ : F2/F3 - вкл./выкл. фильтр по поставщику, "
                                  "Ctrl+S/W - Копировать/Вставить заголовок,"),
                   account));
    accountLayout->addWidget(
        new QLabel(QStringLiteral("Ctrl+Del/Ctrl+D - Очистить буффер заголовка/содержимого "
                                  "счета, Ctrl+Ins/Ctrl+Z - Копировать/Вставить содержимое"),
                   account));
    tabs->addTab(account, QStringLiteral("Счет"));
    buildAccountPopup(account);
    auto *order = new QWidget(tabs);
    auto *orderLayout = new QVBoxLayout(order);
    auto *orders = new ui::DBGrid(order);
    orders->setObjectName(QStringLiteral("DBGridZakazCar"));
    orders->setReadOnly(true);
    m_gridSources.insert(orders, QStringLiteral("DSZAKAZCAR"));
    orderLayout->addWidget(orders, 1);
    tabs->addTab(order, QStringLiteral("Заказ"));
    layout->addWidget(tabs);
    return page;
}

QWidget *MainWindow::buildChartPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("PanelChart"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(220);
    auto *p = new QVBoxLayout(panel);
    p->addWidget(new QLabel(QStringLiteral("Начало периода"), panel));
    auto *start = picker(QStringLiteral("DateTimePicker1"), 1, panel);
    p->addWidget(start);
    p->addWidget(new QLabel(QStringLiteral("Конец периода"), panel));
    auto *end = picker(QStringLiteral("DateTimePicker2"), 2, panel);
    p->addWidget(end);
    auto *client = new QCheckBox(QStringLiteral("Клиент"), panel);
    client->setObjectName(QStringLiteral("CheckBoxKlient"));
    client->setEnabled(false);
    p->addWidget(client);
    auto *clientMore = button(QStringLiteral("..."), QStringLiteral("ButtonKlient"), panel, false);
    p->addWidget(clientMore);
    auto *view3d = new QCheckBox(QStringLiteral("3D"), panel);
    view3d->setObjectName(QStringLiteral("CheckBox3D"));
    view3d->setEnabled(false);
    p->addWidget(view3d);
    auto *scrolls = new QHBoxLayout;
    for (const auto &[text, name] : {std::pair{"<", "ButtonLeft"}, std::pair{">", "ButtonRight"},
                                     std::pair{"^", "ButtonUp"}, std::pair{"v", "ButtonDown"}})
        scrolls->addWidget(
            button(QString::fromLatin1(text), QString::fromLatin1(name), panel, false));
    p->addLayout(scrolls);
    for (const auto &[text, name] :
         {std::pair{"Исходное", "ButtonZoomReset"}, std::pair{"Увеличить", "ButtonZoomIn"},
          std::pair{"Уменьшить", "ButtonZoomOut"}, std::pair{"Печать", "ButtonChartPrint"},
          std::pair{"Выгрузить в dbf", "ButtonDbf"}})
        p->addWidget(button(QString::fromUtf8(text), QString::fromLatin1(name), panel, false));
    auto *sql = button(QStringLiteral("SQL"), QStringLiteral("ButtonSQL"), panel, true);
    connect(sql, &QPushButton::clicked, this, &MainWindow::runChartQuery);
    p->addWidget(sql);
    m_series = new QSpinBox(panel);
    m_series->setObjectName(QStringLiteral("SpinEditSeries"));
    m_series->setRange(0, 6);
    connect(m_series, &QSpinBox::valueChanged, this, &MainWindow::showChartSeries);
    p->addWidget(m_series);
    m_installations = new ui::DBCheckBox(QStringLiteral("Настройка"), panel);
    m_installations->setObjectName(QStringLiteral("DBCheckBoxInstallations"));
    m_installations->setField(QStringLiteral("Installations"));
    connect(m_installations, &QCheckBox::clicked, this, &MainWindow::toggleLook);
    p->addWidget(m_installations);
    p->addStretch(1);
    layout->addWidget(panel);

    m_chartStart = start;
    m_chartEnd = end;
    for (QDateEdit *d : {start, end}) {
        connect(d, &QDateEdit::userDateChanged, this, [this, d, client](const QDate &date) {
            if (d->property("tag").toInt() == 1)
                m_periodStart = date;
            else
                m_periodEnd = date;
            if (!client->isChecked())
                syncPeriodPickers();
        });
    }

    auto *chart = new QChartView(page);
    chart->setObjectName(QStringLiteral("DBChart1"));
    chart->setRenderHint(QPainter::Antialiasing);
    chart->chart()->setTitle(QStringLiteral("Общий расход"));
    m_chartView = chart;
    layout->addWidget(chart, 1);
    return page;
}

QWidget *MainWindow::buildSchemePage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto box = [page](const QString &text, const QString &name) {
        auto *l = new QLabel(text, page);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(220, 48);
        l->setStyleSheet(QStringLiteral("background: #ffffe1;"));
        return l;
    };
    auto arrow = [page](const QString &text) {
        auto *l = new QLabel(text, page);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    grid->addWidget(box(QStringLiteral("Клиенты (Klient_.db)"), QStringLiteral("LabelKlient")), 0,
                    0);
    grid->addWidget(arrow(QStringLiteral("→")), 0, 1);
    grid->addWidget(box(QStringLiteral("Накладная (Naklad.db)"), QStringLiteral("LabelNaklad")), 0,
                    2);
    grid->addWidget(arrow(QStringLiteral("→")), 0, 3);
    grid->addWidget(box(QStringLiteral("Оплаты (HistoryP.db)"), QStringLiteral("LabelHistoryP")), 0,
                    4);
    grid->addWidget(arrow(QStringLiteral("↓")), 1, 2);
    grid->addWidget(
        box(QStringLiteral("Товар в накладной (Rashod.db)"), QStringLiteral("LabelRashod")), 2, 2);
    grid->addWidget(arrow(QStringLiteral("↑")), 3, 2);
    grid->addWidget(
        box(QStringLiteral("Складские карточки (Karta.db)"), QStringLiteral("LabelKarta")), 4, 2);
    grid->addWidget(arrow(QStringLiteral("↑")), 5, 2);
    grid->addWidget(box(QStringLiteral("Партии товара (Sklad.db)"), QStringLiteral("LabelSklad")),
                    6, 2);
    grid->addWidget(arrow(QStringLiteral("→")), 6, 1);
    grid->addWidget(
        box(QStringLiteral("Товар в приходе (Detail.db)"), QStringLiteral("LabelDetail")), 6, 0);
    grid->addWidget(arrow(QStringLiteral("↓")), 5, 0);
    grid->addWidget(box(QStringLiteral("Приход (Dok.db)"), QStringLiteral("LabelDok")), 4, 0);
    grid->addWidget(box(QStringLiteral("Товар (Tovar.db)"), QStringLiteral("LabelTovar")), 4, 4);
    grid->addWidget(arrow(QStringLiteral("←")), 4, 3);
    grid->setRowStretch(7, 1);
    return page;
}

QWidget *MainWindow::buildAgentPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Период с"), page));
    period->addWidget(picker(QStringLiteral("DateTimePickerAgent1"), 1, page));
    period->addWidget(new QLabel(QStringLiteral("по"), page));
    period->addWidget(picker(QStringLiteral("DateTimePickerAgent2"), 2, page));
    period->addStretch(1);
    layout->addLayout(period);
    auto *orders = new ui::DBGrid(page);
    orders->setObjectName(QStringLiteral("DBGridPoruch"));
    addColumns(orders, {{"Kod", "Код"},
                        {"Data", "Дата"},
                        {"N_nakladnoi", "Код поручения"},
                        {"SumSkid", "Сумма"},
                        {"Kod_Klienta", "Код агента"}});
    orders->setReadOnly(true);
    m_gridSources.insert(orders, QStringLiteral("DSPoruch"));
    layout->addWidget(orders, 1);
    auto *invoices = new ui::DBGrid(page);
    invoices->setObjectName(QStringLiteral("DBGridNaklad_Poruch"));
    addColumns(invoices, {{"Kod", "Код"},
                          {"Data", "Дата"},
                          {"N_nakladnoi", "№ накладной"},
                          {"KodPoruch", "Код поручения"},
                          {"N_Zakaz", "№ заказа"},
                          {"SUM_Pokupki", "Сумма закупки"},
                          {"SumSkid", "Сумма"},
                          {"Dohod", "Доход"},
                          {"NDS10", "НДС 10%"},
                          {"NDS20", "НДС 20%"},
                          {"Met", "Оплата"},
                          {"Legal", "Юр. лицо"}});
    invoices->setReadOnly(true);
    m_gridSources.insert(invoices, QStringLiteral("DSNaklad_Poruch"));
    layout->addWidget(invoices, 1);
    return page;
}

QWidget *MainWindow::buildRequestPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *requests = new ui::DBGrid(page);
    requests->setObjectName(QStringLiteral("DBGridPokupSh"));
    // Columns without a caption of their own get a short Russian title.
    addColumns(requests, {{"N_SHET", "№ заказа"},
                          {"Data", "Дата"},
                          {"Time", "Время"},
                          {"DateReal", "Реализация"},
                          {"SUM_Pokupki", "Закупка"},
                          {"Payment", "Оплата"},
                          {"N_Zakaz", "№ зак. пост."},
                          {"Sum_Prodagi", "Продажа"},
                          {"SumSkid", "Сумма с"},
                          {"SUM_Sertifikat", "Сумма"}});
    requests->setReadOnly(true);
    m_gridSources.insert(requests, QStringLiteral("DSPokupSh"));
    layout->addWidget(requests, 1);
    auto *lines = new ui::DBGrid(page);
    lines->setObjectName(QStringLiteral("DBGridZDetail"));
    addColumns(lines, {{"Data", "Поставка"},
                       {"Kod_Tovar1", "Код товара"},
                       {"Name", "Наименование"},
                       {"Kol", "Кол-во"},
                       {"Ci", "Ед.изм."},
                       {"CenaSkid", "Цена"},
                       {"SumSkid", "Сумма прод."},
                       {"Cena_Pokup", "Завод.цена"},
                       {"SUM_Pokup", "Сумма"},
                       {"DatePoluch", "Дата ответа"},
                       {"TimePoluch", "Время ответа"},
                       {"Menedg", "Менеджер"},
                       {"Kateg", "Категория"},
                       {"Prodav", "Продавец"},
                       {"GruzPoluch", "Клиент"},
                       {"Klient", "Поставщик"},
                       {"Cena", "цена закупки"},
                       {"Sum", "Сумма закупки"},
                       {"Time_", "Время"},
                       {"DateOtvet", "Дата контроля"},
                       {"Cena_Prodagi", "Цена продажи"},
                       {"SUM_Prodag", "Сумма продажи"},
                       {"Oplata", "Оплачено"},
                       {"N_Zakaz", "№ заказа"},
                       {"Orig_pak", "в упаковке"}});
    lines->setReadOnly(true);
    m_gridSources.insert(lines, QStringLiteral("DSZDetail"));
    layout->addWidget(lines, 1);
    // The request side panel and its filter builder wait off the page until they are called.
    auto *side = new QFrame(page);
    side->setObjectName(QStringLiteral("PanelZakupka"));
    side->setGeometry(1000, 0, 200, 300);
    side->hide();
    auto *filter = new QFrame(page);
    filter->setObjectName(QStringLiteral("GroupBoxFilterZakupka"));
    filter->setGeometry(0, -121, 200, 120);
    filter->hide();
    return page;
}

void MainWindow::buildCorner()
{
    auto *corner = new QWidget(this);
    corner->setObjectName(QStringLiteral("PanelCorner"));
    auto *layout = new QVBoxLayout(corner);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    m_clock = new ui::ClickLabel(QStringLiteral("Время - Дата"), corner);
    m_clock->setObjectName(QStringLiteral("LabelTime"));
    QPalette p = m_clock->palette();
    p.setColor(QPalette::WindowText, teal);
    m_clock->setPalette(p);
    m_clock->setAlignment(Qt::AlignRight);
    connect(m_clock, &ui::ClickLabel::clicked, this, &MainWindow::toggleCalendar);
    layout->addWidget(m_clock);
    auto *line = new QHBoxLayout;
    m_operator = new QLabel(QStringLiteral("[Оператор]"), corner);
    m_operator->setObjectName(QStringLiteral("LabelOperator"));
    line->addWidget(m_operator);
    m_keyboard = new ui::ClickLabel(QStringLiteral(" RU"), corner);
    m_keyboard->setObjectName(QStringLiteral("LabelKeyboard"));
    connect(m_keyboard, &ui::ClickLabel::clicked, this, &MainWindow::toggleKeyboard);
    line->addWidget(m_keyboard);
    layout->addLayout(line);
    m_pages->setCornerWidget(corner, Qt::TopRightCorner);
}

// ---- binding -------------------------------------------------------------------------------

void MainWindow::attach(data::DataModule &dm, CatalogueLink *catalogue)
{
    m_dm = &dm;
    m_catalogue = catalogue;
    // The journal names the open warehouse and the operation of this window.
    m_dm->workSession().setWarehouse(m_tag);
    m_dm->workSession().setOperationLabel(m_operationLabel);
    m_menus->refresh();
    bindPages();
}

void MainWindow::bindPages()
{
    for (auto it = m_gridSources.cbegin(); it != m_gridSources.cend(); ++it) {
        it.key()->setDataSource(m_dm->source(it.value()));
        if (!m_boundGrids.contains(it.key()))
            m_boundGrids.append(it.key());
    }
    m_remaindersPanel->attach(*m_dm, windows(),
                              m_catalogue ? m_catalogue->currentName() : QString());
    m_clientLedger->attach(*m_dm);
    m_installations->setDataSource(m_dm->source(QStringLiteral("DSsystem")));
    m_filterBuilder->setTable(m_dm->table(QStringLiteral("Naklad")));
    m_invoiceHeader->attach(*m_dm, windows(), m_lockText,
                            findChild<QWidget *>(QStringLiteral("PanelExtras")));
    // The lines find the current card in `KartaOborot`; the goods view reads its rows again
    // after every change the lines make.
    m_lines->setPageHooks([this] { return m_dm->table(QStringLiteral("KartaOborot")); },
                          [this] { focusSearchTarget(); });
    m_lines->setGoodsHooks([this] { return m_remaindersPanel->currentGoods(); },
                           [this](double goods) { m_remaindersPanel->showGoods(goods); });
    m_lines->attach(*m_dm, windows());
    if (engine::DataSource *kateg = m_dm->source(QStringLiteral("DSKateg")))
        connect(kateg, &engine::DataSource::rowChanged, this, &MainWindow::categoryMoved,
                Qt::UniqueConnection);
    // While the remainders are shown per card, the category grid follows the current card.
    if (engine::DataSource *cards = m_dm->source(QStringLiteral("DSKartaOborot")))
        connect(cards, &engine::DataSource::rowChanged, this, &MainWindow::cardMoved,
                Qt::UniqueConnection);
    // The lock an agent commission puts on the current invoice shows over its lines.
    if (data::RowState *invoice = m_dm->rowState(QStringLiteral("DSNaklad"))) {
        const auto showLock = [this, invoice] { m_lockText->setText(invoice->lockText); };
        disconnect(invoice, nullptr, m_lockText, nullptr); // bound again after a switch
        connect(invoice, &data::RowState::changed, m_lockText, showLock);
        showLock();
    }
    showLogo();
}

void MainWindow::showLogo()
{
    if (!m_dm)
        return;
    if (engine::Table *rekviz = m_dm->table(QStringLiteral("REKVIZ")); rekviz && rekviz->isActive())
        m_firmName->setText(
            rekviz->isEmpty() ? QString() : rekviz->fieldByName(QStringLiteral("NAME")).asString());
    QPixmap logo;
    if (engine::Table *pict = m_dm->table(QStringLiteral("Pict"));
        pict && pict->isActive() && !pict->isEmpty())
        logo.loadFromData(pict->fieldByName(QStringLiteral("Pick")).value().toByteArray());
    if (logo.isNull()) {
        m_logo->setText(designCaption());
        QFont f = m_logo->font();
        f.setPointSize(36);
        f.setItalic(true);
        m_logo->setFont(f);
        QPalette p = m_logo->palette();
        p.setColor(QPalette::WindowText, navy);
        m_logo->setPalette(p);
    } else {
        m_logo->setPixmap(logo);
    }
}

// ---- routines other windows call ------------------------------------------------------------

void MainWindow::setOperationLabel(const QString &text)
{
    m_operationLabel = text;
    if (m_dm)
        m_dm->workSession().setOperationLabel(text);
}

Status MainWindow::changeInvoice(const QString &label,
                                 const std::function<Status(engine::Table &)> &change)
{
    engine::Table *naklad = m_dm ? m_dm->table(QStringLiteral("Naklad")) : nullptr;
    if (!naklad || !naklad->isActive() || naklad->isEmpty())
        return Status::failure(QStringLiteral("Нет накладной для изменения"));
    if (const data::RowState *invoice = m_dm->rowState(QStringLiteral("DSNaklad"));
        invoice && invoice->locked)
        return Status::failure(invoice->lockText);
    setOperationLabel(label);
    m_dm->setJournalTag(QStringLiteral("Naklad"), 1);
    Status s = naklad->edit();
    if (s)
        s = change(*naklad);
    if (s)
        s = naklad->post();
    if (!s)
        naklad->cancel();
    m_dm->setJournalTag(QStringLiteral("Naklad"), 0);
    return s;
}

bool MainWindow::checkOperator(double documentOperator, double currentUser)
{
    if (documentOperator == currentUser)
        return true;
    ui::showError(this, QStringLiteral("Документ введен другим оператором!"));
    return false;
}

void MainWindow::focusSearchTarget()
{
    switch (data::Options(m_tag).number(QStringLiteral("SpinEditSeek"))) {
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

void MainWindow::syncPeriodPickers()
{
    if (!data::Options(m_tag).checked(QStringLiteral("CheckBoxSinhroDat")))
        return;
    const QList<QDateEdit *> pickers = findChildren<QDateEdit *>();
    for (QDateEdit *d : pickers) {
        const int tag = d->property("tag").toInt();
        if (tag != 1 && tag != 2)
            continue;
        const QDate date = tag == 1 ? m_periodStart : m_periodEnd;
        if (!date.isValid() || date < d->minimumDate() || date > d->maximumDate()) {
            error(QStringLiteral("Ошибка изменения TDateTimePicker.DateTime ") + d->objectName());
            continue;
        }
        const QSignalBlocker block(d);
        d->setDate(date);
    }
}

void MainWindow::persistControls(ui::PersistDirection direction)
{
    ui::persistControls(this, registryKey(), direction, [this](const QString &control) {
        error(QStringLiteral("Ошибка работы в компоненте и параметре реестра ") + control);
    });
    if (direction != ui::PersistDirection::Restore)
        return;
    // Only the captions come back, so the print panel's ticks follow them.
    for (const auto &[name, tickedCaption] :
         {std::pair{"CheckBox1", "Э к р а н"}, std::pair{"CheckBox2", "Убрать верх"}}) {
        if (auto *box = findChild<QCheckBox *>(QString::fromLatin1(name))) {
            const QSignalBlocker keepCaption(box);
            box->setChecked(box->text() == QString::fromUtf8(tickedCaption));
        }
    }
}

// ---- showing and closing --------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (const QScreen *s = screen(); s && !m_startUpDone)
        move(s->availableGeometry().center() - rect().center());
    syncPeriodPickers();
    if (!m_startUpDone && m_dm) {
        m_startUpDone = true;
        // The login comes over the window once it is on the screen.
        QTimer::singleShot(0, this, [this] { startUp(); });
    }
}

bool MainWindow::startUp()
{
    m_startUpDone = true;
    const ui::WindowResult login =
        open(QStringLiteral("TFormPassword"), int(admin::LoginMode::StartUp));
    m_lastLoginOk = login.accepted;
    m_typedPassword = login.text;
    m_menus->refresh();
    if (!m_lastLoginOk) {
        journal(QStringLiteral("Попытка входа в систему:{") + now() + QStringLiteral("}[") +
                m_dm->workSession().userName() + QStringLiteral("]<") + databaseCaption() + u'>');
        m_closeWithoutQuestion = true;
        close();
        return false;
    }
    journal(QStringLiteral("Вход в систему:{") + now() + QStringLiteral("}[") +
            m_dm->workSession().userName() + QStringLiteral("]<") + databaseCaption() + u'>');
    setOperatorText();
    if (m_catalogue && m_catalogue->reportsMode())
        open(QStringLiteral("TQR"));
    applyQuantityFormat();
    platform::KeyboardLayout::set(platform::KeyboardLayout::russian);
    persistControls(ui::PersistDirection::Restore);
    checkFirmName();
    applyOptionsAtLogin();
    if (engine::Table *naklad = m_dm->table(QStringLiteral("Naklad")); naklad && naklad->isActive())
        (void)naklad->refresh(); // the login stands; a failed re-read shows the rows read before
    return true;
}

void MainWindow::checkFirmName()
{
    engine::Table *rekviz = m_dm->table(QStringLiteral("REKVIZ"));
    engine::Query query(QStringLiteral("Vado"));
    query.setSql(QStringLiteral("SELECT KOD, NAME FROM Rekviz.DB ORDER BY KOD"));
    // No seller row means no name: every pass asks for both, so the check never ends with an
    // empty firm name however the sellers directory was left.
    auto missing = [&query] {
        query.close();
        if (!query.open())
            return true;
        query.first();
        return query.eof() || query.asString(QStringLiteral("NAME")).trimmed().isEmpty();
    };
    auto writePlaceholder = [&] {
        if (!rekviz || !rekviz->isActive())
            return;
        Status s;
        query.first();
        if (rekviz->isEmpty() || query.eof()) {
            s = rekviz->append();
        } else {
            rekviz->locate(QStringLiteral("KOD"), query.value(QStringLiteral("KOD")));
            s = rekviz->edit();
        }
        if (s)
            s = rekviz->fieldByName(QStringLiteral("NAME")).setValue(firmPlaceholder());
        if (s)
            s = rekviz->post();
        if (!s) {
            rekviz->cancel();
            error(s.error());
        }
    };
    // Bounded, so that an operator who keeps clearing the name is not held for ever: the last
    // pass leaves the computer's name in place without opening the directory again.
    const int passes = 4;
    for (int pass = 1; pass <= passes && missing(); ++pass) {
        ui::showInfo(this, QStringLiteral("ВВЕДИТЕ НАИМЕНОВАНИЕ ВАШЕЙ ФИРМЫ!"));
        open(QStringLiteral("TFRekvizit"));
        if (!missing())
            break;
        ui::showInfo(this, QStringLiteral("КОМПЬЮТЕР ВВОДИТ НАИМЕНОВАНИЕ ВАШЕЙ ФИРМЫ!"));
        writePlaceholder();
        if (pass < passes)
            open(QStringLiteral("TFRekvizit"));
    }
    query.close();
    showLogo();
}

void MainWindow::applyOptionsAtLogin()
{
    const data::Options options(m_tag);
    const int purchase = 6; // "Закупка"
    // Shown, the column is as wide as its title; hidden, a sliver.
    m_gridLines->setColumnWidth(
        purchase, options.checked(QStringLiteral("CheckBoxCena"))
                      ? 5
                      : qMax(45, m_gridLines->horizontalHeader()->sectionSizeHint(purchase)));
    if (options.checked(QStringLiteral("CheckBoxOpenDay")))
        open(QStringLiteral("TQR"), QStringLiteral("&Открыть день"));
}

void MainWindow::applyQuantityFormat()
{
    // The card view carries the format; the card grid of the sales counter reads it.
    if (!m_dm)
        return;
    if (engine::Table *karta = m_dm->table(QStringLiteral("KartaOborot")))
        karta->setDisplayFormat(QStringLiteral("Kol"),
                                m_installations->isChecked() ? QStringLiteral("#.000") : QString());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (!closeRequest()) {
        event->ignore();
        return;
    }
    closing();
    event->accept();
}

bool MainWindow::closeRequest()
{
    if (m_closeWithoutQuestion || !m_dm)
        return true;
    if (!admin::loginStillValid(*m_dm, m_typedPassword))
        return true;
    auto exitEntry = [this] {
        journal(QStringLiteral("Выход из системы:{") + now() + QStringLiteral("}[") +
                m_dm->workSession().userName() + u']');
    };
    if (ui::confirm(this, QStringLiteral("Закрыть приложение?"), QStringLiteral("Подтверждение"))) {
        const data::Options options(m_tag);
        if (options.checked(QStringLiteral("CheckBoxArxiv")))
            archive();
        if (options.checked(QStringLiteral("CheckBoxCloseDay")))
            open(QStringLiteral("TQR"), QStringLiteral("&Закрыть день"));
        exitEntry();
        return true;
    }
    if (m_lastLoginOk)
        return false;
    exitEntry();
    return true;
}

void MainWindow::closing()
{
    m_closed = true;
    m_timer->stop();
    if (!m_dm)
        return;
    persistControls(ui::PersistDirection::Save);
    for (const QString &name :
         {QStringLiteral("Naklad"), QStringLiteral("Rashod"), QStringLiteral("Naklad_K")}) {
        if (engine::Table *t = m_dm->table(name); t && t->isActive())
            (void)t->refresh(); // a view that cannot re-read keeps its rows until the next one
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        syncPeriodPickers();
}

// ---- timer ---------------------------------------------------------------------------------

void MainWindow::timerTick(const QDateTime &moment)
{
    const bool russian = platform::KeyboardLayout::current() == platform::KeyboardLayout::russian;
    m_keyboard->setText(russian ? QStringLiteral("RU") : QStringLiteral("EN"));
    m_keyboard->setToolTip(russian ? QStringLiteral("Русский язык")
                                   : QStringLiteral("Английский язык"));
    QPalette p = m_keyboard->palette();
    p.setColor(QPalette::WindowText, russian ? QColor(0, 128, 0) : QColor(Qt::red));
    m_keyboard->setPalette(p);

    QString client;
    if (m_dm) {
        if (engine::Table *k = m_dm->table(QStringLiteral("Klient_Nakl"));
            k && k->isActive() && !k->isEmpty())
            client = k->fieldByName(QStringLiteral("NAME")).asString();
    }
    const QString database = m_catalogue ? m_catalogue->currentName() : QString();
    setWindowTitle(database + QStringLiteral(" | ") + client + QStringLiteral(" | ") +
                   hourlyRemark(moment.time().hour(), supportPhone()));
    m_clock->setText(moment.toString(QStringLiteral("hh:mm:ss  dd.MM.yyyy")));
    showClientBalance();
}

void MainWindow::showClientBalance()
{
    qint64 client = 0;
    if (m_dm && m_balanceBox->isChecked()) {
        if (engine::Table *invoice = m_dm->table(QStringLiteral("Naklad"));
            invoice && invoice->isActive() && !invoice->isEmpty())
            client = invoice->fieldByName(QStringLiteral("Kod_Klienta")).asInteger();
    }
    if (client == 0) {
        m_balance->setText(sales::ClientBalance::idleText());
        return;
    }
    auto working = engine::Session::instance().connection(QStringLiteral("Vespera"));
    if (!working)
        return;
    // A failed read keeps the last text; the next tick tries again.
    if (auto balance = sales::ClientBalance(**working).balance(client, QDate::currentDate()))
        m_balance->setText(sales::ClientBalance::text(*balance));
}

void MainWindow::openInvoiceOnShop(qint64 kod)
{
    if (!m_dm)
        return;
    m_invoiceHeader->searchByCode(kod); // the code search box positions `Naklad`
    showShop();
}

// ---- commands ------------------------------------------------------------------------------

void MainWindow::changeDatabase()
{
    if (!m_dm || !m_catalogue)
        return;
    m_timer->stop();
    if (!m_catalogue->chooseForSwitch(this)) {
        m_timer->start();
        return;
    }
    const QString caption = m_catalogue->caption().trimmed();
    journal(QStringLiteral("Переход в БД:<") + caption + QStringLiteral(">{") + now() +
            QStringLiteral("}[") + m_dm->workSession().userName() + u']');
    m_tag = m_catalogue->tag();
    m_dm->workSession().setWarehouse(m_tag);

    class Progress : public data::OpenProgress
    {
    public:
        explicit Progress(MainWindow &w)
            : m_w(w)
        {}
        void setLabel(const QString &text) override { m_w.setWindowTitle(text); }
        void advance() override {}
        void error(const QString &text) override { m_w.error(text); }

    private:
        MainWindow &m_w;
    } progress(*this);
    QString reference = m_catalogue->referencePath().trimmed();
    if (reference.isEmpty())
        reference = QStringLiteral("C:\\Dazud.Db\\Db");
    if (Status s = m_dm->reopenAll(caption, reference, &progress, m_tag); !s)
        error(s.error());
    bindPages();
    m_timer->start();
}

void MainWindow::archive()
{
    const QString dir = m_catalogue ? m_catalogue->caption().trimmed() : QString();
    if (!ui::confirm(this, dir, QStringLiteral("Сформировать АРХИВ БД?")))
        return;
    const QString file = ArchiveCommand::archiveFile(dir);
    // No old archive is nothing to delete; one that cannot go is reported and the new one is
    // made all the same.
    if (Status s = platform::removeFileIfExists(file); !s)
        error(QStringLiteral("Ошибка при удалении файлa <") + file + QStringLiteral(">!"));
    const data::Options options(m_tag);
    const ArchiveCommand c =
        ArchiveCommand::build(dir, options.text(QStringLiteral("EditCommandArx")),
                              options.text(QStringLiteral("EditNameArx")));
    // The archiver is waited for, so the operator learns whether the archive was made.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status made = windows().run(c.program, c.arguments, c.workingDirectory);
    QApplication::restoreOverrideCursor();
    if (!made) {
        error(made.error());
        return;
    }
    ui::showInfo(this, QStringLiteral("Архив создан"));
}

void MainWindow::changeUser()
{
    if (!m_dm)
        return;
    engine::Table *user = m_dm->table(QStringLiteral("User"));
    const QVariant previous = user && user->isActive() && !user->isEmpty()
                                  ? user->fieldByName(QStringLiteral("Kod")).value()
                                  : QVariant();
    const ui::WindowResult login =
        open(QStringLiteral("TFormPassword"), int(admin::LoginMode::ChangeUser));
    m_lastLoginOk = login.accepted;
    if (m_lastLoginOk) {
        m_typedPassword = login.text;
        setOperatorText();
    } else if (user && previous.isValid()) {
        user->locate(QStringLiteral("Kod"), previous);
    }
    m_menus->refresh();
}

void MainWindow::stickerSearch()
{
    if (!m_dm)
        return;
    const ui::WindowResult asked =
        open(QStringLiteral("InputBox"),
             QStringList{QStringLiteral("Поиск по № стикера"), QStringLiteral("Введите №")});
    QString number = asked.text;
    if (!asked.accepted || number.trimmed().isEmpty())
        return;
    bool ok = false;
    const double sticker = number.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return;
    engine::Query q(QStringLiteral("Vespera"));
    q.setSql(QStringLiteral("SELECT Rashod.Kod_Nakladnoi FROM Naklad INNER JOIN Rashod ON "
                            "Rashod.Kod_Nakladnoi = Naklad.Kod WHERE Rashod.KodPrihoda = :Stik"));
    q.setParam(QStringLiteral("Stik"), sticker);
    if (!q.open())
        return;
    q.first();
    if (!q.eof()) {
        engine::Table *naklad = m_dm->table(QStringLiteral("Naklad"));
        engine::Table *rashod = m_dm->table(QStringLiteral("Rashod"));
        if (naklad && naklad->isActive()) {
            // A failed re-read leaves the filtered rows; the locate below reads again.
            (void)naklad->setFiltered(false);
            naklad->locate(QStringLiteral("Kod"), q.value(QStringLiteral("Kod_Nakladnoi")));
        }
        if (rashod && rashod->isActive())
            rashod->locate(QStringLiteral("KodPrihoda"), sticker);
    }
    q.close();
}

void MainWindow::showInformation()
{
    if (!m_dm)
        return;
    engine::Table *info = m_dm->table(QStringLiteral("Info"));
    const QString text = info && info->isActive() && !info->isEmpty()
                             ? info->fieldByName(QStringLiteral("Info")).asString()
                             : QString();
    ui::showInfo(this, text);
}

void MainWindow::toggleCalendar()
{
    m_pages->setCurrentIndex(0);
    m_calendarFull = !m_calendarFull;
    QWidget *page = m_pages->widget(0);
    if (m_calendarFull) {
        m_calendar->setGeometry(page->rect());
    } else {
        const QPoint corner = m_logo->geometry().bottomRight();
        m_calendar->setGeometry(qMax(0, corner.x() - 210), qMax(0, corner.y() - 210), 200, 200);
    }
    m_calendar->show();
    m_calendar->raise();
}

void MainWindow::showAbout()
{
    AboutBox box(supportPhone(), this);
    (void)windows().exec(box); // the about box has no answer
    box.timer()->stop();
    m_logo->setScaledContents(!m_logo->hasScaledContents());
}

void MainWindow::toggleInvoiceList()
{
    m_invoiceListShown = !m_invoiceListShown;
    m_middle->setCurrentWidget(m_invoiceListShown ? static_cast<QWidget *>(m_gridInvoices)
                                                  : static_cast<QWidget *>(m_lines));
    m_switchNR->setText(m_invoiceListShown ? QStringLiteral("[Н]/Р") : QStringLiteral("Н/[Р]"));
}

void MainWindow::toggleLook()
{
    m_flatLook = !m_flatLook;
    const QList<QToolButton *> speed = findChildren<QToolButton *>();
    for (QToolButton *b : speed) {
        if (qobject_cast<ui::DBNavigator *>(b->parentWidget()))
            continue;
        b->setAutoRaise(m_flatLook);
    }
    const QList<ui::DBNavigator *> navigators = findChildren<ui::DBNavigator *>();
    for (ui::DBNavigator *n : navigators)
        n->setFlat(m_flatLook);
    const QList<ui::DBGrid *> grids = findChildren<ui::DBGrid *>();
    for (ui::DBGrid *g : grids) {
        g->setFrameShadow(m_flatLook ? QFrame::Plain : QFrame::Sunken);
        g->setFrameShape(m_flatLook ? QFrame::Box : QFrame::StyledPanel);
    }
    applyQuantityFormat();
}

void MainWindow::toggleKeyboard()
{
    platform::KeyboardLayout::toggle();
    timerTick(QDateTime::currentDateTime());
}

void MainWindow::openDirectory(const QString &dataSource, const QString &caption)
{
    if (!m_dm)
        return;
    engine::DataSource *source = m_dm->source(dataSource);
    if (!source) {
        error(QStringLiteral("Нет источника данных ") + dataSource);
        return;
    }
    ui::SimpleDirectoryWindow window(source, caption, this);
    if (dataSource == QLatin1String("DSNakladMet"))
        window.navigator()->setVisibleButtons(ui::SimpleDirectoryWindow::ReducedButtons);
    (void)windows().exec(window); // the directory edits its view; nothing to read back
    window.unbind();
}

void MainWindow::startCalculator()
{
    const platform::Preference<QString> calculator{registryKey(), QStringLiteral("Calculator"),
                                                   QStringLiteral("gnome-calculator")};
    if (Status s = windows().start(calculator.value(), {}, {}); !s)
        error(s.error());
}

void MainWindow::runChartQuery()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto rows = SalesByCategory::run(m_chartStart->date(), m_chartEnd->date());
    QApplication::restoreOverrideCursor();
    if (!rows) {
        error(rows.error());
        return;
    }
    m_chartRows = *rows;
    showChartSeries(m_series->value());
}

void MainWindow::showChartSeries(int index)
{
    if (index < 0 || index > 6)
        return;
    const QString title = index == 0 ? QStringLiteral("Сумма продажи")
                                     : SalesByCategory::seriesTitles().value(index - 1);
    const QString caption = u'[' + title + QStringLiteral("] общий расход с ") +
                            m_chartStart->date().toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" по ") +
                            m_chartEnd->date().toString(QStringLiteral("dd.MM.yyyy"));
    QChart *chart = m_chartView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(caption);
    if (index == 0) {
        auto *pie = new QPieSeries(chart);
        for (const SalesByCategory::Row &r : std::as_const(m_chartRows)) {
            if (r.sumSkid > 0)
                pie->append(r.name, r.sumSkid)->setLabelVisible(true);
        }
        chart->addSeries(pie);
    } else {
        auto *set = new QBarSet(title);
        QStringList names;
        for (const SalesByCategory::Row &r : std::as_const(m_chartRows)) {
            *set << SalesByCategory::value(r, index);
            names << r.name;
        }
        auto *bars = new QBarSeries(chart);
        bars->append(set);
        chart->addSeries(bars);
        auto *x = new QBarCategoryAxis(chart);
        x->append(names);
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        auto *y = new QValueAxis(chart);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
    }
}

void MainWindow::showShop()
{
    m_pages->setCurrentIndex(1);
    applyQuantityFormat();
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---- helpers -------------------------------------------------------------------------------

ui::WindowOpener &MainWindow::windows() const
{
    return m_windows ? *m_windows : *m_programWindows;
}

void MainWindow::printPaper(QAbstractButton *button, const QString &command)
{
    if (!m_dm)
        return;
    button->setEnabled(false);
    const Status s = sales::SalesPrinting(*m_dm, commandContext().catalogueKod)
                         .run(command, sales::SalesPrinting::panelState(this), this);
    button->setEnabled(true);
    if (!s.ok())
        ui::showError(this, s.error());
}

ui::CommandContext MainWindow::commandContext()
{
    return {this, m_dm, m_tag, &windows()};
}

ui::WindowResult MainWindow::open(const QString &window, const QVariant &argument)
{
    return commandContext().open(window, argument);
}

QString MainWindow::currentAccess() const
{
    if (!m_dm)
        return {};
    engine::Table *user = m_dm->table(QStringLiteral("User"));
    return user && user->isActive() && !user->isEmpty()
               ? user->fieldByName(QStringLiteral("XFile")).asString()
               : QString();
}

void MainWindow::journal(const QString &text)
{
    if (m_dm)
        m_dm->journalSingle(text);
}

QString MainWindow::now() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString MainWindow::databaseCaption() const
{
    return m_catalogue ? m_catalogue->caption() : QString();
}

void MainWindow::setOperatorText()
{
    m_operator->setText(u'[' + m_dm->workSession().userName() + u']');
    // The page tabs size their corner only when they are laid out: a longer name must have
    // the corner measured and placed again, or it stays cut to the placeholder's width.
    if (QLayout *corner = m_operator->parentWidget()->layout()) {
        corner->invalidate();
        corner->activate();
    }
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_pages, &relayout);
}

void MainWindow::error(const QString &text)
{
    ui::showError(this, text);
}

QWidget *MainWindow::remaindersView() const
{
    return m_remaindersPanel->currentView();
}

void MainWindow::focusNextInChain(QObject *from)
{
    QWidget *next = nullptr;
    if (from == m_editKod)
        next = m_editName;
    else if (from == m_editName)
        next = remaindersView();
    else if (from == m_cards || from == m_gridOst)
        next = m_gridKateg;
    else if (from == m_gridKateg)
        next = m_gridLines;
    else if (from == m_gridLines)
        next = remaindersView();
    if (next)
        next->setFocus();
}

void MainWindow::markFocus(QWidget *grid, bool focused)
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (qobject_cast<ui::DBGrid *>(watched) || watched == m_gridOst)
            markFocus(w, event->type() == QEvent::FocusIn);
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextInChain(watched);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::categoryMoved()
{
    if (!m_dm || !m_gridKateg->hasFocus())
        return;
    engine::Table *kateg = m_dm->table(QStringLiteral("Kateg"));
    if (!kateg || !kateg->isActive() || kateg->isEmpty())
        return;
    kateg->setProperty("tag", 1);
    m_remaindersPanel->showCategory(kateg->fieldByName(QStringLiteral("KOD")).asFloat());
}

void MainWindow::cardMoved()
{
    if (!m_dm || m_gridKateg->hasFocus() || m_remaindersPanel->perGoods())
        return;
    engine::Table *cards = m_dm->table(QStringLiteral("KartaOborot"));
    engine::Table *kateg = m_dm->table(QStringLiteral("Kateg"));
    if (!cards || !kateg || !cards->isActive() || cards->isEmpty() || !kateg->isActive())
        return;
    const QVariant category = cards->fieldByName(QStringLiteral("Kod_Kategorii")).value();
    if (kateg->isEmpty() || kateg->fieldByName(QStringLiteral("KOD")).value() != category)
        kateg->locate(QStringLiteral("KOD"), category);
}

void MainWindow::categoryTitleClicked()
{
    if (!m_dm)
        return;
    engine::Table *kateg = m_dm->table(QStringLiteral("Kateg"));
    if (!kateg)
        return;
    m_categoryByName = !m_categoryByName;
    if (Status s = kateg->setIndexFieldNames(m_categoryByName ? QStringLiteral("NAME;KOD")
                                                              : QStringLiteral("Kod"));
        !s)
        error(s.error());
    markFocus(m_gridKateg, m_gridKateg->hasFocus());
}

} // namespace kestrel::shell
