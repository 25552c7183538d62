#pragma once

#include "engine/table.h"

#include <QString>

namespace kestrel::data {

/// Positions `table` on the first row whose `field` begins with the trimmed `text`, as
/// `Table::locate` with `PartialKey` and `options` does. Firm names are kept with their opening
/// quote (`"Продторг"`, `«Сельмаг»`), which the operator does not type: a text that begins with
/// no quote also finds a name that begins with one. True when a row was found; a blank text
/// finds nothing and leaves the row.
bool locateNamePrefix(engine::Table &table, const QString &field, const QString &text,
                      engine::Table::LocateOptions options = {});

} // namespace kestrel::data
