/*
 * Checks how a query goes from program SQL to rows: file-style table names, alias prefixes and
 * named parameters are rewritten, values are bound, and the result is read by field, copied into a
 * table or exported to DBF. The rest covers what surrounds a query: exclusive opens, index
 * rebuilding and packing, table passwords, and reading a table's structure back. Tests that touch
 * data build an EngineFixture of their own, so rows never carry over between them. Session is one
 * object for the whole process, however, so aliases and passwords given to it outlive the fixture
 * that was in use. Some checks branch on whether the store is a file or a server.
 */
#include "fixture.h"

#include "../support/verifyok.h"
#include "engine/dbfwriter.h"
#include "engine/maintenance.h"
#include "engine/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

class TestQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void translation_data();
    void translation();
    void typedParameters();
    void hostileParameterStaysValue();
    void otherDatabaseByAlias();
    void undefinedAliasIsReported();
    void aliasesFromConfiguration();
    void batchCopyCreatesOrReplaces();
    void everyColumnIsTheTablesFields();
    void commonDialectReadsAlike_data();
    void commonDialectReadsAlike();
    void dbfExportReadsBack();
    void maintenanceNeedsExclusive();
    void exclusiveOpenOutlivesALostSession_data();
    void exclusiveOpenOutlivesALostSession();
    void packReclaimsTheSpaceOfDeletedRows();
    void passwordProtection();
    void moneyStaysFloatingInSql();
    void structureReadsBackInOrder();
};

// Each row pairs the SQL a program writes with the exact text the store should receive. The suffix
// goes whether written .DB or .db, and an alias between colons becomes a quoted qualifier before
// the table name.
void TestQuery::translation_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file name") << "SELECT * FROM Klient_.DB k"
                               << "SELECT * FROM Klient_ k";
    QTest::newRow("quoted file name") << "SELECT * FROM \"Klient_.DB\""
                                      << "SELECT * FROM \"Klient_\"";
    QTest::newRow("other database") << "SELECT * FROM :Vado:Klient_.DB"
                                    << "SELECT * FROM \"Vado\".\"Klient_\"";
    QTest::newRow("quoted other database") << "SELECT * FROM \":Vado:Tovar.db\""
                                           << "SELECT * FROM \"Vado\".\"Tovar\"";
    // A name used twice gets a mark at each place: D1, D2 and D1 again give three marks for two
    // names, so the value of D1 has to be bound twice.
    QTest::newRow("parameters") << "SELECT * FROM T WHERE d>=:D1 AND d<=:D2 AND k=:D1"
                                << "SELECT * FROM T WHERE d>=? AND d<=? AND k=?";
    // Single quotes hold data, so neither the colon nor the suffix inside them may be touched.
    // Double quotes hold a name and are translated, as in the quoted rows above.
    QTest::newRow("text literal untouched") << "SELECT ':x', 'a.DB' FROM T"
                                            << "SELECT ':x', 'a.DB' FROM T";
    // The suffix counts only when the word ends there; cutting .DB wherever it occurs would turn
    // t.DBX into tX.
    QTest::newRow("column db untouched") << "SELECT t.DBX FROM T t"
                                         << "SELECT t.DBX FROM T t";
}

// Compares text only: the query is never opened, so the tables and aliases in the rows need not
// exist.
void TestQuery::translation()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    Query q("Vespera");
    q.setSql(sql);
    // Every parameter gets a value before the translation is asked for. Any value will do, since
    // the expected text holds only marks.
    for (const QString &p : q.paramNames())
        q.setParam(p, 1);
    auto t = q.translated();
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QCOMPARE(*t, expected);
}

