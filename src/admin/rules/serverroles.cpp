#include "serverroles.h"

#include "engine/pgconnection.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace kestrel::admin {

using namespace Qt::StringLiterals;

using engine::Connection;
using engine::PgConnection;

namespace {

// Where the users' store keeps what only the owner reads: the role of each user and the hash
// the server checks a typed password against (the program's own hash in `User` cannot be
// checked by the server).
constexpr auto kLogins = "account.kestrel_logins";

// A statement of a name and, where it has a second mark, a role.
QString filled(const QString &sql, const QString &name, const QString &role)
{
    return sql.contains(QLatin1String("%2")) ? sql.arg(name, role) : sql.arg(name);
}

} // namespace

QString ServerRoles::databasePart(const QString &database)
{
    static const QRegularExpression plain(u"^[a-z0-9_]{1,24}$"_s);
    if (plain.match(database).hasMatch())
        return database;
    QString kept;
    for (QChar c : database.toLower()) {
        if (kept.size() < 16 && ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            kept += c;
    }
    const QByteArray digest =
        QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha256).toHex();
    return kept + u'-' + QString::fromLatin1(digest.left(12));
}

ServerRoles::ServerRoles(Connection &account)
    : m_pg(dynamic_cast<PgConnection *>(&account))
{}

bool ServerRoles::applies(const Connection &account)
{
    return account.kind() == Connection::Kind::Postgres;
}

Result<QString> ServerRoles::prefix()
{
    if (!m_prefix.isEmpty())
        return m_prefix;
    if (!m_pg)
        return Result<QString>::failure(u"Роли пользователей есть только на сервере БД"_s);
    auto db = m_pg->scalar(u"SELECT current_database()"_s);
    if (!db)
        return Result<QString>::failure(db.error());
    // Lower case only: the store folds quoted names to it.
    m_prefix = u"kestrel_"_s + databasePart(db->toString()) + u'_';
    return m_prefix;
}

Result<QString> ServerRoles::roleOf(int kod)
{
    auto p = prefix();
    if (!p)
        return p;
    return QString(*p + u'u' + QString::number(kod));
}

Result<QString> ServerRoles::operatorsRole()
{
    auto p = prefix();
    if (!p)
        return p;
    return QString(*p + u"operators"_s);
}

Result<QString> ServerRoles::cryptoSchema()
{
    if (Status s = m_pg->exec(u"CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA account"_s); !s)
        return Result<QString>::failure(
            u"На сервере БД нет расширения pgcrypto (пакет contrib сервера): "_s + s.error());
    auto nsp = m_pg->scalar(u"SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid "
                            u"= e.extnamespace WHERE e.extname = 'pgcrypto'"_s);
    if (!nsp)
        return Result<QString>::failure(nsp.error());
    return nsp->toString();
}

Status ServerRoles::ensureBase()
{
    auto group = operatorsRole();
    if (!group)
        return Status::failure(group.error());
    auto exists = m_pg->scalar(u"SELECT 1 FROM pg_roles WHERE rolname = ?"_s, {*group});
    if (!exists)
        return Status::failure(exists.error());
    if (!exists->isValid()) {
        if (Status s = m_pg->exec(u"CREATE ROLE %1 NOLOGIN"_s.arg(m_pg->quoteIdentifier(*group)));
            !s)
            return s;
    }
    auto crypto = cryptoSchema();
    if (!crypto)
        return Status::failure(crypto.error());
    return m_pg->exec(u"CREATE TABLE IF NOT EXISTS %1 (kod integer PRIMARY KEY, role text NOT "
                      u"NULL UNIQUE, hash text NOT NULL)"_s.arg(QLatin1String(kLogins)));
}

