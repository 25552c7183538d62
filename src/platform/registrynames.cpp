/*
 * Translates registry names to and from a form QSettings can store, and looks up stored names and
 * groups. Encoding and decoding mirror each other, so a change to one substitution must be made in
 * both.
 */
#include "platform/registrynames.h"

#include <QSettings>

namespace kestrel::platform::registrynames {

namespace {
// Each code is 0xF000 plus the ASCII code of the character it replaces: '/' is 0x2F, giving
// 0xF02F.
constexpr char16_t kSlash = 0xF02F;
constexpr char16_t kBackslash = 0xF05C;
constexpr char16_t kAt = 0xF040;
} // namespace

QString encode(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("@");
    QString stored = name;
    stored.replace(QLatin1Char('/'), QChar(kSlash));
    stored.replace(QLatin1Char('\\'), QChar(kBackslash));
    // Only a leading '@' is replaced. A real value called "@key" therefore never collides with the
    // marker, nor a real "@" with the unnamed value.
    if (stored.startsWith(QLatin1Char('@')))
        stored[0] = QChar(kAt);
    return stored;
}

QString decode(const QString &stored)
{
    if (stored == QLatin1String("@"))
        return QString();
    QString name = stored;
    name.replace(QChar(kSlash), QLatin1Char('/'));
    name.replace(QChar(kBackslash), QLatin1Char('\\'));
    if (name.startsWith(QChar(kAt)))
        name[0] = QLatin1Char('@');
    return name;
}

QString findIgnoringCase(const QStringList &candidates, const QString &encoded)
{
    if (candidates.contains(encoded))
        return encoded;
    for (const QString &candidate : candidates) {
        if (candidate.compare(encoded, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return QString();
}

// The group is closed again before returning, so the shared settings object keeps its current
// prefix and full paths used elsewhere still resolve.
QStringList childKeys(QSettings &settings, const QString &group)
{
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    settings.endGroup();
    return keys;
}

QStringList childGroups(QSettings &settings, const QString &group)
{
    settings.beginGroup(group);
    const QStringList groups = settings.childGroups();
    settings.endGroup();
    return groups;
}

} // namespace kestrel::platform::registrynames
