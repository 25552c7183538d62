/*
 * Checks how a Table places itself in its rows: the order an index gives, both ends of the row
 * set, bookmarks, locate(), paging, ranges and a detail table that follows its master. Each test
 * builds its own EngineFixture, fills the goods table through it or through its connection, and
 * then opens a Table on that data. Codes, counts and orders in the checks rely on the goods table
 * starting out empty. Cursor moves return a Status, so loops test it as well as bof() or eof(),
 * and a failed read cannot pass for the end of the data.
 */
#include "fixture.h"

#include "../support/verifyok.h"
#include "engine/datasource.h"

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

// Qt Test runs the private slots one by one. A slot ending in _data is not a test of its own: it
// supplies the rows for the slot of the same name without the suffix.
class TestCursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ordering_data();
    void ordering();
    void mixedAlphabetsOrderTheSameOnEveryStore();
    void navigationEnds();
    void emptyTable();
    void bookmarks();
    void locate_data();
    void locate();
    void pageFromMiddle();
    void masterDetail();
    void rangeAndCount();
    void unknownIndexIsRefused();
    void missingTableIsReported();
};

void TestCursor::ordering_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("expected");
    // ordering() adds the goods in this same sequence, so their codes rise in it and the primary
    // key must give it back.
    const QStringList byCode = {"Яблоко", "арбуз", "Банан", "вишня", "Абрикос"};
    QTest::newRow("primary key") << QString() << QString() << byCode;
    QTest::newRow("case-insensitive name index")
        << "Name" << QString() << QStringList{"Абрикос", "арбуз", "Банан", "вишня", "Яблоко"};
    // Category 1 holds Банан and Яблоко, category 2 the other three; names are sorted only within
    // a category.
    QTest::newRow("category then name")
        << "KategName" << QString() << QStringList{"Банан", "Яблоко", "Абрикос", "арбуз", "вишня"};
    // Абрикос and арбуз both cost 30, so the second field of the list decides between them.
    QTest::newRow("field list") << QString() << "Cena;Name"
                                << QStringList{"вишня", "Абрикос", "арбуз", "Банан", "Яблоко"};
}

void TestCursor::ordering()
{
    QFETCH(QString, index);
    QFETCH(QString, fields);
    QFETCH(QStringList, expected);
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Яблоко", 1, 50, 1);
    fx.addGoods("арбуз", 2, 30, 1);
    fx.addGoods("Банан", 1, 40, 1);
    fx.addGoods("вишня", 2, 10, 1);
    fx.addGoods("Абрикос", 2, 30, 1);
    Table t;
    t.setDatabaseName(fx.dir);
    t.setTableName("Tovar.DB");
    // An empty column means the setter is not called at all, which leaves the table on its default
    // order.
    if (!index.isEmpty())
        QVERIFY(t.setIndexName(index).ok());
    if (!fields.isEmpty())
        QVERIFY(t.setIndexFieldNames(fields).ok());
    QVERIFY2(t.open().ok(), "open");
    QCOMPARE(EngineFixture::names(t), expected);
    // The order survives closing and opening again.
    t.close();
    QVERIFY(t.open().ok());
    QCOMPARE(EngineFixture::names(t), expected);
    // Backwards gives the same order reversed.
    QStringList back;
    // Reaching the first row by prior() does not set bof() yet; only the next prior(), which finds
    // no earlier row, does. The body therefore runs for the first row too, and prepending turns
    // the backward walk into forward order.
    Status read = t.last();
    for (; read && !t.bof(); read = t.prior())
        back.prepend(t.fieldByName("Name").asString());
    VERIFY_OK(read);
    QCOMPARE(back, expected);
}

