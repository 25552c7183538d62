#include "platform/filemodes.h"
#include "program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Journals, lock files and exports are for the data root's group only.
    kestrel::platform::FileModes::restrictNewFiles();
    QApplication application(argc, argv);
    return kestrel::app::runProgram(application);
}
