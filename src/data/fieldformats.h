#pragma once

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::data {

/// The display format of one kind of field, the same in every grid, label and box that shows
/// it: money (sums, prices, payments, kept in money or floating fields alike) with two
/// decimals grouped by thousands ("13 445,72"), codes and numbers of documents as whole
/// numbers ("1"), percents with two decimals ("27,91"). Empty for a field shown by its type.
QString displayFormatOf(const QString &table, const QString &field);

/// Gives every field of `view` (a view over `table`) the display format of its kind.
void applyDisplayFormats(engine::Table &view, const QString &table);

} // namespace kestrel::data