void TestQuery::typedParameters()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 12.5, 10, QDate(2002, 5, 1), true);
    fx.addGoods("Сахар", 2, 150, 3, QDate(2003, 1, 1), true);
    fx.addGoods("Соль", 2, 8, 2, QDate(2003, 2, 1), false);
    Query q(fx.dir);
    // Legal drops Соль, and the other two rows pass the date and quantity limits. That leaves one
    // row per group: 12.5 * 10 = 125 for category 1 and 150 * 3 = 450 for category 2.
    q.setSql("SELECT Kateg, SUM(Cena*Kol) AS Summa, COUNT(*) AS N, MAX(Data) AS Last FROM Tovar.DB "
             "WHERE Data>=:D1 AND Legal=:L AND Kol>:K GROUP BY Kateg ORDER BY Kateg");
    // Names come without the colon, in the order they appear in the SQL.
    QCOMPARE(q.paramNames(), (QStringList{"D1", "L", "K"}));
    q.setParam("D1", QDate(2002, 1, 1));
    q.setParam("L", true);
    q.setParam("K", 1.5);
    const Status s = q.open();
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.asFloat("Summa"), 125.0);
    QCOMPARE(q.value("N").toInt(), 1);
    q.next();
    QCOMPARE(q.asFloat("Summa"), 450.0);
    // The second step leaves the last of the two groups, and only then does the query report its
    // end.
    q.next();
    QVERIFY(q.eof());
    // A parameter not given is an error, not an empty value.
    Query missing(fx.dir);
    missing.setSql("SELECT * FROM Tovar WHERE Kod=:K");
    QVERIFY(!missing.open().ok());
}

void TestQuery::hostileParameterStaysValue()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 1, 1);
    Query q(fx.dir);
    q.setSql("SELECT COUNT(*) AS N FROM Tovar WHERE Name=:N");
    // Pasted between quotes, this text would make the condition true for the one stored row and
    // the count 1. Bound as a value it is merely a name nobody has, so the count is 0.
    q.setParam("N", QString("x' OR '1'='1"));
    QVERIFY(q.open().ok());
    QCOMPARE(q.value("N").toInt(), 0);
    Query del(fx.dir);
    del.setSql("DELETE FROM Tovar WHERE Name=:N");
    // As part of the statement this would end the DELETE and drop the table. Zero deleted rows and
    // a table that still exists show that it was only compared with Name.
    del.setParam("N", QString("'; DROP TABLE Tovar; --"));
    QCOMPARE(*del.exec(), 0);
    QVERIFY(fx.conn->tableExists("Tovar"));
}

void TestQuery::otherDatabaseByAlias()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 7, 1, 1);
    // The second store has its own location and connection; the query below reaches it only
    // through the alias, never through this connection.
    const QString other = fx.otherLocation("vado");
    auto oc = *Session::instance().createStore(other);
    using namespace def;
    QVERIFY(oc->createTable({"Karteg", {autoinc("KOD"), str("Name", 30)}, {"KOD"}, {}}).ok());
    VERIFY_OK(oc->exec("INSERT INTO Karteg (KOD, Name) VALUES (7, 'Бакалея')"));
    Session::instance().defineAlias("VadoTest", {"PATH=" + other, "ENABLE BCD=TRUE"});
    Query q(fx.dir);
    // One statement joins tables of two stores: the goods row has Kateg 7, which finds KOD 7 in
    // the other store and so the name Бакалея.
    q.setSql(
        "SELECT t.Name, k.Name AS Kat FROM Tovar.DB t, :VadoTest:Karteg.DB k WHERE k.KOD=t.Kateg");
    const Status s = q.open();
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(q.asString("Kat"), QString("Бакалея"));
    // The alias lives in the process-wide Session and would otherwise stay defined for the tests
    // that follow.
    Session::instance().removeAlias("VadoTest");
}

void TestQuery::undefinedAliasIsReported()
{
    EngineFixture fx;
    fx.createGoods();
    Query q(fx.dir);
    q.setSql("SELECT * FROM :Nowhere:Karteg.DB");
    const Status s = q.open();
    QVERIFY(!s.ok());
    // The message has to carry the alias as written, so that the user can tell which name is not
    // set up.
    QVERIFY(s.error().contains("Nowhere"));
}