void TestCursor::mixedAlphabetsOrderTheSameOnEveryStore()
{
    // By code points after case folding: Latin before Cyrillic, "ё" after "я", equal names
    // in the order they were written, empty names first.
    EngineFixture fx;
    fx.createGoods();
    for (const char *name : {"Яблоко", "ель", "apple", "Zebra", "ёлка", "Ель", "абрикос", "Banana",
                             "Береза", "", "ZEBRA", "a b"})
        fx.addGoods(QString::fromUtf8(name), 1, 1, 1);
    // This row gets no Name at all, unlike the one added above with an empty text. Both must sort
    // to the front and read as empty text.
    VERIFY_OK(fx.conn->exec("INSERT INTO Tovar (Kateg) VALUES (1)"));
    auto t = fx.open("Name");
    // The space is U+0020, below the letters, so "a b" precedes "apple". Folded "ё" is U+0451 and
    // "я" is U+044F, which puts "ёлка" behind "Яблоко".
    const QStringList expected = {"",        "",       "a b", "apple", "Banana", "Zebra", "ZEBRA",
                                  "абрикос", "Береза", "ель", "Ель",   "Яблоко", "ёлка"};
    QCOMPARE(EngineFixture::names(*t), expected);
    // A page from the middle reads on from there, backwards too.
    QVERIFY(t->locate("Name", QString("Zebra")));
    // Without its fourth argument page() leaves out the bookmarked row. ZEBRA equals Zebra after
    // folding, so the page has to tell them apart by more than the name, or it would skip one or
    // repeat the other.
    QStringList after;
    for (const Record &r : t->page(t->bookmark(), 3))
        after << r.values.value(t->fieldIndex("Name")).toString();
    QCOMPARE(after, (QStringList{"ZEBRA", "абрикос", "Береза"}));
    // A backward page takes the nearest earlier rows but returns them in table order, so Banana,
    // the closest one, comes last.
    QStringList before;
    for (const Record &r : t->page(t->bookmark(), 3, false))
        before << r.values.value(t->fieldIndex("Name")).toString();
    QCOMPARE(before, (QStringList{"a b", "apple", "Banana"}));
    // A case-insensitive prefix search finds the first of the alphabet's names.
    QVERIFY(t->locate("Name", QString("е"), Table::CaseInsensitive | Table::PartialKey));
    // Both "ель" and "Ель" match the prefix; "ель" was written first and so stands first in the
    // index.
    QCOMPARE(t->fieldByName("Name").asString(), QString("ель"));
}

void TestCursor::navigationEnds()
{
    EngineFixture fx;
    fx.createGoods();
    for (int i = 1; i <= 100; ++i)
        fx.addGoods(QString("Товар %1").arg(i, 3, 10, QChar('0')), i % 3, i, i);
    auto t = fx.open();
    // Right after opening, bof() is already true although the cursor stands on a row.
    QVERIFY(t->bof());
    QVERIFY(!t->eof());
    QCOMPARE(t->fieldByName("Kod").asInteger(), 1);
    // last() sets eof() at once, while the row it stands on stays readable.
    VERIFY_OK(t->last());
    QVERIFY(t->eof());
    QCOMPARE(t->fieldByName("Kod").asInteger(), 100);
    VERIFY_OK(t->next()); // past the end: stays on the last row
    QCOMPARE(t->fieldByName("Kod").asInteger(), 100);
    VERIFY_OK(t->first());
    VERIFY_OK(t->prior());
    QVERIFY(t->bof());
    QCOMPARE(t->fieldByName("Kod").asInteger(), 1);
    // moveBy() returns the rows it really moved. From code 1 ten steps lead to 11; going back 20
    // from there meets the start after 10, hence -10.
    QCOMPARE(t->moveBy(10), 10);
    QCOMPARE(t->fieldByName("Kod").asInteger(), 11);
    QCOMPARE(t->moveBy(-20), -10);
    QCOMPARE(t->recordCount(), 100);
    int n = 0;
    // Walking with next() sets eof() only when there is no further row, so the hundredth row is
    // still counted.
    Status read = t->first();
    for (; read && !t->eof(); read = t->next())
        ++n;
    VERIFY_OK(read);
    QCOMPARE(n, 100);
}

void TestCursor::emptyTable()
{
    EngineFixture fx;
    fx.createGoods();
    auto t = fx.open();
    QVERIFY(t->isActive());
    QVERIFY(t->isEmpty());
    QVERIFY(t->eof());
    // With no rows both ends are true at once, and a field reads as null instead of failing.
    QVERIFY(t->bof());
    QCOMPARE(t->recordCount(), 0);
    QVERIFY(t->fieldByName("Name").isNull());
    // There is no current row to change, so both calls must return a failure.
    QVERIFY(!t->edit().ok());
    QVERIFY(!t->remove().ok());
}

void TestCursor::bookmarks()
{
    EngineFixture fx;
    fx.createGoods();
    for (int i = 0; i < 10; ++i)
        fx.addGoods(QString("N%1").arg(i), 1, i, 1);
    auto t = fx.open("Name");
    // The names run from N0 to N9 with one digit each, so text order equals number order and four
    // steps from N0 give N4.
    t->moveBy(4);
    const Bookmark b = t->bookmark();
    const QString name = t->fieldByName("Name").asString();
    VERIFY_OK(t->last());
    QVERIFY(t->gotoBookmark(b).ok());
    QCOMPARE(t->fieldByName("Name").asString(), name);
    // The bookmark must restore the place in the order and not just the values: the row after N4
    // has to be N5.
    VERIFY_OK(t->next());
    QCOMPARE(t->fieldByName("Name").asString(), QString("N5"));
    QVERIFY(t->bookmarkValid(b));
    // The row is deleted through the connection, not through this table, and the bookmark must
    // still be reported as invalid.
    VERIFY_OK(fx.conn->write("DELETE FROM Tovar WHERE Name='N4'"));
    QVERIFY(!t->bookmarkValid(b));
    QVERIFY(!t->gotoBookmark(b).ok());
}