Status ServerRoles::create(int kod, const QString &password)
{
    if (Status s = ensureBase(); !s)
        return s;
    auto role = roleOf(kod);
    auto group = operatorsRole();
    if (!role || !group)
        return Status::failure(role ? group.error() : role.error());
    auto verifier = m_pg->passwordVerifier(*role, password);
    if (!verifier)
        return Status::failure(verifier.error());
    // A role of this name left by an earlier database of the same name (dropped and made
    // again) is taken over: no other installation can have it.
    auto exists = m_pg->scalar(u"SELECT 1 FROM pg_roles WHERE rolname = ?"_s, {*role});
    if (!exists)
        return Status::failure(exists.error());
    const QString r = m_pg->quoteIdentifier(*role);
    const QString v = m_pg->quoteLiteral(*verifier);
    const QString g = m_pg->quoteIdentifier(*group);
    const QStringList make =
        exists->isValid()
            ? QStringList{u"ALTER ROLE %1 LOGIN PASSWORD %2"_s.arg(r, v),
                          u"GRANT %1 TO %2"_s.arg(g, r)}
            : QStringList{u"CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3"_s.arg(r, v, g)};
    for (const QString &sql : make) {
        if (Status s = m_pg->exec(sql); !s)
            return s;
    }
    auto crypto = cryptoSchema();
    if (!crypto)
        return Status::failure(crypto.error());
    const QString nsp = m_pg->quoteIdentifier(*crypto);
    return m_pg->exec(u"INSERT INTO %1 (kod, role, hash) VALUES (?, ?, %2.crypt(?, "
                      u"%2.gen_salt('bf', 8))) ON CONFLICT (kod) DO UPDATE SET role = "
                      u"excluded.role, hash = excluded.hash"_s.arg(QLatin1String(kLogins), nsp),
                      {kod, *role, password});
}

Status ServerRoles::setPassword(int kod, const QString &password)
{
    auto role = roleOf(kod);
    if (!role)
        return Status::failure(role.error());
    // A user made before it had a password gets the role with the first one.
    auto exists = m_pg->scalar(u"SELECT 1 FROM pg_roles WHERE rolname = ?"_s, {*role});
    if (!exists)
        return Status::failure(exists.error());
    if (!exists->isValid())
        return create(kod, password);
    auto verifier = m_pg->passwordVerifier(*role, password);
    if (!verifier)
        return Status::failure(verifier.error());
    if (Status s = m_pg->exec(u"ALTER ROLE %1 PASSWORD %2"_s.arg(m_pg->quoteIdentifier(*role),
                                                                 m_pg->quoteLiteral(*verifier)));
        !s)
        return s;
    auto crypto = cryptoSchema();
    if (!crypto)
        return Status::failure(crypto.error());
    const QString nsp = m_pg->quoteIdentifier(*crypto);
    return m_pg->exec(u"UPDATE %1 SET hash = %2.crypt(?, %2.gen_salt('bf', 8)) WHERE kod = ?"_s.arg(
                          QLatin1String(kLogins), nsp),
                      {password, kod});
}

Status ServerRoles::drop(int kod)
{
    auto role = roleOf(kod);
    if (!role)
        return Status::failure(role.error());
    auto exists = m_pg->scalar(u"SELECT 1 FROM pg_roles WHERE rolname = ?"_s, {*role});
    if (!exists)
        return Status::failure(exists.error());
    if (exists->isValid()) {
        if (Status s = m_pg->exec(u"DROP ROLE %1"_s.arg(m_pg->quoteIdentifier(*role))); !s)
            return s;
    }
    auto table = m_pg->scalar(u"SELECT to_regclass(?)"_s, {QString::fromLatin1(kLogins)});
    if (!table)
        return Status::failure(table.error());
    if (table->isNull())
        return {};
    return m_pg->exec(u"DELETE FROM %1 WHERE kod = ?"_s.arg(QLatin1String(kLogins)), {kod});
}

