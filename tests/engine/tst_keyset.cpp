#include "fixture.h"

#include "../support/verifyok.h"

// Keyset paging in every key shape: the rows before a row and the rows after it agree with the
// view's whole order at every position, and a change of filter reads the view once.

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

namespace {

constexpr int RowCount = 10000;

engine::TableDef shapesDef()
{
    using namespace engine::def;
    engine::TableDef d;
    d.name = QStringLiteral("Shapes");
    d.fields = {autoinc("Id"), integer("Grp"), str("Name", 20), flt("Qty")};
    d.primaryKey = {QStringLiteral("Id")};
    IndexDef nameDesc = index("NameDesc", {"Name"});
    nameDesc.descending = true;
    IndexDef grpNameDesc = index("GrpNameDesc", {"Grp", "Name"});
    grpNameDesc.descending = true;
    d.indexes = {index("Grp", {"Grp"}),
                 index("GrpName", {"Grp", "Name"}),
                 nameDesc,
                 grpNameDesc,
                 index("NameNocase", {"Name"}, true),
                 index("NameNocaseGrp", {"Name", "Grp"}, true)};
    return d;
}

/// Names with many equal keys, equal keys that differ only in case (Latin and Cyrillic), and
/// empty ones.
QVariant nameOf(int i)
{
    if (i % 41 == 0)
        return {};
    const QString base =
        (i % 5 == 0 ? QStringLiteral("мука%1") : QStringLiteral("item%1")).arg((i * 31) % 400);
    switch (i % 3) {
    case 0:
        return base;
    case 1:
        return base.toUpper();
    default:
        return QString(base.left(1).toUpper() + base.mid(1));
    }
}

QVariant groupOf(int i)
{
    return i % 37 == 0 ? QVariant() : QVariant((i * 7919) % 53);
}

QList<qint64> ids(const QList<Record> &rows)
{
    QList<qint64> out;
    out.reserve(rows.size());
    for (const Record &r : rows)
        out.append(r.rowId);
    return out;
}

} // namespace

class TestKeyset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pagesAgreeEverywhere_data();
    void pagesAgreeEverywhere();
    void filterChangeReadsOnce_data();
    void filterChangeReadsOnce();

private:
    std::unique_ptr<EngineFixture> m_fx;
};

void TestKeyset::initTestCase()
{
    m_fx = std::make_unique<EngineFixture>();
    QVERIFY(m_fx->conn);
    VERIFY_OK(m_fx->conn->createTable(shapesDef()));
    VERIFY_OK(m_fx->conn->begin());
    for (int i = 0; i < RowCount; ++i) {
        auto id =
            m_fx->conn->insert(QStringLiteral("INSERT INTO Shapes (Grp, Name, Qty) VALUES (?,?,?)"),
                               {groupOf(i), nameOf(i), double(i % 10)});
        QVERIFY2(id, qPrintable(id.error()));
    }
    VERIFY_OK(m_fx->conn->commit());
}

void TestKeyset::pagesAgreeEverywhere_data()
{
    QTest::addColumn<QString>("index");
    QTest::newRow("row order") << QString();
    QTest::newRow("one field, empty values") << QStringLiteral("Grp");
    QTest::newRow("two fields") << QStringLiteral("GrpName");
    QTest::newRow("descending") << QStringLiteral("NameDesc");
    QTest::newRow("two fields descending") << QStringLiteral("GrpNameDesc");
    QTest::newRow("case-insensitive") << QStringLiteral("NameNocase");
    QTest::newRow("case-insensitive, two fields") << QStringLiteral("NameNocaseGrp");
}

