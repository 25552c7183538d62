#pragma once

#include "base/result.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace kestrel::engine {
class Connection;
}

// Small statements the stock services share. Values are the store's own forms (ISO texts for
// dates and times, 0/1 for logicals), so a row read here can be copied into another table as
// it is. Names of tables and fields come from the program, never from the user.
namespace kestrel::stock::sql {

/// The first row of a query as field name -> value; an empty map when there is none.
Result<QVariantMap> row(engine::Connection &c, const QString &select,
                        const QVariantList &params = {});
/// Every row of a query.
Result<QList<QVariantMap>> rows(engine::Connection &c, const QString &select,
                                const QVariantList &params = {});
/// One number read from a query; 0 when there is no row.
Result<double> number(engine::Connection &c, const QString &select,
                      const QVariantList &params = {});
/// Inserts a row with the given fields and returns its key.
Result<qint64> insert(engine::Connection &c, const QString &table, const QVariantMap &values);
/// Sets fields of the row with `Kod` = key; a failure when no row has that key.
Status update(engine::Connection &c, const QString &table, qint64 key, const QVariantMap &values,
              const QString &keyField = QStringLiteral("Kod"));
/// Runs a statement that changes rows.
Status exec(engine::Connection &c, const QString &statement, const QVariantList &params = {});

/// Today and now in the store's form.
QString today();
QString now();

/// A number as a field holds it: NULL reads as 0.
inline double num(const QVariantMap &r, const char *field)
{
    return r.value(QLatin1String(field)).toDouble();
}
inline double num(const QVariantMap &r, const QString &field)
{
    return r.value(field).toDouble();
}

/// Attaches the reference database `Vado` to the working connection, so that one transaction
/// writes both. The directory is the one the session's name stands for.
Status attachReference(engine::Connection &c);

} // namespace kestrel::stock::sql
