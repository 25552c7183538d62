/*
 * Checks the store that keeps table structures as rows and can build real tables from them again.
 * The central path is a round trip: a table is created in a source directory, its definition is
 * loaded into the store, and a new table made from the stored rows in a target directory must
 * match the first. Other tests look at the rows themselves, the linked views, removal, and the
 * cases in which creating a table is refused. Tests that touch the disk begin with freshDirs(),
 * which gives them their own source, store and target directories. Definitions are compared as
 * lists of text lines, so a mismatch shows readable values.
 */
#include "dbutil/structurerepository.h"
#include "dbutil/structuretext.h"

#include "engine/connection.h"
#include "engine/session.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::dbutil::StructureRepository;

// Qt Test keeps column values in QVariant, which needs both structures known to the meta-type
// system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(kestrel::engine::TableDef)
Q_DECLARE_METATYPE(kestrel::engine::FieldDef)

namespace {

// Works on its own copy, so it can wrap a field builder inside an initialiser list, as in
// required(str("Name", 60)).
FieldDef required(FieldDef f)
{
    f.required = true;
    return f;
}

// The braces fill IndexDef by position, so the flags must stay in the order unique,
// case-insensitive, descending. A call ending in false, true, false therefore makes an index that
// is only case-insensitive.
IndexDef index(const QString &name, const QStringList &fields, bool unique, bool nocase, bool desc)
{
    return {name, fields, unique, nocase, desc};
}

// Puts name, type, size and the required flag into one line, so two fields are equal for these
// tests when these four agree. Anything else a FieldDef may hold is not compared.
QString describe(const FieldDef &f)
{
    return QStringLiteral("%1 %2 %3%4")
        .arg(f.name, fieldTypeName(f.type))
        .arg(f.size)
        .arg(f.required ? QStringLiteral(" required") : QString());
}

// An index without options keeps the space after the bracket, giving "Name_ (Name) ". The expected
// texts in repositoryTables() contain that space on purpose.
QString describe(const IndexDef &ix)
{
    return QStringLiteral("%1 (%2) %3")
        .arg(ix.name, ix.fields.join(u';'), dbutil::indexOptionText(ix));
}

// Keeps the order of the definition: a copy with the same fields in another order counts as
// different.
QStringList fieldList(const TableDef &d)
{
    QStringList l;
    for (const FieldDef &f : d.fields)
        l.append(describe(f));
    return l;
}

// The store lists a table's indexes in an order of its own, so they compare by name.
QStringList indexList(const TableDef &d)
{
    QStringList l;
    for (const IndexDef &ix : d.indexes)
        l.append(describe(ix));
    l.sort();
    return l;
}

} // namespace

// Holds the directories shared by the tests and the helpers that prepare them. The data slots only
// describe rows; the slot of the same name without "_data" runs once for each row.
class TestRepository : public QObject
{
    Q_OBJECT

private:
    // Removes the whole tree when the test object is destroyed, which is after cleanupTestCase has
    // run.
    QTemporaryDir m_root;
    // Rewritten by freshDirs(), so the paths belong to the current test or data row only.
    QString m_source, m_store, m_target;
    int m_case = 0;

    // Must run before a test uses the paths or opens the store. The counter makes the names differ
    // on each call: the first gives src1, stru1 and out1, the second src2, stru2 and out2. No test
    // or data row therefore sees tables left by an earlier one. Only the store directory receives
    // repository tables; the other two start empty.
    void freshDirs()
    {
        ++m_case;
        m_source = m_root.filePath(QStringLiteral("src%1").arg(m_case));
        m_store = m_root.filePath(QStringLiteral("stru%1").arg(m_case));
        m_target = m_root.filePath(QStringLiteral("out%1").arg(m_case));
        for (const QString &d : {m_source, m_store, m_target})
            QVERIFY(QDir().mkpath(d));
        QVERIFY(StructureRepository::create(m_store).ok());
    }

