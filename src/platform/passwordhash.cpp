/*
 * Hashes and checks passwords with libsodium. The hash text carries its own salt and cost
 * settings, so verifying needs nothing but that text and the typed password.
 */
#include "passwordhash.h"

#include <sodium.h>

namespace kestrel::platform {

namespace {
bool ready()
{
    // The static runs sodium_init once; it returns 1 if the library was already initialised, hence
    // the test for >= 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString PasswordHash::hash(const QString &password)
{
    if (!ready())
        return {};
    char out[crypto_pwhash_STRBYTES];
    const QByteArray pw = password.toUtf8();
    // This can fail when the memory it needs is not available; callers must treat an empty result
    // as failure.
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &password, const QString &storedHash)
{
    if (!ready() || !isHash(storedHash))
        return false;
    const QByteArray h = storedHash.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

} // namespace kestrel::platform
