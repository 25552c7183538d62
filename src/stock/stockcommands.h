#pragma once

namespace kestrel::ui {
class CommandRegistry;
}

namespace kestrel::stock {

/// Registers the receipt and warehouse commands into the main window's menus (receipt-side
/// printouts, the windows of "Режимы", the goods directory, the receipt recalculation and the
/// sales buffer) and the windows they open. Commands whose window is still to come stand
/// disabled.
void registerCommands(ui::CommandRegistry &registry);

} // namespace kestrel::stock
