/*
 * Checks substring search by running two conditions over the same table, the one
 * Connection::contains builds and a plain instr comparison, and comparing the keys they return.
 * Both go through rowsWhere, which gives them one ordering, so a difference in rows or in order
 * shows. The main test builds its condition once and runs it again after inserts, updates, deletes
 * and a rebuild. The others use the condition as a table filter, put the index out of step by hand
 * and rebuild it, or make the table again from the definition read back. Each test marks Name as
 * searched when it creates the table, before rows go in.
 */
#include "fixture.h"

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

// A search for a part of a name through the store's search index finds exactly the rows, in
// the same order, that reading every row with the upper-case comparison finds, whatever the
// text holds and whatever was done to the table since the index was built.
class TestSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameRowsAsReadingEveryRow_data();
    void sameRowsAsReadingEveryRow();
    void tableFilterSeeksTheIndex();
    void checkFindsAndRepairsAStaleIndex();
    void copiedDefinitionKeepsTheIndex();
};

namespace {

TableDef searchedGoods()
{
    TableDef d = EngineFixture::goodsDef();
    d.searched = {QStringLiteral("Name")};
    return d;
}

// The order matters, because tests address rows by Kod and the first name is row 1. Several names
// are near misses for wildcards: if the underscore in "a_b" were taken as "any character", "aXb"
// would match too, while a literal search must find only "a_b".
const char *const kNames[] = {"Гвозди 100мм", "ГВОЗДИ оцинкованные",
                              "гвоздь",       "Nail 5%",
                              "nail_x",       "Клей \"Момент\"",
                              "ёлка Ёж",      "50% скидка",
                              "a_b",          "ab",
                              "aXb",          "😀 смайл",
                              "Знак 😀😀",      "straße",
                              "STRASSE",      "100%"};

// This is the reference answer. upper on both sides makes the comparison ignore case, and COALESCE
// turns a NULL name into empty text, since instr over NULL gives NULL and WHERE would drop the row
// whatever the text is.
const QString kScan = QStringLiteral("instr(upper(COALESCE(Name, '')), upper(?)) > 0");

// Kod breaks ties between names that are equal without regard to case, so two runs over the same
// rows can be compared as lists. A query that fails gives the single key -1, which keeps it apart
// from a query that found nothing.
QList<qint64> rowsWhere(Connection &c, const QString &where, const QVariantList &params)
{
    QList<qint64> out;
    auto rows = c.select(QStringLiteral("SELECT Kod FROM Tovar WHERE %1 ORDER BY %2, Kod")
                             .arg(where, c.noCase(QStringLiteral("Name"), true)),
                         params);
    if (!rows)
        return {-1};
    for (const auto &r : *rows)
        out.append(r.value(0).toLongLong());
    return out;
}

} // namespace

void TestSearch::sameRowsAsReadingEveryRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("seeks"); // through the index, not reading every row
    QTest::newRow("Cyrillic, lower case") << QStringLiteral("гвозд") << true;
    QTest::newRow("Cyrillic, upper case") << QStringLiteral("ГВОЗД") << true;
    QTest::newRow("Cyrillic, mixed, ё") << QStringLiteral("ЁлК") << true;
    QTest::newRow("Latin") << QStringLiteral("nAiL") << true;
    QTest::newRow("digits") << QStringLiteral("100") << true;
    // The trailing space brings the text to three characters, enough for the index. It also
    // separates "50% скидка", which matches, from "100%", which does not.
    QTest::newRow("percent is literal") << QStringLiteral("0% ") << true;
    QTest::newRow("percent alone") << QStringLiteral("%") << false;
    QTest::newRow("underscore is literal") << QStringLiteral("a_b") << true;
    QTest::newRow("underscore alone") << QStringLiteral("_") << false;
    QTest::newRow("quote alone") << QStringLiteral("\"") << false;
    QTest::newRow("quoted word") << QStringLiteral("\"момент\"") << true;
    QTest::newRow("quote inside") << QStringLiteral("й \"м") << true;
    QTest::newRow("one character") << QStringLiteral("г") << false;
    // Two characters are still too few for the index and fall back to reading every row; the
    // three-character cases above seek.
    QTest::newRow("two characters") << QStringLiteral("зд") << false;
    QTest::newRow("across a space") << QStringLiteral("и 1") << true;
    QTest::newRow("above U+FFFF alone") << QStringLiteral("😀") << false;
    // Two characters here, though QString stores them as four UTF-16 units. Expecting no seek pins
    // the length to whole characters and not to units.
    QTest::newRow("above U+FFFF, two") << QStringLiteral("😀😀") << false;
    QTest::newRow("above U+FFFF in a word") << QStringLiteral("к 😀") << true;
    // The expected rows come from the reference scan, so this case and the next ask only that the
    // index treats ß as upper does.
    QTest::newRow("sharp s") << QStringLiteral("aße") << true;
    QTest::newRow("double s") << QStringLiteral("ass") << true;
    QTest::newRow("empty") << QString() << false;
    // Nothing matches after the inserts, but row 1 is later renamed to "Шуруп 50%", so from the
    // updates on this text must find a row.
    QTest::newRow("nothing matches") << QStringLiteral("шуруп") << true;
}

