/*
 * Puts stores into bad states and checks both the message that Session, Connection or Table gives
 * and what is left on disk. Tests that spoil a store first make a good one with createStore, let
 * the connection go out of scope and call closeUnused, so that the next opening meets the changed
 * files and not a connection still held by the session. The permission cases may run in a helper
 * process, and a plain sqlite3 handle plays the other user of a store. The server cases need no
 * files, only an address where nothing answers.
 */
#include "fixture.h"

#include <QFile>
#include <QProcess>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

// Stores that are missing, damaged or out of reach: each gives one message with the file and
// the reason, and nothing is ever created by opening.
class TestStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingNeverCreates();
    void createStoreMakesOneWithSharedRights();
    void unusableStoreGivesOneMessage_data();
    void unusableStoreGivesOneMessage();
    void quickCheckFindsDamage();
    void attachNeverCreates();
    void unreachableServerGivesOneMessage_data();
    void unreachableServerGivesOneMessage();
    void staleSuperJournalsAreRemoved_data();
    void staleSuperJournalsAreRemoved();
};

namespace {
// The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky, and drops
// the file type, so a folder can be compared with 02770. A path that cannot be examined gives -1,
// which equals no real mode.
int modeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

void TestStore::openingNeverCreates()
{
    QTemporaryDir root;
    const QString dir = root.path() + "/empty";
    // The folder itself exists, so the only thing missing is the store file, which is what the
    // message must name.
    QVERIFY(QDir().mkpath(dir));
    auto c = Session::instance().connection(dir);
    QVERIFY(!c.ok());
    QVERIFY2(c.error().contains(dir) && c.error().contains("kestrel.sqlite"),
             qPrintable(c.error()));
    QVERIFY(!QFileInfo::exists(dir + "/kestrel.sqlite"));

    // The same opening through a Table, which has to pass the message on and create nothing
    // either.
    Table t;
    t.setDatabaseName(dir);
    t.setTableName("Tovar.DB");
    const Status s = t.open();
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(dir), qPrintable(s.error()));
    QVERIFY(!QFileInfo::exists(dir + "/kestrel.sqlite"));
}

void TestStore::createStoreMakesOneWithSharedRights()
{
    QTemporaryDir root;
    const QString dir = root.path() + "/new/db";
    auto c = Session::instance().createStore(dir);
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The modes are compared exactly, so the process's umask must not have narrowed them. The
    // set-group-ID bit in 02770 makes files created in the folder take the folder's group, and
    // 0660 lets that group write. Both folder levels that createStore had to make are checked.
    QCOMPARE(modeOf(dir + "/kestrel.sqlite"), 0660);
    QCOMPARE(modeOf(dir), 02770);
    QCOMPARE(modeOf(root.path() + "/new"), 02770);
    // A table lock file made later has the same rights.
    EngineFixture::goodsDef();
    QVERIFY((*c)->createTable(EngineFixture::goodsDef()).ok());
    Table t;
    t.setDatabaseName(dir);
    t.setTableName("Tovar.DB");
    QVERIFY(t.open().ok());
    // The lock file takes the table's name in lower case without its extension: "Tovar.DB" gives
    // "tovar.lock".
    QCOMPARE(modeOf(dir + "/.kestrel-locks"), 02770);
    QCOMPARE(modeOf(dir + "/.kestrel-locks/tovar.lock"), 0660);
}

void TestStore::unusableStoreGivesOneMessage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a database") << "garbage"
                                    << "поврежден";
    QTest::newRow("truncated") << "truncated"
                               << "поврежден";
    QTest::newRow("store is a directory") << "directory"
                                          << "Не удается открыть файл";
    QTest::newRow("unreadable") << "unreadable"
                                << "Permission denied";
    QTest::newRow("lock directory cannot be made") << "locks"
                                                   << "каталог блокировок";
}

