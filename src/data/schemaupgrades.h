#pragma once

#include "base/result.h"
#include "data/database.h"
#include "engine/schemaversion.h"

#include <QList>

#include <functional>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::data {

/// The version of the table structure this program reads and writes. Version 1 is the tables
/// of tables_*.cpp as they stood when stores began to keep their version; each later version
/// adds one step to `schemaSteps`.
constexpr int kSchemaVersion = 8;

/// The numbered steps that bring an older store of `db` up to `kSchemaVersion`, in order.
/// `progress` hears what a long step is doing (see `SearchIndexes::Progress`).
QList<engine::SchemaStep> schemaSteps(Db db,
                                      const std::function<void(const QString &)> &progress = {});

/// Upgrades the store of `db` to `kSchemaVersion` in one transaction, or refuses a store that
/// a newer program wrote (a clear Russian message; the store is left untouched).
Status upgradeStore(engine::Connection &c, Db db,
                    const std::function<void(const QString &)> &progress = {});

} // namespace kestrel::data
