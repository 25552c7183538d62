/*
 * Keeps one `LoginFail` row per refused user and derives the remaining pause from its count and
 * last time. `refused` adds to the row or creates it, `accepted` deletes it, and `secondsToWait`
 * reads it and leaves the arithmetic to `secondsLeft` and `pauseAfter`. Nothing is cached in the
 * object, so a new one made for each attempt sees the same count.
 */
#include "loginthrottle.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"
#include "engine/value.h"

namespace kestrel::admin {

namespace field = data::names::field::LoginFail;

LoginThrottle::LoginThrottle(engine::Connection &account)
    : m_conn(account)
{}

int LoginThrottle::pauseAfter(int failures)
{
    if (failures < FreeAttempts)
        return 0;
    // The third refusal gives one doubling and 2 seconds, the seventh 32, and the eighth 64, cut
    // to 60 below. Capping the exponent also keeps the shift within an `int` however high the
    // count climbs.
    const int doublings = qMin(failures - FreeAttempts + 1, 6); // 2^6 already passes 60
    return qMin(1 << doublings, LongestPauseSeconds);
}

int LoginThrottle::secondsLeft(int failures, const QDateTime &lastRefusal, const QDateTime &now)
{
    const int pause = pauseAfter(failures);
    if (pause == 0 || !lastRefusal.isValid())
        return 0;
    const QDateTime from = qMin(lastRefusal, now);
    const qint64 left = now.msecsTo(from.addSecs(pause));
    // Rounded up, so that 0 means the pause is really over: 1200 ms left gives 2 seconds, and 1 ms
    // still gives 1.
    return left > 0 ? int((left + 999) / 1000) : 0;
}

Result<int> LoginThrottle::secondsToWait(const QString &user, const QDateTime &now)
{
    auto rows = m_conn.select(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"LoginFail\" WHERE "
                                             "\"%3\" = ?")
                                  .arg(field::Failures, field::LastRefusal, field::Name),
                              {user});
    if (!rows)
        return Result<int>::failure(rows.error());
    // No row means no refusal since the last successful login, because `accepted` deletes the row
    // instead of setting its count to zero.
    if (rows->isEmpty())
        return 0;
    const QVariantList &r = rows->first();
    const QDateTime last = engine::fromStored(r.value(1), engine::FieldType::DateTime).toDateTime();
    return secondsLeft(r.value(0).toInt(), last, now);
}

Status LoginThrottle::refused(const QString &user, const QDateTime &now)
{
    // Converted once outside the transaction body, so a repeated run writes the moment of the
    // attempt and not a later one.
    const QVariant at = engine::toStored(now, engine::FieldType::DateTime);
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        // Counted in the store itself: two workstations refusing the same user at once both
        // count.
        auto n = m_conn.write(QStringLiteral("UPDATE \"LoginFail\" SET \"%1\" = \"%1\" + 1, "
                                             "\"%2\" = ? WHERE \"%3\" = ?")
                                  .arg(field::Failures, field::LastRefusal, field::Name),
                              {at, user});
        if (!n)
            return Status::failure(n.error());
        // An update that touched no row means this is the user's first refusal, and the insert
        // below starts the count at 1.
        if (*n > 0)
            return {};
        return m_conn.exec(QStringLiteral("INSERT INTO \"LoginFail\" (\"%1\", \"%2\", \"%3\") "
                                          "VALUES (?, 1, ?)")
                               .arg(field::Name, field::Failures, field::LastRefusal),
                           {user, at});
    });
}

Status LoginThrottle::accepted(const QString &user)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        return m_conn.exec(
            QStringLiteral("DELETE FROM \"LoginFail\" WHERE \"%1\" = ?").arg(field::Name), {user});
    });
}

QString LoginThrottle::waitText(int seconds)
{
    return QStringLiteral("Слишком много неверных попыток входа. Следующая попытка возможна "
                          "через %1 с.")
        .arg(seconds);
}

} // namespace kestrel::admin
