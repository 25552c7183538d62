/*
 * Works on the values of one registry-like key, held as a group inside a shared QSettings object.
 * A caller's name is first turned into the spelling already stored, and each operation then
 * addresses "group/name" in that object. Integer and boolean reads go through the text read, and
 * the typed writes share one routine that syncs to disk. A key with no values or subkeys is kept
 * alive by a marker entry, which writes remove and deletions put back.
 */
#include "platform/registrykey.h"

#include "platform/registrynames.h"

#include <QSettings>
#include <QVariant>

namespace kestrel::platform {

namespace names = registrynames;

RegistryKey::RegistryKey(std::shared_ptr<QSettings> settings, QString group)
    : m_settings(std::move(settings))
    , m_group(std::move(group))
{}

QString RegistryKey::path() const
{
    QStringList parts;
    for (const QString &part : m_group.split(QLatin1Char('/')))
        parts << names::decode(part);
    return parts.join(QLatin1Char('\\'));
}

// Tries the exact spelling first and scans the group ignoring case only when that misses. With no
// match the encoded name comes back as given, so a new value keeps the caller's spelling. It
// dereferences m_settings, so callers check isValid() beforehand.
QString RegistryKey::storedName(const QString &name) const
{
    const QString encoded = names::encode(name);
    if (m_settings->contains(m_group + QLatin1Char('/') + encoded))
        return encoded;
    const QString found = names::findIgnoringCase(names::childKeys(*m_settings, m_group), encoded);
    return found.isEmpty() ? encoded : found;
}

bool RegistryKey::valueExists(const QString &name) const
{
    return isValid() && m_settings->contains(m_group + QLatin1Char('/') + storedName(name));
}

QStringList RegistryKey::valueNames() const
{
    QStringList result;
    if (!isValid())
        return result;
    // The marker is an internal entry, so it is left out of the names the caller sees.
    for (const QString &stored : names::childKeys(*m_settings, m_group)) {
        if (stored != names::keyMarker())
            result << names::decode(stored);
    }
    return result;
}

QString RegistryKey::readString(const QString &name, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!isValid())
        return QString();
    const QString full = m_group + QLatin1Char('/') + storedName(name);
    if (!m_settings->contains(full))
        return QString();
    if (ok)
        *ok = true;
    const QVariant value = m_settings->value(full);
    // A hand-edited file may hold an unquoted "a, b", which QSettings reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Parses the stored text, so " 42 " reads as 42, while "12a" or a number too large for int gives 0
// with `ok` false. Since 0 is also a legal value, only `ok` tells the two apart.
int RegistryKey::readInteger(const QString &name, bool *ok) const
{
    bool found = false;
    const QString text = readString(name, &found).trimmed();
    bool parsed = false;
    const int value = found ? text.toInt(&parsed) : 0;
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

bool RegistryKey::readBool(const QString &name, bool *ok) const
{
    bool found = false;
    // A missing value arrives here as empty text and fails the parse like any other word. "TRUE"
    // and "1" read as true; "yes" gives false with `ok` false.
    const QString text = readString(name, &found).trimmed().toLower();
    bool parsed = true;
    bool value = false;
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        value = true;
    else if (text != QLatin1String("false") && text != QLatin1String("0"))
        parsed = false;
    if (ok)
        *ok = found && parsed;
    return found && parsed && value;
}

bool RegistryKey::syncOk() const
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool RegistryKey::write(const QString &name, const QVariant &value)
{
    if (!isValid())
        return false;
    // Going through storedName() makes a write to "Path" replace an existing "PATH" instead of
    // adding a second entry that differs only in case.
    m_settings->setValue(m_group + QLatin1Char('/') + storedName(name), value);
    // The value just set keeps the group in existence, so the marker is no longer needed.
    m_settings->remove(m_group + QLatin1Char('/') + names::keyMarker());
    return syncOk();
}

bool RegistryKey::writeString(const QString &name, const QString &value)
{
    return write(name, value);
}

bool RegistryKey::writeInteger(const QString &name, int value)
{
    return write(name, value);
}

bool RegistryKey::writeBool(const QString &name, bool value)
{
    return write(name, value);
}

bool RegistryKey::deleteValue(const QString &name)
{
    if (!isValid())
        return false;
    const QString full = m_group + QLatin1Char('/') + storedName(name);
    // Deleting a value that is not there returns false, the same result as a failed save.
    if (!m_settings->contains(full))
        return false;
    m_settings->remove(full);
    // The key itself stays, as a registry key does when its last value goes.
    if (names::childKeys(*m_settings, m_group).isEmpty() &&
        names::childGroups(*m_settings, m_group).isEmpty())
        m_settings->setValue(m_group + QLatin1Char('/') + names::keyMarker(), QString());
    return syncOk();
}

// The default is returned even when storing it fails. On an invalid key nothing is stored, because
// writeString() refuses.
QString RegistryKey::stringOr(const QString &name, const QString &def)
{
    bool ok = false;
    const QString value = readString(name, &ok);
    if (ok)
        return value;
    if (!valueExists(name))
        writeString(name, def);
    return def;
}

int RegistryKey::intOr(const QString &name, int def)
{
    bool ok = false;
    const int value = readInteger(name, &ok);
    if (ok)
        return value;
    // A failed read can mean missing or malformed. With "abc" stored, valueExists() is true, so
    // the text stays untouched and only the returned value falls back to the default.
    if (!valueExists(name))
        writeInteger(name, def);
    return def;
}

bool RegistryKey::boolOr(const QString &name, bool def)
{
    bool ok = false;
    const bool value = readBool(name, &ok);
    if (ok)
        return value;
    if (!valueExists(name))
        writeBool(name, def);
    return def;
}

} // namespace kestrel::platform
