/*
 * Checks how changes made through a Table reach the store. append() or edit() opens a row for
 * changes, setValue() fills it, and post() writes it or returns a failure that leaves it open
 * until cancel() drops it. Where it matters what was really stored, the tests read it back through
 * readElsewhere(), a separate connection that sees only committed data. Event handlers, calculated
 * and lookup fields, transactions, competing writes and the numbering of codes are tested on top
 * of that cycle.
 */
#include "../support/verifyok.h"
#include "fixture.h"

#include <QSignalSpy>

#include <sqlite3.h>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

namespace {
// SQLite passes both texts with byte lengths and no closing zero, so the lengths must go into the
// conversion. The sign of the result is the order, and zero means equal apart from case.
int noCase(void *, int n1, const void *s1, int n2, const void *s2)
{
    return QString::fromUtf8(static_cast<const char *>(s1), n1)
        .compare(QString::fromUtf8(static_cast<const char *>(s2), n2), Qt::CaseInsensitive);
}

// Reads one value through a separate store connection, as another workstation would.
QVariant readElsewhere(const QString &dir, const QString &sql)
{
    if (Connection::isServerLocation(dir)) {
        auto other = Connection::open(dir, {});
        if (!other)
            return {};
        auto v = (*other)->scalar(sql);
        return v ? QVariant(v->toString()) : QVariant();
    }
    sqlite3 *db = nullptr;
    // Read-only access is enough here and keeps the check from changing what it looks at.
    sqlite3_open_v2((dir + "/kestrel.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    // Collations are registered for each SQLite connection separately, and a statement that needs
    // an unknown one fails to prepare.
    sqlite3_create_collation(db, "UNOCASE", SQLITE_UTF8, nullptr, noCase);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    QVariant out;
    // If preparing failed, st is null and the result stays invalid. The text belongs to the
    // statement, so it is copied into a QString before sqlite3_finalize() frees it.
    if (st && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
} // namespace

class TestEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void insertNumbersAndIsDurable();
    void editAndCancel();
    void eventsInOrder();
    void beforePostCanRefuse();
    void deleteMovesToNext();
    void calculatedAndLookupFields();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void tooLongTextIsRefused();
    void transactionFailingHalfWayLeavesNothing();
    void concurrentChangeIsNotLost();
    void fieldNeedsEditState();
    void givenNumbersAreKeptAndFollowed();
};

void TestEdit::insertNumbersAndIsDurable()
{
    EngineFixture fx;
    fx.createGoods();
    auto t = fx.open();
    QVERIFY(t->append().ok());
    QCOMPARE(t->state(), Table::State::Insert);
    QVERIFY(t->fieldByName("Name").setValue("Чай").ok());
    QVERIFY(t->post().ok());
    QCOMPARE(t->state(), Table::State::Browse);
    // The code was never set by hand: post() has to bring the number given by the store back into
    // the current row.
    QCOMPARE(t->fieldByName("Kod").asInteger(), 1);
    QCOMPARE(readElsewhere(fx.dir, "SELECT Name FROM Tovar WHERE Kod=1").toString(),
             QString("Чай"));
    VERIFY_OK(t->append());
    VERIFY_OK(t->fieldByName("Name").setValue("Кофе"));
    QVERIFY(t->post().ok());
    QCOMPARE(t->fieldByName("Kod").asInteger(), 2);
    // A deleted number is not given again.
    QVERIFY(t->remove().ok());
    VERIFY_OK(t->append());
    VERIFY_OK(t->fieldByName("Name").setValue("Какао"));
    QVERIFY(t->post().ok());
    // Only code 1 is left after the removal, so taking the highest stored code plus one would give
    // 2 again.
    QCOMPARE(t->fieldByName("Kod").asInteger(), 3);
}

void TestEdit::editAndCancel()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Чай", 1, 10, 5);
    auto t = fx.open();
    QVERIFY(t->edit().ok());
    VERIFY_OK(t->fieldByName("Kol").setValue(7));
    // While the edit is open the field holds 7, and oldValue() still gives the 5 read from the
    // store.
    QCOMPARE(t->oldValue(t->fieldIndex("Kol")).toDouble(), 5.0);
    t->cancel();
    QCOMPARE(t->fieldByName("Kol").asFloat(), 5.0);
    QVERIFY(t->edit().ok());
    VERIFY_OK(t->fieldByName("Kol").setValue(7));
    QVERIFY(t->post().ok());
    QCOMPARE(readElsewhere(fx.dir, "SELECT Kol FROM Tovar").toDouble(), 7.0);
    // Moving away posts a pending edit.
    VERIFY_OK(t->edit());
    VERIFY_OK(t->fieldByName("Kol").setValue(8));
    // The table has one row, so first() ends where it began, and it must post the edit all the
    // same.
    VERIFY_OK(t->first());
    QCOMPARE(t->state(), Table::State::Browse);
    QCOMPARE(readElsewhere(fx.dir, "SELECT Kol FROM Tovar").toDouble(), 8.0);
}

void TestEdit::eventsInOrder()
{
    EngineFixture fx;
    fx.createGoods();
    auto t = fx.open();
    QStringList log;
    // The handler runs when the new row already accepts values; a setValue() outside an insert or
    // edit would be refused.
    t->onNewRecord = [&](Table &tt) {
        log << "new";
        VERIFY_OK(tt.fieldByName("Kol").setValue(1));
    };
    // The "before" handlers return a Status so that they can stop the action; an empty one lets it
    // go on. The "after" handlers have nothing to decide and return nothing.
    t->beforePost = [&](Table &) {
        log << "beforePost";
        return Status();
    };
    t->afterPost = [&](Table &) { log << "afterPost"; };
    t->beforeEdit = [&](Table &) {
        log << "beforeEdit";
        return Status();
    };
    t->afterEdit = [&](Table &) { log << "afterEdit"; };
    t->beforeDelete = [&](Table &) {
        log << "beforeDelete";
        return Status();
    };
    t->afterDelete = [&](Table &) { log << "afterDelete"; };
    int scrolls = 0;
    t->afterScroll = [&](Table &) { ++scrolls; };
    // The spy is attached after opening, so the change of state made by open() is not counted.
    QSignalSpy states(t.get(), &Table::stateChanged);
    VERIFY_OK(t->append());
    VERIFY_OK(t->fieldByName("Name").setValue("X"));
    VERIFY_OK(t->post());
    QCOMPARE(t->fieldByName("Kol").asFloat(), 1.0);
    // An edit that changes no field still passes through beforePost and afterPost.
    VERIFY_OK(t->edit());
    VERIFY_OK(t->post());
    VERIFY_OK(t->remove());
    QCOMPARE(log, (QStringList{"new", "beforePost", "afterPost", "beforeEdit", "afterEdit",
                               "beforePost", "afterPost", "beforeDelete", "afterDelete"}));
    // remove() works from the browse state and adds no change of its own.
    QCOMPARE(states.count(), 4); // insert, browse, edit, browse
    // Only a lower bound is checked, so the exact number of scroll events is left open.
    QVERIFY(scrolls >= 1);
}

void TestEdit::beforePostCanRefuse()
{
    EngineFixture fx;
    fx.createGoods();
    auto t = fx.open();
    // Nobody filled in Name, so it is null and the handler refuses the row.
    t->beforePost = [](Table &tt) {
        return tt.fieldByName("Name").isNull() ? Status::failure("Введите наименование!")
                                               : Status();
    };
    VERIFY_OK(t->append());
    // post() must hand on the handler's own message and stay in Insert, so that the user can
    // correct the row instead of typing it again.
    const Status s = t->post();
    QCOMPARE(s.error(), QString("Введите наименование!"));
    QCOMPARE(t->state(), Table::State::Insert);
    t->cancel();
    QCOMPARE(t->recordCount(), 0);
}

void TestEdit::deleteMovesToNext()
{
    EngineFixture fx;
    fx.createGoods();
    for (const char *n : {"A", "B", "C"})
        fx.addGoods(n, 1, 1, 1);
    auto t = fx.open();
    // The cursor stands on B. Removing it leads to C; removing C, the last row, leads back to A,
    // as nothing follows.
    VERIFY_OK(t->next());
    QVERIFY(t->remove().ok());
    QCOMPARE(t->fieldByName("Name").asString(), QString("C"));
    QVERIFY(t->remove().ok());
    QCOMPARE(t->fieldByName("Name").asString(), QString("A"));
    QVERIFY(t->remove().ok());
    QVERIFY(t->isEmpty());
}

void TestEdit::calculatedAndLookupFields()
{
    EngineFixture fx;
    fx.createGoods();
    using namespace def;
    QVERIFY(fx.conn->createTable({"Karteg", {autoinc("KOD"), str("Name", 30)}, {"KOD"}, {}}).ok());
    VERIFY_OK(fx.conn->exec("INSERT INTO Karteg (Name) VALUES ('Фрукты')"));
    fx.addGoods("Яблоко", 1, 10, 3);
    // Category 99 has no row in Karteg, which makes the lookup below come out null.
    fx.addGoods("Без категории", 99, 2, 2);
    Table kat;
    kat.setDatabaseName(fx.dir);
    kat.setTableName("Karteg.DB");
    QVERIFY(kat.open().ok());
    Table t;
    t.setDatabaseName(fx.dir);
    t.setTableName("Tovar.DB");
    // Both extra fields are added before open(). The table kat is declared first and so outlives
    // t, which holds a pointer to it.
    t.addCalculatedField({"Summa", FieldType::Money});
    // The lookup takes Kateg from the goods row, finds the kat row with the same KOD and shows its
    // Name.
    t.addLookupField({"KategName", FieldType::String, 30}, "Kateg", &kat, "KOD", "Name");
    // Summa can be set here although the table is only browsing, where setting a stored field is
    // refused. The first row gives 10 * 3 = 30, the second 2 * 2 = 4.
    t.onCalcFields = [](Table &tt) {
        VERIFY_OK(tt.fieldByName("Summa").setValue(tt.fieldByName("Cena").asFloat() *
                                                   tt.fieldByName("Kol").asFloat()));
    };
    QVERIFY(t.open().ok());
    QCOMPARE(t.fieldByName("Summa").asFloat(), 30.0);
    QCOMPARE(t.fieldByName("KategName").asString(), QString("Фрукты"));
    VERIFY_OK(t.next());
    QCOMPARE(t.fieldByName("Summa").asFloat(), 4.0);
    QVERIFY(t.fieldByName("KategName").isNull()); // the code points nowhere
    // An empty bookmark starts the page at the first row. Rows read this way must carry the
    // calculated values too.
    const QList<Record> rows = t.page({}, 10);
    QCOMPARE(rows[0].values[t.fieldIndex("Summa")].toDouble(), 30.0);
    // Calculated fields follow an edit once posted.
    VERIFY_OK(t.first());
    VERIFY_OK(t.edit());
    VERIFY_OK(t.fieldByName("Kol").setValue(4));
    VERIFY_OK(t.post());
    // Price 10 times the new quantity 4.
    QCOMPARE(t.fieldByName("Summa").asFloat(), 40.0);
}

void TestEdit::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    // As a double this sum is not exactly 0.3, so the expected value is computed in the same way.
    QTest::newRow("money kopecks") << "Cena" << QVariant(0.1 + 0.2) << QVariant(0.1 + 0.2);
    QTest::newRow("money from text with comma") << "Cena" << QVariant("12,35") << QVariant(12.35);
    QTest::newRow("date") << "Data" << QVariant(QDate(2026, 2, 28)) << QVariant(QDate(2026, 2, 28));
    // The day comes first: read month first, this text would be 3 January.
    QTest::newRow("date from text")
        << "Data" << QVariant("01.03.2026") << QVariant(QDate(2026, 3, 1));
    QTest::newRow("empty date") << "Data" << QVariant() << QVariant();
    QTest::newRow("logical") << "Legal" << QVariant(true) << QVariant(true);
    QTest::newRow("Cyrillic text")
        << "Name" << QVariant("ООО «Ромашка» №1") << QVariant("ООО «Ромашка» №1");
    QTest::newRow("empty text is empty") << "Name" << QVariant("") << QVariant("");
}

void TestEdit::valuesRoundTrip()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    EngineFixture fx;
    fx.createGoods();
    {
        // The first table is destroyed at the end of this block, so the value checked below comes
        // from a newly opened one and not from the row just edited.
        auto t = fx.open();
        VERIFY_OK(t->append());
        QVERIFY(t->fieldByName(field).setValue(value).ok());
        QVERIFY(t->post().ok());
    }
    auto t = fx.open();
    const QVariant got = t->fieldByName(field).value();
    // Null is compared separately, so that an empty date coming back as some date fails here, and
    // so does a text coming back as null.
    QCOMPARE(got.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(got, expected);
}

void TestEdit::tooLongTextIsRefused()
{
    EngineFixture fx;
    fx.createGoods();
    auto t = fx.open();
    VERIFY_OK(t->append());
    // One character over the limit of 40. setValue() still takes it; the length is checked in
    // post(), whose message must name the limit.
    VERIFY_OK(t->fieldByName("Name").setValue(QString(41, QChar(u'Я'))));
    const Status s = t->post();
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains("40"));
    t->cancel();
    QCOMPARE(t->recordCount(), 0);
    VERIFY_OK(t->append());
    // A date that cannot exist is refused already by setValue(), because it cannot be converted.
    QVERIFY(!t->fieldByName("Data").setValue("32.13.2020").ok());
}

