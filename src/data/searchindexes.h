#pragma once

#include "base/result.h"
#include "data/database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::data {

/// The search indexes the tables of a database declare (`TableDef::searched`): the names the
/// directories and the cards are searched by for a part of their text.
class SearchIndexes
{
public:
    /// Told the table and field before each index is built, which takes a while on a large
    /// table.
    using Progress = std::function<void(const QString &what)>;

    /// Builds the search indexes of `db` that the store lacks, over the rows its tables hold.
    [[nodiscard]] static Status build(engine::Connection &c, Db db, const Progress &progress = {});
    /// Checks every search index of `db` against its table (`thorough`: every row's text
    /// too) and builds again each one that disagrees. Returns one line for each index built
    /// again; fails only when an index can be neither checked nor built.
    [[nodiscard]] static Result<QStringList> repair(engine::Connection &c, Db db, bool thorough);
};

} // namespace kestrel::data
