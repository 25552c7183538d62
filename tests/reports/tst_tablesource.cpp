/*
 * Checks that TableSource feeds a database table to a report in the table's own order and filter
 * without moving the table's cursor. Each test fills a goods table through the engine fixture,
 * binds a TableSource to an open table and reads it either with a plain first/eof/next loop or
 * through a full report layout. The page size given to the source affects only how rows are
 * fetched, so the results must not depend on it.
 */
#include "../engine/fixture.h"

#include "reports/report.h"
#include "reports/tablesource.h"

#include <QTest>

using namespace kestrel;
using namespace kestrel::reports;

class TestTableSource : public QObject
{
    Q_OBJECT

private slots:
    void walksTheViewPageByPage_data();
    void walksTheViewPageByPage();
    void calculatedFieldsAndTheCursorStays();
    void followsTheViewsFilter();
};

namespace {

void addSummaField(engine::Table &t)
{
    // The field has to be added before the table is opened, which is the order the caller keeps.
    // The handler then computes Cena * Kol for each row, for example 2.5 * 4 = 10.
    t.addCalculatedField({"Summa", engine::FieldType::Money});
    t.onCalcFields = [](engine::Table &row) {
        // A calculated field of the row being filled always takes its value.
        (void)row.fieldByName("Summa").setValue(row.fieldByName("Cena").asFloat() *
                                                row.fieldByName("Kol").asFloat());
    };
}

// Reads the way a report does: first() rewinds, so repeated walks give the same list, and the
// source is left past its last row.
QStringList walk(ReportSource &source, const QString &field)
{
    QStringList out;
    for (source.first(); !source.eof(); source.next())
        out.append(source.value(field).toString());
    return out;
}

} // namespace

void TestTableSource::walksTheViewPageByPage_data()
{
    QTest::addColumn<int>("pageSize");
    // With five goods these sizes cover a page larger than the table, pages of 2, 2 and 1 rows,
    // one page that ends exactly with the data, and a page per row. The exact fit matters because
    // a full page does not tell whether more rows follow.
    QTest::newRow("one page") << 200;
    QTest::newRow("pages of two rows") << 2;
    QTest::newRow("rows exactly fill the pages") << 5;
    QTest::newRow("one row a page") << 1;
}

void TestTableSource::walksTheViewPageByPage()
{
    QFETCH(int, pageSize);
    test::EngineFixture fx;
    fx.createGoods();
    // Added out of alphabetical order, so the sorted result below can come only from opening the
    // table by Name.
    for (const char *name : {"Шурупы", "Гвозди", "Клей", "Болты", "Анкер"})
        fx.addGoods(QString::fromUtf8(name), 1, 10, 1);
    auto table = fx.open(QStringLiteral("Name"));
    TableSource source(*table, pageSize);
    const QStringList expected{"Анкер", "Болты", "Гвозди", "Клей", "Шурупы"};
    QCOMPARE(walk(source, "Name"), expected);
    // A second layout walks it again from the first row.
    QCOMPARE(walk(source, "Name"), expected);
    // After the walk the source stands past the end, where a value must be null and not the last
    // row's.
    QVERIFY(source.value("Name").isNull());
}

void TestTableSource::calculatedFieldsAndTheCursorStays()
{
    test::EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Гвозди", 1, 2.5, 4);
    fx.addGoods("Клей", 1, 40, 0.5);
    fx.addGoods("Шурупы", 2, 3, 10);
    engine::Table table;
    table.setDatabaseName(fx.dir);
    table.setTableName("Tovar.DB");
    addSummaField(table);
    QVERIFY(table.open().ok());
    // Moves the cursor off the first row, so that the check at the end can notice a source that
    // rewinds the table or leaves it elsewhere.
    QVERIFY(table.next().ok());
    QCOMPARE(table.fieldByName("Name").asString(), QStringLiteral("Клей"));

    TableSource source(table, 2);
    Report report;
    report.setSource(&source);
    report.detail().add(ReportElement::field({0, 0, 50, 5}, "Name"));
    report.detail().add(ReportElement::field({50, 0, 30, 5}, "Summa", DisplayFormat::money()));
    report.summary().add(ReportElement::sum({50, 0, 30, 5}, "Summa"));
    // The sums are 2.5 * 4, 40 * 0.5 and 3 * 10, with 60 as the total. A page size of 2 makes the
    // three rows cross a page boundary.
    QCOMPARE(report.layout().texts(),
             (QStringList{"Гвозди", "10,00", "Клей", "20,00", "Шурупы", "30,00", "60,00"}));
    QVERIFY(source.value("Nonexistent").isNull());
    // The bound view still stands where the window left it.
    QCOMPARE(table.fieldByName("Name").asString(), QStringLiteral("Клей"));
}

void TestTableSource::followsTheViewsFilter()
{
    test::EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Гвозди", 1, 2.5, 4);
    fx.addGoods("Клей", 2, 40, 0.5);
    fx.addGoods("Шурупы", 1, 3, 10);
    auto table = fx.open();
    QVERIFY(table->setFilter("Kateg=1").ok());
    QVERIFY(table->setFiltered(true).ok());
    TableSource source(*table);
    // The field is asked for as "name" while the table calls it "Name", so this also checks that
    // case is ignored.
    QCOMPARE(walk(source, "name"), (QStringList{"Гвозди", "Шурупы"}));
}

QTEST_MAIN(TestTableSource)
#include "tst_tablesource.moc"