void TestSearch::sameRowsAsReadingEveryRow()
{
    QFETCH(QString, text);
    QFETCH(bool, seeks);
    EngineFixture fx;
    QVERIFY(fx.conn);
    VERIFY_OK(fx.conn->createTable(searchedGoods()));
    for (const char *n : kNames)
        QVERIFY(fx.addGoods(QString::fromUtf8(n), 1, 1, 1) > 0);
    // A NULL name and an empty one are both stored, as the index has to cope with rows that have
    // no text. The NULL row is given a name further down.
    QVERIFY(fx.conn->exec(QStringLiteral("INSERT INTO Tovar (Name) VALUES (NULL)")).ok());
    QVERIFY(fx.conn->exec(QStringLiteral("INSERT INTO Tovar (Name) VALUES ('')")).ok());

    // The condition is built once and kept, so the later comparisons also show that it stays valid
    // while the table changes under it.
    const Connection::Condition term =
        fx.conn->contains(QStringLiteral("Tovar"), QStringLiteral("Name"), text);
    // A condition that starts with instr( reads every row; any other form counts as going through
    // the index. Without this check a condition that always fell back to the scan would pass every
    // comparison below.
    QCOMPARE(!term.sql.startsWith(QStringLiteral("instr(")), seeks);
    const auto same = [&](const char *after) {
        const QList<qint64> expected = rowsWhere(*fx.conn, kScan, {text});
        const QList<qint64> found = rowsWhere(*fx.conn, term.sql, term.params);
        if (found != expected)
            qWarning() << "after" << after << "found" << found << "expected" << expected;
        return found == expected;
    };
    QVERIFY(same("inserts"));

    // Renames that bring rows in and take others out, a change of the other fields only, a
    // name emptied and one given back.
    QVERIFY(fx.conn->exec(QStringLiteral("UPDATE Tovar SET Name = 'гвоздики' WHERE Kod = 3")).ok());
    QVERIFY(
        fx.conn->exec(QStringLiteral("UPDATE Tovar SET Name = 'Шуруп 50%' WHERE Kod = 1")).ok());
    // Kol is not a searched field, so the index entries of these rows must still match their names
    // afterwards.
    QVERIFY(fx.conn->exec(QStringLiteral("UPDATE Tovar SET Kol = 7 WHERE Kod <= 8")).ok());
    // Row 4 was "Nail 5%" and has to vanish from a search for "nail". The next update asks for Kod
    // > 4 so that this row stays NULL and only the row inserted with NULL gets a name.
    QVERIFY(fx.conn->exec(QStringLiteral("UPDATE Tovar SET Name = NULL WHERE Kod = 4")).ok());
    QVERIFY(fx.conn
                ->exec(QStringLiteral("UPDATE Tovar SET Name = 'NAIL a_b' WHERE Name IS "
                                      "NULL AND Kod > 4"))
                .ok());
    QVERIFY(same("updates"));

    // Row 6 was the only name with "Момент" in quotes. The row added next has it again, so the
    // quoted search must drop one key and pick up another.
    QVERIFY(fx.conn->exec(QStringLiteral("DELETE FROM Tovar WHERE Kod IN (2, 6, 12)")).ok());
    QVERIFY(fx.addGoods(QStringLiteral("гвоздь \"Момент\" 100%"), 2, 1, 1) > 0);
    QVERIFY(same("deletes"));

    VERIFY_OK(fx.conn->rebuildSearchIndex(QStringLiteral("Tovar"), QStringLiteral("Name")));
    VERIFY_OK(fx.conn->reindex(QStringLiteral("Tovar")));
    QVERIFY(same("a rebuild"));
    VERIFY_OK(fx.conn->checkSearchIndex(QStringLiteral("Tovar"), QStringLiteral("Name"), true));
}