void TestCursor::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected"); // empty: not found
    // The column is a plain int, so the flags are kept as int here and turned back into
    // LocateOptions in locate().
    const int ci = Table::CaseInsensitive, pk = Table::PartialKey;
    QTest::newRow("exact") << "Name" << QVariant("Иванов и К") << 0 << "Иванов и К";
    QTest::newRow("exact is case-sensitive") << "Name" << QVariant("иванов и к") << 0 << "";
    QTest::newRow("case-insensitive Cyrillic")
        << "Name" << QVariant("иванов и к") << ci << "Иванов и К";
    QTest::newRow("partial key") << "Name" << QVariant("Петр") << pk << "Петров";
    QTest::newRow("partial case-insensitive") << "Name" << QVariant("пет") << (ci | pk) << "Петров";
    QTest::newRow("partial case-sensitive refuses") << "Name" << QVariant("пет") << pk << "";
    QTest::newRow("partial prefix of a later name")
        << "Name" << QVariant("сид") << (ci | pk) << "Сидоров";
    // "я" sorts behind the first letter of every stored name, so the search runs off the end of
    // the index.
    QTest::newRow("partial prefix past every name") << "Name" << QVariant("я") << (ci | pk) << "";
    QTest::newRow("percent is literal") << "Name" << QVariant("50%") << (ci | pk) << "50% скидка";
    // As a wildcard "%" would match every row; as plain text it begins no stored name.
    QTest::newRow("percent alone finds nothing else") << "Name" << QVariant("%") << (ci | pk) << "";
    // "axb" is stored as a decoy that would match too if the underscore stood for any one
    // character.
    QTest::newRow("underscore is literal") << "Name" << QVariant("a_b") << (ci | pk) << "a_b";
    QTest::newRow("quote") << "Name" << QVariant("O'Brien") << 0 << "O'Brien";
    // The whole text, quotes included, is compared as one value, and no name begins with it.
    QTest::newRow("injection text") << "Name" << QVariant("x' OR '1'='1") << (ci | pk) << "";
    QTest::newRow("number") << "Cena" << QVariant(7.5) << 0 << "Петров";
    // The text must be converted to suit the numeric field. Only Петров costs 7.5, the other rows
    // cost 1.
    QTest::newRow("number as text") << "Cena" << QVariant("7.5") << 0 << "Петров";
    // A field the table does not have gives a plain "not found".
    QTest::newRow("unknown field") << "Nope" << QVariant(1) << 0 << "";
}

void TestCursor::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, options);
    QFETCH(QString, expected);
    EngineFixture fx;
    fx.createGoods();
    for (const char *n : {"Иванов и К", "Петров", "50% скидка", "a_b", "axb", "O'Brien", "Сидоров"})
        fx.addGoods(QString::fromUtf8(n), 1, QString::fromUtf8(n) == "Петров" ? 7.5 : 1, 1);
    auto t = fx.open("Name");
    // A filter that is set but switched off must not narrow the search.
    QVERIFY(t->setFilter("Cena>100").ok());
    // Starting from the last row shows that the search covers the rows before the cursor too. The
    // filter above matches no row, so applying it by mistake would make every search fail.
    VERIFY_OK(t->last());
    const bool found = t->locate(field, value, Table::LocateOptions(options));
    QCOMPARE(found, !expected.isEmpty());
    if (found)
        QCOMPARE(t->fieldByName("Name").asString(), expected);
    QCOMPARE(t->recordCount(), 7); // the search changed nothing
}

void TestCursor::pageFromMiddle()
{
    EngineFixture fx;
    fx.createGoods();
    // One transaction around the 1000 inserts spares a commit for each row.
    VERIFY_OK(fx.conn->begin());
    for (int i = 0; i < 1000; ++i)
        fx.addGoods(QString("G%1").arg(i, 4, 10, QChar('0')), i % 7, i, 1);
    VERIFY_OK(fx.conn->commit());
    auto t = fx.open("Name");
    QVERIFY(t->locate("Name", QVariant("G0500")));
    // The last argument keeps the bookmarked row in the page, so 50 rows run from G0500 to G0549.
    const QList<Record> after = t->page(t->bookmark(), 50, true, true);
    QCOMPARE(after.size(), 50);
    const int name = t->fieldIndex("Name");
    QCOMPARE(after.first().values[name].toString(), QString("G0500"));
    QCOMPARE(after.last().values[name].toString(), QString("G0549"));
    // Backwards and without the bookmarked row the page ends just before it: G0450 to G0499, still
    // in rising order.
    const QList<Record> before = t->page(t->bookmark(), 50, false, false);
    QCOMPARE(before.size(), 50);
    QCOMPARE(before.first().values[name].toString(), QString("G0450"));
    QCOMPARE(before.last().values[name].toString(), QString("G0499"));
    QCOMPARE(t->fieldByName("Name").asString(), QString("G0500")); // the cursor stayed
}

