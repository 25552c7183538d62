#pragma once

#include "data/database.h"
#include "engine/schema.h"

#include <QList>
#include <QPair>

namespace kestrel::data {

/// Every table of a database with its fields, primary key and secondary indexes, in the order
/// of the data model. The definitions are built once and live for the whole run.
const QList<engine::TableDef> &tablesOf(Db db);

/// The table of that name (without file extension, any letter case), or nullptr.
const engine::TableDef *findTable(Db db, const QString &name);

/// Every table of every database, catalogue first.
QList<QPair<Db, const engine::TableDef *>> allTables();

} // namespace kestrel::data