void TestEdit::transactionFailingHalfWayLeavesNothing()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    // Two cursors on the same table stand for a card and its line; the transaction on the
    // connection covers the posts of both.
    auto card = fx.open();
    auto line = fx.open();
    {
        Transaction tx(*fx.conn);
        QVERIFY(tx.status().ok());
        VERIFY_OK(card->edit());
        VERIFY_OK(card->fieldByName("Kol").setValue(2));
        QVERIFY(card->post().ok());
        VERIFY_OK(line->append());
        VERIFY_OK(line->fieldByName("Name").setValue(QString(100, 'x'))); // too long: refused
        // The refused line does not undo the card by itself. The card's post succeeded, and it is
        // the rollback that must take it back.
        QVERIFY(!line->post().ok());
        line->cancel();
        // no commit: the guard rolls back
    }
    // Quantity 5 and a single row are the state from before the transaction.
    QCOMPARE(readElsewhere(fx.dir, "SELECT Kol FROM Tovar WHERE Kod=1").toDouble(), 5.0);
    QCOMPARE(readElsewhere(fx.dir, "SELECT COUNT(*) FROM Tovar").toInt(), 1);
    {
        Transaction tx(*fx.conn);
        // The rollback restores the store, while card last posted 2. Rereading makes the new edit
        // start from the stored 5.
        VERIFY_OK(card->refresh());
        VERIFY_OK(card->edit());
        VERIFY_OK(card->fieldByName("Kol").setValue(2));
        QVERIFY(card->post().ok());
        VERIFY_OK(line->append());
        VERIFY_OK(line->fieldByName("Name").setValue("Строка"));
        QVERIFY(line->post().ok());
        // The commit must come before the guard leaves the block, or the guard would roll back
        // again.
        QVERIFY(tx.commit().ok());
    }
    QCOMPARE(readElsewhere(fx.dir, "SELECT Kol FROM Tovar WHERE Kod=1").toDouble(), 2.0);
    QCOMPARE(readElsewhere(fx.dir, "SELECT COUNT(*) FROM Tovar").toInt(), 2);
}

