/*
 * Puts the main window together and joins its pages to the data module. The constructor builds
 * everything without data; attach() brings the data module and the catalogue, after which
 * bindPages() binds some pages at once and the rest when they are shown or the event loop is idle.
 * The first showing with data queues the login. The working period, the warehouse tag and the
 * operator's state are held here, and the pages report changes back through signals. A database
 * switch runs through the same binding again, and closing asks, archives, journals and saves in
 * that order.
 */
#include "mainwindow.h"

#include "admin/adminapi.h"
#include "sales/salesapi.h"

#include "aboutbox.h"
#include "archivecommand.h"
#include "cataloguelink.h"
#include "hourlyremark.h"
#include "logopage.h"
#include "programwindows.h"
#include "schemepage.h"
#include "startupsequence.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "data/rowstate.h"
#include "engine/table.h"
#include "platform/calculator.h"
#include "platform/keyboardlayout.h"
#include "platform/preference.h"
#include "platform/shell.h"
#include "ui/clicklabel.h"
#include "ui/commandmenus.h"
#include "ui/dbcheckbox.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"
#include "ui/simpledirectorywindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrel::shell {

namespace {

/// Puts a pop-up's keys on the page and opens it on the page's context-menu request.
void attachPopup(QMenu *menu, QWidget *page)
{
    // Adding the actions to the page makes their keys work while the menu is closed. The narrowed
    // context limits them to focus inside that page, so two pages can use the same key for
    // different commands.
    for (QAction *a : menu->actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page->addAction(a);
    }
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(page, &QWidget::customContextMenuRequested, menu,
                     [menu, page](const QPoint &pos) { menu->popup(page->mapToGlobal(pos)); });
}

// Being a constant at namespace scope, it may be built before main() has made the application
// object, so registryKey() and defaultSupportPhone() must not depend on one.
const platform::Preference<QString> supportPhonePref{
    MainWindow::registryKey(), QStringLiteral("SupportPhone"), MainWindow::defaultSupportPhone()};

} // namespace

QString MainWindow::supportPhone()
{
    return supportPhonePref.value();
}

// The order of the steps counts: the commands are registered before the menus are made from them,
// buildPages() takes its pop-ups from those menus, and buildCorner() hangs its panel on the
// finished tabs. No data module is attached yet, so whatever runs from here has to cope with a
// null `m_dm`.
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
    // The menus get functions instead of values, so each question about context or access is
    // answered with the state of that moment, including after a database switch or a change of
    // user.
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

    // Needs the pages in place, since it finds the date pickers among the window's children.
    syncPeriodPickers();
    m_logoPage->calendar()->setSelectedDate(QDate::currentDate());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { timerTick(QDateTime::currentDateTime()); });
    m_timer->start();
}

// The grids and pages are still alive here, because Qt deletes child widgets after this body has
// run. That makes it the place to let go of the data.
MainWindow::~MainWindow()
{
    // The shared views outlive the window: nothing bound here may follow them afterwards.
    for (ui::DBGrid *g : std::as_const(m_boundGrids))
        g->setDataSource(nullptr);
    m_shop->detach();
    m_chart->detach();
}

// ---- pages ---------------------------------------------------------------------------------

