/*
 * Judges whether the operator may enter as the current `User` row at a given moment. `read` copies
 * the row into a plain `Account`, and `allows` then works on that copy alone, refusing at the
 * first condition that fails. Null dates and times travel through the copy as invalid values, and
 * the period checks depend on telling them from real ones.
 */
#include "logincheck.h"

#include "userpassword.h"

#include "data/names.h"
#include "engine/table.h"

namespace kestrel::admin {

LoginCheck::Account LoginCheck::read(engine::Table &user)
{
    Account a;
    if (!user.isActive() || user.isEmpty())
        return a;
    auto date = [&](const QString &f) {
        engine::Field field = user.fieldByName(f);
        return field.isNull() ? QDate() : field.asDate();
    };
    auto time = [&](const QString &f) {
        engine::Field field = user.fieldByName(f);
        return field.isNull() ? QTime() : field.asTime();
    };
    a.name = user.fieldByName(names::field::User::Name).asString();
    a.kodModule = user.fieldByName(names::field::User::KodModule).value();
    a.kodModuleHash = user.fieldByName(names::field::User::KodModuleHash).asString();
    a.access = user.fieldByName(names::field::User::XFile).asString();
    a.dateOpen = date(names::field::User::Date_Open);
    a.dateClose = date(names::field::User::Date_Close);
    a.timeOpen = time(names::field::User::Time_Open);
    a.timeClose = time(names::field::User::Time_Close);
    return a;
}

bool LoginCheck::allows(const Account &a, const QString &typed, const QDateTime &now)
{
    if (!UserPassword::matches(a.kodModule, a.kodModuleHash, typed))
        return false;
    if (!a.access.startsWith(u'1'))
        return false;
    if (a.dateOpen.isValid() && now < QDateTime(a.dateOpen, QTime(0, 0)))
        return false;
    // The limit is midnight at the start of the day: with 10.05 as the closing date, 10.05
    // 00:00:00 still passes and one second later does not.
    if (!a.dateClose.isValid() || now > QDateTime(a.dateClose, QTime(0, 0)))
        return false;
    const QTime t = now.time();
    if (a.timeOpen.isValid() && t < a.timeOpen)
        return false;
    // Both hours belong to one day, so a period cannot run over midnight: with 22:00 to 06:00,
    // 23:00 fails here and 05:00 fails the test above.
    if (!a.timeClose.isValid() || t > a.timeClose)
        return false;
    return true;
}

bool LoginCheck::allows(engine::Table &user, const QString &typed, const QDateTime &now)
{
    // `read` would give an empty account here; returning first keeps the password comparison from
    // running on it.
    if (!user.isActive() || user.isEmpty())
        return false;
    return allows(read(user), typed, now);
}

QString LoginCheck::journalTime(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString LoginCheck::attemptText(const QDateTime &now, const QString &userName)
{
    return QStringLiteral("Попытка входа в систему:{") + journalTime(now) + QStringLiteral("}[") +
           userName + u']';
}

} // namespace kestrel::admin