void TestEdit::concurrentChangeIsNotLost()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    auto mine = fx.open();
    QVERIFY(mine->edit().ok());
    // Another workstation writes the same field meanwhile.
    VERIFY_OK(fx.conn->write("UPDATE Tovar SET Kol=4 WHERE Kod=1"));
    // The edit began with 5, the store now holds 4 and this table wants 3. post() must notice that
    // the stored value is no longer the one it started from.
    VERIFY_OK(mine->fieldByName("Kol").setValue(3));
    const Status s = mine->post();
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains("изменена другим пользователем"));
    mine->cancel();
    // The other user's 4 stays, and the refused 3 was not written.
    QCOMPARE(readElsewhere(fx.dir, "SELECT Kol FROM Tovar").toDouble(), 4.0);
    // A change to a different field goes through and keeps theirs.
    VERIFY_OK(mine->refresh());
    VERIFY_OK(mine->edit());
    // This write also falls between edit() and post(), but now this table changes only Cena.
    VERIFY_OK(fx.conn->write("UPDATE Tovar SET Kol=6 WHERE Kod=1"));
    VERIFY_OK(mine->fieldByName("Cena").setValue(11));
    // Only changed fields may be compared and written. Writing the whole row would put the old 4
    // back over the new 6.
    QVERIFY(mine->post().ok());
    QCOMPARE(readElsewhere(fx.dir, "SELECT Kol FROM Tovar").toDouble(), 6.0);
    QCOMPARE(readElsewhere(fx.dir, "SELECT Cena FROM Tovar").toDouble(), 11.0);
}

