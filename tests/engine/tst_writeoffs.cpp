#include "fixture.h"

#include <QHash>
#include <QProcess>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

// Many workstations writing off the same cards at once, each write-off with a document
// number drawn from one shared counter, on whichever store the run is for.
class TestWriteOffs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eightProcessesDrawAndWriteOff();
};

void TestWriteOffs::eightProcessesDrawAndWriteOff()
{
    EngineFixture fx;
    fx.createGoods();
    using namespace def;
    QVERIFY(fx.conn->createTable({"Numbers", {integer("Id"), integer("N")}, {"Id"}, {}}).ok());
    QVERIFY(fx.conn
                ->createTable({"Lines",
                               {autoinc("Kod"), str("Name", 40), integer("Card"), integer("Num")},
                               {"Kod"},
                               {}})
                .ok());
    VERIFY_OK(fx.conn->exec("INSERT INTO Numbers (Id, N) VALUES (1, 0)"));
    // Less stock than asked for, so that the last write-offs of every card are refused.
    constexpr int Peers = 8, Each = 500, PerCard = 1200;
    for (int card = 1; card <= 3; ++card)
        fx.addGoods(QStringLiteral("Карта %1").arg(card), 1, 10, PerCard);

    QList<QProcess *> peers;
    for (int i = 0; i < Peers; ++i) {
        auto *p = new QProcess(this);
        p->start(QStringLiteral(ENGINE_PEER), {"draw", fx.dir, QString::number(Each)});
        peers << p;
    }
    QHash<QString, qlonglong> acked;
    int refused = 0, failed = 0;
    QString errors;
    for (QProcess *p : peers) {
        QVERIFY(p->waitForFinished(540000));
        QCOMPARE(p->exitCode(), 0);
        bool finished = false;
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.value(0) == "a" && w.size() == 3)
                acked.insert(QString::fromLatin1(w[1]), w[2].toLongLong());
            if (w.value(0) == "done" && w.size() == 3) {
                finished = true;
                refused += w[1].toInt();
                failed += w[2].toInt();
            }
        }
        errors += QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(finished, qPrintable(errors));
    }
    QVERIFY2(failed == 0, qPrintable(errors));
    QCOMPARE(int(acked.size()) + refused, Peers * Each);

    // Every acknowledged write-off is there with the number it was told, and nothing else.
    auto rows = fx.conn->select("SELECT Name, Num FROM Lines");
    QVERIFY(rows.ok());
    QHash<QString, qlonglong> stored;
    for (const auto &r : *rows)
        stored.insert(r.value(0).toString(), r.value(1).toLongLong());
    QCOMPARE(stored, acked);
    // No number twice, none skipped: a rolled-back draw took its number back.
    QCOMPARE(fx.conn->scalar("SELECT COUNT(DISTINCT Num) FROM Lines")->toInt(), int(acked.size()));
    QCOMPARE(fx.conn->scalar("SELECT MAX(Num) FROM Lines")->toInt(), int(acked.size()));
    QCOMPARE(fx.conn->scalar("SELECT N FROM Numbers WHERE Id=1")->toInt(), int(acked.size()));
    // No card below zero, and each card paid for exactly its lines.
    for (int card = 1; card <= 3; ++card) {
        const double kol = fx.conn->scalar("SELECT Kol FROM Tovar WHERE Kod=?", {card})->toDouble();
        const int lines =
            fx.conn->scalar("SELECT COUNT(*) FROM Lines WHERE Card=?", {card})->toInt();
        QVERIFY(kol >= 0);
        QCOMPARE(kol + lines, double(PerCard));
    }
    // Asked for more than there was: every card is empty at the end.
    QCOMPARE(int(acked.size()), 3 * PerCard);
}

QTEST_GUILESS_MAIN(TestWriteOffs)
#include "tst_writeoffs.moc"