void TestQuery::aliasesFromConfiguration()
{
    EngineFixture fx;
    Session &s = Session::instance();
    QVERIFY(!s.isAliasDefined("BuhBRD"));
    QVERIFY(s.defineConfigAlias("BuhBRD", {"PATH=C:\\Buh", "ENABLE BCD=TRUE"}).ok());
    // Alias lookup ignores case.
    QVERIFY(s.isAliasDefined("buhbrd"));
    QCOMPARE(s.aliasParams("BuhBRD").first(), QString("PATH=C:\\Buh"));
    // The parameters keep the Windows path as given, while resolving it puts the fixture's root in
    // place of the drive: C:\Buh becomes Buh under that root.
    QCOMPARE(s.resolveDirectory("BuhBRD"), fx.m_root.path() + "/Buh");
    QVERIFY(s.aliasNames().contains("BuhBRD"));
}

void TestQuery::batchCopyCreatesOrReplaces()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 12.5, 10, QDate(2002, 5, 1));
    fx.addGoods("Соль", 2, 8, 2);
    Query q(fx.dir);
    q.setSql("SELECT Name, Cena, Data FROM Tovar ORDER BY Name");
    QVERIFY(q.open().ok());
    // The result is the number of rows copied, and the target table is created by the call itself.
    QCOMPARE(*batchCopy(q, fx.dir, "ZEdit"), 2);
    QCOMPARE(*batchCopy(q, fx.dir, "ZEdit"), 2); // replaced, not appended
    Table z;
    z.setDatabaseName(fx.dir);
    z.setTableName("ZEdit.DB");
    QVERIFY(z.open().ok());
    QCOMPARE(z.recordCount(), 2);
    QCOMPARE(z.fieldByName("Data").asDate(), QDate(2002, 5, 1));
    // The column's type travels with the query result, so money arrives as Money rather than as a
    // plain number.
    QCOMPARE(z.fieldDef(z.fieldIndex("Cena")).type, FieldType::Money);
}

// `SELECT *` reads the table's own fields on both stores (the server's row identity is no field),
// and so copies into a table of its own.
void TestQuery::everyColumnIsTheTablesFields()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 12.5, 10, QDate(2002, 5, 1));
    Query q(fx.dir);
    q.setSql("SELECT * FROM Tovar");
    VERIFY_OK(q.open());
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i)
        names << q.fieldName(i);
    // Names must match in order as well as in content, so an extra column anywhere in the result
    // fails here.
    QCOMPARE(names, QStringList({"Kod", "Name", "Kateg", "Cena", "Kol", "Data", "Legal"}));
    QCOMPARE(*batchCopy(q, fx.dir, "ZCopy"), 1);
    auto copied = fx.conn->select("SELECT Kod, Name FROM ZCopy");
    VERIFY_OK(copied);
    QCOMPARE(copied->first().value(1).toString(), QString("Мука"));
}

// The words of the common dialect the stores spell differently give the same rows on both.
void TestQuery::commonDialectReadsAlike_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<int>("count");
    // Of the three rows only Сахар has no date, so IS with an empty value finds 1 and IS NOT finds
    // 2. An ordinary = against NULL would match nothing.
    QTest::newRow("IS an empty value")
        << "SELECT COUNT(*) FROM Tovar WHERE Data IS ?" << QVariantList{QVariant()} << 1;
    QTest::newRow("IS a value") << "SELECT COUNT(*) FROM Tovar WHERE Kateg IS ?"
                                << QVariantList{2.0} << 2;
    QTest::newRow("IS NOT an empty value")
        << "SELECT COUNT(*) FROM Tovar WHERE Data IS NOT ?" << QVariantList{QVariant()} << 2;
    QTest::newRow("IS NOT a value")
        << "SELECT COUNT(*) FROM Tovar WHERE Kateg IS NOT ?" << QVariantList{2.0} << 1;
    // Мука matches by Kateg = 1 and Сахар by Kol 3 > 2.5, while Соль fails all three conditions,
    // giving 2. Three marks share two values, so binding must follow the numbers and not the
    // positions.
    QTest::newRow("numbered marks, one used twice")
        << "SELECT COUNT(*) FROM Tovar WHERE Kateg = ?1 OR Kol > ?2 OR Kateg + 1 = ?1"
        << QVariantList{1.0, 2.5} << 2;
}

