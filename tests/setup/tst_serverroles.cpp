#include "admin/rules/serverroles.h"
#include "admin/userpassword.h"
#include "setup/installer.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/passwordhash.h"
#include "support/verifyok.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace kestrel;
using kestrel::admin::ServerRoles;
using kestrel::engine::Connection;
using kestrel::engine::Session;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ServerRoles::Login)

// An installation on the run's private database server, where each program user is a role of
// the server: what an operator's role may do there is the server's to refuse, not the
// program's.
class TestServerRoles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void databasePart_data();
    void databasePart();
    void operatorIsRefused_data();
    void operatorIsRefused();
    void operatorWorksOnRows_data();
    void operatorWorksOnRows();
    void login_data();
    void login();
    void roleGoesWithTheCommand();
    void leftoverRoleIsTakenOver();
    void droppedUserCannotLogIn();
    void ownPasswordChange();
    void usersWindowPasswordGoesToTheRole();

private:
    /// The installation's store `schema` as the owner, or as `role`.
    std::shared_ptr<Connection> open(const QString &schema, const QString &role = {});
    QString adminRole();
    int failures(const QString &name);

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_server;
    QString m_database;
};

void TestServerRoles::initTestCase()
{
    m_server = qEnvironmentVariable("KESTREL_TEST_PG");
    if (m_server.isEmpty() || !QFile::exists(m_server + QStringLiteral("/ready"))) {
        fprintf(stderr, "SKIP: no test server\n");
        std::exit(77);
    }
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("KESTREL_ROOT", m_root->path().toUtf8());

    m_database = QStringLiteral("roles%1").arg(QCoreApplication::applicationPid());
    auto test = Connection::open(QStringLiteral("postgresql:///kestrel_test?host=") + m_server +
                                     QStringLiteral("&user=kestrel"),
                                 {});
    QVERIFY2(test.ok(), qPrintable(test.error()));
    VERIFY_OK((*test)->exec(
        QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE 'C.UTF-8'").arg(m_database)));

    setup::InstallOptions o;
    o.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    o.adminPassword = QStringLiteral("4711");
    o.store = QStringLiteral("postgresql:///") + m_database + QStringLiteral("?host=") + m_server +
              QStringLiteral("&user=kestrel");
    setup::Installer installer(o);
    VERIFY_OK(installer.run());
    Session::instance().closeUnused();

    // Another firm's data in the same server database, out of this installation's reach.
    auto owner = open(QStringLiteral("vado"));
    QVERIFY(owner);
    VERIFY_OK(owner->exec(QStringLiteral("CREATE SCHEMA other_firm")));
    VERIFY_OK(owner->exec(QStringLiteral("CREATE TABLE other_firm.t (a integer)")));
}

void TestServerRoles::cleanupTestCase()
{
    // Roles belong to the whole server, not to the database the run drops with it.
    if (auto owner = m_database.isEmpty() ? nullptr : open(QStringLiteral("account"))) {
        auto roles = owner->select(QStringLiteral("SELECT role FROM account.kestrel_logins"));
        owner.reset();
        Session::instance().closeUnused();
        auto test = Connection::open(QStringLiteral("postgresql:///kestrel_test?host=") + m_server +
                                         QStringLiteral("&user=kestrel"),
                                     {});
        if (test) {
            (void)(*test)->exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
            for (const QVariantList &r : roles ? *roles : QList<QVariantList>{})
                (void)(*test)->exec(
                    QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(r.value(0).toString()));
            (void)(*test)->exec(
                QStringLiteral("DROP ROLE IF EXISTS kestrel_%1_operators").arg(m_database));
        }
    }
    m_root.reset();
}

std::shared_ptr<Connection> TestServerRoles::open(const QString &schema, const QString &role)
{
    const QString location = QStringLiteral("postgresql:///") + m_database +
                             QStringLiteral("?host=") + m_server + QStringLiteral("&user=") +
                             (role.isEmpty() ? QStringLiteral("kestrel") : role) +
                             QStringLiteral("&schema=") + schema;
    auto c = Connection::open(location, {});
    if (!c) {
        qWarning() << c.error();
        return nullptr;
    }
    return *c;
}

QString TestServerRoles::adminRole()
{
    auto owner = open(QStringLiteral("account"));
    if (!owner)
        return {};
    ServerRoles roles(*owner);
    auto kod = owner->scalar(QStringLiteral("SELECT MIN(Kod) FROM \"User\""));
    auto role = roles.roleOf(kod ? kod->toInt() : 0);
    return role ? *role : QString();
}

int TestServerRoles::failures(const QString &name)
{
    auto owner = open(QStringLiteral("account"));
    auto n = owner->scalar(QStringLiteral("SELECT Failures FROM LoginFail WHERE Name = ?"), {name});
    return n && n->isValid() ? n->toInt() : 0;
}

void TestServerRoles::databasePart_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("other"); ///< a database that must not share its roles
    QTest::newRow("plain") << QStringLiteral("firm") << QStringLiteral("firm2");
    QTest::newRow("capitals") << QStringLiteral("Firm") << QStringLiteral("firm");
    QTest::newRow("cyrillic") << QStringLiteral("фирма") << QStringLiteral("фирмы");
    QTest::newRow("long, same start") << QStringLiteral("firm_of_the_north_warehouse_number_one")
                                      << QStringLiteral("firm_of_the_north_warehouse_number_two");
    QTest::newRow("a plain name like a shortened one")
        << QStringLiteral("Firm")
        << QStringLiteral("firm_") + ServerRoles::databasePart(u"Firm"_s).mid(5);
}

void TestServerRoles::databasePart()
{
    QFETCH(QString, database);
    QFETCH(QString, other);
    const QString part = ServerRoles::databasePart(database);
    QVERIFY(part != ServerRoles::databasePart(other));
    QCOMPARE(part, part.toLower());
    const QString longest = QStringLiteral("kestrel_") + part + QStringLiteral("_u2147483647");
    QVERIFY2(longest.toUtf8().size() <= 63, qPrintable(longest));
}

void TestServerRoles::operatorIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("read the password hashes")
        << QStringLiteral("SELECT kodmodulehash FROM account.\"user\"");
    QTest::newRow("read an older readable password")
        << QStringLiteral("SELECT kodmodule FROM account.\"user\"");
    QTest::newRow("change a hash") << QStringLiteral("UPDATE account.\"user\" SET kodmodulehash "
                                                     "= NULL, kodmodule = 1");
    QTest::newRow("give oneself rights")
        << QStringLiteral("UPDATE account.\"user\" SET xfile = 'x'");
    QTest::newRow("add a user") << QStringLiteral("INSERT INTO account.\"user\" (name) VALUES "
                                                  "('x')");
    QTest::newRow("delete a user") << QStringLiteral("DELETE FROM account.\"user\"");
    QTest::newRow("read the refusals") << QStringLiteral("SELECT * FROM account.loginfail");
    QTest::newRow("forget the refusals") << QStringLiteral("DELETE FROM account.loginfail");
    QTest::newRow("read the server's hashes")
        << QStringLiteral("SELECT hash FROM account.kestrel_logins");
    QTest::newRow("alter a table") << QStringLiteral("ALTER TABLE vado.tovar ADD COLUMN x integer");
    QTest::newRow("drop a table") << QStringLiteral("DROP TABLE vado.tovar");
    QTest::newRow("truncate a table") << QStringLiteral("TRUNCATE vado.tovar");
    QTest::newRow("create a table") << QStringLiteral("CREATE TABLE vado.x (a integer)");
    QTest::newRow("create a schema") << QStringLiteral("CREATE SCHEMA x");
    QTest::newRow("create a temporary table")
        << QStringLiteral("CREATE TEMPORARY TABLE x (a integer)");
    QTest::newRow("change the description of tables")
        << QStringLiteral("DELETE FROM vado.kestrel_fields");
    QTest::newRow("replace the login function")
        << QStringLiteral("CREATE OR REPLACE FUNCTION account.kestrel_login(p_name text, "
                          "p_password text) RETURNS text LANGUAGE sql AS $$ SELECT 'ok' $$");
    QTest::newRow("read another firm's schema") << QStringLiteral("SELECT * FROM other_firm.t");
}