void MainWindow::buildPages()
{
    // Tab positions are used as numbers elsewhere: 0 is the logo, 1 the shop, 2 the client
    // accounts, 3 the chart. A page inserted before the chart would break the jumps to the shop
    // and the clearing of the chart rows.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);
    m_pages->setUsesScrollButtons(false);
    m_logoPage = new LogoPage(designCaption());
    connect(m_logoPage, &LogoPage::aboutRequested, this, &MainWindow::showAbout);
    m_pages->addTab(m_logoPage, designCaption());

    // The shop asks for the warehouse through a function, so it sees the new tag after
    // changeDatabase().
    m_shop = new sales::ShopPage(*m_menus, [this] { return m_tag; });
    connect(m_shop, &sales::ShopPage::popupShowing, this, [this] { m_pages->setCurrentIndex(1); });
    // Tag 1 means the start of the period and any other value its end; the same convention holds
    // for the client and chart pages. The new date is then spread to the other pickers.
    connect(m_shop, &sales::ShopPage::periodPicked, this, [this](int tag, const QDate &date) {
        (tag == 1 ? m_periodStart : m_periodEnd) = date;
        syncPeriodPickers();
    });
    attachPopup(m_menus->menu(QStringLiteral("PopupMenuShop")), m_shop);
    // Notes which data source each grid wants by name. The grids are joined to the sources in
    // bindPage(), when a data module exists.
    m_pageGrids.insert(m_shop, m_shop->gridSources());
    m_pages->addTab(m_shop, QStringLiteral("&Магазин"));

    m_clientPage = new sales::ClientAccountsPage;
    connect(m_clientPage->ledger(), &sales::ClientLedgerPage::periodChanged, this,
            [this](int tag, const QDate &date) {
                (tag == 1 ? m_periodStart : m_periodEnd) = date;
                syncPeriodPickers();
            });
    connect(m_clientPage->ledger(), &sales::ClientLedgerPage::invoiceOpened, this,
            &MainWindow::openInvoiceOnShop);
    connect(m_clientPage, &sales::ClientAccountsPage::invoiceOpened, this,
            &MainWindow::openInvoiceOnShop);
    attachPopup(m_menus->menu(QStringLiteral("PopupMenuZakaz")), m_clientPage->accountTab());
    m_pageGrids.insert(m_clientPage, m_clientPage->gridSources());
    m_pages->addTab(m_clientPage, QStringLiteral("Рас&ход - Счета - Заказы"));

    m_chart = new sales::SalesCategoryChartPage;
    // This check box has two roles: a click switches the look of the window, and its state chooses
    // the quantity format. `clicked` is not emitted when code sets the box, so restoring it does
    // not switch the look.
    connect(m_chart->installations(), &QCheckBox::clicked, this, &MainWindow::toggleLook);
    connect(m_chart, &sales::SalesCategoryChartPage::periodPicked, this,
            [this](int tag, const QDate &date) {
                (tag == 1 ? m_periodStart : m_periodEnd) = date;
                // With a client chosen on the chart the date still becomes the window's period,
                // but the other pickers are not moved at once.
                if (!m_chart->clientChosen())
                    syncPeriodPickers();
            });
    m_pages->addTab(m_chart, QStringLiteral("Гра&фик"));

    m_pages->addTab(new SchemePage, QStringLiteral("Схема"));
    auto *agents = new sales::AgentCommissionPage;
    m_pageGrids.insert(agents, agents->gridSources());
    m_pages->addTab(agents, QStringLiteral("АГЕНТ"));
    auto *requests = new sales::PurchaseRequestPage;
    m_pageGrids.insert(requests, requests->gridSources());
    m_pages->addTab(requests, QStringLiteral("Запрос/Закупка"));

    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    setCentralWidget(m_pages);
    // Connected after the tabs were added, so building the pages does not set it off. A page still
    // waiting for its data is bound here, on its first showing.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        bindPage(m_pages->widget(index));
        if (index == 1)
            applyQuantityFormat();
        if (index != 3)
            m_chart->clearRows(); // leaving the chart page closes its query
    });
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
    p.setColor(QPalette::WindowText, QColor(0, 128, 128));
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
    // The tabs own the place of this panel, which is why setOperatorText() has to make them lay it
    // out again when the name grows.
    m_pages->setCornerWidget(corner, Qt::TopRightCorner);
}

// ---- binding -------------------------------------------------------------------------------