void TestCursor::masterDetail()
{
    EngineFixture fx;
    fx.createGoods();
    using namespace def;
    TableDef kat{"Karteg", {autoinc("KOD"), str("Name", 30)}, {"KOD"}, {}};
    QVERIFY(fx.conn->createTable(kat).ok());
    VERIFY_OK(fx.conn->exec("INSERT INTO Karteg (Name) VALUES ('Фрукты'),('Овощи'),('Пусто')"));
    fx.addGoods("Яблоко", 1, 1, 1);
    fx.addGoods("Морковь", 2, 1, 1);
    fx.addGoods("Груша", 1, 1, 1);
    fx.addGoods("Свекла", 2, 1, 1);

    // Locals are destroyed in reverse order, so the detail table goes before the source it points
    // to, and the source before the master.
    Table master;
    master.setDatabaseName(fx.dir);
    master.setTableName("Karteg.DB");
    QVERIFY(master.open().ok());
    DataSource ds(&master);
    Table detail;
    detail.setDatabaseName(fx.dir);
    detail.setTableName("Tovar.DB");
    // The master's KOD is matched with Kateg, the leading field of this index; Name then orders
    // the rows inside the category.
    VERIFY_OK(detail.setIndexName("KategName"));
    detail.setMasterSource(&ds);
    detail.setMasterFields("KOD");
    QVERIFY(detail.open().ok());
    QCOMPARE(EngineFixture::names(detail), (QStringList{"Груша", "Яблоко"}));
    // Nothing is called on the detail table here: moving the master alone must switch it to
    // category 2.
    VERIFY_OK(master.next());
    QCOMPARE(EngineFixture::names(detail), (QStringList{"Морковь", "Свекла"}));
    VERIFY_OK(master.next());
    QVERIFY(detail.isEmpty());
    // A new detail row takes its key from the master row.
    VERIFY_OK(master.first());
    // The master is back on KOD 1, which already has two goods, so the new row makes three.
    QVERIFY(detail.append().ok());
    VERIFY_OK(detail.fieldByName("Name").setValue("Слива"));
    QVERIFY(detail.post().ok());
    QCOMPARE(detail.fieldByName("Kateg").asFloat(), 1.0);
    QCOMPARE(detail.recordCount(), 3);
}

void TestCursor::rangeAndCount()
{
    EngineFixture fx;
    fx.createGoods();
    for (int i = 0; i < 30; ++i)
        fx.addGoods(QString("N%1").arg(i), i % 3, i, 1);
    auto t = fx.open("KategName");
    // One value bounds only the leading field, Kateg, and leaves the name free. Of 30 rows with i
    // % 3 as category, ten have category 2.
    QVERIFY(t->setRange({2}).ok());
    QCOMPARE(t->recordCount(), 10);
    QCOMPARE(t->fieldByName("Kateg").asFloat(), 2.0);
    QVERIFY(t->cancelRange().ok());
    QCOMPARE(t->recordCount(), 30);
    // The key names only the category; as category 1 exists, the nearest row must belong to it.
    QVERIFY(t->findNearest({1}));
    QCOMPARE(t->fieldByName("Kateg").asFloat(), 1.0);
}

void TestCursor::unknownIndexIsRefused()
{
    EngineFixture fx;
    fx.createGoods();
    auto t = fx.open();
    // The table is already open here, and the refusal must name the index so the user can tell
    // what was asked for.
    const Status s = t->setIndexName("NoSuchIndex");
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains("NoSuchIndex"));
    QVERIFY(!t->setIndexFieldNames("Nope").ok());
}

void TestCursor::missingTableIsReported()
{
    EngineFixture fx;
    Table t;
    t.setDatabaseName(fx.dir);
    t.setTableName("Missing.DB");
    const Status s = t.open();
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains("Missing.DB"));
    // A failed open must leave the table inactive.
    QVERIFY(!t.isActive());
    Table u;
    // Here the database name leads nowhere, and the failure has to show up in open().
    u.setDatabaseName("NoSuchAlias");
    u.setTableName("X.DB");
    QVERIFY(!u.open().ok());
}

// The tests need no window, so the main function creates only a core application. The moc output
// is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
