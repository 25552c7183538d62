#pragma once

#include "data/database.h"
#include "engine/schema.h"

#include <QList>

// Builders of the table definitions, one source file per area of the data model.
// Only tables.cpp calls them; everyone else goes through tables.h.
namespace kestrel::data::detail {

QList<engine::TableDef> catalogueTables();   // tables_catalogue.cpp
QList<engine::TableDef> referenceTables();   // tables_vado.cpp: directories in Vado
QList<engine::TableDef> salesTables();       // tables_sales.cpp: sales documents in Vespera
QList<engine::TableDef> stockTables();       // tables_stock.cpp: receipts and stock in Vespera
QList<engine::TableDef> ordersTables(Db db); // tables_orders.cpp: orders, cash, staff, transport

} // namespace kestrel::data::detail
