#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel::engine {
class Table;
}

namespace kestrel::dbutil {

/// The table utility's maintenance over one table or every table of a directory: index
/// regeneration, packing and the master password.
///
/// A directory keeps its tables in one store; its "*.DB" files are the tables of that store,
/// each named "<table>.DB". Real "*.DBF" files of the folder are listed but not worked on.
/// Nothing here shows a message: failures come back with the text the user sees.
class TableTools
{
public:
    static constexpr auto NotOpenToPack = "Перед упаковкой откройте таблицу";
    static constexpr auto NotExclusiveToPack = "Table must be opened exclusively to pack";
    static constexpr auto WrongTypeToPack = "Table must be either of Paradox or dBASE type to pack";
    static constexpr auto NotExclusiveForPassword =
        "Table must be opened in exclusive mode to add passwords";
    /// The catalogue table, which directory-wide operations leave alone.
    static constexpr auto CatalogueFile = "BOX.DB";

    /// The file names of `directory` (native) that match a DOS mask: for masks of store
    /// tables ("*.DB", "Kl*.db") the tables of the directory's store, as "<table>.DB"; for
    /// any other mask the real files of the folder. Sorted ignoring case; nothing when the
    /// directory has no store (no store is created by looking).
    static QStringList directoryFiles(const QString &directory, const QString &mask);

    /// True for a file the utility opens as a table: a store table ("<table>.DB").
    static bool isStoreTableFile(const QString &fileName);
    /// The message for a file of the list the utility does not open (a dBase file).
    static QString unsupportedFileText(const QString &fileName);

    /// Closes the work table, opens it exclusively and regenerates all its indexes.
    static Status regenerateIndexes(engine::Table &work);
    /// Packs a table that is open exclusively and opens it again.
    static Status pack(engine::Table &table);
    /// Gives a table that is open exclusively the master password, adds the password to the
    /// run's known passwords and opens the table again. An empty password is refused.
    static Status setPassword(engine::Table &table, const QString &password);
    /// Closes the work table, opens it exclusively and gives it the master password.
    static Status setPasswordReopening(engine::Table &work, const QString &password);
    /// Closes the work table and opens it exclusively: every operation needs that.
    static Status reopenExclusive(engine::Table &work);

    /// Called with each table file before it is worked on.
    using Progress = std::function<void(const QString &fileName)>;
    /// Runs `op` over every file of `directory` matching `mask` but the catalogue: the work
    /// table is closed, pointed at the file and opened exclusively. The first failure stops
    /// the pass and comes back naming the table.
    static Status forEachTable(engine::Table &work, const QString &directory, const QString &mask,
                               const std::function<Status(engine::Table &)> &op,
                               const Progress &progress = {});

    static Status regenerateAll(engine::Table &work, const QString &directory, const QString &mask,
                                const Progress &progress = {});
    static Status packAll(engine::Table &work, const QString &directory, const QString &mask,
                          const Progress &progress = {});
    static Status setPasswordAll(engine::Table &work, const QString &directory, const QString &mask,
                                 const QString &password, const Progress &progress = {});
};

} // namespace kestrel::dbutil
