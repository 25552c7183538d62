#pragma once

#include <QString>

namespace kestrel::platform {

/// Salted one-way hashes of passwords. Only the hash is ever stored; a typed password is
/// checked by verifying it against the hash.
class PasswordHash
{
public:
    /// A new salted hash of the text (at most 128 characters, printable ASCII).
    static QString hash(const QString &password);
    /// True when the text hashes to the stored value.
    static bool verify(const QString &password, const QString &storedHash);
    /// True when the stored value is a hash made by `hash` (not a password kept in readable
    /// form by an older installation).
    static bool isHash(const QString &stored);
};

} // namespace kestrel::platform