void TestServerRoles::operatorIsRefused()
{
    QFETCH(QString, sql);
    auto op = open(QStringLiteral("vado"), adminRole());
    QVERIFY(op);
    Status s = op->exec(sql);
    QVERIFY2(!s, qPrintable(sql));
    QVERIFY2(s.error().contains(QRegularExpression(QStringLiteral("permission denied|must be "
                                                                  "owner"))),
             qPrintable(s.error()));
    op.reset();
    Session::instance().closeUnused();

    // Nothing changed.
    auto owner = open(QStringLiteral("account"));
    QVERIFY(owner);
    auto hash = owner->scalar(QStringLiteral("SELECT KodModuleHash FROM \"User\""));
    QVERIFY(hash.ok());
    QVERIFY(platform::PasswordHash::verify(QStringLiteral("4711"), hash->toString()));
    auto goods = owner->scalar(QStringLiteral("SELECT COUNT(*) FROM vado.tovar"));
    QVERIFY2(goods.ok(), qPrintable(goods.error()));
}

void TestServerRoles::operatorWorksOnRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("read the users' names and rights")
        << QStringLiteral("SELECT kod, name, xfile, date_close FROM account.\"user\"");
    QTest::newRow("read the goods") << QStringLiteral("SELECT COUNT(*) FROM vado.tovar");
    QTest::newRow("read the description of tables")
        << QStringLiteral("SELECT COUNT(*) FROM vado.kestrel_fields");
    QTest::newRow("add a row with a new number")
        << QStringLiteral("INSERT INTO account.passmod (nummod, ps) VALUES (7, 'x')");
    QTest::newRow("change a row") << QStringLiteral("UPDATE account.passmod SET ps = 'y' WHERE "
                                                    "nummod = 7");
    QTest::newRow("delete a row") << QStringLiteral("DELETE FROM account.passmod WHERE nummod = 7");
    QTest::newRow("lock rows") << QStringLiteral(
        "SELECT 1 FROM vado.tovar WHERE rowid < 3 FOR UPDATE");
}