void TestSearch::tableFilterSeeksTheIndex()
{
    EngineFixture fx;
    QVERIFY(fx.conn);
    VERIFY_OK(fx.conn->createTable(searchedGoods()));
    for (int i = 0; i < 30; ++i)
        QVERIFY(fx.addGoods(QString::fromUtf8(kNames[i % 16]) + QString::number(i), 1, 1, 1) > 0);
    auto t = fx.open(QStringLiteral("Name"));
    QVERIFY(t->isActive());
    const auto term =
        fx.conn->contains(QStringLiteral("Tovar"), QStringLiteral("Name"), QStringLiteral("гвозд"));
    t->setSqlFilter(term.sql, term.params);
    VERIFY_OK(t->setFiltered(true));
    const QStringList names = EngineFixture::names(*t);
    // Thirty rows go through the sixteen names almost twice. The first three names contain
    // "гвозд", so they match at i = 0, 1, 2 and again at 16, 17, 18, which makes six.
    QCOMPARE(names.size(), 6);
    for (const QString &n : names)
        QVERIFY2(n.toUpper().contains(QStringLiteral("ГВОЗД")), qPrintable(n));
    // The filter must not disturb the order of the Name index the table was opened on, which
    // ignores case.
    QVERIFY(std::is_sorted(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.toCaseFolded() < b.toCaseFolded();
    }));
}

void TestSearch::checkFindsAndRepairsAStaleIndex()
{
    EngineFixture fx;
    QVERIFY(fx.conn);
    VERIFY_OK(fx.conn->createTable(searchedGoods()));
    for (const char *n : kNames)
        QVERIFY(fx.addGoods(QString::fromUtf8(n), 1, 1, 1) > 0);
    VERIFY_OK(fx.conn->checkSearchIndex(QStringLiteral("Tovar"), QStringLiteral("Name"), true));
    if (fx.onServer())
        return; // the server writes its index with the table, in one transaction
    // Another program's delete that the index never heard of.
    QVERIFY(fx.conn
                ->exec(QStringLiteral("INSERT INTO \"kestrel_search.Tovar.Name\"(\"kestrel_search."
                                      "Tovar.Name\", rowid, t) VALUES ('delete', 1, upper(?))"),
                       {QString::fromUtf8(kNames[0])})
                .ok());
    // The insert above is the FTS5 "delete" command: it takes the words of row 1 out of the index
    // while the row itself stays in Tovar. Table and index now disagree, and the check has to
    // report it.
    const Status stale =
        fx.conn->checkSearchIndex(QStringLiteral("Tovar"), QStringLiteral("Name"), false);
    QVERIFY(!stale.ok());
    QVERIFY2(stale.error().contains(QStringLiteral("индекс поиска")), qPrintable(stale.error()));
    VERIFY_OK(fx.conn->rebuildSearchIndex(QStringLiteral("Tovar"), QStringLiteral("Name")));
    VERIFY_OK(fx.conn->checkSearchIndex(QStringLiteral("Tovar"), QStringLiteral("Name"), true));
    // "100мм" occurs only in the first name, the one whose words were removed. Finding exactly row
    // 1 shows that the rebuild took the text from the table again.
    const auto term =
        fx.conn->contains(QStringLiteral("Tovar"), QStringLiteral("Name"), QStringLiteral("100мм"));
    QCOMPARE(rowsWhere(*fx.conn, term.sql, term.params), QList<qint64>{1});
}

void TestSearch::copiedDefinitionKeepsTheIndex()
{
    EngineFixture fx;
    QVERIFY(fx.conn);
    VERIFY_OK(fx.conn->createTable(searchedGoods()));
    // The definition is read back from the store and not taken from searchedGoods, so this also
    // shows that the searched field is kept there.
    auto def = fx.conn->tableDef(QStringLiteral("Tovar"));
    QVERIFY(def.ok());
    QCOMPARE(def->searched, QStringList{QStringLiteral("Name")});
    // A table made again from its definition keeps its search index, and loses the old one.
    VERIFY_OK(fx.conn->createTable(*def, true));
    auto again = fx.conn->tableDef(QStringLiteral("Tovar"));
    QVERIFY(again.ok());
    QCOMPARE(again->searched, QStringList{QStringLiteral("Name")});
    // The row is added after the table was made again, so finding it by "возд" needs an index that
    // follows the new table.
    QVERIFY(fx.addGoods(QStringLiteral("Гвоздь"), 1, 1, 1) > 0);
    const auto term =
        fx.conn->contains(QStringLiteral("Tovar"), QStringLiteral("Name"), QStringLiteral("возд"));
    QCOMPARE(rowsWhere(*fx.conn, term.sql, term.params).size(), 1);
    // The tables behind the index must not appear among the store's own tables.
    QVERIFY(!fx.conn->tableNames().join(u' ').contains(QStringLiteral("kestrel_search")));
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
