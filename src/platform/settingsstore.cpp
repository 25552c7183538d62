/*
 * Opens, checks and deletes registry-style keys in an INI file. A key path is split into
 * components, each is matched against the stored groups ignoring case, and the resulting group
 * name is handed to a RegistryKey together with the settings object. The shared instance checks
 * the data root on each access and reopens its file when the root has moved, while a store built
 * on a given path stays with that path.
 */
#include "platform/settingsstore.h"

#include "platform/filemodes.h"
#include "platform/paths.h"
#include "platform/registrynames.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace kestrel::platform {

namespace names = registrynames;

namespace {

QString registryFileOfRoot()
{
    return Paths::dataRoot() + QStringLiteral("/registry.ini");
}

// The key's components, root first.
QStringList splitKey(const QString &key)
{
    // One backslash anywhere makes it the only separator, so in "Software\a/b" the slash belongs
    // to the second component. Empty parts are dropped, so doubled or trailing separators do no
    // harm.
    const QChar separator = key.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    QStringList parts = key.split(separator, Qt::SkipEmptyParts);
    if (parts.isEmpty() || !parts.first().startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive))
        parts.prepend(QStringLiteral("HKEY_LOCAL_MACHINE"));
    else
        parts.first() = parts.first().toUpper();
    return parts;
}

} // namespace

// No file is open after this constructor; instance() calls followDataRoot() before handing the
// store out.
SettingsStore::SettingsStore()
    : m_followRoot(true)
{}

SettingsStore::SettingsStore(const QString &filePath)
{
    open(filePath);
}

SettingsStore::~SettingsStore() = default;

SettingsStore &SettingsStore::instance()
{
    static SettingsStore store;
    store.followDataRoot();
    return store;
}

void SettingsStore::followDataRoot()
{
    const QString file = registryFileOfRoot();
    if (!m_settings || m_settings->fileName() != file)
        open(file);
}

void SettingsStore::open(const QString &filePath)
{
    // The file is made first, private to its user: it names every directory and alias of the
    // installation. Rewrites keep the rights of the file they replace.
    if (!QFileInfo::exists(filePath) && FileModes::makeDataDirectory(QFileInfo(filePath).path())) {
        QFile file(filePath);
        // Append mode creates the file without truncating it, so content another process wrote
        // since the existence check survives.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            file.close();
            FileModes::makePrivate(filePath);
        }
    }
    // Keys opened earlier keep the settings object they were opened on.
    m_settings = std::make_shared<QSettings>(filePath, QSettings::IniFormat);
}

QString SettingsStore::filePath() const
{
    return m_settings->fileName();
}

// The QSettings group of `key`, using the stored spelling of every component that exists.
QString SettingsStore::resolve(const QString &key, bool *exists)
{
    if (m_followRoot)
        followDataRoot();
    m_settings->sync(); // pick up what another process wrote
    QString group;
    *exists = true;
    for (const QString &part : splitKey(key)) {
        const QString encoded = names::encode(part);
        QString stored;
        // Once one component is missing nothing below it can exist, so the rest are taken as
        // given. If only "Software/Brindle" is stored under the root, "software\brindle\New"
        // resolves to "HKEY_LOCAL_MACHINE/Software/Brindle/New" with `exists` false.
        if (*exists) {
            stored = names::findIgnoringCase(names::childGroups(*m_settings, group), encoded);
            if (stored.isEmpty())
                *exists = false;
        }
        if (stored.isEmpty())
            stored = encoded;
        group += group.isEmpty() ? stored : QLatin1Char('/') + stored;
    }
    return group;
}

RegistryKey SettingsStore::openKey(const QString &key, bool create)
{
    bool exists = false;
    const QString group = resolve(key, &exists);
    if (!exists) {
        if (!create)
            return RegistryKey();
        // QSettings has no empty groups, so a new key needs one entry to be found again. Its
        // missing parents come into being with it.
        m_settings->setValue(group + QLatin1Char('/') + names::keyMarker(), QString());
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            return RegistryKey();
    }
    // The key shares ownership of the settings object, so it stays usable after the store switches
    // to another file.
    return RegistryKey(m_settings, group);
}

bool SettingsStore::keyExists(const QString &key)
{
    bool exists = false;
    resolve(key, &exists);
    return exists;
}

bool SettingsStore::deleteKey(const QString &key)
{
    bool exists = false;
    const QString group = resolve(key, &exists);
    if (!exists)
        return false;
    // Keys already open on this group remain valid, and a later write through one of them brings
    // the group back.
    m_settings->remove(group);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace kestrel::platform
