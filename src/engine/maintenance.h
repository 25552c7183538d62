#pragma once

#include "base/result.h"
#include "schema.h"

namespace kestrel::engine {

class Table;
class Query;
class Connection;

/// Regenerates every index of a table opened exclusively.
Status regenerateIndexes(Table &exclusivelyOpen);
/// Packs a table opened exclusively: reclaims the room of deleted rows.
Status packTable(Table &exclusivelyOpen);
/// Gives a table a master password (kept only as a salted hash); an empty password removes it.
Status setTablePassword(Table &exclusivelyOpen, const QString &password);
bool isTableProtected(Connection &c, const QString &table);
/// Verifies a password against a table's master password.
bool checkTablePassword(Connection &c, const QString &table, const QString &password);

/// Copies the rows of a query into a table of a database, created or replaced with columns
/// of the query's types.
Result<int> batchCopy(const Query &source, const QString &database, const QString &table);
/// Writes the rows of a query into a dBase III file that spreadsheets open.
Result<int> exportDbf(const Query &source, const QString &filePath);

} // namespace kestrel::engine
