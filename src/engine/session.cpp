/*
 * Turns a database name or a directory into a shared open connection. A name is looked up first
 * among the run-time definitions and then in the settings store, its PATH= line gives the
 * directory, and connect uses the resulting absolute path as the key into a map of weak pointers.
 * Callers own the connections, and the session only finds one again while somebody still holds it.
 * Alias changes do not touch connections already open. m_options is copied at each open, so
 * loadWaitBound has to run before the first connection that should obey it.
 */
#include "session.h"

#include "platform/filemodes.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>

namespace kestrel::engine {

namespace {
// The engine's configuration lives apart from the program's options.
const QString EngineKey = QStringLiteral("Software\\Kestrel\\Engine");
const QString AliasKey = QStringLiteral("Software\\Kestrel\\Engine\\Aliases");
const QString WaitSecondsValue = QStringLiteral("WaitSeconds");
constexpr int DefaultWaitSeconds = 10;
} // namespace

Session::Session() = default;

Session &Session::instance()
{
    static Session s;
    return s;
}

void Session::defineAlias(const QString &name, const QStringList &params)
{
    // Both maps must be keyed alike: "Vado" is kept under "VADO" in each, and the second map gives
    // aliasNames the spelling to show.
    m_aliases.insert(name.toUpper(), params);
    m_aliasNames.insert(name.toUpper(), name);
}

void Session::removeAlias(const QString &name)
{
    // If the configuration defines the same name, that definition becomes visible again after
    // this.
    m_aliases.remove(name.toUpper());
    m_aliasNames.remove(name.toUpper());
}

Status Session::defineConfigAlias(const QString &name, const QStringList &params)
{
    // The lines are joined with a newline because configParams splits on it. A run-time alias of
    // the same name still takes precedence.
    auto key = platform::SettingsStore::instance().openKey(AliasKey, true);
    if (!key.isValid() || !key.writeString(name, params.join(u'\n')))
        return Status::failure(QStringLiteral("Не удается записать описание БД <%1>").arg(name));
    return {};
}

QStringList Session::configParams(const QString &name) const
{
    auto key = platform::SettingsStore::instance().openKey(AliasKey, false);
    if (!key.isValid())
        return {};
    for (const QString &v : key.valueNames()) {
        // Names are compared one by one to ignore case. Empty lines are dropped, so an entry with
        // an empty value looks the same as a missing one.
        if (v.compare(name, Qt::CaseInsensitive) == 0)
            return key.readString(v).split(u'\n', Qt::SkipEmptyParts);
    }
    return {};
}

bool Session::isAliasDefined(const QString &name) const
{
    return m_aliases.contains(name.toUpper()) || !configParams(name).isEmpty();
}

QStringList Session::aliasParams(const QString &name) const
{
    // A run-time definition hides the configured one even when its list is empty.
    if (auto it = m_aliases.constFind(name.toUpper()); it != m_aliases.cend())
        return *it;
    return configParams(name);
}

QStringList Session::aliasNames() const
{
    QStringList names = m_aliasNames.values();
    auto key = platform::SettingsStore::instance().openKey(AliasKey, false);
    if (key.isValid()) {
        for (const QString &v : key.valueNames()) {
            // A configured name hidden by a run-time alias is already in the list and must not
            // appear twice.
            if (!m_aliases.contains(v.toUpper()))
                names.append(v);
        }
    }
    return names;
}

QString Session::resolveDirectory(const QString &databaseOrDirectory) const
{
    QString dir = databaseOrDirectory.trimmed();
    if (isAliasDefined(dir)) {
        // Cleared so that an alias without a PATH= line yields an empty result instead of its own
        // name being taken for a directory.
        dir.clear();
        for (const QString &p : aliasParams(databaseOrDirectory.trimmed())) {
            if (p.startsWith(QStringLiteral("PATH="), Qt::CaseInsensitive)) {
                dir = p.mid(5).trimmed();
                break;
            }
        }
    }
    if (dir.isEmpty())
        return {};
    // A server store is named by its address, which is no path to map.
    if (Connection::isServerLocation(dir))
        return dir;
    return platform::Paths::map(dir);
}

Result<std::shared_ptr<Connection>> Session::connection(const QString &databaseOrDirectory)
{
    return connect(databaseOrDirectory, false);
}

Result<std::shared_ptr<Connection>> Session::createStore(const QString &databaseOrDirectory)
{
    return connect(databaseOrDirectory, true);
}

Result<std::shared_ptr<Connection>> Session::connect(const QString &databaseOrDirectory,
                                                     bool create)
{
    using R = Result<std::shared_ptr<Connection>>;
    const QString dir = resolveDirectory(databaseOrDirectory);
    if (dir.isEmpty()) {
        if (isAliasDefined(databaseOrDirectory))
            return R::failure(
                QStringLiteral("У БД <%1> не задан каталог").arg(databaseOrDirectory));
        return R::failure(QStringLiteral("БД <%1> не определена").arg(databaseOrDirectory));
    }
    const bool server = Connection::isServerLocation(dir);
    // Two aliases of one directory, or a relative and an absolute spelling of it, meet in one key
    // and share a connection.
    const QString key = server ? dir : QFileInfo(dir).absoluteFilePath();
    if (auto it = m_connections.find(key); it != m_connections.end()) {
        // The lock fails once the last holder has let go; a new connection is then opened and
        // replaces the stale entry.
        if (auto c = it->lock())
            return c;
    }
    // This has to precede the open, which refuses a directory that does not exist.
    if (create && !server && !platform::FileModes::makeDataDirectory(key))
        return R::failure(QStringLiteral("Не удается создать каталог %1").arg(key));
    Connection::Options opts = m_options;
    opts.create = create;
    auto c = Connection::open(key, opts);
    if (!c)
        return c;
    m_connections.insert(key, *c);
    return c;
}

void Session::closeUnused()
{
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it->expired())
            it = m_connections.erase(it);
        else
            ++it;
    }
}

void Session::loadWaitBound()
{
    int seconds = DefaultWaitSeconds;
    auto key = platform::SettingsStore::instance().openKey(EngineKey, false);
    if (key.isValid() && key.valueExists(WaitSecondsValue)) {
        bool ok = false;
        const int v = key.readString(WaitSecondsValue).trimmed().toInt(&ok);
        // A nonsensical value keeps the default rather than waiting forever or not at all.
        if (ok && v >= 1 && v <= 3600)
            seconds = v;
    }
    // The option is in milliseconds: the default of 10 becomes 10000.
    m_options.busyTimeoutMs = seconds * 1000;
}

void Session::addPassword(const QString &password)
{
    if (!m_passwords.contains(password))
        m_passwords.append(password);
}

void Session::removeAllPasswords()
{
    m_passwords.clear();
}

} // namespace kestrel::engine
