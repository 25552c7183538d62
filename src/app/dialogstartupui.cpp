/*
 * Forwards start-up messages to parentless error boxes and runs the catalogue as a modal dialog.
 */
#include "dialogstartupui.h"

#include "cataloguewindow.h"
#include "ui/messages.h"

namespace kestrel::app {

void DialogStartUpUi::message(const QString &text)
{
    ui::showError(nullptr, text);
}

void DialogStartUpUi::runCatalogue(CatalogueWindow &catalogue)
{
    catalogue.exec();
}

} // namespace kestrel::app