    // Gives null when the store cannot be created or opened. Tests call it several times for one
    // directory and expect to find the tables made through an earlier call, so an existing store
    // must be kept and not emptied.
    std::shared_ptr<Connection> conn(const QString &dir)
    {
        auto c = Session::instance().createStore(dir);
        return c ? *c : nullptr;
    }

private slots:
    void roundTrip_data()
    {
        using namespace def;
        QTest::addColumn<TableDef>("def");

        TableDef klient;
        klient.name = QStringLiteral("Klient_");
        klient.fields = {autoinc("Kod"),    required(str("Name", 60)),
                         str("Adres", 120), flt("Saldo"),
                         money("Limit"),    date("Data"),
                         logical("Vip"),    memo("Prim")};
        klient.primaryKey = {QStringLiteral("Kod")};
        // One index has only the case-insensitive flag and the other only the descending one, so
        // swapping the two flags on the way through the store would show.
        klient.indexes = {index("Name_", {"Name"}, false, true, false),
                          index("Saldo_", {"Saldo"}, false, false, true)};
        QTest::newRow("case-insensitive and descending") << klient;

        TableDef tovar;
        tovar.name = QStringLiteral("Tovar");
        tovar.fields = {autoinc("Kod"),    smallint("Grp"), integer("Kateg"),
                        str("Name", 40),   bcd("Cena", 4),  time("Tm"),
                        datetime("Stamp"), graphic("Foto"), blob("Raw")};
        tovar.primaryKey = {QStringLiteral("Kod")};
        // Plain has no options and follows GrpName, which has two. Options carried over from one
        // index to the next would therefore make the comparison fail.
        tovar.indexes = {index("KategName", {"Kateg", "Name"}, false, false, false),
                         index("GrpName", {"Grp", "Name"}, true, true, false),
                         index("Plain", {"Kateg"}, false, false, false)};
        QTest::newRow("unique multi-field then one without options") << tovar;

        TableDef rashod;
        rashod.name = QStringLiteral("Rashod");
        // All but one of the fields are required, so a flag that is lost or given to every field
        // shows up at Kol.
        rashod.fields = {required(integer("Naklad")), required(smallint("Line")), flt("Kol"),
                         required(str("Kod_Tov", 12))};
        rashod.primaryKey = {QStringLiteral("Naklad"), QStringLiteral("Line")};
        rashod.indexes = {index("TovDesc", {"Kod_Tov", "Kol"}, true, false, true)};
        QTest::newRow("composite primary key, required fields") << rashod;

        TableDef bare;
        bare.name = QStringLiteral("Scratch");
        // Without a primary key or indexes, the copy must come back with both lists empty.
        bare.fields = {str("Text", 1), flt("Value")};
        QTest::newRow("no keys at all") << bare;
    }

    // Compares the source table with the one rebuilt from the stored rows. The rebuilt table goes
    // to another directory, so its structure can come only from the store.
    void roundTrip()
    {
        QFETCH(TableDef, def);
        freshDirs();
        QVERIFY(conn(m_source)->createTable(def).ok());
        // Reading the definition back gives the engine's own view of the table, which is then
        // compared with the engine's view of the copy.
        auto original = conn(m_source)->tableDef(def.name);
        QVERIFY2(original, qPrintable(original.error()));

        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        auto kodBd = repo.addDatabase(QStringLiteral("Vespera"), QStringLiteral("Склад"));
        QVERIFY(kodBd);
        auto kod = repo.loadStructure(*kodBd, def.name + QStringLiteral(".DB"), *original);
        QVERIFY2(kod, qPrintable(kod.error()));

        auto created = repo.createTable(*kod, m_target);
        QVERIFY2(created, qPrintable(created.error()));
        // The structure was stored as name plus ".DB", but createTable() reports the name without
        // the extension.
        QCOMPARE(*created, def.name);
        auto copy = conn(m_target)->tableDef(def.name);
        QVERIFY2(copy, qPrintable(copy.error()));

        QCOMPARE(fieldList(*copy), fieldList(*original));
        QCOMPARE(copy->primaryKey, original->primaryKey);
        QCOMPARE(indexList(*copy), indexList(*original));
        // The comparison with the source alone would pass if the engine lost the same index option
        // in both tables; comparing with the written definition rules that out.
        QCOMPARE(indexList(*copy), indexList(def));
    }

