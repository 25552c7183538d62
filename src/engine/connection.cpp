/*
 * Chooses a store by its location and builds reads, table creation, text search and nested write
 * transactions on the hooks each store implements. begin, commit and rollback share a depth
 * counter and a failure flag: the store sees the outermost level, and one failure at any level
 * dooms the whole transaction. Transaction ties that pair to a scope, and createTable relies on it
 * to undo partial work on an early return.
 */
#include "connection.h"

#include "filterexpression.h"

#include "pgconnection.h"
#include "sqliteconnection.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace kestrel::engine {

namespace {
// Not owned here: whoever sets it must keep the observer alive until another pointer, or null,
// replaces it.
WaitObserver *g_observer = nullptr;
} // namespace

Connection::~Connection() = default;

void Connection::setWaitObserver(WaitObserver *observer)
{
    g_observer = observer;
}

WaitObserver *Connection::waitObserver()
{
    return g_observer;
}

bool Connection::isServerLocation(const QString &location)
{
    const QString l = location.trimmed();
    return l.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           l.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

bool Connection::mayHoldStore(const QString &location)
{
    return isServerLocation(location) ||
           QFileInfo::exists(QDir(location).filePath(QString::fromLatin1(StoreFileName)));
}

Result<std::shared_ptr<Connection>> Connection::open(const QString &location, const Options &opts)
{
    // isServerLocation ignores surrounding blanks, so the URI is trimmed again before it is passed
    // on; a directory goes on exactly as given.
    if (isServerLocation(location))
        return PgConnection::open(location.trimmed(), opts);
    return SqliteConnection::open(location, opts);
}

QString Connection::storeFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удается открыть базу данных %1: %2").arg(path, reason);
}

Result<QList<QVariantList>> Connection::select(const QString &sql, const QVariantList &params,
                                               QStringList *columns, QStringList *declTypes)
{
    QList<QVariantList> rows;
    // Returning true asks for the next row. If the query fails midway, the rows gathered so far
    // are dropped and the error alone is returned.
    Status s = forEach(
        sql, params,
        [&rows](const QVariantList &r) {
            rows.append(r);
            return true;
        },
        columns, declTypes);
    if (!s)
        return Result<QList<QVariantList>>::failure(s.error());
    return rows;
}

Result<QVariant> Connection::scalar(const QString &sql, const QVariantList &params)
{
    QVariant out;
    Status s = forEach(sql, params, [&out](const QVariantList &r) {
        // value(0) gives an invalid QVariant for a row without columns, and returning false ends
        // the walk after the first row.
        out = r.value(0);
        return false;
    });
    if (!s)
        return Result<QVariant>::failure(s.error());
    return out;
}

Status Connection::createTable(const TableDef &def, bool replace)
{
    if (def.name.isEmpty() || def.fields.isEmpty())
        return Status::failure(QStringLiteral("Не задана структура таблицы"));
    // Opened before the existence check, so check and creation belong to one transaction. Each
    // early return below leaves through the guard's destructor, which rolls back.
    Transaction tx(*this);
    if (!tx.status())
        return tx.status();
    if (replace) {
        if (Status s = dropTable(def.name); !s)
            return s;
    } else if (tableExists(def.name)) {
        return Status::failure(QStringLiteral("Таблица %1 уже существует").arg(def.name));
    }
    if (Status s = createBareTable(def); !s)
        return s;
    for (const IndexDef &ix : def.indexes) {
        if (Status si = createIndex(def.name, ix); !si)
            return si;
    }
    if (Status ss = createSearchIndexes(def); !ss)
        return ss;
    return tx.commit();
}

Status Connection::createSearchIndexes(const TableDef &def)
{
    for (const QString &field : def.searched) {
        if (Status s = createSearchIndex(def.name, field); !s)
            return s;
    }
    return {};
}

