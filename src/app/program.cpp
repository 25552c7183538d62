#include "program.h"

#include "busywaitindicator.h"
#include "cataloguewindow.h"
#include "dialogstartupui.h"
#include "engine/connection.h"
#include "platform/singleinstance.h"
#include "reports/formregistry.h"
#include "shell/mainwindow.h"
#include "startup.h"
#include "stock/stockapi.h"
#include "ui/messages.h"
#include "ui/screenfit.h"

#include <QApplication>

#include <memory>

namespace kestrel::app {

int runProgram(QApplication &application)
{
    // A second copy asks the running one to come forward and ends before it opens anything.
    platform::SingleInstance guard(QStringLiteral("Kestrel-2003+XP"));
    if (!guard.isPrimary())
        return 0;

    // Every window opens inside the free area of its screen, whatever size it asks for.
    const ui::ScreenFit fit;

    // Every wait for another workstation shows itself and may be tried again.
    BusyWaitIndicator waits;
    engine::Connection::setWaitObserver(&waits);
    // Whatever way this ends, no connection may call an indicator that is gone.
    const std::unique_ptr<BusyWaitIndicator, void (*)(BusyWaitIndicator *)> uninstall(
        &waits, [](BusyWaitIndicator *) { engine::Connection::setWaitObserver(nullptr); });

    // The printed forms the areas declare, looked up by id when a command prints; once per
    // process, as the registry refuses an id twice.
    static const Status forms = [] {
        reports::FormRegistry &registry = reports::FormRegistry::instance();
        if (Status s = stock::registerGoodsReportForms(registry); !s)
            return s;
        return stock::registerReceiptForms(registry);
    }();
    if (!forms)
        ui::showError(nullptr, forms.error());

    DialogStartUpUi ui;
    StartUp startUp(ui);
    QObject::connect(&guard, &platform::SingleInstance::raiseRequested, &application, [&startUp] {
        if (MainWindow *main = startUp.mainForm(); main && main->isVisible()) {
            main->bringToFront();
        } else if (CatalogueWindow *catalogue = startUp.catalogue();
                   catalogue && catalogue->isVisible()) {
            catalogue->raise();
            catalogue->activateWindow();
        }
    });

    if (!startUp.run())
        return 0;
    startUp.mainForm()->show();
    return application.exec();
}

} // namespace kestrel::app