void TestServerRoles::operatorWorksOnRows()
{
    QFETCH(QString, sql);
    auto op = open(QStringLiteral("vado"), adminRole());
    QVERIFY(op);
    VERIFY_OK(op->exec(sql));
}

void TestServerRoles::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("typed"); ///< in turn, each from a workstation of its own
    QTest::addColumn<ServerRoles::Login>("last");
    QTest::addColumn<int>("failures");
    const QString admin = QStringLiteral("Администратор");
    QTest::newRow("right") << admin << QStringList{QStringLiteral("4711")}
                           << ServerRoles::Login::Accepted << 0;
    QTest::newRow("wrong") << admin << QStringList{QStringLiteral("1")}
                           << ServerRoles::Login::Refused << 1;
    QTest::newRow("wrong on two workstations")
        << admin << QStringList{QStringLiteral("1"), QStringLiteral("47110")}
        << ServerRoles::Login::Refused << 2;
    QTest::newRow("right after wrong")
        << admin << QStringList{QStringLiteral("1"), QStringLiteral("4711")}
        << ServerRoles::Login::Accepted << 0;
    QTest::newRow("a user without a role")
        << QStringLiteral("Без роли") << QStringList{QStringLiteral("1")}
        << ServerRoles::Login::NoRole << 0;
    QTest::newRow("nobody") << QStringLiteral("Никто") << QStringList{QStringLiteral("1")}
                            << ServerRoles::Login::NoRole << 0;
}

