#pragma once

#include "engine/result.h"

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::stock {

/// The searches of the goods directory over a goods view. Everything typed goes to the
/// engine as a bound value.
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
    /// The word filter: on, only goods whose name contains the text (letter case ignored)
    /// are shown, none for an empty text; off, every goods.
    static Status setWordFilter(engine::Table &tovar, bool on, const QString &text);
};

} // namespace kestrel::stock
