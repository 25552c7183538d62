/*
 * Builds and runs the small SQL steps that document services combine into larger changes. Table
 * and field names are quoted into the text while values are bound, and each failure is passed up
 * at once. Nothing here begins, commits or rolls back, so after a failure the caller must undo the
 * steps already done.
 */
#include "documentsql.h"

#include "engine/connection.h"

namespace kestrel::data::documentsql {

namespace {

QString quoted(const QString &name)
{
    // Doubling inner quotes keeps a name one identifier: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

Status write(engine::Connection &c, const QString &sql, const QVariantList &params)
{
    // The row count is dropped, so a statement that matches no row still succeeds.
    auto n = c.write(sql, params);
    return n ? Status() : Status::failure(n.error());
}

Result<double> recomputePaid(engine::Connection &c, const QString &header, const QString &payments,
                             qint64 kod)
{
    // Summing afresh instead of adding a difference makes repeated calls give the same result.
    // COALESCE turns "no payments" into 0 rather than null.
    auto sum = c.scalar(QStringLiteral("SELECT COALESCE(SUM(\"SUM\"), 0) FROM %1 "
                                       "WHERE \"KOD_SHETA\" = ?")
                            .arg(quoted(payments)),
                        {kod});
    if (!sum)
        return Result<double>::failure(sum.error());
    const double paid = sum->toDouble();
    if (Status s = write(
            c,
            QStringLiteral("UPDATE %1 SET \"Payment\" = ? WHERE \"Kod\" = ?").arg(quoted(header)),
            {paid, kod});
        !s)
        return Result<double>::failure(s.error());
    return paid;
}

Result<qint64> countOf(engine::Connection &c, const QString &table, const QString &field,
                       qint64 kod)
{
    auto n = c.scalar(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(quoted(table), quoted(field)),
        {kod});
    if (!n)
        return Result<qint64>::failure(n.error());
    return n->toLongLong();
}

Result<bool> deleteWithLines(engine::Connection &c, const QString &header, const QString &lines,
                             const QString &link, qint64 kod)
{
    auto exists = countOf(c, header, QStringLiteral("Kod"), kod);
    if (!exists)
        return Result<bool>::failure(exists.error());
    if (*exists == 0)
        return false;
    // Lines go before their header, so no line is left pointing at a deleted document between the
    // two statements.
    if (Status s =
            write(c, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(lines), quoted(link)),
                  {kod});
        !s)
        return Result<bool>::failure(s.error());
    if (Status s =
            write(c, QStringLiteral("DELETE FROM %1 WHERE \"Kod\" = ?").arg(quoted(header)), {kod});
        !s)
        return Result<bool>::failure(s.error());
    return true;
}

QString shortNumber(double v)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0,3".
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

} // namespace kestrel::data::documentsql
