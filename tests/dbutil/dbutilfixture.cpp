/*
 * Gives a test an empty store in its own folder under the data root and fills it with sample
 * tables. The constructor opens the connection, and create() depends on it.
 */
#include "dbutilfixture.h"

#include "engine/session.h"
#include "platform/paths.h"

#include <QDir>
#include <QTest>

using namespace kestrel::engine;

DbUtilFixture::DbUtilFixture(const QString &folder)
{
    m_dir = QDir(kestrel::platform::Paths::dataRoot()).filePath(folder);
    // Deletes everything left in the folder by an earlier run, so the folder must not hold
    // anything worth keeping.
    QDir(m_dir).removeRecursively();
    QDir().mkpath(m_dir);
    auto c = Session::instance().createStore(m_dir);
    // A failure is not reported here; m_conn stays unset and the first create() fails.
    if (c)
        m_conn = *c;
}

TableDef DbUtilFixture::goodsDef()
{
    using namespace def;
    TableDef d;
    d.name = QStringLiteral("Tovar");
    d.fields = {autoinc("Kod"), str("Name", 40), flt("Kateg"),    money("Cena"),
                flt("Kol"),     date("Data"),    logical("Legal")};
    d.primaryKey = {QStringLiteral("Kod")};
    IndexDef kategName = index("KategName", {"Kateg", "Name"});
    kategName.unique = true;
    d.indexes = {index("Name", {"Name"}, true), kategName};
    return d;
}

TableDef DbUtilFixture::clientsDef()
{
    using namespace def;
    TableDef d;
    d.name = QStringLiteral("Klient_");
    d.fields = {autoinc("Kod"), str("Name", 60), money("Saldo"), memo("Prim")};
    d.primaryKey = {QStringLiteral("Kod")};
    IndexDef saldo = index("Saldo_", {"Saldo"});
    saldo.descending = true;
    d.indexes = {saldo};
    return d;
}

TableDef DbUtilFixture::catalogueDef()
{
    using namespace def;
    TableDef d;
    d.name = QStringLiteral("BOX");
    d.fields = {autoinc("Kod"), str("Name", 30), str("Dir", 120)};
    d.primaryKey = {QStringLiteral("Kod")};
    return d;
}

// Rows are numbered from 1, and zero rows leaves the table empty. A failed QVERIFY returns only
// from this function, so the calling test carries on.
void DbUtilFixture::create(const TableDef &def, int rows)
{
    QVERIFY(m_conn);
    QVERIFY(m_conn->createTable(def, true).ok());
    for (int i = 1; i <= rows; ++i) {
        // Every table of the fixture has a text field second.
        const QString sql = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)")
                                .arg(def.name, def.fields.at(1).name);
        // Only the second field gets a value.
        QVERIFY(m_conn->exec(sql, {QStringLiteral("Строка %1").arg(i)}).ok());
    }
}
