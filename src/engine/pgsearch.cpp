// The server store's search indexes: a GIN index of three-character pieces (pg_trgm) over the
// upper-case text of one field. The server keeps it in step with the table in the same
// transaction as every change, and a LIKE over that same expression seeks it; the index only
// narrows the rows, the server checks each one it finds, so the rows are exactly those the
// plain comparison gives.
#include "filterexpression.h"
#include "pgconnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestrel::engine {

namespace {

const QString kPrefix = QStringLiteral("kestrel_search.");

QString searchName(const QString &table, const QString &field)
{
    return kPrefix + table.toLower() + u'.' + field.toLower();
}

QString folded(const QString &column)
{
    return QStringLiteral("upper(COALESCE(%1, ''))").arg(column);
}

} // namespace

QStringList PgConnection::searchedFields(const QString &table)
{
    const QString prefix = kPrefix + table.toLower() + u'.';
    QStringList fields;
    auto rows =
        select(QStringLiteral("SELECT substr(indexname, ?) FROM pg_indexes WHERE "
                              "schemaname = ? AND tablename = ? AND "
                              "substr(indexname, 1, ?) = ? ORDER BY indexname"),
               {int(prefix.size()) + 1, m_schema, table.toLower(), int(prefix.size()), prefix});
    if (rows) {
        for (const auto &r : *rows)
            fields.append(r.value(0).toString());
    }
    return fields;
}

namespace {
// The advisory lock key of adding the search extension ("trgm" in ASCII).
constexpr qint64 kExtensionLock = 0x7472676d;
} // namespace

Result<QString> PgConnection::trigramSchema()
{
    const QString find = QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace "
                                        "n ON n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'");
    auto have = scalar(find);
    if (!have)
        return Result<QString>::failure(have.error());
    if (have->isValid())
        return have->toString();
    // The extension is trusted: the owner of the database may add it. It goes into the
    // schema every database of the server has, never into one of ours that may be dropped.
    auto may = scalar(QStringLiteral(
        "SELECT has_database_privilege(current_database(), 'CREATE') AND EXISTS (SELECT 1 FROM "
        "pg_available_extensions WHERE name = 'pg_trgm') AND to_regnamespace('public') IS NOT "
        "NULL"));
    if (!may)
        return Result<QString>::failure(may.error());
    const QString missing = QStringLiteral(
        "На сервере базы данных нет расширения pg_trgm, без которого нельзя построить индекс "
        "поиска по части названия. Установите пакет postgresql-contrib (в Debian он входит в "
        "пакет postgresql) и выполните kestrel-setup --store, или попросите администратора "
        "сервера выполнить в этой базе данных: CREATE EXTENSION pg_trgm SCHEMA public");
    if (!may->toBool())
        return Result<QString>::failure(missing);
    // Two sessions adding the extension at once collide on the server's catalogue (a key given
    // twice): under the lock, held to the end of the transaction, the second waits for the
    // first to commit and then finds the extension there.
    Status added = begin(Isolation::RowLocks);
    if (added) {
        added = exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kExtensionLock});
        if (added)
            added = exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public"));
        if (added)
            added = commit();
        else
            rollback();
    }
    if (!added)
        return Result<QString>::failure(missing + QStringLiteral(" (") +
                                        added.error().section(u'\n', 0, 0) + u')');
    return QStringLiteral("public");
}

Status PgConnection::ensureTrigramSearch()
{
    auto schema = trigramSchema();
    return schema ? Status() : Status::failure(schema.error());
}

Status PgConnection::createSearchIndex(const QString &table, const QString &field)
{
    const QString name = storedName(table);
    if (name.isEmpty())
        return Status::failure(QStringLiteral("Таблица %1 не найдена").arg(table));
    for (const QString &f : searchedFields(name))
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return {};
    auto ops = trigramSchema();
    if (!ops)
        return Status::failure(ops.error());
    Status s = exec(QStringLiteral("CREATE INDEX %1 ON %2 USING gin ((%3) %4.gin_trgm_ops)")
                        .arg(quoteIdentifier(searchName(name, field)), qualified(name),
                             folded(quoteIdentifier(field.toLower())), quoteIdentifier(*ops)));
    m_defs.remove(name.toLower());
    return s;
}

Status PgConnection::rebuildSearchIndex(const QString &table, const QString &field)
{
    return exec(
        QStringLiteral("REINDEX INDEX %1.%2")
            .arg(quoteIdentifier(m_schema), quoteIdentifier(searchName(storedName(table), field))));
}

Status PgConnection::checkSearchIndex(const QString &table, const QString &field, bool)
{
    // The server writes the index with the table, in one transaction: only a build that did
    // not finish leaves it unusable.
    const QString index =
        quoteIdentifier(m_schema) + u'.' + quoteIdentifier(searchName(storedName(table), field));
    auto valid =
        scalar(QStringLiteral("SELECT indisvalid FROM pg_index WHERE indexrelid = to_regclass(?)"),
               {index});
    if (!valid)
        return Status::failure(valid.error());
    if (!valid->isValid() || !valid->toBool())
        return Status::failure(
            QStringLiteral("индекс поиска %1.%2 не готов к работе").arg(table, field));
    return {};
}

QString PgConnection::indexedContains(const QString &table, const QString &field,
                                      const QString &column, const QString &qualifier,
                                      const QString &text)
{
    // "%", "_" and the escape character itself are taken literally.
    const QString pattern = QStringLiteral(" LIKE '%' || replace(replace(replace(upper(?), '!', "
                                           "'!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'");
    const QString own = folded(quoteIdentifier(field)) + pattern;
    const QString from = quoteIdentifier(storedName(table));
    // The server's estimate of how many rows hold a text knows nothing of where they lie in
    // the statement's order: names that share a word sit together, so walking the order
    // until a page is full can read most of the table for a few hundred rows. The rows the
    // index finds are fetched by their place instead and put in order, unless the server
    // expects so many that walking the order finds a page sooner. Its estimate costs a plan,
    // not a read: counting would build the index's whole list for a common word.
    const QString key = table.toLower();
    if (!m_tableRows.contains(key)) {
        auto rows =
            scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)"),
                   {QVariant(quoteIdentifier(m_schema) + u'.' + quoteIdentifier(key))});
        m_tableRows.insert(key, rows && rows->isValid() ? rows->toDouble() : -1);
    }
    const double tableRows = m_tableRows.value(key);
    const QString place =
        qualifier.isEmpty() ? QStringLiteral("ctid") : qualifier + QStringLiteral(".ctid");
    const QString byPlace =
        QStringLiteral("%1 = ANY(ARRAY(SELECT ctid FROM %2 WHERE %3))").arg(place, from, own);
    // A small table is read by place whatever the text: it never holds many rows to sort.
    if (tableRows >= 0 && tableRows < 10.0 * SearchSeekRows)
        return byPlace;
    auto plan = scalar(
        QStringLiteral("EXPLAIN (FORMAT JSON) SELECT 1 FROM %1 WHERE %2").arg(from, own), {text});
    const double expected = plan ? QJsonDocument::fromJson(plan->toString().toUtf8())
                                       .array()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("Plan"))
                                       .toObject()
                                       .value(QStringLiteral("Plan Rows"))
                                       .toDouble(-1)
                                 : -1;
    if (expected < 0 || expected >= SearchSeekRows)
        return folded(column) + pattern;
    return byPlace;
}

} // namespace kestrel::engine
