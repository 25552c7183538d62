// A server that goes away under a running program: the next statement says that the server
// cannot be reached and why, and the client library writes nothing to the terminal.
#include "../support/teststore.h"
#include "../support/verifyok.h"
#include "engine/connection.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

using namespace kestrel;
using engine::Connection;

namespace {

/// Runs the private server script on `folder`; true when it succeeded.
bool serverScript(const QString &command, const QString &folder)
{
    QProcess p;
    p.start(QStringLiteral(KESTREL_PG_SCRIPT), {command, folder});
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return false;
    }
    return true;
}

/// What the process writes to its error output while `work` runs.
QByteArray errorOutputOf(const std::function<void()> &work)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture";
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    work();
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return capture.readAll();
}

} // namespace

class TestLostServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void serverGoneIsToldWithItsReason_data();
    void serverGoneIsToldWithItsReason();
    void serverWarningsStayOffTheTerminal();

private:
    QString m_folder;
    QString m_location;
};

void TestLostServer::initTestCase()
{
    if (!test::TestStore::onServer())
        QSKIP("a file store has no server to lose");
    // A server of this test's own, beside the run's: this one is stopped under the program.
    m_folder = test::TestStore::serverFolder() +
               QStringLiteral("-lost-%1").arg(QCoreApplication::applicationPid());
    m_location = QStringLiteral("postgresql:///kestrel_test?host=") + m_folder +
                 QStringLiteral("&user=kestrel&schema=lost");
}

void TestLostServer::cleanupTestCase()
{
    if (!m_folder.isEmpty())
        QVERIFY(serverScript(QStringLiteral("stop"), m_folder));
}

void TestLostServer::serverGoneIsToldWithItsReason_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("the server is shut down") << "halt";
    QTest::newRow("the server ends at once") << "immediate";
}

void TestLostServer::serverGoneIsToldWithItsReason()
{
    QFETCH(QString, stop);
    QVERIFY(serverScript(QStringLiteral("start"), m_folder));
    Connection::Options create;
    create.create = true;
    auto c = Connection::open(m_location, create);
    VERIFY_OK(c);
    VERIFY_OK((*c)->exec(QStringLiteral("CREATE TABLE Tovar (Kod integer, Name text)")));
    VERIFY_OK((*c)->exec(QStringLiteral("INSERT INTO Tovar VALUES (1, 'Карта')")));
    QVERIFY(serverScript(stop == u"halt" ? stop : QStringLiteral("stop"), m_folder));

    const QString sql = QStringLiteral("SELECT Name FROM Tovar WHERE Kod = ?");
    Result<QVariant> lost = QVariant();
    const QByteArray terminal = errorOutputOf([&] { lost = (*c)->scalar(sql, {1}); });
    QVERIFY(!lost);
    const QString shown = lost.error();
    QVERIFY2(shown.startsWith(QStringLiteral("Нет связи с сервером базы данных ")),
             qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("SELECT")), qPrintable(shown));
    // The reason follows the store's name.
    const QString reason = shown.section(QStringLiteral(": "), 1).trimmed();
    QVERIFY2(!reason.isEmpty(), qPrintable(shown));
    QVERIFY2(terminal.isEmpty(), terminal.constData());
    // The statements after it say the same, and quietly.
    const QByteArray again = errorOutputOf([&] { lost = (*c)->scalar(sql, {1}); });
    QVERIFY(!lost);
    QVERIFY2(lost.error().startsWith(QStringLiteral("Нет связи с сервером базы данных ")),
             qPrintable(lost.error()));
    QVERIFY2(again.isEmpty(), again.constData());
    if (stop == u"halt")
        QVERIFY(serverScript(QStringLiteral("stop"), m_folder));
}

void TestLostServer::serverWarningsStayOffTheTerminal()
{
    // What the server tells besides the answers (warnings, notices) goes to the program's log,
    // not to the terminal it was started from.
    const QString schema = test::TestStore::newSchemaName();
    Connection::Options create;
    create.create = true;
    auto c = Connection::open(test::TestStore::serverLocation(schema), create);
    VERIFY_OK(c);
    const QByteArray terminal = errorOutputOf([&] {
        VERIFY_OK((*c)->exec(QStringLiteral("DO $$ BEGIN RAISE WARNING 'проба'; END $$")));
    });
    QVERIFY2(terminal.isEmpty(), terminal.constData());
    VERIFY_OK((*c)->exec(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(schema)));
}

QTEST_GUILESS_MAIN(TestLostServer)
#include "tst_lostserver.moc"