void MainWindow::attach(data::DataModule &dm, CatalogueLink *catalogue)
{
    // Both pointers are kept, so the objects must outlive their use here; the catalogue may be
    // null. They are stored first because refreshing the menus can ask for the context and the
    // access rights.
    m_dm = &dm;
    m_catalogue = catalogue;
    // The journal names the open warehouse and the operation of this window.
    m_dm->workSession().setWarehouse(m_tag);
    // A label set before the data module came was kept in the member and reaches the journal's
    // session here.
    m_dm->workSession().setOperationLabel(m_operationLabel);
    m_menus->refresh();
    bindPages();
}

void MainWindow::bindPages()
{
    // Puts every page back on the waiting list, bound or not, so that after a database switch each
    // one is bound again.
    m_waitingPages.clear();
    for (int i = 0; i < m_pages->count(); ++i)
        m_waitingPages.insert(m_pages->widget(i));
    // The shop is the page the operator works on first, and the chart page's check box holds
    // the quantity format the shop reads; the other pages wait until they are shown or the
    // event loop is idle, so that the main window comes up without binding them.
    bindPage(m_shop);
    // If one of these pages is also the current one, the second call finds it off the list and
    // does nothing.
    bindPage(m_chart);
    bindPage(m_logoPage);
    bindPage(m_pages->currentWidget());
    // Runs once the events already queued have been handled, and is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, this, &MainWindow::bindWaitingPages);
}

void MainWindow::bindPage(QWidget *page)
{
    // remove() both tests and takes the page off the list, so a page is bound once for each call
    // of bindPages(), whichever of the callers comes first.
    if (!m_dm || !m_waitingPages.remove(page))
        return;
    const QHash<ui::DBGrid *, QString> grids = m_pageGrids.value(page);
    for (auto it = grids.cbegin(); it != grids.cend(); ++it) {
        it.key()->setDataSource(m_dm->source(it.value()));
        // The grids are remembered for the destructor. After a switch the same grid comes by again
        // and must not be listed twice.
        if (!m_boundGrids.contains(it.key()))
            m_boundGrids.append(it.key());
    }
    // These four pages need more than their grids' sources; for the others the loop above is the
    // whole binding.
    if (page == m_shop)
        m_shop->attach(*m_dm, windows(), m_catalogue ? m_catalogue->currentName() : QString());
    else if (page == m_clientPage)
        m_clientPage->attach(*m_dm, &windows());
    else if (page == m_chart)
        m_chart->attach(*m_dm);
    else if (page == m_logoPage)
        showLogo();
}

void MainWindow::bindWaitingPages()
{
    for (int i = 0; i < m_pages->count(); ++i)
        bindPage(m_pages->widget(i));
}

void MainWindow::showLogo()
{
    if (m_dm)
        m_logoPage->showFirm(*m_dm);
}

// ---- routines other windows call ------------------------------------------------------------

void MainWindow::setOperationLabel(const QString &text)
{
    m_operationLabel = text;
    if (m_dm)
        m_dm->workSession().setOperationLabel(text);
}

// Runs `change` on the current invoice between edit() and post(), so the callback sets fields and
// leaves the posting to this method. A missing, closed or empty table and a locked invoice are
// refused before the label or the journal tag is touched.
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
    // The tag is 1 for the length of the change and goes back to 0 below on success and failure
    // alike, so there must be no return in between.
    m_dm->setJournalTag(QStringLiteral("Naklad"), 1);
    Status s = naklad->edit();
    // Each step runs only if the one before it succeeded; the first failure is kept as the result,
    // and the row's edits are cancelled.
    if (s)
        s = change(*naklad);
    if (s)
        s = naklad->post();
    if (!s)
        naklad->cancel();
    m_dm->setJournalTag(QStringLiteral("Naklad"), 0);
    return s;
}

// The two codes must be exactly equal. The message is shown here, so a caller only has to stop on
// false.
bool MainWindow::checkOperator(double documentOperator, double currentUser)
{
    if (documentOperator == currentUser)
        return true;
    ui::showError(this, QStringLiteral("Документ введен другим оператором!"));
    return false;
}

void MainWindow::focusSearchTarget()
{
    m_shop->focusSearchTarget();
}

