#include "fixture.h"

#include <QProcess>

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

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
