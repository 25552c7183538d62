#include "fixture.h"

#include "engine/retriedtransaction.h"

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

// A write-off changes a card and adds a line in one transaction. Whatever fails half way, and
// whether or not the caller looks at it, the commit must keep neither.
class TestTransaction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failedPartFailsTheWhole_data();
    void failedPartFailsTheWhole();
    void storeRefusalsSayWhatRefused_data();
    void storeRefusalsSayWhatRefused();
    void nestedCommitReportsTheFailure();
    void nextTransactionStartsClean();
    void oneTransactionSpansTwoDatabases_data();
    void oneTransactionSpansTwoDatabases();
    void conflictRunsTheWholeTransactionAgain();
    void endlessConflictIsReported();
    void lostSessionComesBack();
    void tableRebuiltElsewhereIsReadAgain();
    void lockedRowsWaitForTheCommit();
    void rowsLockedTwiceStayLockedInEveryTransaction();
    void retriedTransactionCommitsOnlyWhatSucceeded();
    void statementsOutliveAChangeOfStructure();
};

namespace {
enum class Fault { BadStatement, DuplicateKey, RefusedPost, LostUpdate, NestedRollback };
}
Q_DECLARE_METATYPE(Fault)

void TestTransaction::failedPartFailsTheWhole_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("firstError");
    QTest::newRow("statement that cannot run") << Fault::BadStatement << "NoSuchTable";
    QTest::newRow("duplicate key") << Fault::DuplicateKey << "Нарушена уникальность ключа";
    QTest::newRow("post refused by its event") << Fault::RefusedPost << "Строка не принята";
    QTest::newRow("post of a row changed elsewhere") << Fault::LostUpdate << "изменена другим";
    QTest::newRow("nested part rolled back") << Fault::NestedRollback << "Операция отменена";
}

void TestTransaction::failedPartFailsTheWhole()
{
    QFETCH(Fault, fault);
    QFETCH(QString, firstError);
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    auto line = fx.open();
    auto other = fx.open();
    Status commit;
    {
        Transaction tx(*fx.conn);
        QVERIFY(tx.status().ok());
        QVERIFY(fx.conn->exec("UPDATE Tovar SET Kol=Kol-1 WHERE Kod=1").ok());
        // Each fault's own result is deliberately not looked at: the rule must hold for a
        // caller that forgets to.
        switch (fault) {
        case Fault::BadStatement:
            (void)fx.conn->exec("INSERT INTO NoSuchTable VALUES (1)");
            break;
        case Fault::DuplicateKey:
            (void)fx.conn->exec("INSERT INTO Tovar (Kod, Name) VALUES (1, 'x')");
            break;
        case Fault::RefusedPost:
            line->beforePost = [](Table &) {
                return Status::failure(QStringLiteral("Строка не принята"));
            };
            (void)line->append();
            (void)line->fieldByName("Name").setValue("line");
            (void)line->post();
            line->cancel();
            break;
        case Fault::LostUpdate:
            (void)other->edit();
            (void)other->fieldByName("Kol").setValue(100); // it read 5; the store has 4 now
            (void)other->post();
            other->cancel();
            break;
        case Fault::NestedRollback: {
            Transaction inner(*fx.conn);
            QVERIFY(inner.status().ok());
            // ends without commit
        } break;
        }
        // The rest of the work still runs and succeeds on its own...
        QVERIFY(fx.conn->exec("INSERT INTO Tovar (Name, Kateg, Kol) VALUES ('line', 9, 1)").ok());
        QVERIFY(fx.conn->transactionFailed());
        commit = tx.commit();
    }
    // ...but nothing of it is kept, and the commit says what failed first.
    QVERIFY(!commit.ok());
    QVERIFY2(commit.error().contains(firstError), qPrintable(commit.error()));
    QCOMPARE(fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble(), 5.0);
    QCOMPARE(fx.conn->scalar("SELECT COUNT(*) FROM Tovar")->toInt(), 1);
    QVERIFY(!fx.conn->inTransaction());
}

void TestTransaction::storeRefusalsSayWhatRefused_data()
{
    QTest::addColumn<QString>("trigger"); // the event a store trigger refuses, or none
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("exact");
    const QString refusal = QStringLiteral("Остаток товара не может стать отрицательным");
    QTest::newRow("a key given twice")
        << QString() << "INSERT INTO Tovar (Kod, Name) VALUES (1, 'x')"
        << "Нарушена уникальность ключа" << false;
    QTest::newRow("an insert a trigger refuses")
        << "BEFORE INSERT"
        << "INSERT INTO Tovar (Name) VALUES ('x')" << refusal << true;
    QTest::newRow("an update a trigger refuses")
        << "BEFORE UPDATE"
        << "UPDATE Tovar SET Kol = -1 WHERE Kod = 1" << refusal << true;
    QTest::newRow("a delete a trigger refuses")
        << "BEFORE DELETE"
        << "DELETE FROM Tovar WHERE Kod = 1" << refusal << true;
}