int MainWindow::printCopies() const
{
    return m_shop ? m_shop->printPanelState().copies : 1;
}

// Gives the working period to every marked picker in the window, provided the option is ticked for
// the current warehouse. With the option off, the pages keep their separate dates.
void MainWindow::syncPeriodPickers()
{
    if (!data::Options(m_tag).checked(QStringLiteral("CheckBoxSinhroDat")))
        return;
    const QList<QDateEdit *> pickers = findChildren<QDateEdit *>();
    for (QDateEdit *d : pickers) {
        // The marking is the "tag" property: 1 for the start, 2 for the end. A picker without it
        // reads as 0 and is passed over.
        const int tag = d->property("tag").toInt();
        if (tag != 1 && tag != 2)
            continue;
        const QDate date = tag == 1 ? m_periodStart : m_periodEnd;
        // A date outside a picker's own limits is reported and that picker keeps its date, while
        // the rest still follow.
        if (!date.isValid() || date < d->minimumDate() || date > d->maximumDate()) {
            error(QStringLiteral("Ошибка изменения TDateTimePicker.DateTime ") + d->objectName());
            continue;
        }
        // Without the block a picker's change signal could reach the page handlers, which call
        // this method again.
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
    m_shop->restorePrintTicks();
}

// ---- showing and closing --------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Centred until the start-up has been queued; later showings leave the window where the
    // operator put it.
    if (const QScreen *s = screen(); s && !m_startUpDone)
        move(s->availableGeometry().center() - rect().center());
    syncPeriodPickers();
    if (!m_startUpDone && m_dm) {
        // Set before the login is queued, so a second show event cannot queue another one.
        m_startUpDone = true;
        // The login comes over the window once it is on the screen.
        QTimer::singleShot(0, this, [this] { startUp(); });
    }
}

bool MainWindow::startUp()
{
    return StartUpSequence(*this).run();
}

void MainWindow::applyOptionsAtLogin()
{
    const data::Options options(m_tag);
    const int purchase = 6; // "Закупка"
    // Shown, the column is as wide as its title; hidden, a sliver.
    ui::DBGrid *lines = m_shop->linesGrid();
    // Column numbers start at 0. With the option ticked the column is 5 pixels wide; otherwise it
    // takes its title's width, but at least 45: a title of 70 gives 70, one of 30 gives 45.
    lines->setColumnWidth(purchase,
                          options.checked(QStringLiteral("CheckBoxCena"))
                              ? 5
                              : qMax(45, lines->horizontalHeader()->sectionSizeHint(purchase)));
    if (options.checked(QStringLiteral("CheckBoxOpenDay")))
        open(QStringLiteral("TQR"), QStringLiteral("&Открыть день"));
}

