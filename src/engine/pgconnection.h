#pragma once

#include "connection.h"

#include <QHash>
#include <QSet>

struct pg_conn;
struct pg_result;

namespace kestrel::engine {

/// The store of a database on a PostgreSQL server: one schema of one server database, reached
/// by a libpq URI with the schema added (`postgresql://host/firm?schema=vespera_1`).
///
/// The SQL it is given is the dialect both stores share; it rewrites `?` marks into `$n`,
/// folds quoted names to the lower case the server keeps them in, and maps the names of
/// attached databases to their schemas. Every table carries a `rowid` identity column, and
/// the declared field types and names as the program wrote them are kept beside the tables
/// (`kestrel_fields`, `kestrel_indexes`), because the server has types of its own.
/// Commits are durable (`synchronous_commit=on`); a statement waits for another
/// workstation's row locks at most the busy bound (`lock_timeout`).
class PgConnection final : public Connection
{
public:
    ~PgConnection() override;

    static Result<std::shared_ptr<Connection>> open(const QString &location, const Options &opts);

    /// The parts of a server location: the libpq connection string (the URI without our own
    /// parameters) and the schema; `ok` false when it is no URI of ours.
    struct Location
    {
        QString conninfo;
        QString schema;
        bool ok = false;
    };
    static Location parseLocation(const QString &location);
    /// The location as shown in messages: without any password it might carry.
    static QString displayLocation(const QString &location);

    Kind kind() const override { return Kind::Postgres; }
    Status verify() override;
    Status quickCheck() override;
    QString storePath() const override;
    QString schema() const { return m_schema; }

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
    Status addKeyIndex(const QString &table) override;
    Status createSearchIndex(const QString &table, const QString &field) override;
    Status rebuildSearchIndex(const QString &table, const QString &field) override;
    Status checkSearchIndex(const QString &table, const QString &field, bool thorough) override;
    /// Makes sure the server can build search indexes (the extension pg_trgm), adding the
    /// extension where this login may; else fails with what the administrator must do.
    Status ensureTrigramSearch();
    QString storedName(const QString &table) override;
    Status attach(const QString &schema, const QString &location) override;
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

    /// Takes the server's advisory lock of a table for this session without waiting: true
    /// when taken, false when another session holds it against this kind.
    Result<bool> tryTableLock(const QString &table, bool exclusive);
    void releaseTableLock(const QString &table, bool exclusive);

    /// A name (of a role, a schema) quoted as this server quotes identifiers.
    QString quoteIdentifier(const QString &name) const;
    /// A text quoted as this server quotes string literals.
    QString quoteLiteral(const QString &text) const;
    /// The SCRAM-SHA-256 verifier of `password` for `role`, made here so that the password
    /// itself never reaches the server nor its statement log.
    Result<QString> passwordVerifier(const QString &role, const QString &password) const;

    /// The statement as the server gets it (for tests and for reading logs).
    QString translate(const QString &sql) const;
    /// The server's column type for a field.
    static QString serverType(const FieldDef &f);

protected:
    Status createBareTable(const TableDef &def) override;
    QString indexedContains(const QString &table, const QString &field, const QString &column,
                            const QString &qualifier, const QString &text) override;
    Status beginStore(Isolation isolation) override;
    Status commitStore() override;
    void rollbackStore() override;

private:
    PgConnection() = default;
    struct Outcome;
    Outcome run(const QString &sql, const QVariantList &params, bool translated = false);
    Status ensureCatalogue();
    Status createNumbering(const QString &table, const QString &column);
    /// The unique index of the table's key (its declared key, or the auto-increment number
    /// that is its key): see `createBareTable`. `ifMissing` leaves one already there.
    Status createKeyIndex(const TableDef &def, bool ifMissing);
    /// Opens the session again after the server went away, with its settings.
    void reconnect();
    /// The result of a statement the program runs again and again, prepared once in this
    /// session; null when the statement goes as it is.
    pg_result *executePrepared(const QByteArray &text, const std::vector<unsigned int> &types,
                               int count, const char *const *values, const int *lengths,
                               const int *formats);
    /// Forgets what this store knows of the tables' structure, and the statements prepared
    /// on it (after a change of structure, or in a new session).
    void forgetStructure();
    /// Takes (or gives back) an advisory table lock of this session, without waiting.
    Result<bool> lockCall(const QString &name, bool exclusive, bool take);
    QString qualified(const QString &table) const;
    /// The fields of `table` with a search index, in lower case as the server names them.
    QStringList searchedFields(const QString &table);
    /// The schema of the extension pg_trgm, added first where it is missing and may be.
    Result<QString> trigramSchema();
    void loadColumnInfo(unsigned int relation);

    pg_conn *m_pg = nullptr;
    Isolation m_isolation = Isolation::Serializable; ///< of the open transaction
    QString m_schema;
    QString m_conninfo;
    QString m_session;                  ///< the settings every session of this store starts with
    QHash<QString, QString> m_attached; ///< lower-case database name -> schema
    QHash<QString, TableDef> m_defs;
    mutable QHash<QString, QString> m_translated;
    /// Per table of a result: the stored names and declared types of its columns by number.
    struct ColumnInfo
    {
        QHash<int, QString> names;
        QHash<int, QString> types;
    };
    QHash<unsigned int, ColumnInfo> m_columnInfo;
    /// The table locks this session holds, by lock name and kind (exclusive first), each as
    /// often as taken: a new session after a lost one takes them again.
    QHash<std::pair<QString, bool>, int> m_tableLocks;
    /// A lock the new session could not take again: the next statement says so and fails.
    QString m_lostLock;
    /// Statements by text and parameter types: how often run, and the name prepared under
    /// once run twice (empty before).
    struct Prepared
    {
        int runs = 0;
        QByteArray name;
    };
    QHash<QByteArray, Prepared> m_prepared;
    int m_preparedCount = 0;
    int m_preparedNames = 0;               ///< names handed out in this session, so each is new
    bool m_staleStatements = false;        ///< the session still holds statements forgotten here
    QHash<QString, QString> m_storedNames; ///< lower-case name -> stored name, of tables seen
    QHash<QString, double> m_tableRows;    ///< the server's estimate of a table's rows, asked once
    /// The row locks the open transaction took, by table, condition and values: a row lock
    /// lasts until the transaction ends, so a command asking again needs no round trip.
    QSet<QString> m_rowLocks;
};

} // namespace kestrel::engine