bool Connection::hasSearchIndex(const QString &table, const QString &field)
{
    // A definition that cannot be read counts as no index, so contains falls back to comparing the
    // rows.
    auto def = tableDef(table);
    if (!def)
        return false;
    for (const QString &f : def->searched)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Connection::Condition Connection::contains(const QString &table, const QString &field,
                                           const QString &text, const QString &qualifier)
{
    // The qualifier enters the SQL as given, while the field is quoted; callers must pass a table
    // name or alias already fit for the statement.
    const QString column =
        qualifier.isEmpty() ? quoteIdentifier(field) : qualifier + u'.' + quoteIdentifier(field);
    // An index of three-character pieces finds nothing shorter: a shorter text reads the rows,
    // as far as the page being read needs them. The length is the upper case's, in characters.
    if (text.toUpper().toUcs4().size() >= 3 && hasSearchIndex(table, field)) {
        const QString seek = indexedContains(table, field, column, qualifier, text);
        if (!seek.isEmpty())
            return {seek, {text}};
    }
    return {QStringLiteral("instr(upper(COALESCE(%1, '')), upper(?)) > 0").arg(column), {text}};
}

bool Connection::tableExists(const QString &table)
{
    return !storedName(table).isEmpty();
}

Status Connection::noted(Status s)
{
    if (!s)
        markFailed(s.error());
    return s;
}

void Connection::markFailed(const QString &error)
{
    // Outside a transaction there is nothing to doom, so a failed single statement leaves no mark
    // for the next begin.
    if (m_depth == 0)
        return;
    if (!m_failed)
        m_firstError = error;
    m_failed = true;
}

Status Connection::begin(Isolation isolation)
{
    // The isolation of a nested begin is ignored; the outermost one decides. The depth grows after
    // beginStore succeeds, so a failed begin must not be paired with a rollback.
    if (m_depth == 0) {
        m_conflict = false;
        if (Status s = beginStore(isolation); !s)
            return s;
        m_failed = false;
        m_firstError.clear();
    }
    ++m_depth;
    return {};
}

Status Connection::commit()
{
    if (m_depth == 0)
        return Status::failure(QStringLiteral("Транзакция не начата"));
    // A nested part learns at once that its work will not be kept.
    if (--m_depth > 0)
        return m_failed ? Status::failure(m_firstError) : Status();
    // Copied first because endAfterFailure clears m_firstError. With two begins and a failed
    // statement inside, the inner commit takes the depth from 2 to 1 and returns the error; the
    // outer one reaches 0, rolls back and returns the same error.
    if (m_failed) {
        const QString first = m_firstError;
        endAfterFailure();
        return Status::failure(first);
    }
    Status s = commitStore();
    if (!s)
        endAfterFailure();
    return s;
}

// Leaves m_conflict as it is, since retrying reads it after the rollback to decide on another run.
// The schema cache is dropped because the undone work may have created or removed tables.
void Connection::endAfterFailure()
{
    rollbackStore();
    m_failed = false;
    m_firstError.clear();
    invalidateSchema();
}

void Connection::rollback()
{
    if (m_depth == 0)
        return;
    // The depth is lowered first but is still above zero here, so markFailed takes effect; an
    // error recorded earlier stays the first one.
    if (--m_depth > 0) {
        // The outermost commit must not keep half of the work.
        markFailed(QStringLiteral("Операция отменена: часть изменений не записана"));
        return;
    }
    endAfterFailure();
}

QString Connection::conflictFailure(int attempts, const QString &last)
{
    return QStringLiteral("Операция не выполнена: данные одновременно изменяли другие "
                          "пользователи (попыток: %1). Повторите операцию.\n%2")
        .arg(attempts)
        .arg(last);
}

// The upper bound is exclusive: attempt 1 waits 1 to 14 ms, attempt 4 waits 1 to 44 ms.
void Connection::waitBeforeRetry(int attempt)
{
    // The others that took part in the conflict run again too: a short wait of a length of its
    // own keeps them from meeting again at once.
    QThread::msleep(ulong(QRandomGenerator::global()->bounded(1, 5 + 10 * attempt)));
}

// A failed begin is kept in m_begun rather than thrown, so callers check status() before working.
Transaction::Transaction(Connection &c, Connection::Isolation isolation)
    : m_conn(c)
    , m_begun(c.begin(isolation))
{}

Transaction::~Transaction()
{
    // Without a begun level of its own the guard must not roll back, or it would undo a level of
    // an enclosing transaction.
    if (m_begun && !m_done)
        m_conn.rollback();
}

Status Transaction::commit()
{
    if (!m_begun)
        return m_begun;
    // Set before the outcome is known: Connection::commit gives up this level even when it fails,
    // so a rollback from the destructor would hit the enclosing one.
    m_done = true;
    return m_conn.commit();
}

} // namespace kestrel::engine