void MainWindow::applyQuantityFormat()
{
    // The card view carries the format; the card grid of the sales counter reads it.
    if (!m_dm)
        return;
    // The format belongs to the table's field, so it has to be set again when the check box
    // changes or the shop comes up. Unticking the box removes the three decimals.
    if (engine::Table *karta = m_dm->table(QStringLiteral("KartaOborot")))
        karta->setDisplayFormat(QStringLiteral("Kol"), m_chart->installations()->isChecked()
                                                           ? QStringLiteral("#.000")
                                                           : QString());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close event that comes after the closing work is accepted directly, so neither the
    // question nor the saving happens twice.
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

// Answers whether the window may close and does the work that belongs to a confirmed exit. Before
// a data module is attached there is nothing to ask about.
bool MainWindow::closeRequest()
{
    if (m_closeWithoutQuestion || !m_dm)
        return true;
    if (!admin::loginStillValid(*m_dm, m_typedPassword))
        return true;
    // Shared by the two ways out below, so both leave the same kind of entry with the time and the
    // user's name.
    auto exitEntry = [this] {
        journal(QStringLiteral("Выход из системы:{") + now() + QStringLiteral("}[") +
                m_dm->workSession().userName() + u']');
    };
    // The archive and the closing of the day come before the journal entry, while the database is
    // still open.
    if (ui::confirm(this, QStringLiteral("Закрыть приложение?"), QStringLiteral("Подтверждение"))) {
        const data::Options options(m_tag);
        if (options.checked(QStringLiteral("CheckBoxArxiv")))
            archive();
        if (options.checked(QStringLiteral("CheckBoxCloseDay")))
            open(QStringLiteral("TQR"), QStringLiteral("&Закрыть день"));
        exitEntry();
        return true;
    }
    // Answering no keeps the window open only if the last login succeeded. After a failed change
    // of user the window closes all the same, with its entry in the journal.
    if (m_lastLoginOk)
        return false;
    exitEntry();
    return true;
}

void MainWindow::closing()
{
    m_closed = true;
    // Stopped first, so no tick reads the tables while the settings are saved and the views
    // re-read.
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
    // Reacts to the window gaining the focus, not to losing it, and brings the pickers back to the
    // working period.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        syncPeriodPickers();
}

// ---- timer ---------------------------------------------------------------------------------

void MainWindow::timerTick(const QDateTime &moment)
{
    // The time is passed in, so the one-second timer and toggleKeyboard() share this code, the
    // latter to show the new layout without waiting for a tick.
    const bool russian = platform::KeyboardLayout::current() == platform::KeyboardLayout::russian;
    m_keyboard->setText(russian ? QStringLiteral("RU") : QStringLiteral("EN"));
    m_keyboard->setToolTip(russian ? QStringLiteral("Русский язык")
                                   : QStringLiteral("Английский язык"));
    QPalette p = m_keyboard->palette();
    p.setColor(QPalette::WindowText, russian ? QColor(0, 128, 0) : QColor(Qt::red));
    m_keyboard->setPalette(p);

    // Stays empty without data or without a client row; the title then keeps its separators with
    // nothing between them.
    QString client;
    if (m_dm) {
        if (engine::Table *k = m_dm->table(QStringLiteral("Klient_Nakl"));
            k && k->isActive() && !k->isEmpty())
            client = k->fieldByName(QStringLiteral("NAME")).asString();
    }
    const QString database = m_catalogue ? m_catalogue->currentName() : QString();
    // Written anew at each tick, so any other text put into the title lasts a second at most while
    // the timer runs.
    setWindowTitle(database + QStringLiteral(" | ") + client + QStringLiteral(" | ") +
                   hourlyRemark(moment.time().hour(), supportPhone()));
    m_clock->setText(moment.toString(QStringLiteral("hh:mm:ss  dd.MM.yyyy")));
    showClientBalance();
}

void MainWindow::showClientBalance()
{
    m_shop->showClientBalance();
}

void MainWindow::openInvoiceOnShop(qint64 kod)
{
    if (!m_dm)
        return;
    m_shop->invoiceHeader()->searchByCode(kod); // the code search box positions `Naklad`
    showShop();
}

// ---- commands ------------------------------------------------------------------------------

void MainWindow::changeDatabase()
{
    if (!m_dm || !m_catalogue)
        return;
    // The timer rests during the switch: a tick would overwrite the progress shown in the title
    // and read tables that are being reopened. Both ways out of the method start it again.
    m_timer->stop();
    if (!m_catalogue->chooseForSwitch(this)) {
        m_timer->start();
        return;
    }
    const QString caption = m_catalogue->caption().trimmed();
    // Journalled before the tag changes and the tables are reopened, so the entry is made while
    // the session still names the warehouse being left.
    journal(QStringLiteral("Переход в БД:<") + caption + QStringLiteral(">{") + now() +
            QStringLiteral("}[") + m_dm->workSession().userName() + u']');
    m_tag = m_catalogue->tag();
    m_dm->workSession().setWarehouse(m_tag);

    // Passes the steps of the reopening to the window title and its errors to message boxes. It
    // lives on the stack for the length of reopenAll().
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
    // A failure is shown but does not end the method: the pages are bound again and the timer
    // restarted in either case. The next tick then replaces the progress text in the title.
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
    // The archiver's "a" command adds to an archive that already exists, so the old file is
    // removed first to have the new one start empty.
    const QString file = ArchiveCommand::archiveFile(dir);
    // No old archive is nothing to delete; one that cannot go is reported and the new one is
    // made all the same.
    if (Status s = platform::removeFileIfExists(file); !s)
        error(QStringLiteral("Ошибка при удалении файлa <") + file + QStringLiteral(">!"));
    const data::Options options(m_tag);
    // The program and the command come from the current warehouse's options; build() fills in the
    // defaults for an empty program and for any command but "a".
    const ArchiveCommand c =
        ArchiveCommand::build(dir, options.text(QStringLiteral("EditCommandArx")),
                              options.text(QStringLiteral("EditNameArx")));
    // The archiver is waited for, so the operator learns whether the archive was made.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status made = windows().run(c.program, c.arguments, c.workingDirectory);
    // Restored before the result is looked at, so neither message appears under the wait cursor.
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
    // The current row of `User` stands for the operator: currentAccess() reads the rights from it.
    // Its Kod is kept so that a refused login can return to the same row.
    const QVariant previous = user && user->isActive() && !user->isEmpty()
                                  ? user->fieldByName(QStringLiteral("Kod")).value()
                                  : QVariant();
    const ui::WindowResult login =
        open(QStringLiteral("TFormPassword"), int(admin::LoginMode::ChangeUser));
    m_lastLoginOk = login.accepted;
    // An accepted login brings the typed password, which closeRequest() checks later, and a new
    // name for the corner panel.
    if (m_lastLoginOk) {
        m_typedPassword = login.text;
        setOperatorText();
    } else if (user && previous.isValid()) {
        user->locate(QStringLiteral("Kod"), previous);
    }
    // Needed after either outcome, since the menus depend on the access rights of the row now
    // current.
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
    // A cancelled box or a blank number ends the search without a message.
    if (!asked.accepted || number.trimmed().isEmpty())
        return;
    bool ok = false;
    // A decimal comma is accepted: "12,5" becomes "12.5" and is read as 12.5. Any text that is not
    // a number sets `ok` to false and is reported.
    const double sticker = number.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok) {
        ui::showError(this,
                      QStringLiteral("Номер стикера должен быть числом: ") + number.trimmed());
        return;
    }
    m_shop->showInvoiceOfLot(sticker);
}

