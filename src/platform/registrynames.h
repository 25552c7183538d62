#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// How registry names are kept inside QSettings, shared by SettingsStore and RegistryKey.
// QSettings treats '/' and '\' as group separators and cannot hold an empty name, while the
// registry allows both in names and has an unnamed default value. So '/' and '\' are kept as
// private-use characters, the unnamed value as "@", a leading '@' of a real name likewise
// moves to the private-use area, and "@key" marks a key that exists without values.
namespace kestrel::platform::registrynames {

QString encode(const QString &name);
QString decode(const QString &stored);
inline QString keyMarker()
{
    return QStringLiteral("@key");
}

/// The stored spelling in `candidates` equal to `encoded` ignoring case (exact match first),
/// or an empty string.
QString findIgnoringCase(const QStringList &candidates, const QString &encoded);

QStringList childKeys(QSettings &settings, const QString &group);
QStringList childGroups(QSettings &settings, const QString &group);

} // namespace kestrel::platform::registrynames