void TestServerRoles::login()
{
    QFETCH(QString, name);
    QFETCH(QStringList, typed);
    QFETCH(ServerRoles::Login, last);
    QFETCH(int, failures);
    {
        auto owner = open(QStringLiteral("account"));
        QVERIFY(owner);
        VERIFY_OK(owner->exec(QStringLiteral("DELETE FROM LoginFail")));
        auto none = owner->scalar(QStringLiteral("SELECT COUNT(*) FROM \"User\" WHERE Name = ?"),
                                  {QStringLiteral("Без роли")});
        if (none->toInt() == 0)
            VERIFY_OK(owner->exec(QStringLiteral("INSERT INTO \"User\" (Name) VALUES (?)"),
                                  {QStringLiteral("Без роли")}));
    }
    const QString role = adminRole();
    ServerRoles::Login answer = ServerRoles::Login::NoRole;
    for (const QString &t : typed) {
        auto op = open(QStringLiteral("account"), role);
        QVERIFY(op);
        auto a = ServerRoles::login(*op, name, t);
        QVERIFY2(a.ok(), qPrintable(a.error()));
        answer = *a;
        op.reset();
        Session::instance().closeUnused();
    }
    QCOMPARE(answer, last);
    QCOMPARE(this->failures(name), failures);
}

void TestServerRoles::roleGoesWithTheCommand()
{
    auto owner = open(QStringLiteral("account"));
    QVERIFY(owner);
    ServerRoles roles(*owner);
    {
        engine::Transaction tx(*owner);
        VERIFY_OK(roles.create(900, QStringLiteral("1")));
        // No commit: the command failed after the role was made.
    }
    auto role = roles.roleOf(900);
    QVERIFY(role.ok());
    auto left =
        owner->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {*role});
    QCOMPARE(left->toInt(), 0);
}