// A trigger of the store that refuses a change says why in its own words; it is not a key
// given twice, and the statement's text is no part of what the operator reads.
void TestTransaction::storeRefusalsSayWhatRefused()
{
    QFETCH(QString, trigger);
    QFETCH(QString, statement);
    QFETCH(QString, error);
    QFETCH(bool, exact);
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    if (!trigger.isEmpty())
        VERIFY_OK(test::refuseChanges(*fx.conn, trigger, "Tovar", {}, error));
    const Status alone = fx.conn->exec(statement);
    QVERIFY(!alone);
    if (exact)
        QCOMPARE(alone.error(), error);
    else
        QVERIFY2(alone.error().startsWith(error), qPrintable(alone.error()));
    // Inside a command the commit names the same refusal first.
    Transaction tx(*fx.conn);
    VERIFY_OK(tx.status());
    (void)fx.conn->exec(statement);
    const Status commit = tx.commit();
    QVERIFY(!commit);
    QVERIFY2(commit.error().contains(error), qPrintable(commit.error()));
    QVERIFY2(exact != commit.error().contains(QStringLiteral("уникальность")),
             qPrintable(commit.error()));
    QCOMPARE(fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble(), 5.0);
}

void TestTransaction::nestedCommitReportsTheFailure()
{
    EngineFixture fx;
    fx.createGoods();
    Transaction outer(*fx.conn);
    QVERIFY(outer.status().ok());
    (void)fx.conn->exec("SELECT * FROM NoSuchTable");
    QVERIFY(fx.conn->transactionFailed());
    // A write inside the failed transaction learns at once that it will not be kept.
    auto n = fx.conn->write("INSERT INTO Tovar (Name) VALUES ('x')");
    QVERIFY(!n.ok());
    QVERIFY(n.error().contains("NoSuchTable"));
    QVERIFY(!outer.commit().ok());
    QCOMPARE(fx.conn->scalar("SELECT COUNT(*) FROM Tovar")->toInt(), 0);
}

void TestTransaction::nextTransactionStartsClean()
{
    EngineFixture fx;
    fx.createGoods();
    {
        Transaction tx(*fx.conn);
        (void)fx.conn->exec("bad sql");
        QVERIFY(!tx.commit().ok());
    }
    Transaction tx(*fx.conn);
    QVERIFY(!fx.conn->transactionFailed());
    QVERIFY(fx.conn->exec("INSERT INTO Tovar (Name) VALUES ('x')").ok());
    QVERIFY(tx.commit().ok());
    QCOMPARE(fx.conn->scalar("SELECT COUNT(*) FROM Tovar")->toInt(), 1);
    // A failure outside any transaction touches nothing else.
    QVERIFY(!fx.conn->exec("bad sql").ok());
    QVERIFY(fx.conn->write("INSERT INTO Tovar (Name) VALUES ('y')").ok());
    QCOMPARE(fx.conn->scalar("SELECT COUNT(*) FROM Tovar")->toInt(), 2);
}

void TestTransaction::oneTransactionSpansTwoDatabases_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed") << true;
    QTest::newRow("rolled back") << false;
}

void TestTransaction::oneTransactionSpansTwoDatabases()
{
    // A number drawn in the reference database and the document written in the working one
    // (a schema of the same server database, or an attached file) go together or not at all.
    QFETCH(bool, commit);
    EngineFixture fx;
    fx.createGoods();
    const QString other = fx.otherLocation("vado");
    auto reference = Session::instance().createStore(other);
    QVERIFY(reference.ok());
    using namespace def;
    QVERIFY((*reference)->createTable({"System", {integer("Id"), integer("N")}, {"Id"}, {}}).ok());
    VERIFY_OK((*reference)->exec("INSERT INTO System (Id, N) VALUES (1, 10)"));
    VERIFY_OK(fx.conn->attach("VadoTest", other));
    {
        Transaction tx(*fx.conn);
        VERIFY_OK(tx.status());
        VERIFY_OK(fx.conn->exec("UPDATE VadoTest.System SET N=N+1 WHERE Id=1"));
        auto n = fx.conn->scalar("SELECT N FROM VadoTest.System WHERE Id=1");
        QVERIFY(n.ok());
        QCOMPARE(n->toInt(), 11);
        VERIFY_OK(fx.conn->exec("INSERT INTO Tovar (Name, Kol) VALUES ('doc', ?)", {n->toInt()}));
        if (commit)
            VERIFY_OK(tx.commit());
    }
    QCOMPARE((*reference)->scalar("SELECT N FROM System WHERE Id=1")->toInt(), commit ? 11 : 10);
    QCOMPARE(fx.conn->scalar("SELECT COUNT(*) FROM Tovar")->toInt(), commit ? 1 : 0);
}

