#pragma once

#include "base/result.h"

#include <QString>
#include <QVariant>

namespace kestrel::engine {
class Table;
}

namespace kestrel::admin {

/// The password of a user: a number, typed as that number in its shortest decimal form.
///
/// It is kept as a salted hash in `User.KodModuleHash`; `User.KodModule` may still hold a
/// readable value written by an older installation, which is accepted until the password is
/// set again. Setting a password always writes the hash and clears the readable value. Never
/// returns or shows a stored password.
class UserPassword
{
public:
    /// A number in its shortest decimal form ("123", "12.5"); an empty value is "0".
    static QString shortestForm(const QVariant &number);

    /// True when `typed` is the password of a user whose stored values are given.
    static bool matches(const QVariant &kodModule, const QString &kodModuleHash,
                        const QString &typed);
    /// The same for the current row of a `User` view.
    static bool matches(engine::Table &user, const QString &typed);

    /// Sets the password of the current row of a `User` view and posts it. The text must be a
    /// number ("Неправильное число: ..." otherwise); its shortest form is what is hashed, so
    /// "0123" sets the password "123".
    static Status set(engine::Table &user, const QString &typed);
};

} // namespace kestrel::admin
