#pragma once

#include "base/result.h"
#include "connection.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace kestrel::engine {

/// The engine's view of the installation: database names (aliases) and the directories they
/// stand for, the open store connections, and the passwords known in this run.
///
/// A database name is defined either by the program at run time (`defineAlias`, used for
/// `Vespera` and `Vado`) or by the engine's configuration, which is kept in the settings store
/// (`BuhBRD`, `Account`). A parameter list is a list of "KEY=value" lines whose first line is
/// the "PATH=" line. A name that is not defined is taken as a directory.
class Session
{
public:
    Session();
    static Session &instance();

    /// Defines or redefines a database name for this run.
    void defineAlias(const QString &name, const QStringList &params);
    void removeAlias(const QString &name);
    /// Defines a database name in the engine's configuration (kept for later runs).
    Status defineConfigAlias(const QString &name, const QStringList &params);
    bool isAliasDefined(const QString &name) const;
    QStringList aliasParams(const QString &name) const;
    QStringList aliasNames() const;

    /// The directory a database name or a plain directory stands for, mapped to a native path.
    QString resolveDirectory(const QString &databaseOrDirectory) const;

    /// A shared connection to the store of a database (alias or directory). The directory must
    /// exist and hold a store: opening never creates one.
    Result<std::shared_ptr<Connection>> connection(const QString &databaseOrDirectory);
    /// Creates the store of a database directory when it has none (the directory is made
    /// too) and returns its connection. Only installing and the table utility make stores.
    Result<std::shared_ptr<Connection>> createStore(const QString &databaseOrDirectory);
    /// Drops the cached connections (used when aliases are re-pointed).
    void closeUnused();

    /// Passwords given in this run, tried when a protected table is opened.
    void addPassword(const QString &password);
    void removeAllPasswords();
    const QStringList &passwords() const { return m_passwords; }

    Connection::Options &options() { return m_options; }
    /// Reads how long a statement may wait for another workstation, in seconds, from the
    /// engine's configuration ("WaitSeconds" under the engine's key; 10 when not set) into
    /// the options of connections opened from now on.
    void loadWaitBound();

private:
    QStringList configParams(const QString &name) const;
    Result<std::shared_ptr<Connection>> connect(const QString &databaseOrDirectory, bool create);

    QMap<QString, QStringList> m_aliases; ///< run-time names, keys upper-cased
    QMap<QString, QString> m_aliasNames;  ///< upper-cased -> as defined
    QMap<QString, std::weak_ptr<Connection>> m_connections;
    QStringList m_passwords;
    Connection::Options m_options;
};

} // namespace kestrel::engine