void TestTransaction::conflictRunsTheWholeTransactionAgain()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    // Another workstation changes the card between this one's read and its write, the first
    // time only. A file store lets nobody in while the transaction holds its write lock.
    auto other = Connection::open(fx.dir, {});
    QVERIFY(other.ok());
    int runs = 0;
    const Status s = fx.conn->retrying([&]() -> Status {
        ++runs;
        Transaction tx(*fx.conn);
        if (!tx.status())
            return tx.status();
        const double kol = fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble();
        if (runs == 1 && fx.onServer() &&
            !(*other)->exec("UPDATE Tovar SET Kol=Kol+10 WHERE Kod=1").ok())
            return Status::failure("the other workstation could not write");
        if (Status w = fx.conn->exec("UPDATE Tovar SET Kol=? WHERE Kod=1", {kol - 1}); !w)
            return w;
        return tx.commit();
    });
    VERIFY_OK(s);
    QCOMPARE(runs, fx.onServer() ? 2 : 1);
    // The other's change is kept: the second run read it.
    QCOMPARE(fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble(),
             fx.onServer() ? 14.0 : 4.0);
}

void TestTransaction::endlessConflictIsReported()
{
    EngineFixture fx;
    if (!fx.onServer())
        QSKIP("a file store has no conflicts: its write lock serializes the transactions");
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    auto other = Connection::open(fx.dir, {});
    QVERIFY(other.ok());
    int runs = 0;
    const Status s = fx.conn->retrying(
        [&]() -> Status {
            ++runs;
            Transaction tx(*fx.conn);
            (void)fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1"); // takes the snapshot
            if (!(*other)->exec("UPDATE Tovar SET Kol=Kol+1 WHERE Kod=1").ok())
                return Status::failure("the other workstation could not write");
            if (Status w = fx.conn->exec("UPDATE Tovar SET Kol=0 WHERE Kod=1"); !w)
                return w;
            return tx.commit();
        },
        3);
    QVERIFY(!s.ok());
    QCOMPARE(runs, 3);
    QVERIFY2(s.error().startsWith("Операция не выполнена: данные одновременно изменяли другие "
                                  "пользователи (попыток: 3)"),
             qPrintable(s.error()));
    QCOMPARE(fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble(), 8.0);
    QVERIFY(!fx.conn->inTransaction());
}

void TestTransaction::lostSessionComesBack()
{
    EngineFixture fx;
    if (!fx.onServer())
        QSKIP("a file store has no session to lose");
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    // The server ends this store's session, as a restart of the server does.
    auto pid = fx.conn->scalar("SELECT pg_backend_pid()");
    QVERIFY(pid.ok());
    auto other = Connection::open(fx.dir, {});
    QVERIFY(other.ok());
    VERIFY_OK((*other)->exec("SELECT pg_terminate_backend(?)", {*pid}));
    QTest::qWait(200);
    auto lost = fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1");
    QVERIFY(!lost.ok());
    QVERIFY2(lost.error().startsWith("Нет связи с сервером базы данных"), qPrintable(lost.error()));
    // The next statement has the session back, in the store's own schema.
    auto back = fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1");
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back->toDouble(), 5.0);
}

// Another workstation rebuilds a table with other fields while this one has statements on it
// ready (the server keeps a plan of a statement run often): the next read sees the new fields,
// on its own at once, in a transaction by running the transaction again.
void TestTransaction::tableRebuiltElsewhereIsReadAgain()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    auto other = Connection::open(fx.dir, {});
    VERIFY_OK(other);
    auto rebuild = [&](const char *field) {
        TableDef d = EngineFixture::goodsDef();
        d.fields.append(def::str(field, 20));
        return (*other)->createTable(d, true);
    };
    const QString all = "SELECT * FROM Tovar WHERE Kod > ?";
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fx.conn->select(all, {0})->size(), 1);
    VERIFY_OK(rebuild("Artikul"));
    VERIFY_OK((*other)->exec("INSERT INTO Tovar (Name) VALUES ('Новая')"));
    QStringList columns;
    auto rows = fx.conn->select(all, {0}, &columns);
    VERIFY_OK(rows);
    QCOMPARE(rows->size(), 1);
    QCOMPARE(columns.last(), QString("Artikul"));

    for (int i = 0; i < 3; ++i)
        QVERIFY(fx.conn->select(all, {0}).ok());
    VERIFY_OK(rebuild("Strana"));
    int runs = 0;
    VERIFY_OK(fx.conn->retrying([&]() -> Status {
        ++runs;
        Transaction tx(*fx.conn);
        auto read = fx.conn->select(all, {0}, &columns);
        if (!read)
            return Status::from(read);
        return tx.commit();
    }));
    QCOMPARE(columns.last(), QString("Strana"));
    QVERIFY(runs <= 2);
}

