#pragma once

#include "base/result.h"

#include <QDateTime>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::admin {

/// Slows down guessing at the login: after three refused attempts in a row for one user, the
/// next attempt for that user is taken only after a pause that doubles with every further
/// refusal (2, 4, 8 … up to 60 seconds). A successful login starts the count afresh.
///
/// The count and the time of the last refusal are kept per user in the users' store
/// (`LoginFail`), so the pause holds after a restart of the program and on every workstation
/// of the installation alike. It knows no windows and no clock of its own; the login window
/// asks it before every check.
class LoginThrottle
{
public:
    static constexpr int FreeAttempts = 3;
    static constexpr int LongestPauseSeconds = 60;

    /// Over the store that holds the `User` table.
    explicit LoginThrottle(engine::Connection &account);

    /// Seconds `user` must still wait at `now` before an attempt is checked; 0 when it may try.
    [[nodiscard]] Result<int> secondsToWait(const QString &user, const QDateTime &now);
    /// Counts a refused attempt of `user` at `now`.
    [[nodiscard]] Status refused(const QString &user, const QDateTime &now);
    /// A successful login: the count of `user` starts afresh.
    [[nodiscard]] Status accepted(const QString &user);

    /// The pause after `failures` refusals in a row.
    static int pauseAfter(int failures);
    /// Seconds still to wait at `now` after `failures` refusals, the last at `lastRefusal`.
    /// A last refusal later than `now` (another workstation's clock runs ahead) counts as `now`,
    /// so the wait is never longer than the pause.
    static int secondsLeft(int failures, const QDateTime &lastRefusal, const QDateTime &now);
    /// What the login window says when an attempt comes too early.
    static QString waitText(int seconds);

private:
    engine::Connection &m_conn;
};

} // namespace kestrel::admin