    // Looks at the stored rows themselves. The definition goes straight to loadStructure(), and no
    // table named Mix is ever created, so storing a structure does not need the real table.
    void storedRows()
    {
        using namespace def;
        freshDirs();
        TableDef t;
        t.name = QStringLiteral("Mix");
        t.fields = {autoinc("Kod"), smallint("S"), blob("B"), str("Name", 25)};
        t.primaryKey = {QStringLiteral("Kod")};
        t.indexes = {index("Both", {"S", "Name"}, true, true, true),
                     index("None", {"Name"}, false, false, false)};
        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        const qint64 kodBd = *repo.addDatabase(QStringLiteral("Vado"));
        auto kod = repo.loadStructure(kodBd, QStringLiteral("Mix.DB"), t);
        QVERIFY(kod);

        const QVariantMap row = repo.table(*kod);
        QCOMPARE(row.value("Name").toString(), QStringLiteral("Mix.DB"));
        // No table type was passed to loadStructure(), so this is the default. createRefusals()
        // passes other types explicitly.
        QCOMPARE(row.value("TableType").toString(), QStringLiteral("ttParadox"));
        QCOMPARE(row.value("KodBd").toLongLong(), kodBd);
        // Only validity is checked, because the stored time depends on when the test runs.
        QVERIFY(row.value("Date").toDateTime().isValid());

        QStringList types, names;
        QList<int> numbers;
        for (const QVariantMap &f : repo.fields(*kod)) {
            types.append(f.value("Type").toString());
            names.append(f.value("Name").toString());
            numbers.append(f.value("FieldNo").toInt());
        }
        QCOMPARE(types, QStringList({"ftAutoInc", "ftSmallint", "ftBlob", "ftString"}));
        QCOMPARE(names, QStringList({"Kod", "S", "B", "Name"}));
        // Field numbers start at 1 and follow the definition, and fields() returns the rows in
        // that order.
        QCOMPARE(numbers, QList<int>({1, 2, 3, 4}));

        QStringList options;
        for (const QVariantMap &i : repo.indexes(*kod))
            options.append(i.value("Name").toString() + u'=' + i.value("Options").toString());
        // The primary key is stored as an index row with an empty name and comes first, hence the
        // entry that starts with "=". Several options are joined in a fixed order with a comma and
        // a space, and an index without options stores an empty text.
        QCOMPARE(options, QStringList({"=ixPrimary, ixUnique",
                                       "Both=ixUnique, ixDescending, ixCaseInsensitive", "None="}));
    }

    // Compares the tables that create() made with the definitions the repository publishes, then
    // with fixed texts. The fixed texts are needed because the first comparison would still pass
    // if a definition and the created table changed together.
    void repositoryTables()
    {
        freshDirs();
        auto c = conn(m_store);
        QStringList seen;
        for (const TableDef &expected : StructureRepository::definitions()) {
            auto d = c->tableDef(expected.name);
            QVERIFY2(d, qPrintable(d.error()));
            QCOMPARE(fieldList(*d), fieldList(expected));
            QCOMPARE(d->primaryKey, QStringList{QStringLiteral("Kod")});
            QCOMPARE(indexList(*d), indexList(expected));
            seen.append(d->name);
        }
        // Also fixes the order and number of the definitions, so a table added to definitions()
        // has to be added here.
        QCOMPARE(seen, QStringList({"T_Db", "T_Table", "T_Stru", "T_Index"}));
        QCOMPARE(indexList(*c->tableDef("T_Db")), QStringList{"Name_ (Name) ixCaseInsensitive"});
        QCOMPARE(indexList(*c->tableDef("T_Table")),
                 QStringList({"KodBd_ (KodBd) ixCaseInsensitive", "Name_ (Name) "}));
        QCOMPARE(indexList(*c->tableDef("T_Stru")),
                 QStringList({"KodTable_ (KodTable) ", "Name_ (Name) "}));
        QCOMPARE(indexList(*c->tableDef("T_Index")),
                 QStringList({"KodTable_ (KodTable) ", "Name_ (Name) "}));
    }

