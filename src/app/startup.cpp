#include "startup.h"

#include "cataloguewindow.h"
#include "choicewindows.h"
#include "data/datamodule.h"
#include "data/searchindexes.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/tablelock.h"
#include "formbdlink.h"
#include "operatormessages.h"
#include "platform/paths.h"
#include "sales/salesrules.h"
#include "shell/mainwindow.h"
#include "splashwindow.h"
#include "startupui.h"
#include "stock/stockrules.h"
#include "storecontents.h"
#include "tablemaintenancepass.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace kestrel::app {

// Relays what the data module reports to the splash and the operator.
class StartUp::Progress : public data::OpenProgress
{
public:
    explicit Progress(StartUp &owner)
        : m_owner(owner)
    {}
    void setLabel(const QString &text) override { m_owner.setInfo(text); }
    void advance() override
    {
        if (m_owner.m_splash)
            m_owner.setGauge(m_owner.m_splash->gauge() + 1);
    }
    void error(const QString &text) override { m_owner.message(text); }

private:
    StartUp &m_owner;
};

// While start-up waits for another workstation the splash says so, instead of freezing with
// its last line; the program's own indicator still shows the cursor and asks about retrying.
class StartUp::Waiting : public engine::WaitObserver
{
public:
    explicit Waiting(StartUp &owner)
        : m_owner(owner)
        , m_previous(engine::Connection::waitObserver())
    {
        engine::Connection::setWaitObserver(this);
    }
    ~Waiting() override { engine::Connection::setWaitObserver(m_previous); }

