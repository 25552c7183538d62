#pragma once

namespace kestrel::ui {
class CommandRegistry;
}

namespace kestrel::shell {

/// Lets every area of the program register its commands and windows into the main window's
/// skeleton. The one place that lists the areas; it names none of their windows.
void registerAreaCommands(ui::CommandRegistry &registry);

} // namespace kestrel::shell
