#include "platform/filemodes.h"
#include "program.h"
#include "ui/russianlocale.h"
#include "version.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answered before any window system is needed, so that it works on a machine without one.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kestrel " KESTREL_VERSION_TEXT);
            return 0;
        }
    }
    // Journals, lock files and exports are for the data root's group only.
    kestrel::platform::FileModes::restrictNewFiles();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION_TEXT));
    // Without the translation Qt's own buttons and calendars speak English; the program runs.
    if (!kestrel::ui::installRussianLocale(application))
        qWarning("Qt's Russian translation qtbase_ru was not found; install qt6-translations-l10n");
    return kestrel::app::runProgram(application);
}
