#include "startup.h"

#include "choicewindows.h"
#include "data/datamodule.h"
#include "engine/session.h"
#include "formbd.h"
#include "formbdlink.h"
#include "formopen.h"
#include "operatormessages.h"
#include "platform/paths.h"
#include "sales/invoicedeleterules.h"
#include "shell/mainform.h"
#include "startupui.h"
#include "stock/receiptdeleterules.h"
#include "tablemaintenancepass.h"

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

    if (!chooseDatabase())
        return false;
    if (!checkDirectories())
        return false;

    m_splash = std::make_unique<TForm_Open>();
    m_splash->show();

    if (m_catalogue->regenerateIndexes() && !runMaintenance()) {
        m_splash.reset();
        return false;
    }

    setGauge(0);
    setInfo(QStringLiteral("Главная форма..."));
    setGauge(1);
    m_mainForm = std::make_unique<TMainForm>();
    setGauge(2);
    m_mainForm->setTag(m_catalogue->tag());

    setInfo(QStringLiteral("Подключение баз данных..."));
    setGauge(3);
    m_dataModule = std::make_unique<data::TDM_DB>();
    wireDataModule();
    if (Status s = m_dataModule->connectDatabases(m_catalogue->workingDirectory(),
                                                  m_catalogue->referencePath());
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
// window, and deletes that change other rows through the document services of sales and stock.
void StartUp::wireDataModule()
{
    m_messages = std::make_unique<OperatorMessages>();
    m_messages->setParent(m_mainForm.get());
    m_choices = std::make_unique<ChoiceWindows>(*m_dataModule);
    m_choices->setParent(m_mainForm.get());
    m_dataModule->setMessages(m_messages.get());
    m_dataModule->setChoices(m_choices.get());
    m_dataModule->setCurrentWarehouse(m_catalogue->tag());
    sales::installInvoiceDeleteRules(*m_dataModule);
    stock::installReceiptDeleteRules(*m_dataModule);
}

bool StartUp::chooseDatabase()
{
    m_catalogue = std::make_unique<TFormBD>();
    if (!m_catalogue->openCatalogue()) {
        message(QStringLiteral("Ошибка открытия таблицы расположения БД -!") +
                TFormBD::catalogueDirectory() + u'\\' + TFormBD::catalogueFileName());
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

// Nothing is opened in a directory that the catalogue or the registry names wrongly: the
// engine would otherwise start a new, empty store there.
bool StartUp::checkDirectories()
{
    const QString working = m_catalogue->workingDirectory().trimmed();
    if (!platform::Paths::isDirectory(working)) {
        message(working.isEmpty()
                    ? QStringLiteral(
                          "Для выбранной БД не указан каталог. Работа программы завершается.")
                    : QStringLiteral("Каталог БД \"") + working +
                          QStringLiteral("\" не найден. Работа программы завершается."));
        return false;
    }
    const QString reference = m_catalogue->referencePath().trimmed();
    if (!platform::Paths::isDirectory(reference)) {
        message(
            reference.isEmpty()
                ? QStringLiteral("Не указан каталог справочников. Работа программы завершается.")
                : QStringLiteral("Каталог справочников \"") + reference +
                      QStringLiteral("\" не найден. Работа программы завершается."));
        return false;
    }
    return true;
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
    if (!TableMaintenancePass::run(working, pack, started))
        message(QStringLiteral("Оказано в доступе к Таблицам БД-") + working);

    engine::Session &session = engine::Session::instance();
    for (const QString &alias : {QStringLiteral("BuhBRD"), QStringLiteral("Account")}) {
        if (!session.isAliasDefined(alias)) {
            message(QStringLiteral("БД <") + alias + QStringLiteral("> не определена!"));
            continue;
        }
        const QString dir = session.aliasParams(alias).value(0).mid(5).left(255);
        setGauge(0);
        if (!platform::Paths::isDirectory(dir)) {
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
