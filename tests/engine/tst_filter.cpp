/*
 * Checks the ways to narrow the rows of a Table: an expression in text form, a callback asked for
 * each row, and an SQL condition with bound parameters. Setting a filter only prepares it;
 * setFiltered(true) makes it count, and switching off brings all rows back. Expressions come from
 * text, so they must be understood completely or refused with a message, without touching the
 * data. Names, record counts and pages must all agree on the filtered rows.
 */
#include "fixture.h"

#include "../support/verifyok.h"
#include "engine/filterexpression.h"

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

class TestFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void expressions_data();
    void expressions();
    void callbackAndSwitch();
    void filterOnCalculatedFieldIsRefused();
    void boundFilterPages_data();
    void boundFilterPages();
};

void TestFilter::expressions_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected"); // names in code order; {"!"} = refused
    QTest::newRow("number") << "Kol>0" << QStringList{"Мука", "Сахар", "Соль"};
    // The year 02 is read as 2002. Гречка is dated exactly 31 December 2002, so "<=" keeps it and
    // ">" in the next row drops it.
    QTest::newRow("short date") << "Data<='31.12.02'" << QStringList{"Мука", "Гречка"};
    QTest::newRow("long date") << "Data>'31.12.2002'" << QStringList{"Сахар", "Соль"};
    // The bracket gives Мука and Соль; "not Legal" adds Гречка and matches Соль again.
    QTest::newRow("and or not") << "(Kol>0 and Cena<100) or not Legal"
                                << QStringList{"Мука", "Гречка", "Соль"};
    // A star at the end of the text turns the comparison into a search by prefix.
    QTest::newRow("prefix") << "Name='С*'" << QStringList{"Сахар", "Соль"};
    QTest::newRow("logical alone") << "Legal" << QStringList{"Мука", "Сахар"};
    QTest::newRow("empty date") << "Data=NULL" << QStringList{};
    QTest::newRow("not equal text") << "Name<>'Мука'" << QStringList{"Гречка", "Сахар", "Соль"};
    // The comma is a decimal sign here, and Мука at exactly 12.5 is included.
    QTest::newRow("decimal comma") << "Cena>=12,5" << QStringList{"Мука", "Гречка", "Сахар"};
    QTest::newRow("quote inside text") << "Name='O''Brien'" << QStringList{};
    // A doubled quote stands for one quote inside the text, so everything up to the last quote is
    // a single value that no name equals.
    QTest::newRow("injection in text stays text") << "Name='x'' or 1=1 --'" << QStringList{};
    QTest::newRow("percent is literal") << "Name='%*'" << QStringList{};
    QTest::newRow("semicolon refused") << "Kol>0; DROP TABLE Tovar" << QStringList{"!"};
    QTest::newRow("comment refused") << "Kol>0 -- x" << QStringList{"!"};
    QTest::newRow("unknown field") << "Nope=1" << QStringList{"!"};
    QTest::newRow("subquery refused") << "Kod=(SELECT 1)" << QStringList{"!"};
    QTest::newRow("unclosed quote") << "Name='abc" << QStringList{"!"};
    QTest::newRow("bad date") << "Data<'сегодня'" << QStringList{"!"};
    // 150 levels must still work while 10000 are refused, so the limit has to lie in between.
    QTest::newRow("deep but allowed")
        << QString(150, u'(') + "Kol>2" + QString(150, u')') << QStringList{"Мука", "Сахар"};
    QTest::newRow("nesting too deep")
        << QString(10000, u'(') + "Kol>0" + QString(10000, u')') << QStringList{"!"};
    // The brackets are never closed either, but the complaint must be about the depth.
    QTest::newRow("10000 opening brackets") << QString(10000, u'(') << QStringList{"!"};
    // A chain of "not" nests without any bracket and has to count against the same limit.
    QTest::newRow("10000 nots") << QString("not ").repeated(10000) + "Legal" << QStringList{"!"};
    // The number must not be cut to the field's integer type: "Kod<2" would lose Гречка, whose
    // code is 2.
    QTest::newRow("fraction against integer code") << "Kod<2.5" << QStringList{"Мука", "Гречка"};
}

