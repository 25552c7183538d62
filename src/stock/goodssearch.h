#pragma once

#include "base/result.h"

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::stock {

/// The searches of the goods directory over a goods view. Everything typed goes to the
/// engine as a bound value. The word filter of `Tovar` is the data module's, driven by the
/// goods search of its `FilterState`.
class GoodsSearch
{
public:
    /// Moves to the first goods of the category; false when there is none.
    static bool locateCategory(engine::Table &tovar, int category);
    /// Moves to the goods with that code; false when there is none.
    static bool locateCode(engine::Table &tovar, qint64 kod);
    /// Moves to the first goods whose name begins with the text (letter case ignored) and
    /// refreshes the view; false when nothing matches (the row stays).
    static bool locateName(engine::Table &tovar, const QString &text);
};

} // namespace kestrel::stock
