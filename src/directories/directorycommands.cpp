/*
 * Registers the seller and client directories as windows that can be opened by name, plus a menu
 * command for the sellers. The handlers turn a request into a call of the directories' API and
 * pack the answer into a window result; without a data module they return the default one.
 */
#include "directorycommands.h"

#include "directoriesapi.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/commandregistry.h"

namespace kestrel::directories {

void registerCommands(ui::CommandRegistry &r)
{
    r.addWindow(QStringLiteral("TFRekvizit"), [](const ui::WindowRequest &q) {
        ui::WindowResult result;
        qint64 kod = 0;
        if (q.dm)
            result.accepted = pickSeller(*q.dm, q.parent, &kod);
        return result;
    });
    // With an argument (the client to start on) the directory is a choice: its result text is
    // the chosen client's code.
    r.addWindow(QStringLiteral("TFKlient"), [](const ui::WindowRequest &q) {
        ui::WindowResult result;
        if (!q.dm)
            return result;
        if (q.argument.isValid()) {
            if (engine::Table *k = q.dm->table(names::view::Klient_))
                (void)k->locate(names::field::Klient_::Kod, q.argument.toDouble()); // else: the top
            qint64 kod = 0;
            result.accepted = pickClient(*q.dm, q.parent, &kod);
            // Without a choice `kod` is still 0 and the text reads "0", so callers must look at
            // `accepted` first.
            result.text = QString::number(kod);
            return result;
        }
        result.accepted = true;
        result.text = runClientDirectory(*q.dm, q.parent);
        return result;
    });
    // The command opens its window by name, so that string must match the one registered above.
    r.addCommand(
        {.id = QStringLiteral("NRekviz"),
         .menu = QStringLiteral("MenuDirectories"),
         .order = 10,
         .caption = QStringLiteral("Реквизиты фирмы"),
         .run = [](const ui::CommandContext &c) { c.open(QStringLiteral("TFRekvizit")); }});
}

} // namespace kestrel::directories
