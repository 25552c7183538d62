/*
 * Sets up an empty main window frame and brings it forward on request.
 */
#include "mainform.h"

#include <QWidget>

namespace kestrel::app {

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Kestrel-2003+XP"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralArea"));
    setCentralWidget(central);
    resize(1000, 700);
}

void TMainForm::bringToFront()
{
    // Restoring only a minimised window keeps a maximised one maximised.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace kestrel::app
