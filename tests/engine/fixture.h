#pragma once

#include "../support/teststore.h"
#include "../support/verifyok.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace kestrel::test {

/// A database directory in a temporary folder with a small goods table:
/// Tovar(Kod autoinc, Name, Kateg, Cena money, Kol float, Data date, Legal logical),
/// indexes "Name" (case-insensitive) and "KategName" (Kateg, Name).
class EngineFixture
{
public:
    EngineFixture()
    {
        qputenv("KESTREL_ROOT", m_root.path().toUtf8());
        if (TestStore::onServer()) {
            dir = TestStore::serverLocation(TestStore::newSchemaName());
            m_schemas.append(dir.section(QStringLiteral("schema="), 1));
        } else {
            dir = m_root.path() + QStringLiteral("/db");
            QDir().mkpath(dir);
        }
        auto created = engine::Session::instance().createStore(dir);
        if (!created)
            qWarning() << created.error();
        else
            conn = *created;
    }

    ~EngineFixture()
    {
        // A server schema outlives the process; the fixture's own go with it. Failing to drop
        // one leaves only a stray schema in the run's private server, removed with it.
        if (onServer()) {
            for (const QString &schema : std::as_const(m_schemas))
                (void)conn->exec(
                    QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
        }
    }

    /// Another database beside the fixture's: a folder next to it, or a schema of the same
    /// server database.
    QString otherLocation(const QString &name)
    {
        if (!TestStore::onServer()) {
            const QString other = m_root.path() + u'/' + name;
            QDir().mkpath(other);
            return other;
        }
        const QString schema = dir.section(QStringLiteral("schema="), 1) + u'_' + name;
        m_schemas.append(schema);
        return dir.section(QStringLiteral("schema="), 0, 0) + QStringLiteral("schema=") + schema;
    }

    bool onServer() const { return conn && conn->kind() == engine::Connection::Kind::Postgres; }

    static engine::TableDef goodsDef()
    {
        using namespace engine::def;
        engine::TableDef d;
        d.name = QStringLiteral("Tovar");
        d.fields = {autoinc("Kod"), str("Name", 40), flt("Kateg"),    money("Cena"),
                    flt("Kol"),     date("Data"),    logical("Legal")};
        d.primaryKey = {QStringLiteral("Kod")};
        d.indexes = {index("Name", {"Name"}, true), index("KategName", {"Kateg", "Name"})};
        return d;
    }

    void createGoods() { QVERIFY(conn->createTable(goodsDef()).ok()); }

    /// Adds a row straight through the store; returns its code.
    qint64 addGoods(const QString &name, double kateg, double cena, double kol,
                    const QVariant &date = {}, bool legal = false)
    {
        auto id =
            conn->insert(QStringLiteral("INSERT INTO Tovar (Name, Kateg, Cena, Kol, Data, Legal) "
                                        "VALUES (?,?,?,?,?,?)"),
                         {name, kateg, cena, kol, date, legal ? 1 : 0});
        return id ? *id : -1;
    }

    std::unique_ptr<engine::Table> open(const QString &index = {})
    {
        auto t = std::make_unique<engine::Table>();
        t->setDatabaseName(dir);
        t->setTableName(QStringLiteral("Tovar.DB"));
        Status s = index.isEmpty() ? Status() : t->setIndexName(index);
        if (s)
            s = t->open();
        if (!s)
            qWarning() << s.error();
        return t;
    }

    static QStringList names(engine::Table &t)
    {
        QStringList out;
        Status s = t.first();
        for (; s && !t.eof(); s = t.next())
            out << t.fieldByName(QStringLiteral("Name")).asString();
        if (!s)
            out << QStringLiteral("<%1>").arg(s.error()); // shows in the failing comparison
        return out;
    }

    QTemporaryDir m_root;
    QStringList m_schemas; ///< the server schemas this fixture made
    QString dir;
    std::shared_ptr<engine::Connection> conn;
};

} // namespace kestrel::test