    void waiting(qint64 elapsedMs, qint64 boundMs, const QString &holder) override
    {
        if (!m_shown) {
            m_shown = true;
            m_before = m_owner.m_splash ? m_owner.m_splash->info() : QString();
            m_owner.setInfo(waitText());
            if (!m_owner.m_splash)
                m_owner.m_ui.progress(0, waitText());
        }
        if (m_previous)
            m_previous->waiting(elapsedMs, boundMs, holder);
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void waitEnded() override
    {
        if (m_shown) {
            m_shown = false;
            m_owner.setInfo(m_before);
        }
        if (m_previous)
            m_previous->waitEnded();
    }
    bool tryAgain(const QString &message) override
    {
        return m_previous && m_previous->tryAgain(message);
    }

    static QString waitText() { return QStringLiteral("Ожидание базы данных…"); }

private:
    StartUp &m_owner;
    engine::WaitObserver *m_previous;
    bool m_shown = false;
    QString m_before;
};

StartUp::StartUp(StartUpUi &ui)
    : m_ui(ui)
    , m_progress(std::make_unique<Progress>(*this))
{}

StartUp::~StartUp()
{
    // The window goes before the data module it is bound to.
    m_mainForm.reset();
    m_dataModule.reset();
    m_choices.reset();
    m_messages.reset();
    m_splash.reset();
    m_catalogueLink.reset();
    m_catalogue.reset();
}

bool StartUp::run()
{
    QGuiApplication::setApplicationDisplayName(applicationTitle());
    engine::Session::instance().loadWaitBound();
    const Waiting waiting(*this);

    if (!chooseDatabase())
        return false;
    if (!checkDirectories())
        return false;
    if (!checkStores())
        return false;

    m_splash = std::make_unique<SplashWindow>();
    m_splash->show();

    if (m_catalogue->regenerateIndexes() && !runMaintenance()) {
        m_splash.reset();
        return false;
    }

    setGauge(0);
    setInfo(QStringLiteral("Главная форма..."));
    setGauge(1);
    m_mainForm = std::make_unique<MainWindow>();
    setGauge(2);
    m_mainForm->setTag(m_catalogue->tag());

    setInfo(QStringLiteral("Подключение баз данных..."));
    setGauge(3);
    m_dataModule = std::make_unique<data::DataModule>();
    wireDataModule();
    if (Status s = m_dataModule->connectDatabases(m_catalogue->workingDirectory(),
                                                  m_catalogue->referencePath(), m_progress.get());
        !s) {
        // Nothing is opened on stores that cannot be reached or brought to this program's
        // schema version (one written by a newer program is refused).
        message(s.error());
        m_splash.reset();
        return false;
    }
    m_dataModule->openAll(m_progress.get(), m_catalogue->tag());
    m_catalogueLink = std::make_unique<FormBDLink>(*m_catalogue);
    m_mainForm->attach(*m_dataModule, m_catalogueLink.get());

    setGauge(100);
    m_splash->hide();
    m_splash.reset();
    return true;
}

// The data module reaches the operator through message boxes and choice windows over the main
// window, and deletes that change other rows, the cash-limit warning and the production order
// through the document services of sales and stock.
void StartUp::wireDataModule()
{
    m_messages = std::make_unique<OperatorMessages>();
    m_messages->setParent(m_mainForm.get());
    m_choices = std::make_unique<ChoiceWindows>(*m_dataModule);
    m_choices->setParent(m_mainForm.get());
    m_dataModule->setMessages(m_messages.get());
    m_dataModule->setChoices(m_choices.get());
    m_dataModule->workSession().setWarehouse(m_catalogue->tag());
    sales::installInvoiceDeleteRules(*m_dataModule);
    stock::installReceiptDeleteRules(*m_dataModule);
    sales::CashLimit::install(*m_dataModule);
    stock::ProductionOrder::install(*m_dataModule);
}

bool StartUp::chooseDatabase()
{
    m_catalogue = std::make_unique<CatalogueWindow>();
    if (Status s = m_catalogue->openCatalogue(); !s) {
        // The reason goes on a line of its own after the message the operator knows.
        message(QStringLiteral("Ошибка открытия таблицы расположения БД -!") +
                CatalogueWindow::catalogueDirectory() + u'\\' +
                CatalogueWindow::catalogueFileName() + u'\n' + s.error());
        m_catalogue.reset();
        return false;
    }
    if (Status s = m_catalogue->upgradeCatalogue(); !s) {
        message(s.error());
        m_catalogue.reset();
        return false;
    }
    m_catalogue->setStartupChoice(true);
    m_ui.runCatalogue(*m_catalogue);
    m_catalogue->setStartupChoice(false);
    m_reportsMode = m_catalogue->reportsMode();

    if (m_catalogue->confirmationFlag() != 1)
        return false;
    m_catalogue->setConfirmationFlag(0);
    m_catalogue->hide();
    return true;
}

namespace {
// A database is a directory, or a schema on a database server (checked when it is opened).
bool isStoreLocation(const QString &dir)
{
    return engine::Connection::isServerLocation(dir) || platform::Paths::isDirectory(dir);
}

QString mappedLocation(const QString &dir)
{
    return engine::Connection::isServerLocation(dir) ? dir : platform::Paths::map(dir);
}
} // namespace

// Nothing is opened in a directory that the catalogue or the registry names wrongly: the
// engine would otherwise start a new, empty store there.
bool StartUp::checkDirectories()
{
    const QString working = m_catalogue->workingDirectory().trimmed();
    if (!isStoreLocation(working)) {
        message(working.isEmpty()
                    ? QStringLiteral(
                          "Для выбранной БД не указан каталог. Работа программы завершается.")
                    : QStringLiteral("Каталог БД \"") + working +
                          QStringLiteral("\" не найден. Работа программы завершается."));
        return false;
    }
    const QString reference = m_catalogue->referencePath().trimmed();
    if (!isStoreLocation(reference)) {
        message(
            reference.isEmpty()
                ? QStringLiteral("Не указан каталог справочников. Работа программы завершается.")
                : QStringLiteral("Каталог справочников \"") + reference +
                      QStringLiteral("\" не найден. Работа программы завершается."));
        return false;
    }
    return true;
}

// Every store the data module will open is opened once here, so that a missing, damaged or
// unreachable one gives one message with its file and the reason, and the program does not
// run with its views closed. With the maintenance pass ticked the stores are checked too.
bool StartUp::checkStores()
{
    engine::Session &session = engine::Session::instance();
    QList<QPair<QString, data::Db>> dirs{
        {m_catalogue->workingDirectory().trimmed(), data::Db::Vespera},
        {m_catalogue->referencePath().trimmed(), data::Db::Vado}};
    for (const auto &[alias, db] : {std::pair{QStringLiteral("BuhBRD"), data::Db::BuhBRD},
                                    std::pair{QStringLiteral("Account"), data::Db::Account}}) {
        if (!session.isAliasDefined(alias))
            continue; // the maintenance pass and the data module say so themselves
        const QString dir = session.aliasParams(alias).value(0).mid(5).left(255).trimmed();
        if (!isStoreLocation(dir)) {
            message(QStringLiteral("Каталог БД <") + alias + QStringLiteral("> \"") + dir +
                    QStringLiteral("\" не найден. Работа программы завершается."));
            return false;
        }
        dirs.append({dir, db});
    }
    const bool check = m_catalogue->regenerateIndexes();
    for (const auto &[dir, db] : std::as_const(dirs)) {
        // A server that is down or refuses the login says so here, once.
        auto c = session.connection(mappedLocation(dir));
        Status s = c ? (*c)->verify() : Status::failure(c.error());
        if (s && !engine::Connection::isServerLocation(dir)) {
            if (Status l = engine::TableLock::prepareDirectory((*c)->directory()); !l)
                s = Status::failure(engine::Connection::storeFailure((*c)->storePath(), l.error()));
        }
        if (s)
            s = StoreContents::check(**c, db);
        if (s && check)
            s = (*c)->quickCheck();
        if (s)
            s = repairSearchIndexes(**c, db, check);
        if (!s) {
            message(s.error() + QStringLiteral("\nРабота программы завершается."));
            return false;
        }
    }
    return true;
}

// A search index that another program's writes left behind its table would hide rows from a
// search: it is built again, and the operator told which. The maintenance pass compares every
// row's text as well.
Status StartUp::repairSearchIndexes(engine::Connection &c, data::Db db, bool thorough)
{
    auto rebuilt = data::SearchIndexes::repair(c, db, thorough);
    if (!rebuilt)
        return Status::failure(rebuilt.error());
    if (!rebuilt->isEmpty())
        message(rebuilt->join(u'\n'));
    return {};
}

bool StartUp::runMaintenance()
{
    const bool pack = m_catalogue->packTables();
    auto started = [this](const QString &label) {
        setGauge(m_splash->gauge() + 1);
        setInfo(label);
    };

    const QString working = m_catalogue->workingDirectory();
    setGauge(0);
    if (Status s = TableMaintenancePass::run(working, pack, started); !s)
        message(QStringLiteral("Оказано в доступе к Таблицам БД-") + working + u'\n' + s.error());

    engine::Session &session = engine::Session::instance();
    for (const QString &alias : {QStringLiteral("BuhBRD"), QStringLiteral("Account")}) {
        if (!session.isAliasDefined(alias)) {
            message(QStringLiteral("БД <") + alias + QStringLiteral("> не определена!"));
            continue;
        }
        const QString dir = session.aliasParams(alias).value(0).mid(5).left(255);
        setGauge(0);
        if (!isStoreLocation(dir)) {
            message(QStringLiteral("Каталог БД <") + alias + QStringLiteral("> \"") + dir +
                    QStringLiteral("\" не найден."));
            continue;
        }
        if (Status s = TableMaintenancePass::run(dir, pack, started); !s) {
            message(s.error());
            return false;
        }
    }
    return true;
}

void StartUp::setGauge(int value)
{
    if (!m_splash)
        return;
    m_splash->setGauge(value);
    m_ui.progress(value, m_splash->info());
}

void StartUp::setInfo(const QString &text)
{
    if (!m_splash)
        return;
    m_splash->setInfo(text);
    m_ui.progress(m_splash->gauge(), text);
}

void StartUp::message(const QString &text)
{
    m_ui.message(text);
}

} // namespace kestrel::app