void TestServerRoles::leftoverRoleIsTakenOver()
{
    // A database dropped and made again under the same name finds its users' roles there.
    auto owner = open(QStringLiteral("account"));
    QVERIFY(owner);
    ServerRoles roles(*owner);
    const QString role = *roles.roleOf(950);
    VERIFY_OK(owner->exec(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN").arg(role)));
    {
        engine::Transaction tx(*owner);
        VERIFY_OK(roles.create(950, QStringLiteral("7")));
        VERIFY_OK(tx.commit());
    }
    auto state = owner->select(
        QStringLiteral("SELECT rolcanlogin, pg_has_role(rolname, ?, 'MEMBER') FROM pg_roles "
                       "WHERE rolname = ?"),
        {*roles.operatorsRole(), role});
    QVERIFY2(state.ok(), qPrintable(state.error()));
    QCOMPARE(state->first(), (QVariantList{true, true}));
}

void TestServerRoles::droppedUserCannotLogIn()
{
    auto owner = open(QStringLiteral("account"));
    QVERIFY(owner);
    ServerRoles roles(*owner);
    qint64 kod = 0;
    {
        engine::Transaction tx(*owner);
        auto r = owner->insert(QStringLiteral("INSERT INTO \"User\" (Name) VALUES (?)"),
                               {QStringLiteral("Кассир")});
        QVERIFY2(r.ok(), qPrintable(r.error()));
        kod = *r;
        VERIFY_OK(roles.create(int(kod), QStringLiteral("55")));
        VERIFY_OK(tx.commit());
    }
    const QString role = *roles.roleOf(int(kod));
    {
        auto op = open(QStringLiteral("account"), role);
        QVERIFY(op);
        QCOMPARE(*ServerRoles::login(*op, QStringLiteral("Кассир"), QStringLiteral("55")),
                 ServerRoles::Login::Accepted);
    }
    Session::instance().closeUnused();
    {
        engine::Transaction tx(*owner);
        VERIFY_OK(owner->exec(QStringLiteral("DELETE FROM \"User\" WHERE Kod = ?"), {kod}));
        VERIFY_OK(roles.drop(int(kod)));
        VERIFY_OK(tx.commit());
    }
    auto left =
        owner->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {role});
    QCOMPARE(left->toInt(), 0);
    QVERIFY(!open(QStringLiteral("account"), role)); // the server knows the role no more
    auto op = open(QStringLiteral("account"), adminRole());
    QCOMPARE(*ServerRoles::login(*op, QStringLiteral("Кассир"), QStringLiteral("55")),
             ServerRoles::Login::NoRole);
}

void TestServerRoles::ownPasswordChange()
{
    auto owner = open(QStringLiteral("account"));
    QVERIFY(owner);
    ServerRoles roles(*owner);
    qint64 kod = 0;
    {
        engine::Transaction tx(*owner);
        auto r = owner->insert(QStringLiteral("INSERT INTO \"User\" (Name) VALUES (?)"),
                               {QStringLiteral("Кладовщик")});
        QVERIFY2(r.ok(), qPrintable(r.error()));
        kod = *r;
        VERIFY_OK(roles.create(int(kod), QStringLiteral("12")));
        VERIFY_OK(tx.commit());
    }
    {
        auto op = open(QStringLiteral("account"), *roles.roleOf(int(kod)));
        QVERIFY(op);
        auto changed =
            op->scalar(QStringLiteral("SELECT account.kestrel_set_own_password(?, ?)"),
                       {QStringLiteral("34"), platform::PasswordHash::hash(QStringLiteral("34"))});
        QVERIFY2(changed.ok(), qPrintable(changed.error()));
        QVERIFY(changed->toBool());
        QCOMPARE(*ServerRoles::login(*op, QStringLiteral("Кладовщик"), QStringLiteral("12")),
                 ServerRoles::Login::Refused);
        QCOMPARE(*ServerRoles::login(*op, QStringLiteral("Кладовщик"), QStringLiteral("34")),
                 ServerRoles::Login::Accepted);
    }
    Session::instance().closeUnused();
    auto hash =
        owner->scalar(QStringLiteral("SELECT KodModuleHash FROM \"User\" WHERE Kod = ?"), {kod});
    QVERIFY(platform::PasswordHash::verify(QStringLiteral("34"), hash->toString()));
}

void TestServerRoles::usersWindowPasswordGoesToTheRole()
{
    // A user added before it had a password has no role yet.
    auto owner = open(QStringLiteral("account"));
    QVERIFY(owner);
    VERIFY_OK(owner->exec(QStringLiteral("INSERT INTO \"User\" (Name) VALUES (?)"),
                          {QStringLiteral("Продавец")}));
    const QString location = QStringLiteral("postgresql:///") + m_database +
                             QStringLiteral("?host=") + m_server +
                             QStringLiteral("&user=kestrel&schema=account");
    const QString admin = adminRole();
    for (const auto &[typed, kept] : {std::pair{QStringLiteral("0123"), QStringLiteral("123")},
                                      std::pair{QStringLiteral("456"), QStringLiteral("456")}}) {
        {
            engine::Table user;
            user.setDatabaseName(location);
            user.setTableName(QStringLiteral("User"));
            VERIFY_OK(user.open());
            QVERIFY(user.locate(QStringLiteral("Name"), QStringLiteral("Продавец")));
            VERIFY_OK(admin::UserPassword::set(user, typed));
        }
        Session::instance().closeUnused();
        auto op = open(QStringLiteral("account"), admin);
        QVERIFY(op);
        QCOMPARE(*ServerRoles::login(*op, QStringLiteral("Продавец"), kept),
                 ServerRoles::Login::Accepted);
        QCOMPARE(*ServerRoles::login(*op, QStringLiteral("Продавец"), QStringLiteral("1")),
                 ServerRoles::Login::Refused);
    }
    auto op = open(QStringLiteral("account"), admin);
    QCOMPARE(*ServerRoles::login(*op, QStringLiteral("Продавец"), QStringLiteral("123")),
             ServerRoles::Login::Refused);
}

QTEST_GUILESS_MAIN(TestServerRoles)
#include "tst_serverroles.moc"
