/*
 * Builds parameterised SQL from field-name maps and reads query rows back as such maps, so that
 * stock rules can fetch a record, change some fields and write it without spelling out column
 * lists. Values travel as bound parameters; table and field names become part of the statement
 * text. Errors of the connection are passed on in the returned result, and the helpers open no
 * transaction themselves, so several calls can share the caller's.
 */
#include "stocksql.h"

#include "engine/connection.h"
#include "engine/session.h"

#include <QDateTime>
#include <QStringList>

namespace kestrel::stock::sql {

namespace {

// The quotes keep the mixed case of names such as `Kod` on stores that fold unquoted identifiers.
// Table names do not pass through here: callers give them in the form the statement needs.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace

Result<QList<QVariantMap>> rows(engine::Connection &c, const QString &select,
                                const QVariantList &params)
{
    QStringList columns;
    QList<QVariantMap> out;
    Status s = c.forEach(
        select, params,
        [&](const QVariantList &values) {
            // Values are keyed by column name, so two selected columns of the same name collapse
            // into one entry holding the later value; give them aliases in a join.
            QVariantMap m;
            for (int i = 0; i < values.size(); ++i)
                m.insert(columns.value(i), values.at(i));
            out.append(m);
            return true;
        },
        &columns);
    if (!s)
        return Result<QList<QVariantMap>>::failure(s.error());
    return out;
}

Result<QVariantMap> row(engine::Connection &c, const QString &select, const QVariantList &params)
{
    // The limit is appended as text, so `select` must not end in a LIMIT of its own or a
    // semicolon.
    auto all = rows(c, select + QStringLiteral(" LIMIT 1"), params);
    if (!all)
        return Result<QVariantMap>::failure(all.error());
    // A missing row is a success with an empty map; callers that need the row must test for
    // emptiness as well as failure.
    return all->isEmpty() ? QVariantMap() : all->first();
}

Result<double> number(engine::Connection &c, const QString &select, const QVariantList &params)
{
    auto v = c.scalar(select, params);
    if (!v)
        return Result<double>::failure(v.error());
    return v->toDouble();
}

Result<qint64> insert(engine::Connection &c, const QString &table, const QVariantMap &values)
{
    QStringList names;
    QStringList marks;
    QVariantList params;
    // One pass fills all three lists, which keeps each value under its name: {Kod_Tovar: 5, Kol:
    // 2} gives ("Kod_Tovar","Kol") VALUES (?,?) with 5 and 2 bound.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names.append(quoted(it.key()));
        marks.append(QStringLiteral("?"));
        params.append(it.value());
    }
    return c.insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(u','), marks.join(u',')),
                    params);
}

Status update(engine::Connection &c, const QString &table, qint64 key, const QVariantMap &values,
              const QString &keyField)
{
    // With nothing to set the call succeeds without looking for the row, so success here does not
    // prove that the key exists.
    if (values.isEmpty())
        return {};
    QStringList sets;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets.append(quoted(it.key()) + QStringLiteral(" = ?"));
        params.append(it.value());
    }
    // The key is bound last because its placeholder stands in the WHERE clause, after those of
    // SET.
    params.append(key);
    auto n = c.write(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                         .arg(table, sets.join(QStringLiteral(", ")), quoted(keyField)),
                     params);
    if (!n)
        return Status::failure(n.error());
    if (*n == 0)
        return Status::failure(
            QStringLiteral("Строка %1 таблицы %2 не найдена").arg(QString::number(key), table));
    return {};
}

Status exec(engine::Connection &c, const QString &statement, const QVariantList &params)
{
    auto n = c.write(statement, params);
    return n ? Status() : Status::failure(n.error());
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString now()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

Status attachReference(engine::Connection &c)
{
    const QString dir = engine::Session::instance().resolveDirectory(QStringLiteral("Vado"));
    if (dir.isEmpty() || !engine::Session::instance().isAliasDefined(QStringLiteral("Vado")))
        return Status::failure(QStringLiteral("БД <Vado> не определена"));
    return c.attach(QStringLiteral("Vado"), dir);
}

} // namespace kestrel::stock::sql
