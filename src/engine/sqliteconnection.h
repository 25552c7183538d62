#pragma once

#include "connection.h"

#include <QElapsedTimer>
#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrel::engine {

/// The store of a database directory: one SQLite file (`kestrel.sqlite`).
///
/// It prepares and caches statements, takes the file's write lock with `BEGIN IMMEDIATE`,
/// waits for other workstations through a bounded busy handler and commits with
/// `synchronous=FULL`. Other directories' stores are attached under their database names.
class SqliteConnection final : public Connection
{
public:
    ~SqliteConnection() override;

    static Result<std::shared_ptr<Connection>> open(const QString &directory, const Options &opts);

    Kind kind() const override { return Kind::Sqlite; }
    Status verify() override;
    Status quickCheck() override;
    QString storePath() const override;

    Status exec(const QString &sql, const QVariantList &params = {}) override;
    Result<int> write(const QString &sql, const QVariantList &params = {}) override;
    Result<qint64> insert(const QString &sql, const QVariantList &params) override;
    Status forEach(const QString &sql, const QVariantList &params,
                   const std::function<bool(const QVariantList &)> &row,
                   QStringList *columns = nullptr, QStringList *declTypes = nullptr) override;

    QStringList tableNames() override;
    Result<TableDef> tableDef(const QString &table) override;
    Status dropTable(const QString &table) override;
    Status createIndex(const QString &table, const IndexDef &index) override;
    Status createSearchIndex(const QString &table, const QString &field) override;
    Status rebuildSearchIndex(const QString &table, const QString &field) override;
    Status checkSearchIndex(const QString &table, const QString &field, bool thorough) override;
    QString storedName(const QString &table) override;
    Status attach(const QString &schema, const QString &directory) override;
    void invalidateSchema() override;

    QString noCase(const QString &expr, bool text) const override;
    QString noCaseValue(const QString &expr, bool text) const override;
    QString orderTerm(const QString &expr, bool descending) const override;
    Result<int> schemaVersion() override;
    Status setSchemaVersion(int version) override;
    Status lockRows(const QString &table, const QString &where,
                    const QVariantList &params) override;
    Status reindex(const QString &table) override;
    Status pack(const QString &table) override;

    /// A text for a failure of the store, in the words the user sees.
    static QString describe(int code, const QString &detail);

protected:
    Status createBareTable(const TableDef &def) override;
    QString indexedContains(const QString &table, const QString &field, const QString &column,
                            const QString &qualifier, const QString &text) override;
    Status beginStore(Isolation isolation) override;
    Status commitStore() override;
    void rollbackStore() override;

private:
    SqliteConnection() = default;
    Result<sqlite3_stmt *> prepare(const QString &sql);
    Status bindAll(sqlite3_stmt *st, const QVariantList &params);
    Status step(sqlite3_stmt *st, bool *hasRow);
    QString lastError() const;
    Status beginImmediate();
    void removeStaleSuperJournals();
    static QString searchPrefix(const QString &table);
    /// The fields of `table` with a search index, as their index names them.
    QStringList searchedFields(const QString &table);
    Status dropSearchIndexes(const QString &table);
    Status settled(Status s);
    static int busyWait(void *self, int count);
    bool mayWaitMore() const;
    void endWait();

    sqlite3 *m_db = nullptr;
    int m_lastCode = 0;   ///< the store's code of the last failed statement
    QElapsedTimer m_wait; ///< runs while the current statement waits for another workstation
    qint64 m_nextNotice = 0;
    QString m_holder;
    QHash<QString, sqlite3_stmt *> m_cache;
    QHash<QString, TableDef> m_defs;
    QHash<QString, QString> m_attached; ///< schema -> directory
};

} // namespace kestrel::engine
