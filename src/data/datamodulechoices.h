#pragma once

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::data {

/// The choices the data module asks the operator for while it fills new rows: the windows
/// layer shows the goods directory or the generic directory window, tests answer directly.
/// Without one every choice counts as not made.
class DataModuleChoices
{
public:
    virtual ~DataModuleChoices() = default;
    /// Shows the goods directory over `Tovar`; true when a goods item was chosen, which is then
    /// the current row of `Tovar`.
    virtual bool chooseGoods() = 0;
    /// Shows the generic directory window over `view` with `caption`; true when a row was
    /// chosen, which is then the current row of `view`.
    virtual bool chooseRow(engine::Table &view, const QString &caption) = 0;
};

} // namespace kestrel::data