    void createReplacesRepository()
    {
        freshDirs();
        {
            // The inner block ends this repository's life before create() runs again on the same
            // directory.
            StructureRepository repo;
            QVERIFY(repo.open(m_store).ok());
            QVERIFY(repo.addDatabase(QStringLiteral("Old")));
        }
        QVERIFY(StructureRepository::create(m_store).ok());
        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        // The entry "Old" must be gone: create() on a directory that already has a repository
        // starts it empty and does not add to it.
        QVERIFY(repo.dbView()->isEmpty());
    }

    // The views form a chain: moving the database view to a row narrows the table view, and the
    // structure and index views follow the table. No view is refreshed by hand.
    void linkedViews()
    {
        using namespace def;
        freshDirs();
        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        const qint64 a = *repo.addDatabase(QStringLiteral("A"));
        const qint64 b = *repo.addDatabase(QStringLiteral("B"));
        TableDef t;
        t.name = QStringLiteral("One");
        t.fields = {autoinc("Kod"), str("Name", 10)};
        t.primaryKey = {QStringLiteral("Kod")};
        QVERIFY(repo.loadStructure(a, QStringLiteral("One.DB"), t));
        t.name = QStringLiteral("Two");
        // The extra field gives the tables different field counts, 2 for One and 3 for Two, so the
        // count alone tells which table the structure view is showing.
        t.fields.append(flt("X"));
        QVERIFY(repo.loadStructure(b, QStringLiteral("Two.DB"), t));

        QVERIFY(repo.dbView()->locate(QStringLiteral("Kod"), b));
        QCOMPARE(repo.tableView()->recordCount(), 1);
        QCOMPARE(repo.tableView()->fieldByName("Name").asString(), QStringLiteral("Two.DB"));
        QCOMPARE(repo.struView()->recordCount(), 3);
        // The definition has no index of its own; the single row is the primary key.
        QCOMPARE(repo.indexView()->recordCount(), 1);
        QVERIFY(repo.dbView()->locate(QStringLiteral("Kod"), a));
        // Going back to the first database must change the structure view again, this time from 3
        // rows to 2.
        QCOMPARE(repo.struView()->recordCount(), 2);
    }

    // Removing rows from the repository must reach the dependent rows, leave the neighbours alone
    // and never touch real tables.
    void removeRows()
    {
        using namespace def;
        freshDirs();
        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        const qint64 db = *repo.addDatabase(QStringLiteral("A"));
        TableDef t;
        t.name = QStringLiteral("One");
        t.fields = {autoinc("Kod"), str("Name", 10)};
        t.primaryKey = {QStringLiteral("Kod")};
        t.indexes = {index("Name_", {"Name"}, false, true, false)};
        // The same definition is stored under two names, so removing the first must pick its field
        // and index rows by table key and not by field name.
        const qint64 one = *repo.loadStructure(db, QStringLiteral("One.DB"), t);
        const qint64 two = *repo.loadStructure(db, QStringLiteral("Two.DB"), t);
        // A real table with the same name as the structure removed below; it must still be there
        // at the end.
        QVERIFY(conn(m_target)->createTable(t).ok());

        QVERIFY(repo.removeTable(one).ok());
        QVERIFY(repo.table(one).isEmpty());
        QVERIFY(repo.fields(one).isEmpty());
        QVERIFY(repo.indexes(one).isEmpty());
        QCOMPARE(repo.fields(two).size(), 2);

        QVERIFY(repo.removeDatabaseTables(db).ok());
        QVERIFY(repo.tables(db).isEmpty());
        QVERIFY(repo.fields(two).isEmpty());
        // Only the tables of the database are removed; the database row itself stays.
        QVERIFY(!repo.database(db).isEmpty());
        // Table files are not touched.
        QVERIFY(conn(m_target)->tableExists(QStringLiteral("One")));
    }

