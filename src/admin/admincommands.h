#pragma once

namespace kestrel::ui {
class CommandRegistry;
}

namespace kestrel::admin {

/// Registers the administration's commands ("Параметры системы", "Регламент БД") and its
/// windows: the login window `LoginWindow` (argument: the `LoginMode` as a number; answers
/// the typed password) and the settings window `SettingsWindow`.
void registerCommands(ui::CommandRegistry &registry);

} // namespace kestrel::admin
