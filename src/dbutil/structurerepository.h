#pragma once

#include "base/result.h"
#include "engine/datasource.h"
#include "engine/schema.h"
#include "engine/table.h"

#include <QDateTime>
#include <QVariantMap>

#include <memory>

namespace kestrel::dbutil {

/// The structure repository: four tables of a directory that describe databases (`T_Db`),
/// their tables (`T_Table`), the tables' fields (`T_Stru`) and indexes (`T_Index`), from which
/// empty tables are created again.
///
/// It owns the four views linked the way the utility shows them (tables of the current
/// database by "KodBd_", fields and indexes of the current table by "KodTable_"), so a window
/// binds its grids to them; the operations take codes and read or write through views of
/// their own, then refresh the linked ones. It never shows a message: every failure comes back
/// as a text.
class StructureRepository
{
public:
    static constexpr auto DbTable = "T_Db";
    static constexpr auto TableTable = "T_Table";
    static constexpr auto StruTable = "T_Stru";
    static constexpr auto IndexTable = "T_Index";

    StructureRepository();
    ~StructureRepository();
    StructureRepository(const StructureRepository &) = delete;
    StructureRepository &operator=(const StructureRepository &) = delete;

    /// The definitions of the four repository tables.
    static QList<engine::TableDef> definitions();
    /// Creates the four tables in `directory` (native), replacing tables of those names.
    static Status create(const QString &directory);
    /// True when `directory` holds all four tables.
    static bool existsIn(const QString &directory);

    /// A table name taken from the repository: the trimmed name when it is a plain file name
    /// (no directory separators, no drive, no ".."), else the message why it is refused.
    static Result<QString> plainTableName(const QString &name);

    /// Points the four views at `directory` and opens them.
    Status open(const QString &directory);
    void close();
    bool isOpen() const;
    QString directory() const { return m_directory; }

    engine::Table *dbView() const { return m_db.get(); }
    engine::Table *tableView() const { return m_table.get(); }
    engine::Table *struView() const { return m_stru.get(); }
    engine::Table *indexView() const { return m_index.get(); }
    engine::DataSource *dbSource() const { return m_dsDb.get(); }
    engine::DataSource *tableSource() const { return m_dsTable.get(); }
    engine::DataSource *struSource() const { return m_dsStru.get(); }
    engine::DataSource *indexSource() const { return m_dsIndex.get(); }

    /// `Kod` of the current row of the linked views, 0 when there is none.
    qint64 currentDatabase() const;
    qint64 currentTable() const;

    /// Adds a database row; returns its code.
    Result<qint64> addDatabase(const QString &name, const QString &description = {});

    /// Loads one table's structure: a `T_Table` row of database `kodBd` named `fileName`
    /// with `tableType`, a `T_Stru` row per field and a `T_Index` row per index (the primary
    /// key first). Returns the new `T_Table` code. All rows are written in one transaction.
    Result<qint64> loadStructure(qint64 kodBd, const QString &fileName, const engine::TableDef &def,
                                 const QString &tableType = QStringLiteral("ttParadox"));

    /// The table definition kept for `T_Table` row `tableKod`: its trimmed name without
    /// extension, fields in order, the primary key and the indexes with their options.
    Result<engine::TableDef> storedDefinition(qint64 tableKod) const;

    /// Creates the table of row `tableKod` in `directory` (native), replacing a table of that
    /// name; it fails while any view of this or another workstation has that table open.
    /// Returns the created table's name.
    Result<QString> createTable(qint64 tableKod, const QString &directory) const;

    /// Whether a table named by row `tableKod` already exists in `directory`.
    bool targetExists(qint64 tableKod, const QString &directory) const;

    /// Deletes the table's `T_Stru` and `T_Index` rows and its `T_Table` row.
    Status removeTable(qint64 tableKod);
    /// Does `removeTable` for every table of database `kodBd` (the `T_Db` row stays).
    Status removeDatabaseTables(qint64 kodBd);

    /// Rows for printing and checks, each as field name -> value.
    QVariantMap database(qint64 kodBd) const;
    QVariantMap table(qint64 tableKod) const;
    QList<QVariantMap> tables(qint64 kodBd) const;
    QList<QVariantMap> fields(qint64 tableKod) const;
    QList<QVariantMap> indexes(qint64 tableKod) const;

    /// Re-reads the linked views after a change.
    void refreshViews();

private:
    Result<std::unique_ptr<engine::Table>> openView(const char *table, const QString &index,
                                                    const QVariantList &range) const;
    QList<QVariantMap> rows(const char *table, const QString &index,
                            const QVariantList &range) const;

    QString m_directory;
    std::unique_ptr<engine::Table> m_db;
    std::unique_ptr<engine::Table> m_table;
    std::unique_ptr<engine::Table> m_stru;
    std::unique_ptr<engine::Table> m_index;
    std::unique_ptr<engine::DataSource> m_dsDb;
    std::unique_ptr<engine::DataSource> m_dsTable;
    std::unique_ptr<engine::DataSource> m_dsStru;
    std::unique_ptr<engine::DataSource> m_dsIndex;
};

} // namespace kestrel::dbutil
