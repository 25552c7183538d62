#pragma once

namespace kestrel::ui {
class CommandRegistry;
}

namespace kestrel::sales {

/// Registers the sales commands into the main window's menus and pop-ups: the sales
/// printouts of "Документы", the invoice, discount, request and account commands of
/// "Режимы", "Настройка" and the pop-ups of the sales pages. Commands whose window or
/// service is still to come stand disabled.
void registerCommands(ui::CommandRegistry &registry);

} // namespace kestrel::sales