void TestStore::unusableStoreGivesOneMessage()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    // Rights do not hold for the superuser: those cases are opened by a helper process that
    // has dropped to an ordinary user id.
    const bool asUser = damage == "unreadable" || damage == "locks";
    QTemporaryDir root;
    const QString dir = root.path() + "/db";
    const QString store = dir + "/kestrel.sqlite";
    {
        auto c = Session::instance().createStore(dir);
        QVERIFY(c.ok());
        QVERIFY((*c)->createTable(EngineFixture::goodsDef()).ok());
        // Each name takes 400 bytes in UTF-8, so the rows come to at least 80,000 bytes and the
        // cut to 1500 below is sure to lose data.
        for (int i = 0; i < 200; ++i)
            QVERIFY((*c)->exec("INSERT INTO Tovar (Name) VALUES (?)", {QString(200, u'я')}).ok());
    }
    // The block above has released its connection; closing it here makes the later opening read
    // the file after the damage.
    Session::instance().closeUnused();
    if (damage == "garbage") {
        QFile f(store);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This replaces the whole file, including the header by which SQLite knows a database.
        f.write(QByteArray(8192, 'x'));
    } else if (damage == "truncated") {
        // The 100-byte SQLite header survives, but almost everything after it is gone. This tests
        // a file that still looks like a database at its start.
        QVERIFY(QFile::resize(store, 1500));
    } else if (damage == "directory") {
        QVERIFY(QFile::remove(store));
        QVERIFY(QDir().mkpath(store));
    } else if (damage == "unreadable") {
        QVERIFY(::chmod(QFile::encodeName(store).constData(), 0) == 0);
    } else if (damage == "locks") {
        // The folder can still be read and entered, but nothing new can be made in it, so the lock
        // folder cannot be created.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0555) == 0);
    }
    Status s;
    if (asUser && ::geteuid() == 0) {
        // QTemporaryDir makes its folder accessible to its owner only. Unless that is widened, the
        // other user would be stopped there and the message would be about the wrong thing.
        constexpr int Nobody = 65534;
        // Only the damage itself may stand in that user's way.
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        // In the lock case the store is opened to everybody, so only the folder stands in the way:
        // 0755 still denies writing to a user who does not own it. In the other case the folder
        // can be entered and the store keeps its mode 0.
        if (damage == "locks") {
            ::chmod(QFile::encodeName(store).constData(), 0666);
            ::chmod(QFile::encodeName(dir).constData(), 0755);
        } else {
            ::chmod(QFile::encodeName(dir).constData(), 0755);
        }
        QProcess peer;
        peer.start(QStringLiteral(ENGINE_PEER), {"openas", dir, QString::number(Nobody)});
        QVERIFY(peer.waitForFinished(20000));
        // The helper must end normally even when the store cannot be opened; the outcome is in its
        // output, either "ok" or the message. Turning that into a Status lets both branches share
        // the checks at the end.
        QCOMPARE(peer.exitCode(), 0);
        const QString said = QString::fromUtf8(peer.readAllStandardOutput()).trimmed();
        s = said == u"ok" ? Status() : Status::failure(said);
    } else {
        Table t;
        t.setDatabaseName(dir);
        t.setTableName("Tovar.DB");
        s = t.open();
    }
    ::chmod(QFile::encodeName(dir).constData(), 0770);
    ::chmod(QFile::encodeName(store).constData(), 0660);
    // The rights were put back before these checks, because a failing check returns at once and
    // the temporary folder could then not be cleaned up by an ordinary user.
    QVERIFY(!s.ok());
    // In the lock case the store itself is fine, so the message has to name the folder.
    QVERIFY2(s.error().contains(damage == "locks" ? dir : store), qPrintable(s.error()));
    QVERIFY2(s.error().contains(reason), qPrintable(s.error()));
}

void TestStore::quickCheckFindsDamage()
{
    QTemporaryDir root;
    const QString dir = root.path() + "/db";
    const QString store = dir + "/kestrel.sqlite";
    {
        auto c = Session::instance().createStore(dir);
        QVERIFY((*c)->createTable(EngineFixture::goodsDef()).ok());
        // The check must pass on the sound store first, or its failure after the damage would
        // prove nothing.
        QVERIFY((*c)->quickCheck().ok());
        // 300 names of 600 bytes make at least 180,000 bytes. The 8192 bytes written at the
        // halfway point therefore fall well inside the file and do not lengthen it.
        for (int i = 0; i < 300; ++i)
            QVERIFY((*c)->exec("INSERT INTO Tovar (Name) VALUES (?)", {QString(300, u'ж')}).ok());
    }
    Session::instance().closeUnused();
    // Overwrites the middle of the table's pages, leaving the header and the structure alone.
    QFile f(store);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(f.seek(size / 2));
    f.write(QByteArray(8192, '\x7f'));
    f.close();
    auto c = Session::instance().connection(dir);
    QVERIFY2(c.ok(), qPrintable(c.error())); // opening reads only the structure
    // Opening succeeded on the same file, so this damage comes to light only when the pages
    // themselves are read.
    const Status s = (*c)->quickCheck();
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(store) && s.error().contains("поврежден"), qPrintable(s.error()));
}

namespace {
// A rollback journal whose last record names `superJournal`, as SQLite writes it in a
// transaction over attached stores.
QByteArray journalNaming(const QByteArray &superJournal)
{
    // Only the tail matters for finding the name: the name, its length, the sum of its bytes and
    // eight closing bytes. The leading 512 bytes are filler and stay zero.
    QByteArray j(512, '\0');
    j += QByteArray("\xff\xff\xff\xff", 4); // the record's page number
    j += superJournal;
    quint32 sum = 0;
    // The sum is taken over unsigned byte values; "ab" would give 97 + 98 = 195.
    for (const char ch : superJournal)
        sum += quint8(ch);
    // Both numbers are written with the highest byte first, whatever the machine's own order: a
    // length of 300 becomes the bytes 0, 0, 1, 44.
    for (const quint32 v : {quint32(superJournal.size()), sum}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            j += char((v >> shift) & 0xff);
    }
    j += QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return j;
}

// A short write counts as failure too. The file is closed when f goes out of scope, so the bytes
// are on disk for whoever opens the path next.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

void TestStore::staleSuperJournalsAreRemoved_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("kept");
    QTest::newRow("no journal names it") << "none" << false << false;
    // A journal lying beside a listed store is not enough to keep the file; it must name this very
    // super-journal.
    QTest::newRow("the journal of a store it lists names another") << "another" << false << false;
    QTest::newRow("the journal of a store it lists names it") << "it" << false << true;
    // No journal needs the file here, yet it stays, because the other connection might be in the
    // middle of using it.
    QTest::newRow("another connection holds the store") << "none" << true << true;
}

