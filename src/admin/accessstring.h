#pragma once

#include <QChar>
#include <QString>

namespace kestrel::admin {

/// The access string `User.XFile`: one character per module number 1..255, "1" where the
/// module is open to the user and "0" where it is not. Position 1 lets the user log in,
/// position 255 opens the system settings.
class AccessString
{
public:
    static constexpr int length = 255;

    /// The string with position `n` (1..255) set to `c`; the characters before and after it
    /// stay. A string shorter than n − 1 is filled with "0" up to the position, so the new
    /// character always lands at `n`. Outside 1..255 the string is returned unchanged.
    static QString setAt(const QString &access, int n, QChar c);
    /// Every "0" becomes "1".
    static QString fullAccess(const QString &access);
    /// Every "1" becomes "0" (which also takes away the login).
    static QString readOnly(const QString &access);
    /// True when position `n` holds `c`.
    static bool isAt(const QString &access, int n, QChar c);

    /// Line (1..5) and column (1..51) of module `n` in the block of five lines of 51.
    static int lineOf(int n) { return (n - 1) / 51 + 1; }
    static int columnOf(int n) { return (n - 1) % 51 + 1; }
    /// The string as the block of five lines of 51 characters.
    static QString block(const QString &access);
};

} // namespace kestrel::admin
