#include "program.h"

#include "dialogstartupui.h"
#include "formbd.h"
#include "platform/singleinstance.h"
#include "shell/mainform.h"
#include "startup.h"

#include <QApplication>

namespace kestrel::app {

int runProgram(QApplication &application)
{
    // A second copy asks the running one to come forward and ends before it opens anything.
    platform::SingleInstance guard(QStringLiteral("Kestrel-2003+XP"));
    if (!guard.isPrimary())
        return 0;

    DialogStartUpUi ui;
    StartUp startUp(ui);
    QObject::connect(&guard, &platform::SingleInstance::raiseRequested, &application, [&startUp] {
        if (TMainForm *main = startUp.mainForm(); main && main->isVisible()) {
            main->bringToFront();
        } else if (TFormBD *catalogue = startUp.catalogue(); catalogue && catalogue->isVisible()) {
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