void TestQuery::commonDialectReadsAlike()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(int, count);
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 12.5, 10, QDate(2002, 5, 1));
    fx.addGoods("Соль", 2, 8, 2, QDate(2002, 5, 2));
    fx.addGoods("Сахар", 2, 9, 3);
    auto n = fx.conn->scalar(sql, params);
    VERIFY_OK(n);
    QCOMPARE(n->toInt(), count);
}

void TestQuery::dbfExportReadsBack()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука высший сорт", 1, 12.5, 10, QDate(2002, 5, 1), true);
    fx.addGoods("Соль", 2, 8, 2);
    Query q(fx.dir);
    q.setSql("SELECT Name, Cena, Data, Legal FROM Tovar ORDER BY Kod");
    QVERIFY(q.open().ok());
    const QString path = fx.m_root.path() + "/ost.dbf";
    QCOMPARE(*exportDbf(q, path), 2);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    QCOMPARE(quint8(b[0]), quint8(0x03));
    // DBF header numbers are stored low byte first. The record count is a four-byte field, but its
    // low two bytes are enough for two records.
    const int records = quint8(b[4]) | quint8(b[5]) << 8;
    const int header = quint8(b[8]) | quint8(b[9]) << 8;
    const int length = quint8(b[10]) | quint8(b[11]) << 8;
    QCOMPARE(records, 2);
    // A 32-byte file header, 32 bytes for each of the four fields and one terminator byte make
    // 161.
    QCOMPARE(header, 32 + 4 * 32 + 1);
    QCOMPARE(b.mid(32, 4), QByteArray("NAME"));
    // The type letter is byte 11 of a field's descriptor, and descriptors start at 32, 64, 96 and
    // 128.
    QCOMPARE(b[32 + 11], 'C');
    QCOMPARE(b[64 + 11], 'N');
    QCOMPARE(b[96 + 11], 'D');
    QCOMPARE(b[128 + 11], 'L');
    const QByteArray first = b.mid(header, length);
    // Byte 0 of a record is its deletion mark, so the first field starts at byte 1. Cp1251 uses
    // one byte per letter, so the 16 characters of the name take 16 bytes.
    QCOMPARE(DbfWriter::fromCp1251(first.mid(1, 16)), QString("Мука высший сорт"));
    QVERIFY(first.contains("20020501"));
    QVERIFY(first.contains("12.50"));
    // The one byte after the two records is the end-of-file mark.
    QCOMPARE(b.size(), header + 2 * length + 1);
}

void TestQuery::maintenanceNeedsExclusive()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("A", 1, 1, 1);
    // A shared open is not enough for maintenance: both calls must refuse this table, though
    // nobody else has it open.
    auto shared = fx.open();
    QVERIFY(!regenerateIndexes(*shared).ok());
    QVERIFY(!packTable(*shared).ok());
    Table ex;
    ex.setDatabaseName(fx.dir);
    ex.setTableName("Tovar.DB");
    ex.setExclusive(true);
    QVERIFY(!ex.open().ok()); // someone holds it
    // Once the shared open is gone, the same Table object that was refused can be opened without
    // being set up again.
    shared->close();
    QVERIFY(ex.open().ok());
    QVERIFY(regenerateIndexes(ex).ok());
    QVERIFY(packTable(ex).ok());
    QCOMPARE(ex.recordCount(), 1);
    auto again = fx.open();
    QVERIFY(!again->isActive()); // refused while held exclusively
}

// The server ends a session (restarted, or ended by its administrator): the store opens a new
// one at its next statement and takes the table locks of the old one again. When another
// workstation opened the table in between, the next statement says so, once.
void TestQuery::exclusiveOpenOutlivesALostSession_data()
{
    QTest::addColumn<bool>("takenMeanwhile");
    QTest::newRow("nobody else") << false;
    QTest::newRow("taken meanwhile") << true;
}

