#pragma once

#include "base/result.h"

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::admin {

/// The supervisor password of a seller: `system.Parol` of the seller's numbering row.
///
/// It is kept as a salted hash in `system.ParolHash`; a readable `Parol` left by an older
/// installation is accepted (case-sensitive) until the password is set again, which writes the
/// hash and clears `Parol`.
class SupervisorPassword
{
public:
    /// True when `typed` is the password of the current row of a `system` view. Without a
    /// numbering row there is nothing to compare with, and the answer is false.
    static bool matches(engine::Table &system, const QString &typed);
    static bool matches(const QString &parol, const QString &parolHash, const QString &typed);

    /// Sets the password of the current row and posts it.
    static Status set(engine::Table &system, const QString &password);
};

} // namespace kestrel::admin