void TestEdit::fieldNeedsEditState()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("A", 1, 1, 1);
    auto t = fx.open();
    // Outside Insert and Edit the setter returns a failure and leaves the value as it was.
    QVERIFY(!t->fieldByName("Name").setValue("B").ok());
    QCOMPARE(t->fieldByName("Name").asString(), QString("A"));
    t->setReadOnly(true);
    QVERIFY(!t->edit().ok());
    QVERIFY(!t->append().ok());
}

void TestEdit::givenNumbersAreKeptAndFollowed()
{
    EngineFixture fx;
    fx.createGoods();
    // A copied row keeps its number; the next empty one follows the highest ever given.
    VERIFY_OK(fx.conn->exec("INSERT INTO Tovar (Kod, Name) VALUES (1, 'first')"));
    // addGoods() returns the code given to the row, which here follows the explicit 1.
    QCOMPARE(fx.addGoods("second", 1, 1, 1), qint64(2));
    // The higher code is written first, so the numbering has to follow the highest code, 7, and
    // not the last one written, 5.
    VERIFY_OK(fx.conn->exec("INSERT INTO Tovar (Kod, Name) VALUES (7, 'copied'), (5, 'older')"));
    auto t = fx.open();
    QVERIFY(t->append().ok());
    QVERIFY(t->fieldByName("Name").setValue("posted").ok());
    VERIFY_OK(t->post());
    QCOMPARE(t->fieldByName("Kod").asInteger(), qint64(8));
    QCOMPARE(fx.conn->scalar("SELECT Name FROM Tovar WHERE Kod=5")->toString(), QString("older"));
    // A number is never given twice, even after its row went.
    VERIFY_OK(fx.conn->exec("DELETE FROM Tovar WHERE Kod=8"));
    // The highest code left is 7, yet 8 was already given, so the next is 9. The last number must
    // be remembered apart from the rows.
    QCOMPARE(fx.addGoods("after delete", 1, 1, 1), qint64(9));
}

QTEST_GUILESS_MAIN(TestEdit)
#include "tst_edit.moc"
