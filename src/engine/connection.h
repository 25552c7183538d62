#pragma once

#include "base/result.h"
#include "schema.h"
#include "waitobserver.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>

namespace kestrel::engine {

/// The store of one database: the engine's interface to where tables live.
///
/// Two stores stand behind it: a directory holding one SQLite file (`SqliteConnection`) and a
/// schema of a PostgreSQL server database (`PgConnection`). Everything above speaks to this
/// interface and writes the SQL both stores share; what must differ (placeholders, attaching
/// other databases, case-insensitive keys, locking, the schema version, maintenance) lives in
/// the two implementations, asked for by the hooks below.
///
/// Connections are shared by every table and query of a process that works on the same
/// database; they are handed out by `Session`. A connection waits for other workstations at
/// most a bounded time per statement (telling the process's `WaitObserver` while it does),
/// commits durably and never holds a read lock between calls.
class Connection
{
public:
    static constexpr auto StoreFileName = "kestrel.sqlite";

    enum class Kind { Sqlite, Postgres };

    struct Options
    {
        /// The longest a statement waits for another workstation, in all; then it fails
        /// with "База данных занята другим пользователем…".
        int busyTimeoutMs = 10000;
        bool wal = false;    ///< write-ahead log (SQLite on local disks only)
        bool create = false; ///< create the store when the location has none
    };

    virtual ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens the store at a location: a `postgresql://` URI names a server store, anything
    /// else a directory. Unless `opts.create` is set, a location without a store, a file that
    /// is not a store and a store that cannot be read are refused with one message naming the
    /// store and the reason.
    static Result<std::shared_ptr<Connection>> open(const QString &location, const Options &opts);
    /// True when a location names a server store rather than a directory.
    static bool isServerLocation(const QString &location);
    /// True when a directory holds a store; a server location is taken to hold one (opening
    /// it says whether it does), so that asking costs no round trip.
    static bool mayHoldStore(const QString &location);

    /// The observer told about waits of every connection of the process (none by default).
    static void setWaitObserver(WaitObserver *observer);
    static WaitObserver *waitObserver();

    virtual Kind kind() const = 0;

    /// Reads the store's structure: finds a store that is not one, a truncated one, or one
    /// another workstation keeps locked past the bound. Fails with the one message for it.
    virtual Status verify() = 0;
    /// Runs the store's own consistency check; fails with what it found.
    virtual Status quickCheck() = 0;

    /// The location the store was opened by (a directory, or the server URI).
    QString directory() const { return m_dir; }
    /// What names the store in messages: the SQLite file, or the server URI.
    virtual QString storePath() const = 0;

    /// Runs one statement that returns no rows. Outside a transaction it commits at once.
    virtual Status exec(const QString &sql, const QVariantList &params = {}) = 0;
    /// Runs a write statement inside its own durable transaction (or the open one) and returns
    /// the number of rows changed.
    virtual Result<int> write(const QString &sql, const QVariantList &params = {}) = 0;
    /// Inserts a row and returns its rowid.
    virtual Result<qint64> insert(const QString &sql, const QVariantList &params) = 0;
    /// Runs a query and returns all its rows. Column names go to `columns` when given,
    /// declared column types to `declTypes`.
    Result<QList<QVariantList>> select(const QString &sql, const QVariantList &params = {},
                                       QStringList *columns = nullptr,
                                       QStringList *declTypes = nullptr);
    /// Runs a query and calls `row` for each result row without collecting them.
    virtual Status forEach(const QString &sql, const QVariantList &params,
                           const std::function<bool(const QVariantList &)> &row,
                           QStringList *columns = nullptr, QStringList *declTypes = nullptr) = 0;
    /// The first column of the first row, or an invalid QVariant when there is none.
    Result<QVariant> scalar(const QString &sql, const QVariantList &params = {});

