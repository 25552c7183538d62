#pragma once

#include "base/result.h"

#include <QList>
#include <QString>

#include <functional>

namespace kestrel::engine {

class Connection;

/// One numbered step of a store's structure: what turns a store of version `version - 1` into
/// one of `version` (new tables, new fields, moved values).
struct SchemaStep
{
    int version = 0;
    QString what; ///< what the step changes, for the messages of a failed upgrade
    std::function<Status(Connection &)> apply;
};

/// The schema version a store keeps (`PRAGMA user_version`); 0 for a store written before
/// versions were kept, and for a new, empty store.
Result<int> storedSchemaVersion(Connection &c);

/// Marks the store as being of `version`.
Status setStoredSchemaVersion(Connection &c, int version);

/// Brings the store to `current`: runs every step above its version in order, and writes the
/// new version, all in one transaction, so that a failure leaves the store as it was. A store
/// of `current` is left alone, and so is a store without tables (nothing is installed there
/// yet). A store newer than `current` was written by a newer program: it is refused, with a
/// message saying so, and left untouched.
Status upgradeSchema(Connection &c, int current, const QList<SchemaStep> &steps);

} // namespace kestrel::engine
