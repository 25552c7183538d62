#pragma once

#include "engine/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace kestrel::test {

/// The store a test runs on: directories (SQLite) unless KESTREL_TEST_PG names the folder of
/// the run's private server (scripts/pg-test-server.sh), whose `ready` file holds the
/// connection to the test database. A server run without a server reports "skipped" (exit
/// code 77), never passed.
struct TestStore
{
    static QString serverFolder() { return qEnvironmentVariable("KESTREL_TEST_PG"); }
    static bool onServer() { return !serverFolder().isEmpty(); }

    /// The location of schema `schema` of the test database.
    static QString serverLocation(const QString &schema)
    {
        // The socket folder goes in as it is: a percent sign would read as a placeholder in
        // the messages that name the location.
        return QStringLiteral("postgresql:///kestrel_test?host=") + serverFolder() +
               QStringLiteral("&user=kestrel&schema=") + schema;
    }

    /// A schema name no other process of the run uses.
    static QString newSchemaName()
    {
        static int n = 0;
        return QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    }

    /// Ends the process with "skipped" when this is a server run and the server is not there.
    static bool checkServer()
    {
        if (!onServer())
            return true;
        if (!QFile::exists(serverFolder() + QStringLiteral("/ready"))) {
            fprintf(stderr, "SKIP: no test server in %s\n", qPrintable(serverFolder()));
            std::exit(77);
        }
        return true;
    }

    /// Lets a test's store skip the flushes of a durable commit: a test need not survive a
    /// power failure, and without them its cases run in a fraction of the time. For the whole
    /// connection, including the databases attached to it.
    static Status relaxDurability(engine::Connection &c)
    {
        if (c.kind() == engine::Connection::Kind::Postgres)
            return c.exec(QStringLiteral("SET synchronous_commit = off"));
        // Every database attached to the connection keeps its own setting.
        auto names = c.select(QStringLiteral("SELECT name FROM pragma_database_list"));
        if (!names)
            return Status::from(names);
        for (const QVariantList &row : *names) {
            if (Status s = c.exec(
                    QStringLiteral("PRAGMA \"%1\".synchronous=OFF").arg(row.value(0).toString()));
                !s)
                return s;
        }
        return {};
    }
};

/// Makes the store refuse a change of `table` with `message`: a failure in the middle of a
/// command. `event` is "BEFORE UPDATE", "BEFORE DELETE" or "BEFORE INSERT"; `when` an optional
/// condition on the row (`OLD.Kod = 5`). One such trigger per table.
inline Status refuseChanges(engine::Connection &c, const QString &event, const QString &table,
                            const QString &when = {},
                            const QString &message = QStringLiteral("нет"))
{
    const QString name = QStringLiteral("refuse_") + table.toLower();
    if (c.kind() == engine::Connection::Kind::Postgres) {
        if (Status s = c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger "
                                             "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; "
                                             "END $$")
                                  .arg(name, message));
            !s)
            return s;
        return c.exec(QStringLiteral("CREATE TRIGGER %1 %2 ON \"%3\" FOR EACH ROW %4 EXECUTE "
                                     "FUNCTION %1()")
                          .arg(name, event, table,
                               when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
    }
    return c.exec(QStringLiteral("CREATE TRIGGER %1 %2 ON \"%3\" %4 BEGIN SELECT RAISE(ABORT, "
                                 "'%5'); END")
                      .arg(name, event, table,
                           when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
}

inline const bool g_storeChecked = TestStore::checkServer();

/// The databases one test makes: folders under its temporary root on the file store, fresh
/// schemas of the run's test database on the server, dropped again when this goes (a schema
/// outlives the process). Declare it before anything that opens the databases, so it goes
/// last.
class TestLocations
{
public:
    TestLocations() = default;
    ~TestLocations() { dropSchemas(); }
    TestLocations(const TestLocations &) = delete;
    TestLocations &operator=(const TestLocations &) = delete;

    /// Where the database that would live in `folder` lives: the folder itself (made here)
    /// on the file store, a new schema on the server.
    QString location(const QString &folder)
    {
        if (!TestStore::onServer()) {
            QDir().mkpath(folder);
            return folder;
        }
        const QString schema = TestStore::newSchemaName();
        m_schemas.append(schema);
        return TestStore::serverLocation(schema);
    }

private:
    void dropSchemas()
    {
        if (m_schemas.isEmpty())
            return;
        auto c = engine::Connection::open(TestStore::serverLocation(m_schemas.first()), {});
        if (!c)
            return; // the schemas stay in the run's private server and go with it
        for (const QString &schema : std::as_const(m_schemas))
            (void)(*c)->exec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
    }

    QStringList m_schemas;
};

} // namespace kestrel::test