// A process killed while committing over attached stores leaves "kestrel.sqlite-mj…" behind;
// the next opening removes it unless a journal still needs it or someone else has the store.
void TestStore::staleSuperJournalsAreRemoved()
{
    QFETCH(QString, other);
    QFETCH(bool, held);
    QFETCH(bool, kept);
    QTemporaryDir root;
    const QString dir = root.path() + "/db";
    const QString otherDir = root.path() + "/other";
    {
        auto c = Session::instance().createStore(dir);
        QVERIFY(c.ok());
        QVERIFY((*c)->createTable(EngineFixture::goodsDef()).ok());
        QVERIFY((*c)->exec("INSERT INTO Tovar (Name) VALUES ('Гвозди')").ok());
        QVERIFY(Session::instance().createStore(otherDir).ok());
    }
    // Removal happens while a store is being opened, so the session must not hand back the
    // connection used for the set-up.
    Session::instance().closeUnused();
    const QString superJournal = dir + "/kestrel.sqlite-mj1A2B3C9D4";
    const QString otherStore = otherDir + "/kestrel.sqlite";
    // The super-journal lists the paths of the stores in the transaction, each ended by a zero
    // byte. The other store comes first, and its journal is the one the cases below vary.
    QVERIFY(writeFile(superJournal,
                      otherStore.toUtf8() + '\0' + (dir + "/kestrel.sqlite").toUtf8() + '\0'));
    if (other != u"none") {
        const QString named = other == u"it" ? superJournal : dir + "/kestrel.sqlite-mjFFFFFF9FF";
        QVERIFY(writeFile(otherStore + "-journal", journalNaming(named.toUtf8())));
    }
    sqlite3 *holder = nullptr;
    if (held) {
        // This handle is opened outside the session, so it counts as a different user of the
        // store. In SQLite a plain BEGIN takes no lock; the SELECT after it takes the shared lock,
        // which lasts until the COMMIT below.
        QCOMPARE(sqlite3_open(QFile::encodeName(dir + "/kestrel.sqlite").constData(), &holder),
                 SQLITE_OK);
        // A reader's transaction: the store's own text functions are not needed for it.
        QVERIFY2(sqlite3_exec(holder, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr,
                              nullptr, nullptr) == SQLITE_OK,
                 sqlite3_errmsg(holder));
    }
    auto c = Session::instance().connection(dir);
    // The handle is released before the first check, since a failing check would return and leave
    // it open.
    if (holder) {
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QCOMPARE(QFileInfo::exists(superJournal), kept);
    // Whether or not the file was removed, the store must open and still hold its one committed
    // row.
    auto n = (*c)->scalar("SELECT COUNT(*) FROM Tovar");
    QVERIFY(n.ok());
    QCOMPARE(n->toInt(), 1);
}

void TestStore::attachNeverCreates()
{
    EngineFixture fx;
    fx.createGoods();
    const QString other = fx.m_root.path() + "/other";
    // The folder is there but has no store in it. SQLite's own ATTACH would normally create a
    // missing file, so the absence of one is checked as well.
    QVERIFY(QDir().mkpath(other));
    const Status s = fx.conn->attach("other", other);
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains(other));
    QVERIFY(!QFileInfo::exists(other + "/kestrel.sqlite"));
}

void TestStore::unreachableServerGivesOneMessage_data()
{
    QTest::addColumn<QString>("location");
    // A socket folder where no server listens: the server is down.
    QTest::newRow("server down")
        << "postgresql:///firm?host=/nonexistent-kestrel&user=k&schema=vado";
    QTest::newRow("password in the address is not shown")
        << "postgresql://k:secret@/firm?host=/nonexistent-kestrel&schema=vado";
}

void TestStore::unreachableServerGivesOneMessage()
{
    QFETCH(QString, location);
    // The address must be recognised as a server's; taken for a folder, it would give the
    // missing-file message instead.
    QVERIFY(Connection::isServerLocation(location));
    auto c = Session::instance().connection(location);
    QVERIFY(!c.ok());
    QVERIFY2(c.error().startsWith("Нет связи с сервером базы данных postgresql://"),
             qPrintable(c.error()));
    QVERIFY2(c.error().contains("не запущен, недоступен или отказал во входе"),
             qPrintable(c.error()));
    // The message shows the address, so the password has to be taken out of it first. Only the
    // second row has one to hide.
    QVERIFY2(!c.error().contains("secret"), qPrintable(c.error()));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
