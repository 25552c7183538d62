#pragma once

// What other windows ask of the client and seller directories. Each call opens its window
// modally and destroys it afterwards; callers read only the results.

// The client search rules and the client lookup fields serve every window that lists clients
// (the client page, the client chooser), so they are part of what this folder exports.
#include "clientfields.h"
#include "clientsearch.h"
#include "directories/directorycommands.h"

#include <QString>

class QWidget;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::directories {

/// Shows the client directory as a picker over the client search of the data module's filter
/// state. True when "Выбор" closed it; then `Klient_` stands on the chosen client and `*kod`
/// holds its code. Callers that want the list on a client position `Klient_` before calling.
bool pickClient(data::DataModule &dm, QWidget *parent, qint64 *kod);

/// Shows the client directory for browsing (the menu item "Клиенты"); returns the caption of
/// its word-filter button for the client page to copy.
QString runClientDirectory(data::DataModule &dm, QWidget *parent);

/// Shows the client card on the current client of `Klient_`.
void runClientCard(data::DataModule &dm, QWidget *parent);

/// Shows the sellers directory. True when "ВЫБОР" closed it; then `REKVIZ` stands on the
/// chosen seller and `*kod` holds its code.
bool pickSeller(data::DataModule &dm, QWidget *parent, qint64 *kod);

} // namespace kestrel::directories
