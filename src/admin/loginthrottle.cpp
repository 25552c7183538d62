/*
 * Counts refusals per user name and derives the waiting time from the count and the moment of the
 * last refusal.
 */
#include "loginthrottle.h"

namespace kestrel::admin {

int LoginThrottle::pauseAfter(int failures)
{
    if (failures < FreeAttempts)
        return 0;
    // Three failures give 2^1 = 2 seconds, four give 4, seven give 32; from eight on, 2^6 = 64 is
    // cut to 60.
    const int doublings = qMin(failures - FreeAttempts + 1, 6); // 2^6 already passes 60
    return qMin(1 << doublings, LongestPauseSeconds);
}

int LoginThrottle::secondsToWait(const QString &user, const QDateTime &now) const
{
    const auto it = m_users.constFind(user);
    if (it == m_users.cend())
        return 0;
    const int pause = pauseAfter(it->failures);
    if (pause == 0)
        return 0;
    const qint64 left = now.msecsTo(it->lastRefusal.addSecs(pause));
    // Rounded up, so 1 ms left still reports 1 second and 0 really means the pause is over.
    return left > 0 ? int((left + 999) / 1000) : 0;
}

void LoginThrottle::refused(const QString &user, const QDateTime &now)
{
    // operator[] creates a zeroed entry at the first refusal.
    State &s = m_users[user];
    ++s.failures;
    s.lastRefusal = now;
}

void LoginThrottle::accepted(const QString &user)
{
    m_users.remove(user);
}

QString LoginThrottle::waitText(int seconds)
{
    return QStringLiteral("Слишком много неверных попыток входа. Следующая попытка возможна "
                          "через %1 с.")
        .arg(seconds);
}

} // namespace kestrel::admin
