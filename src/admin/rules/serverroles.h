#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace kestrel::engine {
class Connection;
class PgConnection;
} // namespace kestrel::engine

namespace kestrel::admin {

/// The server's own guard of an installation on the server store: every program user is a
/// login role of the server, and the server, not the program, decides what each may touch.
///
/// A user's role is named from the installation (the server database) and the user's code,
/// `kestrel_<database>_u<Kod>`, so two installations on one server never share a role and a
/// rename of the user keeps it (a long or not plain database name goes in shortened, with a
/// digest of it). Every such role is a member of the installation's operators
/// role, which may read and change the rows of the installation's tables and nothing of their
/// structure. `User`'s password columns and `LoginFail` are out of the operators' reach: they
/// are read and written only through functions that run as the owner of the tables (check a
/// password, count a refusal, change one's own password).
///
/// The role statements run on the connection of the users' store (`Account`), inside the
/// caller's transaction, so the `User` row and its role change together or not at all.
/// Passwords reach the server only as statement parameters or as SCRAM verifiers made here.
/// On the file store there are no roles: `applies` is false and nothing here is called.
class ServerRoles
{
public:
    /// Over the connection of the users' store.
    explicit ServerRoles(engine::Connection &account);

    static bool applies(const engine::Connection &account);

    /// The part of role names that names the database: the database's own name when it is
    /// short and plain (lower case Latin letters, digits, "_"), else its plain letters cut
    /// short, "-" (which a plain name never has) and a digest of the whole name, so that no two
    /// databases share roles, not even "Firm" and "firm" (the store folds quoted names to lower
    /// case), and a role name keeps to the server's 63 bytes.
    static QString databasePart(const QString &database);

    /// The role of the user with code `kod`.
    [[nodiscard]] Result<QString> roleOf(int kod);
    /// The role every user's role is a member of.
    [[nodiscard]] Result<QString> operatorsRole();

    /// A new login role for user `kod` with `password`.
    [[nodiscard]] Status create(int kod, const QString &password);
    /// A new password of user `kod`'s role; the role is made when the user has none yet.
    [[nodiscard]] Status setPassword(int kod, const QString &password);
    /// Drops user `kod`'s role (nothing when it has none).
    [[nodiscard]] Status drop(int kod);

    /// Gives the operators' role what it may do on every schema of the installation and makes
    /// the login functions; run by the owner after the tables exist, again after new ones.
    [[nodiscard]] Status secureInstallation();

    /// What the login function answers.
    enum class Login { Accepted, Refused, NoRole };
    /// Checks `password` of user `name` on the server and counts a refusal there.
    [[nodiscard]] static Result<Login> login(engine::Connection &account, const QString &name,
                                             const QString &password);

private:
    [[nodiscard]] Status ensureBase();
    [[nodiscard]] Result<QString> prefix();
    [[nodiscard]] Status createFunctions(const QString &crypto);
    [[nodiscard]] Result<QString> cryptoSchema();

    engine::PgConnection *m_pg = nullptr;
    QString m_prefix;
};

} // namespace kestrel::admin
