/*
 * Forwards questions about the working database to the catalogue window, and runs that window
 * modally when the database is to be switched.
 */
#include "formbdlink.h"

#include "cataloguewindow.h"
#include "engine/table.h"

#include <QPushButton>

namespace kestrel::app {

QString FormBDLink::caption() const
{
    return m_catalogue.workingDirectory();
}

QString FormBDLink::currentName() const
{
    return m_catalogue.currentName();
}

int FormBDLink::tag() const
{
    return m_catalogue.tag();
}

QString FormBDLink::referencePath() const
{
    return m_catalogue.referencePath();
}

bool FormBDLink::reportsMode() const
{
    return m_catalogue.reportsMode();
}

bool FormBDLink::chooseForSwitch(QWidget *parent)
{
    Q_UNUSED(parent);
    // Switch mode: the catalogue table carries tag 1 while the window is up.
    engine::Table *box = m_catalogue.catalogueTable();
    if (box)
        box->setProperty("tag", 1);
    m_catalogue.setConfirmationFlag(0);
    m_catalogue.exec();
    if (box)
        box->setProperty("tag", 0);
    // The flag is 1 only if "В Ы Б О Р" was pressed after the reset above, so closing the window
    // any other way returns false.
    const bool chosen = m_catalogue.confirmationFlag() == 1;
    m_catalogue.setConfirmationFlag(0);
    return chosen;
}

void FormBDLink::runDatabaseWork()
{
    // Clicking the button keeps the administrator password prompt in the path.
    m_catalogue.databaseWorkButton()->click();
}

} // namespace kestrel::app