void TestFilter::expressions()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 12.5, 10, QDate(2002, 5, 1), true);
    fx.addGoods("Гречка", 1, 80, 0, QDate(2002, 12, 31), false);
    fx.addGoods("Сахар", 2, 150, 3, QDate(2003, 1, 1), true);
    fx.addGoods("Соль", 2, 8, 2, QDate(2003, 2, 1), false);
    auto t = fx.open();
    const Status s = t->setFilter(filter);
    if (expected == QStringList{"!"}) {
        QVERIFY(!s.ok());
        QVERIFY(!s.error().isEmpty());
        // Only the three overlong rows exceed 1000 characters; the allowed one with 150 brackets
        // has about 300.
        if (filter.size() > 1000)
            QVERIFY2(s.error().contains("вложенность"), qPrintable(s.error()));
        QCOMPARE(t->recordCount(), 4); // a refused filter changes nothing
        QVERIFY(fx.conn->tableExists("Tovar"));
        return;
    }
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QVERIFY(t->setFiltered(true).ok());
    QCOMPARE(EngineFixture::names(*t), expected);
    QCOMPARE(t->recordCount(), expected.size());
    QVERIFY(t->setFiltered(false).ok());
    QCOMPARE(t->recordCount(), 4);
}

void TestFilter::callbackAndSwitch()
{
    EngineFixture fx;
    fx.createGoods();
    for (int i = 1; i <= 200; ++i)
        fx.addGoods(QString("N%1").arg(i), 1, i, i % 10);
    auto t = fx.open();
    // Of the codes 1 to 200 only 50, 100, 150 and 200 pass.
    t->setFilterCallback([](Table &tt) { return tt.fieldByName("Kod").asInteger() % 50 == 0; });
    QVERIFY(t->setFiltered(true).ok());
    QStringList seen = EngineFixture::names(*t);
    QCOMPARE(seen, (QStringList{"N50", "N100", "N150", "N200"}));
    QCOMPARE(t->recordCount(), 4);
    VERIFY_OK(t->last());
    QCOMPARE(t->fieldByName("Name").asString(), QString("N200"));
    // From 200 the cursor has to skip the 49 refused rows on its way back to 150.
    VERIFY_OK(t->prior());
    QCOMPARE(t->fieldByName("Name").asString(), QString("N150"));
    // Expression and callback together.
    QVERIFY(t->setFilter("Cena>120").ok());
    // The price equals the code, so 150 and 200 pass both tests. The filter is already on, and the
    // new expression counts at once.
    QCOMPARE(t->recordCount(), 2);
    QVERIFY(t->setFiltered(false).ok());
    QCOMPARE(t->recordCount(), 200);
}

void TestFilter::boundFilterPages_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QStringList>("expected"); // in view order, read page by page
    QTest::newRow("primary order, one parameter")
        << ""
        << "Cena > ?" << QVariantList{10.0} << QStringList{"Мука", "Гречка", "Сахар"};
    // Соль has no "а" in its name. The others come by category first: Гречка and Мука from 1, then
    // Сахар from 2.
    QTest::newRow("category and name, one parameter")
        << "KategName"
        << "instr(upper(Name), upper(?)) > 0" << QVariantList{QStringLiteral("а")}
        << QStringList{"Гречка", "Мука", "Сахар"};
    // BETWEEN includes both ends, so Соль at 8 and Гречка at 80 belong to the result.
    QTest::newRow("two parameters") << "Name"
                                    << "Cena BETWEEN ? AND ?" << QVariantList{8.0, 80.0}
                                    << QStringList{"Гречка", "Мука", "Соль"};
}

void TestFilter::boundFilterPages()
{
    QFETCH(QString, index);
    QFETCH(QString, condition);
    QFETCH(QVariantList, params);
    QFETCH(QStringList, expected);
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Мука", 1, 12.5, 10);
    fx.addGoods("Гречка", 1, 80, 0);
    fx.addGoods("Сахар", 2, 150, 3);
    fx.addGoods("Соль", 2, 8, 2);
    auto t = fx.open(index);
    t->setSqlFilter(condition, params);
    QVERIFY(t->setFiltered(true).ok());
    QCOMPARE(EngineFixture::names(*t), expected);
    // One row at a time after the current one, as a grid reads its window.
    QVERIFY(t->first());
    QStringList paged{t->fieldByName("Name").asString()};
    Bookmark at = t->bookmark();
    // page() leaves out the row it starts from, so each call gives the next one and an empty page
    // ends the loop. Each call must meet both the condition with its parameters and the place to
    // read on from, in the order of the index.
    for (QList<Record> rows = t->page(at, 1); !rows.isEmpty(); rows = t->page(at, 1)) {
        at = Bookmark{rows.first().rowId};
        paged << rows.first().values.value(t->fieldIndex("Name")).toString();
    }
    // A row skipped or repeated between two pages would show up here.
    QCOMPARE(paged, expected);
}

void TestFilter::filterOnCalculatedFieldIsRefused()
{
    EngineFixture fx;
    fx.createGoods();
    auto t = fx.open();
    QVERIFY(!t->setFilter("Summa>0").ok());
}

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