void TestQuery::exclusiveOpenOutlivesALostSession()
{
    QFETCH(bool, takenMeanwhile);
    EngineFixture fx;
    if (!fx.onServer())
        QSKIP("a file store's locks belong to the process, which has no session to lose");
    fx.createGoods();
    Table ex;
    ex.setDatabaseName(fx.dir);
    ex.setTableName("Tovar.DB");
    ex.setExclusive(true);
    VERIFY_OK(ex.open());
    // A separate connection has to do the ending, because the session of fx.conn is the one that
    // goes away.
    auto admin = Connection::open(fx.dir, {});
    VERIFY_OK(admin);
    const QVariant pid = *fx.conn->scalar("SELECT pg_backend_pid()");
    VERIFY_OK((*admin)->exec("SELECT pg_terminate_backend(?)", {pid}));
    // pg_terminate_backend only signals the session, which may live a little longer and keep its
    // locks. The loop waits until it leaves the activity list, for about 2 seconds at most (100
    // waits of 20 ms); otherwise the peer below could still be refused.
    for (int i = 0; i < 100; ++i) {
        if (!(*admin)->scalar("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid})->isValid())
            break;
        QTest::qWait(20);
    }
    QProcess other;
    if (takenMeanwhile) {
        other.start(QStringLiteral(ENGINE_PEER), {"hold", fx.dir, "3000"});
        QVERIFY(other.waitForReadyRead(30000));
        // Reading "held" first makes sure the peer has the table before this side's next statement
        // opens a new session.
        QCOMPARE(QString::fromLatin1(other.readLine()).trimmed(), QString("held"));
    }
    QVERIFY(!fx.conn->exec("SELECT 1").ok()); // lost with the old session
    if (takenMeanwhile) {
        // The first failure reported the lost session; this second one reports the lost table
        // lock. The third statement then works, so neither error sticks to the connection.
        const Status s = fx.conn->exec("SELECT 1");
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains("открыл другой пользователь"), qPrintable(s.error()));
        VERIFY_OK(fx.conn->exec("SELECT 1")); // said once
        QVERIFY(other.waitForFinished(30000));
        return;
    }
    VERIFY_OK(fx.conn->exec("SELECT 1"));
    // The peer's refusal is the proof that the new session took the exclusive lock again; a
    // working SELECT alone would not show it.
    other.start(QStringLiteral(ENGINE_PEER), {"hold", fx.dir, "0"});
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(QString::fromLatin1(other.readAllStandardOutput()).trimmed(), QString("refused"));
}

// A file store gives the pages of deleted rows back to the disk; the server leaves them in the
// table for its next rows (they are free for reuse once no other session may still see them, so
// what a pack gives back depends on the other sessions: only that it ran is checked there).
void TestQuery::packReclaimsTheSpaceOfDeletedRows()
{
    EngineFixture fx;
    fx.createGoods();
    {
        // The block ends the transaction before the delete and the pack, since VACUUM cannot run
        // inside one.
        Transaction tx(*fx.conn);
        for (int i = 0; i < 5000; ++i)
            fx.addGoods(QString("Товар номер %1 для упаковки").arg(i), i % 7, i, 1);
        VERIFY_OK(tx.commit());
    }
    // Numbering starts at 1, so exactly one of the 5000 rows stays.
    VERIFY_OK(fx.conn->exec("DELETE FROM Tovar WHERE Kod > 1"));
    const QString file = QDir(fx.dir).filePath(QString::fromLatin1(Connection::StoreFileName));
    // Measured after the delete, so any shrinking seen later comes from the pack and not from
    // deleting.
    const qint64 before = QFileInfo(file).size();
    Table ex;
    ex.setDatabaseName(fx.dir);
    ex.setTableName("Tovar.DB");
    ex.setExclusive(true);
    VERIFY_OK(ex.open());
    VERIFY_OK(packTable(ex));
    if (fx.onServer()) {
        // last_vacuum stays NULL until someone runs VACUUM on the table; the automatic one is
        // recorded in another column. A valid value therefore means the pack did it.
        QVERIFY(fx.conn
                    ->scalar("SELECT last_vacuum FROM pg_stat_user_tables WHERE relid = "
                             "'tovar'::regclass")
                    ->isValid());
    } else {
        const qint64 packed = QFileInfo(file).size();
        QVERIFY2(packed < before / 2, qPrintable(QString("%1 -> %2").arg(before).arg(packed)));
        // Packed again with nothing to reclaim, the file stays as it is.
        VERIFY_OK(packTable(ex));
        QCOMPARE(QFileInfo(file).size(), packed);
    }
    QCOMPARE(ex.recordCount(), 1);
}

void TestQuery::passwordProtection()
{
    EngineFixture fx;
    fx.createGoods();
    {
        // The inner block closes the exclusive open, which would otherwise refuse the opens below
        // for a reason other than the password.
        Table ex;
        ex.setDatabaseName(fx.dir);
        ex.setTableName("Tovar.DB");
        ex.setExclusive(true);
        QVERIFY(ex.open().ok());
        QVERIFY(setTablePassword(ex, "секрет").ok());
    }
    // Starts from an empty password list, so that each open below depends only on what is added
    // here.
    Session::instance().removeAllPasswords();
    Table t;
    t.setDatabaseName(fx.dir);
    t.setTableName("Tovar.DB");
    QVERIFY(!t.open().ok());
    Session::instance().addPassword("неверный");
    QVERIFY(!t.open().ok());
    // The wrong password is still in the list: the table opens if one of the passwords fits, and
    // the others do no harm.
    Session::instance().addPassword("секрет");
    QVERIFY(t.open().ok());
    // What is stored is an Argon2 hash, recognised by its prefix, and never the password text.
    auto stored = fx.conn->scalar("SELECT hash FROM kestrel_protect");
    QVERIFY(!stored->toString().contains("секрет"));
    QVERIFY(stored->toString().startsWith("$argon2"));
    Session::instance().removeAllPasswords();
}

void TestQuery::moneyStaysFloatingInSql()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 1705.0, 1);
    Query q(fx.dir);
    // With whole-number division 1705 / 120 would give 14 and the result 280. Floating division
    // gives 14.2083 and 284.1667, which is why the price is a whole number.
    q.setSql("SELECT Cena/120*20 AS Nds FROM Tovar");
    QVERIFY(q.open().ok());
    QVERIFY(qAbs(q.asFloat("Nds") - 284.1666666) < 1e-6);
    if (fx.onServer())
        return; // the server's column is double precision by declaration
    q.setSql("SELECT typeof(Cena) AS T FROM Tovar");
    QVERIFY(q.open().ok());
    // SQLite can store a whole value such as 1705.0 as an integer, depending on how the column is
    // declared; "real" shows that this column keeps it floating.
    QCOMPARE(q.asString("T"), QString("real"));
}

