#pragma once

#include "base/result.h"
#include "schema.h"
#include "waitobserver.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrel::engine {

class Statement;

/// One open store file (`kestrel.sqlite`) of a database directory.
///
/// Connections are shared by every table and query of a process that works on the same
/// directory; they are handed out by `Session`. A connection is the only place that talks to
/// SQLite: it prepares and caches statements, takes write locks with `BEGIN IMMEDIATE`, waits
/// for other workstations at most a bounded time per statement (telling the process's
/// `WaitObserver` while it does), and commits durably. It never holds a read lock between
/// calls, so other processes can always write.
class Connection
{
public:
    static constexpr auto StoreFileName = "kestrel.sqlite";

    struct Options
    {
        /// The longest a statement waits for another workstation, in all; then it fails
        /// with "База данных занята другим пользователем…".
        int busyTimeoutMs = 10000;
        bool wal = false;    ///< write-ahead log (local disks only)
        bool create = false; ///< create the store file when the directory has none
    };

    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens the store of an existing directory. Unless `opts.create` is set, a directory
    /// without a store, a file that is not a store and a store that cannot be read are refused
    /// with one message naming the file and the reason.
    static Result<std::shared_ptr<Connection>> open(const QString &directory, const Options &opts);

    /// The observer told about waits of every connection of the process (none by default).
    static void setWaitObserver(WaitObserver *observer);
    static WaitObserver *waitObserver();

    /// Reads the store's structure: finds a file that is not a store, a truncated one, or one
    /// another workstation keeps locked past the bound. Fails with the one message for it.
    Status verify();
    /// Runs the store's own consistency check; fails with what it found.
    Status quickCheck();

    QString directory() const { return m_dir; }
    QString storePath() const;

    /// Runs one statement that returns no rows. Outside a transaction it commits at once.
    Status exec(const QString &sql, const QVariantList &params = {});
    /// Runs a write statement inside its own durable transaction (or the open one) and returns
    /// the number of rows changed.
    Result<int> write(const QString &sql, const QVariantList &params = {});
    /// Inserts a row and returns its rowid.
    Result<qint64> insert(const QString &sql, const QVariantList &params);
    /// Runs a query and returns all its rows. Column names go to `columns` when given,
    /// declared column types to `declTypes`.
    Result<QList<QVariantList>> select(const QString &sql, const QVariantList &params = {},
                                       QStringList *columns = nullptr,
                                       QStringList *declTypes = nullptr);
    /// Runs a query and calls `row` for each result row without collecting them.
    Status forEach(const QString &sql, const QVariantList &params,
                   const std::function<bool(const QVariantList &)> &row,
                   QStringList *columns = nullptr, QStringList *declTypes = nullptr);
    /// The first column of the first row, or an invalid QVariant when there is none.
    Result<QVariant> scalar(const QString &sql, const QVariantList &params = {});

    /// Write transactions. They nest: only the outermost begin and commit reach the store.
    /// `begin` takes the write lock at once (waiting for other workstations up to the busy
    /// timeout), so checks made inside the transaction hold until it commits.
    ///
    /// A transaction is all or nothing: once any statement inside it fails (or a nested part
    /// rolls back, or `markFailed` is called), the outermost `commit` rolls everything back and
    /// returns the first error, whether or not the caller looked at the failed statement.
    Status begin();
    Status commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    /// True once the open transaction can no longer commit.
    bool transactionFailed() const { return m_depth > 0 && m_failed; }
    /// Marks the open transaction failed with an error that did not come from a statement (a
    /// refused post, a lost update); nothing happens outside a transaction.
    void markFailed(const QString &error);

    /// Structure of the store.
    bool tableExists(const QString &table);
    QStringList tableNames();
    Result<TableDef> tableDef(const QString &table);
    Status createTable(const TableDef &def, bool replace = false);
    Status dropTable(const QString &table);
    Status createIndex(const QString &table, const IndexDef &index);
    /// The table's real name as stored (matching is case-insensitive).
    QString storedName(const QString &table);

    /// Attaches another directory's store under a schema name for cross-database queries.
    Status attach(const QString &schema, const QString &directory);

    /// Forgets cached structure (after another process changed it).
    void invalidateSchema();

    /// A text for the last error of the store, in the words the user sees.
    static QString describe(int code, const QString &detail);
    /// The one message for a store that cannot be used: its path and the reason.
    static QString storeFailure(const QString &path, const QString &reason);

private:
    Connection() = default;
    Result<sqlite3_stmt *> prepare(const QString &sql);
    Status bindAll(sqlite3_stmt *st, const QVariantList &params);
    Status step(sqlite3_stmt *st, bool *hasRow);
    QString lastError() const;
    Status beginImmediate();
    Status noted(Status s);
    void endAfterFailure();
    static int busyWait(void *self, int count);
    bool mayWaitMore() const;
    void endWait();

    sqlite3 *m_db = nullptr;
    QString m_dir;
    Options m_opts;
    int m_depth = 0;
    bool m_failed = false; ///< a part of the open transaction failed
    QString m_firstError;  ///< what failed first; the outermost commit returns it
    int m_lastCode = 0;    ///< the store's code of the last failed statement
    QElapsedTimer m_wait;  ///< runs while the current statement waits for another workstation
    qint64 m_nextNotice = 0;
    QString m_holder;
    QHash<QString, sqlite3_stmt *> m_cache;
    QHash<QString, TableDef> m_defs;
    QHash<QString, QString> m_attached; ///< schema -> directory
};

/// Scope guard for a write transaction: commits on `commit()`, rolls back otherwise.
class Transaction
{
public:
    explicit Transaction(Connection &c);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const Status &status() const { return m_begun; }
    Status commit();

private:
    Connection &m_conn;
    Status m_begun;
    bool m_done = false;
};

} // namespace kestrel::engine