Status ServerRoles::createFunctions(const QString &crypto)
{
    const QString nsp = m_pg->quoteIdentifier(crypto);
    // Each runs as the owner of the tables, with a search path no caller can change, and
    // reads or writes only what its purpose needs.
    const QString head = u"LANGUAGE plpgsql SECURITY DEFINER SET search_path = account, "
                         u"pg_temp AS $$ "_s;
    const QStringList functions{
        // A refusal counted for user `p_name`, as the login pause counts it.
        u"CREATE OR REPLACE FUNCTION account.kestrel_login_refused(p_name text) RETURNS void "_s +
            head + uR"(BEGIN
  UPDATE account.loginfail SET failures = failures + 1, lastrefusal = localtimestamp(0)
   WHERE name = p_name;
  IF NOT FOUND THEN
    INSERT INTO account.loginfail (name, failures, lastrefusal)
    VALUES (p_name, 1, localtimestamp(0));
  END IF;
END $$)"_s,
        // The refusals in a row of user `p_name` and the time of the last one.
        u"CREATE OR REPLACE FUNCTION account.kestrel_login_failures(p_name text) RETURNS TABLE "
        u"(failures integer, lastrefusal timestamp) "_s +
            head + uR"(BEGIN
  RETURN QUERY SELECT f.failures::integer, f.lastrefusal FROM account.loginfail f
   WHERE f.name = p_name;
END $$)"_s,
        // The password check: 'ok' (and the count starts afresh), 'wrong' (counted) or
        // 'norole' for a user who has no role to log in as.
        u"CREATE OR REPLACE FUNCTION account.kestrel_login(p_name text, p_password text) "
        u"RETURNS text "_s +
            head + uR"(DECLARE
  v_hash text;
BEGIN
  SELECT l.hash INTO v_hash FROM account."user" u
    JOIN account.kestrel_logins l ON l.kod = u.kod
    JOIN pg_catalog.pg_roles r ON r.rolname = l.role
   WHERE u.name = p_name AND r.rolcanlogin
   ORDER BY u.kod LIMIT 1;
  IF v_hash IS NULL THEN
    RETURN 'norole';
  END IF;
  IF CRYPTO.crypt(p_password, v_hash) = v_hash THEN
    DELETE FROM account.loginfail WHERE name = p_name;
    RETURN 'ok';
  END IF;
  PERFORM account.kestrel_login_refused(p_name);
  RETURN 'wrong';
END $$)"_s.replace(u"CRYPTO"_s, nsp),
        // The caller's own password: the program's hash in `User` and the server's check; the
        // caller sets its role's password itself (ALTER ROLE CURRENT_USER) in the same
        // transaction.
        u"CREATE OR REPLACE FUNCTION account.kestrel_set_own_password(p_password text, p_hash "
        u"text) RETURNS boolean "_s +
            head + uR"(DECLARE
  v_kod integer;
BEGIN
  UPDATE account.kestrel_logins SET hash = CRYPTO.crypt(p_password, CRYPTO.gen_salt('bf', 8))
   WHERE role = session_user RETURNING kod INTO v_kod;
  IF v_kod IS NULL THEN
    RETURN false;
  END IF;
  UPDATE account."user" SET kodmodulehash = p_hash, kodmodule = NULL WHERE kod = v_kod;
  RETURN true;
END $$)"_s.replace(u"CRYPTO"_s, nsp),
    };
    for (const QString &f : functions) {
        if (Status s = m_pg->exec(f); !s)
            return s;
    }
    auto group = operatorsRole();
    if (!group)
        return Status::failure(group.error());
    for (const QString &sig :
         {u"account.kestrel_login_refused(text)"_s, u"account.kestrel_login_failures(text)"_s,
          u"account.kestrel_login(text, text)"_s,
          u"account.kestrel_set_own_password(text, text)"_s}) {
        if (Status s = m_pg->exec(u"REVOKE ALL ON FUNCTION %1 FROM PUBLIC"_s.arg(sig)); !s)
            return s;
        if (Status s = m_pg->exec(
                u"GRANT EXECUTE ON FUNCTION %1 TO %2"_s.arg(sig, m_pg->quoteIdentifier(*group)));
            !s)
            return s;
    }
    return {};
}

