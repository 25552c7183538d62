#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

class TestConcurrency : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void processesPostingAtOnceLoseNothing();
    void writeOffsNeverOversell();
    void exclusiveOpenIsRefusedWhileHeld();
    void postIsSeenByAnotherProcessAtOnce();
    void fourProcessesWriteOffWithoutLoss();
    void killedMidWriteLosesNothingAcknowledged();
    void writeWaitsOnlyTheBound_data();
    void writeWaitsOnlyTheBound();
};

namespace {
QString runPeer(const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(QStringLiteral(ENGINE_PEER), args);
    p.waitForFinished(timeoutMs);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}
} // namespace

void TestConcurrency::processesPostingAtOnceLoseNothing()
{
    EngineFixture fx;
    fx.createGoods();
    constexpr int Peers = 4, Each = 150;
    QList<QProcess *> peers;
    for (int i = 0; i < Peers; ++i) {
        auto *p = new QProcess(this);
        p->start(QStringLiteral(ENGINE_PEER), {"post", fx.dir, QString::number(Each)});
        peers << p;
    }
    for (QProcess *p : peers) {
        QVERIFY(p->waitForFinished(180000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(QString::fromLatin1(p->readAllStandardOutput()).trimmed(), QString("0"));
    }
    auto t = fx.open();
    QCOMPARE(t->recordCount(), Peers * Each);
    auto distinct = fx.conn->scalar("SELECT COUNT(DISTINCT Name) FROM Tovar");
    QCOMPARE(distinct->toInt(), Peers * Each);
}

void TestConcurrency::writeOffsNeverOversell()
{
    EngineFixture fx;
    fx.createGoods();
    fx.addGoods("Карта", 1, 10, 100);
    QList<QProcess *> peers;
    for (int i = 0; i < 4; ++i) {
        auto *p = new QProcess(this);
        p->start(QStringLiteral(ENGINE_PEER), {"writeoff", fx.dir, "40"});
        peers << p;
    }
    int done = 0;
    for (QProcess *p : peers) {
        QVERIFY(p->waitForFinished(180000));
        done += QString::fromLatin1(p->readAllStandardOutput()).trimmed().toInt();
    }
    QCOMPARE(done, 100);
    QCOMPARE(fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble(), 0.0);
    QCOMPARE(fx.conn->scalar("SELECT COUNT(*) FROM Tovar WHERE Kateg=9")->toInt(), 100);
}

void TestConcurrency::exclusiveOpenIsRefusedWhileHeld()
{
    EngineFixture fx;
    fx.createGoods();
    QProcess holder;
    holder.start(QStringLiteral(ENGINE_PEER), {"hold", fx.dir, "3000"});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(QString::fromLatin1(holder.readLine()).trimmed(), QString("held"));
    Table t;
    t.setDatabaseName(fx.dir);
    t.setTableName("Tovar.DB");
    const Status s = t.open();
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains("Tovar"));
    holder.waitForFinished(10000);
    QVERIFY(t.open().ok()); // released when the holder ended
    // And the other way round: a shared open here refuses the other's exclusive open.
    QCOMPARE(runPeer({"hold", fx.dir, "0"}), QString("refused"));
}

void TestConcurrency::postIsSeenByAnotherProcessAtOnce()
{
    EngineFixture fx;
    fx.createGoods();
    QCOMPARE(runPeer({"post", fx.dir, "1"}), QString("0"));
    auto t = fx.open();
    QCOMPARE(t->recordCount(), 1);
    QVERIFY(t->fieldByName("Name").asString().startsWith("p"));
}

namespace {
// What a write-off peer acknowledged: the names of the lines whose commit returned.
QSet<QString> acknowledged(QProcess &peer, bool *finished = nullptr)
{
    QSet<QString> names;
    for (const QByteArray &line : peer.readAllStandardOutput().split('\n')) {
        if (line.startsWith("a "))
            names.insert(QString::fromLatin1(line.mid(2)));
        else if (finished && line.startsWith("done"))
            *finished = true;
    }
    return names;
}

QSet<QString> storedLines(Connection &c)
{
    QSet<QString> names;
    auto rows = c.select("SELECT Name FROM Tovar WHERE Kateg=9");
    for (const auto &r : *rows)
        names.insert(r.value(0).toString());
    return names;
}

// The store's own full check, the card never below zero, and every line paid for by the card.
void verifyConsistent(Connection &c, double initial)
{
    QCOMPARE(c.scalar("PRAGMA integrity_check")->toString(), QString("ok"));
    const double kol = c.scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble();
    QVERIFY(kol >= 0);
    const int lines = c.scalar("SELECT COUNT(*) FROM Tovar WHERE Kateg=9")->toInt();
    QCOMPARE(kol + lines, initial);
}
} // namespace

void TestConcurrency::fourProcessesWriteOffWithoutLoss()
{
    // What is checked here is locking and transactions, not the disk: on a memory file system
    // the 8,000 commits take seconds instead of minutes of flushes, and a process that dies
    // loses there exactly what it loses on a disk.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm")
                             : QDir::tempPath();
    QTemporaryDir root(base + QStringLiteral("/kestrel-writeoffs-XXXXXX"));
    QVERIFY(root.isValid());
    const QString dir = root.path() + QStringLiteral("/db");
    auto created = Session::instance().createStore(dir);
    QVERIFY2(created.ok(), qPrintable(created.error()));
    Connection &conn = **created;
    QVERIFY(conn.createTable(EngineFixture::goodsDef()).ok());
    // A little less stock than asked for, so that the last write-offs must be refused.
    constexpr int Peers = 4, Each = 2000, Stock = 7900;
    QVERIFY(
        conn.write("INSERT INTO Tovar (Name, Kateg, Kol) VALUES ('Карта', 1, ?)", {Stock}).ok());
    QList<QProcess *> peers;
    for (int i = 0; i < Peers; ++i) {
        auto *p = new QProcess(this);
        p->start(QStringLiteral(ENGINE_PEER), {"acked", dir, QString::number(Each)});
        peers << p;
    }
    QSet<QString> acked;
    for (QProcess *p : peers) {
        QVERIFY(p->waitForFinished(240000));
        QCOMPARE(p->exitCode(), 0);
        bool finished = false;
        acked += acknowledged(*p, &finished);
        QVERIFY(finished);
    }
    const QSet<QString> stored = storedLines(conn);
    QCOMPARE(stored, acked);
    QCOMPARE(int(stored.size()), Stock);
    verifyConsistent(conn, Stock);
    QCOMPARE(conn.scalar("SELECT Kol FROM Tovar WHERE Kod=1")->toDouble(), 0.0);
}

void TestConcurrency::killedMidWriteLosesNothingAcknowledged()
{
    EngineFixture fx;
    fx.createGoods();
    constexpr int Stock = 100000, Kills = 10;
    fx.addGoods("Карта", 1, 10, Stock);
    QSet<QString> acked;
    int unacknowledged = 0;
    for (int k = 0; k < Kills; ++k) {
        // Two writers at once, so the one killed may also hold the lock the other waits for.
        QProcess victim, other;
        victim.start(QStringLiteral(ENGINE_PEER), {"acked", fx.dir, "100000"});
        other.start(QStringLiteral(ENGINE_PEER), {"acked", fx.dir, "30"});
        // Killed after a different number of acknowledged write-offs each round.
        const int after = 5 + 7 * k;
        int seen = 0;
        QByteArray out;
        while (seen < after && victim.waitForReadyRead(20000)) {
            out += victim.readAllStandardOutput();
            seen = int(out.count('\n'));
        }
        QVERIFY(seen >= after);
        ::kill(pid_t(victim.processId()), SIGKILL);
        QVERIFY(victim.waitForFinished(20000));
        QCOMPARE(victim.exitStatus(), QProcess::CrashExit);
        out += victim.readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("a "))
                acked.insert(QString::fromLatin1(line.mid(2)));
        }
        QVERIFY(other.waitForFinished(60000));
        acked += acknowledged(other);
        // The killed process may have committed one write-off it had no time to acknowledge.
        const QSet<QString> stored = storedLines(*fx.conn);
        QVERIFY2(stored.contains(acked), "an acknowledged write-off was lost");
        unacknowledged = int(stored.size() - acked.size());
        QVERIFY(unacknowledged <= k + 1);
        verifyConsistent(*fx.conn, Stock);
    }
    qInfo("acknowledged %d write-offs, %d more committed unacknowledged", int(acked.size()),
          unacknowledged);
}