    /// Write transactions. They nest: only the outermost begin and commit reach the store.
    /// `begin` takes the write lock at once on a store that has one (waiting for other
    /// workstations up to the busy timeout), so checks made inside the transaction hold until
    /// it commits; on a server store the rows a command relies on are locked by its SQL.
    ///
    /// A transaction is all or nothing: once any statement inside it fails (or a nested part
    /// rolls back, or `markFailed` is called), the outermost `commit` rolls everything back and
    /// returns the first error, whether or not the caller looked at the failed statement.
    /// How a server store isolates a transaction from the others (a file store always takes
    /// its write lock): `Serializable` makes every check read inside it hold until it commits,
    /// at the price of conflicts that `retrying` runs again; `RowLocks` is for commands that
    /// lock what they rely on in their own SQL (a conditional `UPDATE … WHERE Kol >= ?`, an
    /// `UPDATE … RETURNING` of a counter, `SELECT … FOR UPDATE`) and then never conflict.
    enum class Isolation { Serializable, RowLocks };
    Status begin(Isolation isolation = Isolation::Serializable);
    Status commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    /// True once the open transaction can no longer commit.
    bool transactionFailed() const { return m_depth > 0 && m_failed; }
    /// Marks the open transaction failed with an error that did not come from a statement (a
    /// refused post, a lost update); nothing happens outside a transaction.
    void markFailed(const QString &error);
    /// True when the open (or just failed) transaction lost against another workstation's
    /// (a serialization failure or a deadlock) and may succeed when run again as a whole.
    bool conflicted() const { return m_conflict; }

    /// Runs `work` (returning a Status or a Result) as one transaction; when it loses against
    /// another workstation it runs again as a whole, at most `attempts` times in all, then
    /// fails with a message saying so. Inside a transaction it runs once: only the owner of the
    /// outermost one can run it again. `work` begins and commits its transaction itself, so a
    /// command written as one transaction needs nothing else to be retried.
    template<typename Work> auto retrying(Work &&work, int attempts = 5)
    {
        using Outcome = std::invoke_result_t<Work &>;
        if (m_depth > 0)
            return work();
        for (int attempt = 1;; ++attempt) {
            m_conflict = false;
            Outcome out = work();
            if (out.ok() || !m_conflict)
                return out;
            if (attempt >= attempts)
                return Outcome::failure(conflictFailure(attempt, out.error()));
            waitBeforeRetry(attempt);
        }
    }

    /// Structure of the store.
    bool tableExists(const QString &table);
    virtual QStringList tableNames() = 0;
    virtual Result<TableDef> tableDef(const QString &table) = 0;
    /// Creates a table with its indexes in one transaction; `replace` drops one of the same
    /// name first, else an existing one is refused.
    Status createTable(const TableDef &def, bool replace = false);
    virtual Status dropTable(const QString &table) = 0;
    virtual Status createIndex(const QString &table, const IndexDef &index) = 0;
    /// Gives an existing table the index its key look-ups (`WHERE Kod = ?`) need, where the
    /// store does not have it from the table's own key: a server table made before the store
    /// indexed its key gets it here. A file store's key is the table's own; nothing to do.
    virtual Status addKeyIndex(const QString &table)
    {
        Q_UNUSED(table);
        return {};
    }
    /// The search index of the text field `field` of `table` (see `contains`), made over the
    /// rows the table holds and kept up to date from then on; nothing happens where it exists.
    virtual Status createSearchIndex(const QString &table, const QString &field) = 0;
    /// Builds the search index of `field` of `table` again from the table's rows.
    virtual Status rebuildSearchIndex(const QString &table, const QString &field) = 0;
    /// Fails, saying how, when the search index of `field` of `table` disagrees with the table
    /// (a row missing or left over). `thorough` compares every row's text as well, which reads
    /// the whole table.
    virtual Status checkSearchIndex(const QString &table, const QString &field, bool thorough) = 0;

    /// The table's real name as stored (matching is case-insensitive).
    virtual QString storedName(const QString &table) = 0;

    /// Makes another database's tables reachable as `schema.table` in this connection's SQL.
    virtual Status attach(const QString &schema, const QString &location) = 0;

    /// Forgets cached structure (after another process changed it).
    virtual void invalidateSchema() = 0;