void MainWindow::showInformation()
{
    if (!m_dm)
        return;
    engine::Table *info = m_dm->table(QStringLiteral("Info"));
    // A missing, closed or empty table and a text of blanks all end in the same notice that
    // nothing was entered.
    const QString text = info && info->isActive() && !info->isEmpty()
                             ? info->fieldByName(QStringLiteral("Info")).asString()
                             : QString();
    ui::showInfo(this, text.trimmed().isEmpty()
                           ? QStringLiteral("Информация не введена: таблица Info пуста.")
                           : text);
}

void MainWindow::toggleCalendar()
{
    // The logo page comes forward first because the calendar is its child and cannot be seen from
    // another tab.
    m_pages->setCurrentIndex(0);
    m_logoPage->toggleCalendar();
}

void MainWindow::showAbout()
{
    // The box lives on the stack and is still there after exec() returns, which lets its timer be
    // stopped on the next line.
    AboutBox box(supportPhone(), this);
    (void)windows().exec(box); // the about box has no answer
    box.timer()->stop();
    m_logoPage->toggleLogoScaling();
}

void MainWindow::toggleInvoiceList()
{
    m_shop->toggleInvoiceList();
}

bool MainWindow::invoiceListShown() const
{
    return m_shop->invoiceListShown();
}

