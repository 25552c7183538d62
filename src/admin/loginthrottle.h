#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace kestrel::admin {

/// Slows down guessing at the login: after three refused attempts in a row for one user, the
/// next attempt for that user is taken only after a pause that doubles with every further
/// refusal (2, 4, 8 … up to 60 seconds). A successful login starts the count afresh. It knows
/// no windows and no clock of its own; the login window asks it before every check.
class LoginThrottle
{
public:
    static constexpr int FreeAttempts = 3;
    static constexpr int LongestPauseSeconds = 60;

    /// Seconds `user` must still wait at `now` before an attempt is checked; 0 when it may try.
    int secondsToWait(const QString &user, const QDateTime &now) const;
    void refused(const QString &user, const QDateTime &now);
    void accepted(const QString &user);

    /// The pause after `failures` refusals in a row.
    static int pauseAfter(int failures);
    /// What the login window says when an attempt comes too early.
    static QString waitText(int seconds);

private:
    struct State
    {
        int failures = 0;
        QDateTime lastRefusal;
    };
    QHash<QString, State> m_users;
};

} // namespace kestrel::admin
