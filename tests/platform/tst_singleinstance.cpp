/*
 * Checks that one data root has one primary copy of the program, with real child processes acting
 * as the other copies. init() gives each test its own temporary root and random id; the peers get
 * the root through the inherited environment and the id as an argument. A peer reports its role on
 * standard output, and the tests compare that word. In several tests this process is itself a
 * copy, so its event loop has to keep turning while a peer runs.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <sys/stat.h>

using kestrel::platform::SingleInstance;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstCopyIsPrimary();
    void secondCopyRaisesFirstAndEnds();
    void laterCopyRaisesRunningPeer();
    void staleLockOfCrashedCopyIsTakenOver();
    void otherDataRootRunsItsOwnCopy();
    void lockLivesWhereOnlyItsUserWrites_data();
    void lockLivesWhereOnlyItsUserWrites();

private:
    QProcess *startPeer(const QString &mode);
    // Runs the peer to its end, keeping this process's event loop running meanwhile.
    QString runPeer(const QString &mode);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_id;
    // Holds the peers of the current test until cleanup() ends and deletes them, so a test that
    // fails halfway leaves no process running.
    QList<QProcess *> m_peers;
};

void TestSingleInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("KESTREL_ROOT", m_dir->path().toUtf8());
    // The random part keeps a lock or server of another test, or of a parallel run, from being
    // taken for a copy of this one.
    m_id = QStringLiteral("Kestrel-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

void TestSingleInstance::cleanup()
{
    for (QProcess *peer : std::as_const(m_peers)) {
        if (peer->state() != QProcess::NotRunning) {
            peer->kill();
            peer->waitForFinished();
        }
        delete peer;
    }
    m_peers.clear();
}

QProcess *TestSingleInstance::startPeer(const QString &mode)
{
    auto *peer = new QProcess;
    m_peers << peer;
    // Only standard output carries the word to compare; the peer's error output goes straight to
    // that of the test.
    peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer->start(QStringLiteral(KESTREL_SINGLEINSTANCE_PEER), {m_id, mode});
    return peer;
}

QString TestSingleInstance::runPeer(const QString &mode)
{
    QProcess *peer = startPeer(mode);
    if (!peer->waitForStarted())
        return QStringLiteral("<not started>");
    // waitForFinished() would block here and a SingleInstance of this process could not answer the
    // peer. The bracketed results match no expected word, so a timeout shows up by name in the
    // failed comparison.
    if (!QTest::qWaitFor([peer] { return peer->state() == QProcess::NotRunning; }, 20000))
        return QStringLiteral("<still running>");
    if (peer->exitStatus() != QProcess::NormalExit || peer->exitCode() != 0)
        return QStringLiteral("<failed>");
    return QString::fromLatin1(peer->readAllStandardOutput()).trimmed();
}

void TestSingleInstance::firstCopyIsPrimary()
{
    QCOMPARE(runPeer(QStringLiteral("once")), QStringLiteral("primary"));
    // The copy has ended, so the next one is primary again.
    SingleInstance instance(m_id);
    QVERIFY(instance.isPrimary());
    QVERIFY(instance.isPrimary());
}

void TestSingleInstance::secondCopyRaisesFirstAndEnds()
{
    SingleInstance primary(m_id);
    QVERIFY(primary.isPrimary());
    QSignalSpy raised(&primary, &SingleInstance::raiseRequested);

    QCOMPARE(runPeer(QStringLiteral("once")), QStringLiteral("secondary"));
    // The request is delivered through the event loop and may come after the peer has ended, so
    // the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 10000);

    // Every later start asks again.
    QCOMPARE(runPeer(QStringLiteral("once")), QStringLiteral("secondary"));
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 2, 10000);
}

void TestSingleInstance::laterCopyRaisesRunningPeer()
{
    QProcess *peer = startPeer(QStringLiteral("hold"));
    QVERIFY(peer->waitForStarted());
    // Waiting for the first line settles who is primary; otherwise both copies would race and
    // `second` could win.
    QTRY_VERIFY_WITH_TIMEOUT(peer->canReadLine(), 20000);
    QCOMPARE(peer->readLine().trimmed(), QByteArray("primary"));

    SingleInstance second(m_id);
    QVERIFY(!second.isPrimary());
    QTRY_VERIFY_WITH_TIMEOUT(peer->state() == QProcess::NotRunning, 20000);
    // readLine() has already consumed "primary", so only what the peer wrote later is left.
    QCOMPARE(peer->readAllStandardOutput().trimmed(), QByteArray("raised"));
    QCOMPARE(peer->exitCode(), 0);
}

void TestSingleInstance::staleLockOfCrashedCopyIsTakenOver()
{
    QCOMPARE(runPeer(QStringLiteral("crash")), QStringLiteral("primary"));

    SingleInstance instance(m_id);
    const QString lockFile = instance.lockFilePath();
    // The file is looked for before isPrimary() is called, since after that it could be this
    // instance's own.
    QVERIFY2(QFileInfo::exists(lockFile), "the crashed copy should have left its lock");

    QVERIFY(instance.isPrimary());
    QSignalSpy raised(&instance, &SingleInstance::raiseRequested);
    QCOMPARE(runPeer(QStringLiteral("once")), QStringLiteral("secondary"));
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 10000);
}

void TestSingleInstance::otherDataRootRunsItsOwnCopy()
{
    SingleInstance first(m_id);
    QVERIFY(first.isPrimary());

    QTemporaryDir otherRoot;
    QVERIFY(otherRoot.isValid());
    qputenv("KESTREL_ROOT", otherRoot.path().toUtf8());
    SingleInstance other(m_id);
    QVERIFY(other.serverName() != first.serverName());
    QVERIFY(other.isPrimary());
    // The peer inherits the changed KESTREL_ROOT, so the copy it finds running is `other`, not
    // `first`.
    QCOMPARE(runPeer(QStringLiteral("once")), QStringLiteral("secondary"));
}

void TestSingleInstance::lockLivesWhereOnlyItsUserWrites_data()
{
    QTest::addColumn<int>("runtimeMode");
    QTest::addColumn<bool>("inRuntime");
    QTest::newRow("own runtime directory") << 0700 << true;
    QTest::newRow("runtime directory others may write") << 01777 << false;
    // -1 is not a mode but a mark for unsetting XDG_RUNTIME_DIR.
    QTest::newRow("no runtime directory") << -1 << false;
}

void TestSingleInstance::lockLivesWhereOnlyItsUserWrites()
{
    QFETCH(int, runtimeMode);
    QFETCH(bool, inRuntime);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    if (runtimeMode < 0) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)) == 0);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    {
        // The inner scope ends the instance before the environment is put back and its directory
        // removed.
        SingleInstance instance(m_id);
        QVERIFY(instance.isPrimary());
        const QString dir = QFileInfo(instance.lockFilePath()).absolutePath();
        // If the runtime directory is absent or open to others, the lock is expected in
        // KESTREL_ROOT, which init() pointed at m_dir.
        QCOMPARE(dir, QFileInfo(inRuntime ? runtime.path() : m_dir->path()).absoluteFilePath());
        // The temporary directory everyone may write to holds nothing of it.
        QVERIFY(!QFileInfo::exists(QDir::tempPath() + u'/' + instance.serverName() + ".lock"));
    }
    // A null array means the variable was unset, which differs from being set to an empty value.
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