// Each call turns the look over, whatever the state of the check box that triggers it. All tool
// buttons, navigators and grids in the window are found anew, so widgets added later are covered
// too.
void MainWindow::toggleLook()
{
    m_flatLook = !m_flatLook;
    const QList<QToolButton *> speed = findChildren<QToolButton *>();
    for (QToolButton *b : speed) {
        // A navigator's buttons are left to its own setFlat() below.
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
    // The same click has changed the check box that chooses the quantity format, so the format
    // follows at once.
    applyQuantityFormat();
}

void MainWindow::toggleKeyboard()
{
    platform::KeyboardLayout::toggle();
    timerTick(QDateTime::currentDateTime());
}

// Opens an editing window over one named view of the data module. An unknown name is reported and
// nothing opens.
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
    // The source belongs to the data module and outlives this local window, so the link is cut
    // before the window goes.
    window.unbind();
}

void MainWindow::startCalculator()
{
    const platform::Preference<QString> calculator{registryKey(), QStringLiteral("Calculator"),
                                                   QStringLiteral("gnome-calculator")};
    const QString configured = calculator.value();
    // The choice gets canStart() as its test of a program. An empty answer means none was found,
    // and the message then names the setting's full registry path so the operator can correct it.
    const QString program = platform::chooseCalculator(configured, platform::canStart);
    if (program.isEmpty()) {
        error(platform::calculatorMissingMessage(configured, registryKey() + QLatin1Char('\\') +
                                                                 calculator.name));
        return;
    }
    if (Status s = windows().start(program, {}, {}); !s)
        error(s.error());
}

void MainWindow::runChartQuery()
{
    m_chart->runQuery();
}

void MainWindow::showChartSeries(int index)
{
    m_chart->showSeries(index);
}

const QList<SalesByCategory::Row> &MainWindow::chartRows() const
{
    return m_chart->rows();
}

void MainWindow::showShop()
{
    m_pages->setCurrentIndex(1);
    // Called here as well because the tab signal is not emitted when the shop is already the
    // current page.
    applyQuantityFormat();
}

void MainWindow::bringToFront()
{
    // Raising does not restore a minimised window, so that is done first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---- helpers -------------------------------------------------------------------------------

ui::WindowOpener &MainWindow::windows() const
{
    // An opener set in `m_windows` takes precedence; without one the window uses its own, made in
    // the constructor.
    return m_windows ? *m_windows : *m_programWindows;
}

InvoiceHeaderPanel *MainWindow::invoiceHeader() const
{
    return m_shop->invoiceHeader();
}

InvoiceFilterBuilder *MainWindow::filterBuilder() const
{
    return m_shop->filterBuilder();
}

InvoiceLinesPanel *MainWindow::invoiceLines() const
{
    return m_shop->invoiceLines();
}

RemaindersPanel *MainWindow::remainders() const
{
    return m_shop->remainders();
}

ui::CommandContext MainWindow::commandContext()
{
    // Put together afresh for every command, so it carries the present warehouse and data module.
    return {this, m_dm, m_tag, &windows()};
}

ui::WindowResult MainWindow::open(const QString &window, const QVariant &argument)
{
    return commandContext().open(window, argument);
}

// The access text of the current `User` row, or an empty one without data or without a row. It
// changes whenever that table moves to another row.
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
    // Reads the session without a check, so it may be called only after attach().
    m_operator->setText(u'[' + m_dm->workSession().userName() + u']');
    // The page tabs size their corner only when they are laid out: a longer name must have
    // the corner measured and placed again, or it stays cut to the placeholder's width.
    if (QLayout *corner = m_operator->parentWidget()->layout()) {
        corner->invalidate();
        corner->activate();
    }
    QEvent relayout(QEvent::LayoutRequest);
    // sendEvent() delivers the request before it returns, so the event can live on the stack and
    // the tabs are laid out by the end of this method.
    QCoreApplication::sendEvent(m_pages, &relayout);
}

void MainWindow::error(const QString &text)
{
    ui::showError(this, text);
}

} // namespace kestrel::shell