// What a command locked stays its own until it commits: another workstation's change of it
// waits (here: gives up after a short wait); on the server the other rows stay free.
void TestTransaction::lockedRowsWaitForTheCommit()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Первая", 1, 10, 5);
    fx.addGoods("Вторая", 1, 10, 5);
    Connection::Options impatient;
    impatient.busyTimeoutMs = 200;
    auto other = Connection::open(fx.dir, impatient);
    VERIFY_OK(other);
    QVERIFY(!fx.conn->lockRows("Tovar", "Kod = ?", {1}).ok()); // only inside a transaction
    {
        Transaction tx(*fx.conn, Connection::Isolation::RowLocks);
        VERIFY_OK(tx.status());
        VERIFY_OK(fx.conn->lockRows("Tovar", "Kod = ?", {1}));
        QVERIFY(!(*other)->exec("UPDATE Tovar SET Kol = 0 WHERE Kod = 1").ok());
        QCOMPARE((*other)->exec("UPDATE Tovar SET Kol = 1 WHERE Kod = 2").ok(), fx.onServer());
        VERIFY_OK(fx.conn->exec("UPDATE Tovar SET Kol = Kol - 1 WHERE Kod = 1"));
        VERIFY_OK(tx.commit());
    }
    VERIFY_OK((*other)->exec("UPDATE Tovar SET Kol = Kol + 10 WHERE Kod = 1"));
    QCOMPARE(fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod = 1")->toDouble(), 14.0);
}

// A command whose parts lock the same row twice still holds it until it commits, and the next
// transaction takes it anew.
void TestTransaction::rowsLockedTwiceStayLockedInEveryTransaction()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Первая", 1, 10, 5);
    Connection::Options impatient;
    impatient.busyTimeoutMs = 200;
    auto other = Connection::open(fx.dir, impatient);
    VERIFY_OK(other);
    for (int round = 0; round < 2; ++round) {
        Transaction tx(*fx.conn, Connection::Isolation::RowLocks);
        VERIFY_OK(tx.status());
        VERIFY_OK(fx.conn->lockRows("Tovar", "Kod = ?", {1}));
        VERIFY_OK(fx.conn->lockRows("Tovar", "Kod = ?", {1}));
        QVERIFY(!(*other)->exec("UPDATE Tovar SET Kol = 0 WHERE Kod = 1").ok());
        VERIFY_OK(fx.conn->exec("UPDATE Tovar SET Kol = Kol - 1 WHERE Kod = 1"));
        VERIFY_OK(tx.commit());
    }
    VERIFY_OK((*other)->exec("UPDATE Tovar SET Kol = Kol + 10 WHERE Kod = 1"));
    QCOMPARE(fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod = 1")->toDouble(), 13.0);
}

// The command helper commits what succeeded and nothing of what failed, Status or Result alike.
void TestTransaction::retriedTransactionCommitsOnlyWhatSucceeded()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    auto kol = [&] { return fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod = 1")->toDouble(); };
    Result<double> done = retriedTransaction(*fx.conn, [&]() -> Result<double> {
        if (Status s = fx.conn->exec("UPDATE Tovar SET Kol = Kol - 2 WHERE Kod = 1"); !s)
            return Result<double>::failure(s.error());
        return 3.0;
    });
    VERIFY_OK(done);
    QCOMPARE(*done, 3.0);
    QCOMPARE(kol(), 3.0);
    const Status refused = rowLockedTransaction(*fx.conn, [&]() -> Status {
        if (Status s = fx.conn->lockRows("Tovar", "Kod = ?", {1}); !s)
            return s;
        if (Status s = fx.conn->exec("UPDATE Tovar SET Kol = 0 WHERE Kod = 1"); !s)
            return s;
        return Status::failure("мало");
    });
    QCOMPARE(refused.error(), QString("мало"));
    QCOMPARE(kol(), 3.0);
    QVERIFY(!fx.conn->inTransaction());
}

// Statements the store keeps ready keep working after a table is made in a transaction: those
// made before go, those made since stay usable.
void TestTransaction::statementsOutliveAChangeOfStructure()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 5);
    const QString count = "SELECT COUNT(*) FROM Tovar WHERE Kod > ?";
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fx.conn->scalar(count, {0})->toInt(), 1);
    {
        Transaction tx(*fx.conn);
        VERIFY_OK(tx.status());
        TableDef other = EngineFixture::goodsDef();
        other.name = "Tovar2";
        VERIFY_OK(fx.conn->createTable(other));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fx.conn->scalar(count, {0})->toInt(), 1);
        VERIFY_OK(tx.commit());
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fx.conn->scalar(count, {0})->toInt(), 1);
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
