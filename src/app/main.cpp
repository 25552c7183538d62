#include "program.h"
#include "ui/russianlocale.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Without the translation Qt's own buttons and calendars speak English; the program runs.
    if (!kestrel::ui::installRussianLocale(application))
        qWarning("Qt's Russian translation qtbase_ru was not found; install qt6-translations-l10n");
    return kestrel::app::runProgram(application);
}
