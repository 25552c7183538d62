#include "dialogstartupui.h"

#include "formbd.h"
#include "ui/messages.h"

namespace kestrel::app {

void DialogStartUpUi::message(const QString &text)
{
    ui::showError(nullptr, text);
}

void DialogStartUpUi::runCatalogue(TFormBD &catalogue)
{
    catalogue.exec();
}

} // namespace kestrel::app
