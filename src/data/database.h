#pragma once

#include <QString>

namespace kestrel::data {

/// The databases the program reaches by name. `Catalogue` is the fixed directory holding the
/// list of working databases; `Vespera` is the working database (one warehouse) chosen at start.
enum class Db { Catalogue, Vado, Vespera, BuhBRD, Account };

/// The name a database is reached by ("Vado", ...); "BOX" for the catalogue directory.
QString dbName(Db db);

} // namespace kestrel::data
