#include "platform/filemodes.h"
#include "program.h"
#include "ui/russianlocale.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Journals, lock files and exports are for the data root's group only.
    kestrel::platform::FileModes::restrictNewFiles();
    QApplication application(argc, argv);
    // Without the translation Qt's own buttons and calendars speak English; the program runs.
    if (!kestrel::ui::installRussianLocale(application))
        qWarning("Qt's Russian translation qtbase_ru was not found; install qt6-translations-l10n");
    return kestrel::app::runProgram(application);
}
