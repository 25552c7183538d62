#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace kestrel::engine {
class Table;
}

namespace kestrel::admin {

/// The conditions a user must meet to log in and to stay logged in: the password, the first
/// position of the access string, the date period and the hours. It knows no windows; the
/// login window and the closing check of the main window call it.
class LoginCheck
{
public:
    /// What the check reads of a `User` row.
    struct Account
    {
        QString name;
        QVariant kodModule;
        QString kodModuleHash;
        QString access;
        QDate dateOpen;  ///< invalid when empty
        QDate dateClose; ///< invalid when empty
        QTime timeOpen;  ///< invalid when empty
        QTime timeClose; ///< invalid when empty
    };

    static Account read(engine::Table &user);

    /// All four conditions at the moment `now`:
    /// 1. the password (see UserPassword);
    /// 2. position 1 of the access string is "1";
    /// 3. `now` is not before the start of `Date_Open` and not after the start of
    ///    `Date_Close` (so the access ends when `Date_Close` begins; an empty `Date_Close`
    ///    never lets the user in, an empty `Date_Open` sets no lower limit);
    /// 4. the time of day is not before `Time_Open` and not after `Time_Close` (an empty
    ///    `Time_Open` is midnight; an empty `Time_Close` never lets the user in).
    static bool allows(const Account &account, const QString &typed, const QDateTime &now);
    /// The same for the current row of a `User` view; false when the view has no row.
    static bool allows(engine::Table &user, const QString &typed, const QDateTime &now);

    /// The journal text of a refused attempt.
    static QString attemptText(const QDateTime &now, const QString &userName);
    /// Date and time as the journal writes them.
    static QString journalTime(const QDateTime &dt);

    static QString refusalTitle() { return QStringLiteral("Предупреждение!"); }
    static QString refusalText()
    {
        return QStringLiteral("Доступ заблокирован - обратитесь к администратору!");
    }
};

} // namespace kestrel::admin