Status ServerRoles::secureInstallation()
{
    if (Status s = ensureBase(); !s)
        return s;
    auto group = operatorsRole();
    auto crypto = cryptoSchema();
    if (!group || !crypto)
        return Status::failure(group ? crypto.error() : group.error());
    const QString g = m_pg->quoteIdentifier(*group);

    // The database itself: only the installation's roles connect, nobody makes temporary
    // tables. Only its owner can say so; on a database of another owner that one must.
    auto owner = m_pg->scalar(u"SELECT pg_get_userbyid(datdba) = current_user FROM pg_database "
                              u"WHERE datname = current_database()"_s);
    if (!owner)
        return Status::failure(owner.error());
    if (owner->toBool()) {
        auto db = m_pg->scalar(u"SELECT current_database()"_s);
        if (!db)
            return Status::failure(db.error());
        const QString d = m_pg->quoteIdentifier(db->toString());
        for (const QString &sql : {u"REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC"_s,
                                   u"GRANT CONNECT ON DATABASE %1 TO %2"_s}) {
            if (Status s = m_pg->exec(filled(sql, d, g)); !s)
                return s;
        }
    }

    // The installation's schemas are those that keep the program's description of tables.
    auto schemas = m_pg->select(u"SELECT schemaname FROM pg_tables WHERE tablename = "
                                u"'kestrel_fields' ORDER BY 1"_s);
    if (!schemas)
        return Status::failure(schemas.error());
    for (const QVariantList &row : *schemas) {
        const QString s = m_pg->quoteIdentifier(row.value(0).toString());
        const QStringList grants{
            u"REVOKE ALL ON SCHEMA %1 FROM PUBLIC"_s,
            u"GRANT USAGE ON SCHEMA %1 TO %2"_s,
            u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2"_s,
            u"GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2"_s,
            // Tables and numberings made later (a new working database's, an upgrade's).
            u"ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE ON "
            u"TABLES TO %2"_s,
            u"ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO "
            u"%2"_s,
        };
        for (const QString &sql : grants) {
            if (Status st = m_pg->exec(filled(sql, s, g)); !st)
                return st;
        }
        // The store's own description of the tables is structure: read only.
        auto own = m_pg->select(u"SELECT tablename FROM pg_tables WHERE schemaname = ? AND "
                                u"tablename LIKE 'kestrel\\_%' ESCAPE '\\'"_s,
                                {row.value(0)});
        if (!own)
            return Status::failure(own.error());
        for (const QVariantList &t : *own) {
            const QString table = s + u'.' + m_pg->quoteIdentifier(t.value(0).toString());
            if (Status st =
                    m_pg->exec(u"REVOKE INSERT, UPDATE, DELETE ON %1 FROM %2"_s.arg(table, g));
                !st)
                return st;
        }
    }

    // The users: their names and rights readable, the password columns not at all, no change
    // but through the functions; the refusals and the server's hashes only through them.
    auto columns = m_pg->select(u"SELECT column_name FROM information_schema.columns WHERE "
                                u"table_schema = 'account' AND table_name = 'user' AND "
                                u"column_name NOT IN ('kodmodule', 'kodmodulehash') ORDER BY "
                                u"ordinal_position"_s);
    if (!columns)
        return Status::failure(columns.error());
    QStringList readable;
    for (const QVariantList &c : *columns)
        readable << m_pg->quoteIdentifier(c.value(0).toString());
    const QStringList users{
        u"REVOKE ALL ON account.\"user\", account.loginfail, %1 FROM %2"_s.arg(
            QLatin1String(kLogins), g),
        u"GRANT SELECT (%1) ON account.\"user\" TO %2"_s.arg(readable.join(u", "_s), g),
    };
    for (const QString &sql : users) {
        if (Status st = m_pg->exec(sql); !st)
            return st;
    }
    return createFunctions(*crypto);
}

Result<ServerRoles::Login> ServerRoles::login(Connection &account, const QString &name,
                                              const QString &password)
{
    auto answer = account.scalar(u"SELECT account.kestrel_login(?, ?)"_s, {name, password});
    if (!answer)
        return Result<Login>::failure(answer.error());
    const QString a = answer->toString();
    if (a == u"ok"_s)
        return Login::Accepted;
    if (a == u"wrong"_s)
        return Login::Refused;
    return Login::NoRole;
}

} // namespace kestrel::admin