void TestQuery::structureReadsBackInOrder()
{
    EngineFixture fx;
    using namespace def;
    // Neither the fields nor the indexes are in alphabetical order, so a structure read back
    // sorted by name would fail the comparisons.
    TableDef d{"Many",
               {autoinc("Kod"), str("B", 5), money("A"), date("D"), logical("L")},
               {"Kod"},
               {index("Zeta", {"B"}), index("Alpha", {"A", "B"}, true), index("Mid", {"D"})}};
    // Each index carries a different flag: Zeta is unique, Alpha ignores case and Mid is
    // descending. A flag lost or given to the wrong index therefore shows.
    d.indexes[0].unique = true;
    d.indexes[2].descending = true;
    QVERIFY(fx.conn->createTable(d).ok());
    // Asked for in lower case, the table is found and still reports its name as declared.
    const TableDef back = *fx.conn->tableDef("many");
    QCOMPARE(back.name, QString("Many"));
    QCOMPARE(back.fields.size(), d.fields.size());
    for (int i = 0; i < d.fields.size(); ++i) {
        QCOMPARE(back.fields[i].name, d.fields[i].name);
        QCOMPARE(back.fields[i].type, d.fields[i].type);
        QCOMPARE(back.fields[i].size, d.fields[i].size);
    }
    QCOMPARE(back.primaryKey, QStringList{"Kod"});
    QCOMPARE(back.indexes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.indexes[i].name, d.indexes[i].name);
        QCOMPARE(back.indexes[i].fields, d.indexes[i].fields);
        QCOMPARE(back.indexes[i].unique, d.indexes[i].unique);
        QCOMPARE(back.indexes[i].caseInsensitive, d.indexes[i].caseInsensitive);
        QCOMPARE(back.indexes[i].descending, d.indexes[i].descending);
    }
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