    // Accepted are plain names with or without an extension, also with spaces around them. Refused
    // are names that are blank, contain a separator, drive prefix or control character, or have
    // nothing in front of the extension.
    void unsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Klient_.DB" << true;
        QTest::newRow("padded") << "  Naklad.db  " << true;
        QTest::newRow("no extension") << "Tovar" << true;
        QTest::newRow("empty") << "   " << false;
        QTest::newRow("parent") << "../Klient_.DB" << false;
        QTest::newRow("dots only") << ".." << false;
        QTest::newRow("backslash") << "Db\\Klient_.DB" << false;
        QTest::newRow("slash") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:Klient_.DB" << false;
        QTest::newRow("hidden") << ".DB" << false;
        // The escape ends at "i", which is no hexadecimal digit, so the text has exactly one
        // control character between "Kl" and "ient".
        QTest::newRow("control") << QStringLiteral("Kl\x01ient") << false;
    }

    // A refusal must carry the user's message that the table was not created, not just a failed
    // result.
    void unsafeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        auto r = StructureRepository::plainTableName(name);
        QCOMPARE(r.ok(), accepted);
        if (!accepted)
            QVERIFY(r.error().contains(QStringLiteral("Таблица не создана")));
    }

    // loadStructure() stores a name with path parts as it is; the refusal comes later, when
    // createTable() has to turn the name into a table.
    void unsafeNameCreatesNothing()
    {
        using namespace def;
        freshDirs();
        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        const qint64 db = *repo.addDatabase(QStringLiteral("A"));
        TableDef t;
        t.name = QStringLiteral("Evil");
        t.fields = {autoinc("Kod")};
        t.primaryKey = {QStringLiteral("Kod")};
        auto kod = repo.loadStructure(db, QStringLiteral("..\\..\\Evil.DB"), t);
        QVERIFY(kod);
        auto r = repo.createTable(*kod, m_target);
        QVERIFY(!r);
        QVERIFY(r.error().contains(QStringLiteral("недопустимо")));
        // The refusal must come before anything is written, so the target has no table under any
        // name.
        QVERIFY(conn(m_target)->tableNames().isEmpty());
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("Evil.DB"))));
    }

    // The message column holds the text the error must mention, namely the type that caused the
    // refusal. In the last row the table type is empty and the error must name the field type, so
    // an empty table type is not itself the reason.
    void createRefusals_data()
    {
        QTest::addColumn<QString>("tableType");
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<QString>("message");
        QTest::newRow("dBase") << "ttDBase"
                               << "ftString"
                               << "ttDBase";
        QTest::newRow("ASCII") << "ttASCII"
                               << "ftString"
                               << "ttASCII";
        QTest::newRow("unknown field type") << "ttParadox"
                                            << "ftCursor"
                                            << "ftCursor";
        QTest::newRow("not a type") << ""
                                    << "Строка"
                                    << "Строка";
    }

    void createRefusals()
    {
        QFETCH(QString, tableType);
        QFETCH(QString, fieldType);
        QFETCH(QString, message);
        using namespace def;
        freshDirs();
        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        TableDef t;
        t.name = QStringLiteral("T");
        t.fields = {str("Name", 10)};
        const qint64 kod =
            *repo.loadStructure(*repo.addDatabase("A"), QStringLiteral("T.DB"), t, tableType);
        // A TableDef carries the engine's own field types, so a text such as "Строка" cannot be
        // passed through loadStructure() and is written into the stored row by SQL. The values
        // bind in order: the type first, then the table key.
        QVERIFY(conn(m_store)
                    ->exec(QStringLiteral("UPDATE T_Stru SET Type=? WHERE KodTable=?"),
                           {fieldType, kod})
                    .ok());
        auto r = repo.createTable(kod, m_target);
        QVERIFY(!r);
        QVERIFY2(r.error().contains(message), qPrintable(r.error()));
        QVERIFY(!conn(m_target)->tableExists(QStringLiteral("T")));
    }

    // Creating over an existing table replaces it completely, structure and rows, but only when
    // nobody has it open.
    void createReplacesExisting()
    {
        using namespace def;
        freshDirs();
        TableDef t;
        t.name = QStringLiteral("Ost");
        t.fields = {autoinc("Kod"), flt("Kol")};
        t.primaryKey = {QStringLiteral("Kod")};
        QVERIFY(conn(m_target)->createTable(t).ok());
        QVERIFY(conn(m_target)->exec(QStringLiteral("INSERT INTO Ost (Kol) VALUES (5)")).ok());
        StructureRepository repo;
        QVERIFY(repo.open(m_store).ok());
        // The stored structure now has one field more than the table in the target, 3 against 2,
        // which shows later which of them is there.
        t.fields.append(str("Name", 20));
        const qint64 kod = *repo.loadStructure(*repo.addDatabase("A"), QStringLiteral("Ost.DB"), t);
        QVERIFY(repo.targetExists(kod, m_target));

        Table held;
        held.setDatabaseName(m_target);
        held.setTableName(QStringLiteral("Ost.DB"));
        QVERIFY(held.open().ok());
        // The open handle must make the call fail. It has to be closed before the next attempt,
        // which is otherwise the same call and must succeed.
        QVERIFY2(!repo.createTable(kod, m_target), "a table in use must not be replaced");
        held.close();

        QVERIFY(repo.createTable(kod, m_target));
        QCOMPARE(conn(m_target)->tableDef(QStringLiteral("Ost"))->fields.size(), 3);
        // The row inserted above is gone, so the old data is not carried into the new table.
        QCOMPARE(conn(m_target)->scalar(QStringLiteral("SELECT COUNT(*) FROM Ost"))->toInt(), 0);
    }

    // The enum travels as int, so FieldType itself needs no meta-type declaration.
    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stored");
        QTest::newRow("string") << int(FieldType::String) << "ftString";
        QTest::newRow("smallint") << int(FieldType::SmallInt) << "ftSmallint";
        QTest::newRow("integer") << int(FieldType::Integer) << "ftInteger";
        QTest::newRow("autoinc") << int(FieldType::AutoInc) << "ftAutoInc";
        QTest::newRow("float") << int(FieldType::Float) << "ftFloat";
        QTest::newRow("currency") << int(FieldType::Money) << "ftCurrency";
        QTest::newRow("bcd") << int(FieldType::Bcd) << "ftBCD";
        QTest::newRow("boolean") << int(FieldType::Logical) << "ftBoolean";
        QTest::newRow("date") << int(FieldType::Date) << "ftDate";
        QTest::newRow("time") << int(FieldType::Time) << "ftTime";
        QTest::newRow("datetime") << int(FieldType::DateTime) << "ftDateTime";
        QTest::newRow("memo") << int(FieldType::Memo) << "ftMemo";
        QTest::newRow("graphic") << int(FieldType::Graphic) << "ftGraphic";
        QTest::newRow("blob") << int(FieldType::Blob) << "ftBlob";
    }

    // Checks the mapping both ways, for example Money to "ftCurrency" and back to Money, and that
    // the engine's display name for the type is among the names offered by fieldTypeNames().
    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, stored);
        const auto t = FieldType(type);
        QCOMPARE(dbutil::repositoryTypeName(t), stored);
        auto back = dbutil::fieldTypeFromRepository(stored);
        QVERIFY(back);
        QCOMPARE(int(*back), type);
        QVERIFY(dbutil::fieldTypeNames().contains(fieldTypeName(t)));
    }

    // The size part appears only for types that use it: a string gives "2, Name, String, 40",
    // while a counter ends after its type, as "1, Kod, AutoInc". For BCD the last number is the
    // count of decimals.
    void structureLines_data()
    {
        QTest::addColumn<FieldDef>("field");
        QTest::addColumn<int>("no");
        QTest::addColumn<QString>("line");
        QTest::newRow("string with size") << def::str("Name", 40) << 2 << "2, Name, String, 40";
        QTest::newRow("autoinc without size") << def::autoinc("Kod") << 1 << "1, Kod, AutoInc";
        QTest::newRow("bcd decimals") << def::bcd("Cena", 4) << 5 << "5, Cena, BCD, 4";
        QTest::newRow("currency") << def::money("Sum") << 3 << "3, Sum, Currency";
        QTest::newRow("logical") << def::logical("Vip") << 4 << "4, Vip, Boolean";
    }

    void structureLines()
    {
        QFETCH(FieldDef, field);
        QFETCH(int, no);
        QFETCH(QString, line);
        QCOMPARE(dbutil::structureLine(no, field), line);
    }

    // Runs after the last test but before m_root removes the directories, so connections no longer
    // in use are closed while their files still exist.
    void cleanupTestCase() { Session::instance().closeUnused(); }
};

QTEST_GUILESS_MAIN(TestRepository)
#include "tst_repository.moc"
