#pragma once

#include "base/result.h"
#include "data/database.h"

#include <QString>

#include <memory>

namespace kestrel::data {
class DataModule;
}

namespace kestrel::engine {
class Connection;
}

namespace kestrel::shell {
class MainWindow;
}

namespace kestrel::app {

class ChoiceWindows;
class FormBDLink;
class OperatorMessages;
class StartUpUi;
class CatalogueWindow;
class SplashWindow;
using shell::MainWindow;

/// The program's start-up: the catalogue choice, the optional table maintenance of the
/// chosen directory and of the `BuhBRD` and `Account` databases, the splash, the main window
/// and the data module. It owns what it creates for the whole run; the catalogue window goes
/// last, when the start-up object is destroyed after the main loop.
class StartUp
{
public:
    explicit StartUp(StartUpUi &ui);
    ~StartUp();
    StartUp(const StartUp &) = delete;
    StartUp &operator=(const StartUp &) = delete;

    static QString applicationTitle() { return QStringLiteral("Kestrel-2003+XP"); }

    /// Runs the sequence up to the main loop. False when the program must end now.
    bool run();

    CatalogueWindow *catalogue() const { return m_catalogue.get(); }
    MainWindow *mainForm() const { return m_mainForm.get(); }
    data::DataModule *dataModule() const { return m_dataModule.get(); }
    /// "Открыть режим \"ОТЧЕТЫ\" для регламента" as the operator left it.
    bool reportsMode() const { return m_reportsMode; }

private:
    class Progress;
    class Waiting;

    bool chooseDatabase();
    bool checkDirectories();
    bool checkStores();
    Status repairSearchIndexes(engine::Connection &c, data::Db db, bool thorough);
    bool runMaintenance();
    void wireDataModule();
    void setGauge(int value);
    void setInfo(const QString &text);
    void message(const QString &text);

    StartUpUi &m_ui;
    std::unique_ptr<CatalogueWindow> m_catalogue;
    std::unique_ptr<FormBDLink> m_catalogueLink;
    std::unique_ptr<SplashWindow> m_splash;
    std::unique_ptr<MainWindow> m_mainForm;
    std::unique_ptr<data::DataModule> m_dataModule;
    std::unique_ptr<OperatorMessages> m_messages;
    std::unique_ptr<ChoiceWindows> m_choices;
    std::unique_ptr<Progress> m_progress;
    bool m_reportsMode = false;
};

} // namespace kestrel::app
