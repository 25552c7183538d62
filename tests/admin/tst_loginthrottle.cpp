// The login pause kept in the users' store: it outlives the program that counted the refusals
// and holds on every workstation, on either store.
#include "admin/rules/loginthrottle.h"

#include "../support/teststore.h"
#include "../support/verifyok.h"
#include "data/schemaupgrades.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/schemaversion.h"
#include "engine/session.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kestrel;
using admin::LoginThrottle;

namespace {

const QDateTime Now(QDate(2026, 3, 2), QTime(9, 0));
const QString Petrov = QStringLiteral("Петров");

} // namespace

class TestLoginThrottle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pauseOutlivesTheProgram_data();
    void pauseOutlivesTheProgram();
    void anotherWorkstationSeesThePause();
    void successStartsTheCountAfresh();
    void upgradedStoreKeepsTheCount();
    void clockAheadOnAnotherWorkstationWaitsNoLonger();

private:
    /// A program's own connection to the users' store, as a start-up opens it.
    std::shared_ptr<engine::Connection> openStore();
    /// A connection of its own, as another workstation has.
    std::shared_ptr<engine::Connection> otherWorkstation();

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<test::TestLocations> m_stores;
    QString m_location;
};

void TestLoginThrottle::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_stores = std::make_unique<test::TestLocations>();
    m_location = m_stores->location(m_root->path() + QStringLiteral("/Account"));
    auto c = openStore();
    QVERIFY(c);
    for (const engine::TableDef &t : data::tablesOf(data::Db::Account))
        VERIFY_OK(c->createTable(t, true));
}

void TestLoginThrottle::cleanup()
{
    m_stores.reset();
    m_root.reset();
}

std::shared_ptr<engine::Connection> TestLoginThrottle::openStore()
{
    auto c = engine::Session::instance().createStore(m_location);
    if (!c) {
        qWarning("%s", qPrintable(c.error()));
        return {};
    }
    return *c;
}

std::shared_ptr<engine::Connection> TestLoginThrottle::otherWorkstation()
{
    auto c = engine::Connection::open(m_location, {});
    if (!c) {
        qWarning("%s", qPrintable(c.error()));
        return {};
    }
    return *c;
}

void TestLoginThrottle::pauseOutlivesTheProgram_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("waitASecondLater");
    QTest::newRow("two: no pause yet") << 2 << 0;
    QTest::newRow("three: 2 s") << 3 << 1;
    QTest::newRow("four: 4 s") << 4 << 3;
    QTest::newRow("five: 8 s") << 5 << 7;
    QTest::newRow("eight: the longest, 60 s") << 8 << 59;
    QTest::newRow("twelve: still 60 s") << 12 << 59;
}

void TestLoginThrottle::pauseOutlivesTheProgram()
{
    QFETCH(int, refusals);
    QFETCH(int, waitASecondLater);
    {
        auto c = openStore();
        QVERIFY(c);
        LoginThrottle throttle(*c);
        for (int i = 0; i < refusals; ++i)
            VERIFY_OK(throttle.refused(Petrov, Now));
    }
    // The program ends and starts again: a new connection and a new throttle over it.
    auto c = openStore();
    QVERIFY(c);
    LoginThrottle restarted(*c);
    auto wait = restarted.secondsToWait(Petrov, Now.addSecs(1));
    VERIFY_OK(wait);
    QCOMPARE(*wait, waitASecondLater);
    QCOMPARE(*wait > 0 ? LoginThrottle::waitText(*wait) : QString(),
             waitASecondLater > 0 ? LoginThrottle::waitText(waitASecondLater) : QString());
    // Once the pause is over the next attempt is taken.
    const int pause = LoginThrottle::pauseAfter(refusals);
    QCOMPARE(*restarted.secondsToWait(Petrov, Now.addSecs(pause)), 0);
    // Another user's attempts are not slowed by Петров's.
    QCOMPARE(*restarted.secondsToWait(QStringLiteral("Иванов"), Now.addSecs(1)), 0);
}

void TestLoginThrottle::anotherWorkstationSeesThePause()
{
    auto here = openStore();
    auto there = otherWorkstation();
    QVERIFY(here && there);
    LoginThrottle first(*here);
    LoginThrottle second(*there);
    // Refusals on both count together: four in all, so 4 s after the last.
    VERIFY_OK(first.refused(Petrov, Now));
    VERIFY_OK(second.refused(Petrov, Now));
    VERIFY_OK(first.refused(Petrov, Now));
    QCOMPARE(*second.secondsToWait(Petrov, Now.addSecs(1)), 1);
    VERIFY_OK(second.refused(Petrov, Now.addSecs(2)));
    QCOMPARE(*first.secondsToWait(Petrov, Now.addSecs(3)), 3);
}

void TestLoginThrottle::successStartsTheCountAfresh()
{
    auto c = openStore();
    QVERIFY(c);
    LoginThrottle throttle(*c);
    for (int i = 0; i < 5; ++i)
        VERIFY_OK(throttle.refused(Petrov, Now));
    VERIFY_OK(throttle.accepted(Petrov));
    auto other = otherWorkstation();
    QVERIFY(other);
    LoginThrottle there(*other);
    QCOMPARE(*there.secondsToWait(Petrov, Now), 0);
    // The count starts from nothing: two more mistakes are still free.
    VERIFY_OK(there.refused(Petrov, Now));
    VERIFY_OK(there.refused(Petrov, Now));
    QCOMPARE(*throttle.secondsToWait(Petrov, Now), 0);
    VERIFY_OK(there.refused(Petrov, Now));
    QCOMPARE(*throttle.secondsToWait(Petrov, Now), 2);
}

void TestLoginThrottle::upgradedStoreKeepsTheCount()
{
    // A users' store of the version before the table: the upgrade adds it, and a second run
    // of the step leaves it with its rows.
    auto c = openStore();
    QVERIFY(c);
    VERIFY_OK(c->dropTable(QStringLiteral("LoginFail")));
    VERIFY_OK(engine::setStoredSchemaVersion(*c, 5));
    VERIFY_OK(data::upgradeStore(*c, data::Db::Account));
    QCOMPARE(*engine::storedSchemaVersion(*c), data::kSchemaVersion);
    LoginThrottle throttle(*c);
    for (int i = 0; i < 3; ++i)
        VERIFY_OK(throttle.refused(Petrov, Now));
    VERIFY_OK(engine::setStoredSchemaVersion(*c, 5));
    VERIFY_OK(data::upgradeStore(*c, data::Db::Account));
    QCOMPARE(*throttle.secondsToWait(Petrov, Now), 2);
}

void TestLoginThrottle::clockAheadOnAnotherWorkstationWaitsNoLonger()
{
    auto c = openStore();
    QVERIFY(c);
    LoginThrottle throttle(*c);
    // A workstation whose clock runs an hour ahead refused the last attempts: here the pause
    // is counted from now, never an hour and more.
    for (int i = 0; i < 3; ++i)
        VERIFY_OK(throttle.refused(Petrov, Now.addSecs(3600)));
    QCOMPARE(*throttle.secondsToWait(Petrov, Now), 2);
}

QTEST_GUILESS_MAIN(TestLoginThrottle)
#include "tst_loginthrottle.moc"