void TestKeyset::pagesAgreeEverywhere()
{
    QFETCH(QString, index);
    Table t;
    t.setDatabaseName(m_fx->dir);
    t.setTableName(QStringLiteral("Shapes"));
    if (!index.isEmpty())
        VERIFY_OK(t.setIndexName(index));
    VERIFY_OK(t.open());
    const QList<qint64> all = ids(t.page({}, RowCount + 1, true));
    QCOMPARE(all.size(), RowCount);

    // Three rows on each side of every row.
    constexpr int Side = 3;
    for (int i = 0; i < RowCount; ++i) {
        const Bookmark at{all[i]};
        const QList<qint64> before = ids(t.page(at, Side, false, false));
        const QList<qint64> expectedBefore = all.mid(qMax(0, i - Side), qMin(i, Side));
        if (before != expectedBefore) {
            qWarning() << "rows before position" << i;
            QCOMPARE(before, expectedBefore);
        }
        const QList<qint64> after = ids(t.page(at, Side, true, false));
        const QList<qint64> expectedAfter = all.mid(i + 1, Side);
        if (after != expectedAfter) {
            qWarning() << "rows after position" << i;
            QCOMPARE(after, expectedAfter);
        }
    }

    // Whole pages walked both ways give the same order: across runs of empty keys too.
    constexpr int Page = 64;
    QList<qint64> forward = ids(t.page({}, Page, true));
    while (forward.size() < RowCount) {
        const QList<qint64> more = ids(t.page({forward.last()}, Page, true));
        QVERIFY(!more.isEmpty());
        forward += more;
    }
    QCOMPARE(forward, all);
    QList<qint64> backward = all.mid(RowCount - 1);
    while (backward.size() < RowCount) {
        const QList<qint64> more = ids(t.page({backward.first()}, Page, false));
        QVERIFY(!more.isEmpty());
        backward = more + backward;
    }
    QCOMPARE(backward, all);
}

void TestKeyset::filterChangeReadsOnce_data()
{
    QTest::addColumn<QString>("condition"); // empty: the filter is switched off
    QTest::addColumn<bool>("moveFirst");    // the cursor moves away before the change
    QTest::newRow("condition set, then switched on") << QStringLiteral("\"Qty\" < 3") << false;
    QTest::newRow("another condition") << QStringLiteral("\"Grp\" = 7") << false;
    QTest::newRow("after a move") << QStringLiteral("\"Qty\" >= 8") << true;
    QTest::newRow("switched off") << QString() << false;
}

void TestKeyset::filterChangeReadsOnce()
{
    QFETCH(QString, condition);
    QFETCH(bool, moveFirst);
    // Declared before the view: closing it on the way out signals its grid once more.
    QList<Record> shown;
    bool atStart = false;
    Table t;
    t.setDatabaseName(m_fx->dir);
    t.setTableName(QStringLiteral("Shapes"));
    VERIFY_OK(t.setIndexName(QStringLiteral("NameNocase")));
    VERIFY_OK(t.open());
    VERIFY_OK(t.setFiltered(true));
    // A grid showing the view reloads on the layout signal as TableGridModel does: its window
    // from the cursor on, and whether anything lies before it.
    constexpr int Window = 200;
    t.setStartReadSize(Window);
    connect(&t, &Table::layoutChanged, this, [&] {
        shown = t.page(t.bookmark(), Window, true, true);
        atStart = t.page(t.bookmark(), 1, false, false).isEmpty();
    });
    if (moveFirst) {
        VERIFY_OK(t.next());
        VERIFY_OK(t.next());
    }

    const qint64 before = t.rowReads();
    if (condition.isEmpty()) {
        VERIFY_OK(t.setFiltered(false));
    } else {
        t.setSqlFilter(condition, {});
        VERIFY_OK(t.setFiltered(true));
    }
    QCOMPARE(t.rowReads() - before, qint64(1));

    // What the grid was shown is what a view of its own reads.
    Table fresh;
    fresh.setDatabaseName(m_fx->dir);
    fresh.setTableName(QStringLiteral("Shapes"));
    VERIFY_OK(fresh.setIndexName(QStringLiteral("NameNocase")));
    if (!condition.isEmpty()) {
        fresh.setSqlFilter(condition, {});
        VERIFY_OK(fresh.setFiltered(true));
    }
    VERIFY_OK(fresh.open());
    QCOMPARE(ids(shown), ids(fresh.page({}, Window, true)));
    QVERIFY(atStart);
    QCOMPARE(t.current().rowId, shown.first().rowId);
    QVERIFY(t.bof());
}

QTEST_GUILESS_MAIN(TestKeyset)
#include "tst_keyset.moc"