namespace {
// Stands for the window layer: counts what the engine told it and answers "try again" as
// often as it was told to.
class RecordingObserver : public WaitObserver
{
public:
    void waiting(qint64 elapsedMs, qint64 boundMs, const QString &holder) override
    {
        ++notices;
        longest = qMax(longest, elapsedMs);
        bound = boundMs;
        if (!holder.isEmpty())
            holders = holder;
    }
    void waitEnded() override { ++ended; }
    bool tryAgain(const QString &message) override
    {
        asked.append(message);
        return retries-- > 0;
    }
    int notices = 0, ended = 0, retries = 0;
    qint64 longest = 0, bound = 0;
    QString holders;
    QStringList asked;
};
} // namespace

void TestConcurrency::writeWaitsOnlyTheBound_data()
{
    QTest::addColumn<int>("boundMs");
    QTest::addColumn<int>("retries");
    QTest::newRow("gives up after the bound") << 600 << 0;
    QTest::newRow("operator tries again twice") << 400 << 2;
    QTest::newRow("long wait names the holder") << 2400 << 0;
}

void TestConcurrency::writeWaitsOnlyTheBound()
{
    QFETCH(int, boundMs);
    QFETCH(int, retries);
    const int saved = Session::instance().options().busyTimeoutMs;
    Session::instance().options().busyTimeoutMs = boundMs;
    EngineFixture fx;
    Session::instance().options().busyTimeoutMs = saved;
    fx.createGoods();
    RecordingObserver observer;
    observer.retries = retries;
    Connection::setWaitObserver(&observer);

    // The other workstation holds the write lock far longer than the bound.
    QProcess holder;
    holder.start(QStringLiteral(ENGINE_PEER), {"lockwrite", fx.dir, "60000"});
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(QString::fromLatin1(holder.readLine()).trimmed(), QString("held"));

    auto n = fx.conn->write("INSERT INTO Tovar (Name) VALUES ('x')");
    Connection::setWaitObserver(nullptr);
    // It gave up while the other still holds the lock: the wait was the bound, not the other's.
    QCOMPARE(holder.state(), QProcess::Running);
    holder.kill();
    holder.waitForFinished();

    QVERIFY(!n.ok());
    QCOMPARE(n.error(), QString("База данных занята другим пользователем…"));
    QVERIFY(!fx.conn->inTransaction());
    QCOMPARE(observer.asked.size(), retries + 1);
    QCOMPARE(observer.asked.first(), n.error());
    QVERIFY(observer.notices > 0);
    QCOMPARE(observer.ended, retries + 1);
    QCOMPARE(observer.bound, qint64(boundMs));
    QVERIFY(observer.longest < boundMs);
    if (boundMs > 2000)
        QVERIFY2(observer.holders.contains("engine_peer"), qPrintable(observer.holders));
    // Once the other is gone the same write goes through.
    QVERIFY(fx.conn->write("INSERT INTO Tovar (Name) VALUES ('x')").ok());
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
