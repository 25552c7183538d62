#pragma once

namespace kestrel::ui {
class CommandRegistry;
}

namespace kestrel::directories {

/// Registers the sellers command "Реквизиты фирмы" and the directory windows: the sellers
/// directory `SellerDirectory` and the client directory `ClientDirectory` (answers the caption of
/// its word-filter button).
void registerCommands(ui::CommandRegistry &registry);

} // namespace kestrel::directories
