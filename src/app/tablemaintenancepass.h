#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel::app {

/// One maintenance pass over a database directory (or a schema of a server store) at start-up:
/// every table but the catalogue is opened exclusively, its indexes regenerated and, when
/// asked, packed.
///
/// A directory keeps its tables in one store, so its "*.DB" files are the tables of that
/// store, each named "<table>.DB".
class TableMaintenancePass
{
public:
    /// Called before a table is worked on, with its label (directory + "\" + file name; on a
    /// server the schema's name stands for the directory).
    using TableStarted = std::function<void(const QString &label)>;

    /// The table files of a directory (a program path), sorted ignoring case; none when the
    /// directory holds no store.
    static QStringList tableFiles(const QString &dir);

    /// Runs the pass over `dir` (a program path, mapped under the data root). The first
    /// failure ends the pass and is returned with the engine's text.
    static Status run(const QString &dir, bool pack, const TableStarted &started = {});
};

} // namespace kestrel::app
