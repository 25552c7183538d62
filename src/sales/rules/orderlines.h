#pragma once

#include "base/result.h"

#include <QList>

namespace kestrel::data {
class DataModule;
}

namespace kestrel::engine {
struct Bookmark;
}

namespace kestrel::sales {

/// The lines of an order (`DetZakaz`) added from the goods directory (`Tovar`) of the data
/// module. With "purchase price on order" set in the control state, a line takes the price of
/// the newest receipt line of the same goods, package and unit.
class OrderLines
{
public:
    explicit OrderLines(data::DataModule &dm)
        : m_dm(dm)
    {}

    /// Appends an order line for the current goods of `Tovar` and posts it.
    [[nodiscard]] Status addCurrentGoods();
    /// Adds one order line for every bookmarked row of `Tovar`.
    [[nodiscard]] Status addGoods(const QList<engine::Bookmark> &rows);

private:
    data::DataModule &m_dm;
};

} // namespace kestrel::sales
