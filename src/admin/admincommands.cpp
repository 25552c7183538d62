/*
 * Connects the login and settings windows to the command registry, so they can be opened by name.
 * The menu command opens the settings through that name and not by calling runSettings, then links
 * the certificates again and returns User to its earlier row.
 */
#include "admincommands.h"

#include "adminapi.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/commandregistry.h"

namespace kestrel::admin {

namespace {

QVariant currentUserKod(data::DataModule &dm)
{
    engine::Table *user = dm.table(names::view::User);
    if (!user || !user->isActive() || user->isEmpty())
        return {};
    return user->fieldByName(names::field::User::Kod).value();
}

} // namespace

void registerCommands(ui::CommandRegistry &r)
{
    // The argument carries the mode as a number: 0 is StartUp and 1 is ChangeUser. The typed
    // password travels back in the text of the result.
    r.addWindow(QStringLiteral("TFormPassword"), [](const ui::WindowRequest &q) {
        ui::WindowResult result;
        if (q.dm)
            result.accepted =
                runLogin(*q.dm, q.parent, LoginMode(q.argument.toInt()), &result.text);
        return result;
    });
    // Reports acceptance even when runSettings refused or no data module was given, so the result
    // does not tell whether settings were opened.
    r.addWindow(QStringLiteral("TFormAdmCFG"), [](const ui::WindowRequest &q) {
        if (q.dm)
            runSettings(*q.dm, q.parent, q.catalogueKod);
        return ui::WindowResult{true, {}};
    });

    // Position 255 of the access string is the right to the settings; without it the item
    // stays in the menu and refuses.
    r.addCommand({.id = QStringLiteral("NSystemParams"),
                  .menu = QStringLiteral("MenuSetup"),
                  .order = 20,
                  .caption = QStringLiteral("Параметры системы"),
                  .access = 255,
                  .accessRule = ui::AccessRule::Refuse,
                  .run = [](const ui::CommandContext &c) {
                      if (!c.dm)
                          return;
                      // Must be read before the window opens. The locate at the end comes after
                      // linkCertificates, so it also corrects any move made there.
                      const QVariant kod = currentUserKod(*c.dm);
                      c.open(QStringLiteral("TFormAdmCFG"));
                      // The certificate option may have changed; the user list of the
                      // window moves `User`.
                      c.dm->linkCertificates(c.catalogueKod);
                      if (engine::Table *user = c.dm->table(names::view::User);
                          user && user->isActive() && kod.isValid())
                          user->locate(names::field::User::Kod, kod);
                  }});
    r.addPlaceholder(QStringLiteral("NReglament"), QStringLiteral("MenuDb"), 40,
                     QStringLiteral("Регламент БД"));
}

} // namespace kestrel::admin
