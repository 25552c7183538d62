#pragma once

#include <QDate>

namespace kestrel::engine {
class Table;
}

namespace kestrel::stock {

/// Sets the filter of a view with a `Data` field to the days `from`..`to`, the dates bound as
/// values, never written into the condition. The filter is only set: switching it on and off
/// stays with the caller (`Table::setFiltered`).
void setDatePeriod(engine::Table &view, const QDate &from, const QDate &to);

} // namespace kestrel::stock
