/*
 * Registers the seller and client directories as named windows and adds the menu item that opens
 * the seller one. Each window handler needs a data module and otherwise returns a default result.
 */
#include "directorycommands.h"

#include "directoriesapi.h"

#include "ui/commandregistry.h"

namespace kestrel::directories {

void registerCommands(ui::CommandRegistry &r)
{
    r.addWindow(QStringLiteral("TFRekvizit"), [](const ui::WindowRequest &q) {
        ui::WindowResult result;
        qint64 kod = 0;
        if (q.dm)
            result.accepted = pickSeller(*q.dm, q.parent, &kod);
        // The seller's code is not passed on; the requester learns only whether a choice was made.
        return result;
    });
    r.addWindow(QStringLiteral("TFKlient"), [](const ui::WindowRequest &q) {
        ui::WindowResult result;
        if (q.dm) {
            // Closing the client directory always counts as accepted; the answer lies in the
            // caption text.
            result.accepted = true;
            result.text = runClientDirectory(*q.dm, q.parent);
        }
        return result;
    });
    r.addCommand(
        {.id = QStringLiteral("NRekviz"),
         .menu = QStringLiteral("MenuDirectories"),
         .order = 10,
         .caption = QStringLiteral("Реквизиты фирмы"),
         .run = [](const ui::CommandContext &c) { c.open(QStringLiteral("TFRekvizit")); }});
}

} // namespace kestrel::directories