    // ---- what differs between the stores, for the SQL written above them ----------------
    /// A condition with its bound values.
    struct Condition
    {
        QString sql;
        QVariantList params;
    };
    /// The condition "the text of `field` of `table` contains `text`", letters compared by
    /// their upper case as the store's `upper()` has it, an empty field read as empty text, and
    /// `%`, `_` and every other character taken literally: the same rows as
    /// `instr(upper(COALESCE(field, '')), upper(?)) > 0`. With a search index over the field
    /// (`TableDef::searched`) and a text of three characters or more the store seeks it
    /// through the index; else it reads the rows. `qualifier` names the table in the
    /// statement where it has more than one; the condition has one `?` mark.
    Condition contains(const QString &table, const QString &field, const QString &text,
                       const QString &qualifier = {});
    /// A key expression compared and ordered without regard to letter case; `text` says
    /// whether it is a text (letter case means nothing for other types).
    virtual QString noCase(const QString &expr, bool text) const = 0;
    /// The value side of a comparison with a `noCase` key (a bound mark or an expression).
    virtual QString noCaseValue(const QString &expr, bool text) const = 0;
    /// One term of an ORDER BY with empty values first ascending and last descending.
    virtual QString orderTerm(const QString &expr, bool descending) const = 0;

    /// Locks the rows of `table` that the condition `where` selects until the open transaction
    /// ends, so that what a command reads of them holds until it commits: another workstation
    /// locking or changing them waits. A file store holds its write lock for the whole
    /// transaction already and does nothing here.
    virtual Status lockRows(const QString &table, const QString &where,
                            const QVariantList &params) = 0;

    /// The version of the table structure the store keeps (0 for a fresh store).
    virtual Result<int> schemaVersion() = 0;
    virtual Status setSchemaVersion(int version) = 0;
    /// Regenerates the indexes of a table. Reclaims the free space of a table (outside a
    /// transaction): a file store keeps every table in one file and packs the whole file,
    /// only while it has free space, so packing its tables one after another packs it once.
    virtual Status reindex(const QString &table) = 0;
    virtual Status pack(const QString &table) = 0;

    /// The one message for a store that cannot be used: its path and the reason.
    static QString storeFailure(const QString &path, const QString &reason);

protected:
    Connection() = default;

    /// The most rows a search finds through its index to read them by key and put them in
    /// the statement's order; a text that more rows hold reads the rows in that order.
    static constexpr int SearchSeekRows = 2000;

    /// The store's condition of `contains` through the search index of `field` of `table`:
    /// `column` is the field as named in the statement, `qualifier` the table (or empty); the
    /// text is bound to its one `?` mark as given. Empty where reading the rows in the
    /// statement's order finds a page sooner (a text that many rows hold).
    virtual QString indexedContains(const QString &table, const QString &field,
                                    const QString &column, const QString &qualifier,
                                    const QString &text) = 0;
    /// True when the store keeps a search index over `field` of `table`.
    bool hasSearchIndex(const QString &table, const QString &field);
    /// Creates the search indexes the definition declares, after the table and its indexes.
    Status createSearchIndexes(const TableDef &def);

    /// The store's own CREATE TABLE of a table that is not there: its fields and primary key,
    /// inside the transaction `createTable` holds; the other indexes follow.
    virtual Status createBareTable(const TableDef &def) = 0;

    /// The store's own begin, commit and rollback of the outermost transaction.
    virtual Status beginStore(Isolation isolation) = 0;
    virtual Status commitStore() = 0;
    virtual void rollbackStore() = 0;

    static QString conflictFailure(int attempts, const QString &last);
    static void waitBeforeRetry(int attempt);

    /// Records a statement's outcome for the open transaction and returns it.
    Status noted(Status s);
    void endAfterFailure();

    QString m_dir;
    Options m_opts;
    int m_depth = 0;
    bool m_failed = false;   ///< a part of the open transaction failed
    bool m_conflict = false; ///< ... and it failed against another workstation
    QString m_firstError;    ///< what failed first; the outermost commit returns it
};

/// Scope guard for a write transaction: commits on `commit()`, rolls back otherwise.
class Transaction
{
public:
    explicit Transaction(Connection &c,
                         Connection::Isolation isolation = Connection::Isolation::Serializable);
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
