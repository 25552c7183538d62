/*
 * Checks how DOS-style paths are translated to native paths below a data root, and how that root
 * is chosen. Before each test a fresh temporary tree is built and KESTREL_ROOT is pointed at it,
 * so the mapping works against known folders on disk. The tables feed Paths::map() and
 * Paths::isDirectory(), and the remaining tests change the environment or the tree first. The
 * mixed-case names in the tree matter, since the mapping looks for existing entries regardless of
 * case.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kestrel::platform::Paths;

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void map_data();
    void map();
    void exactSpellingWinsOverOtherCase();
    void isDirectory_data();
    void isDirectory();
    void dataRootFromEnvironment();
    void dataRootFallsBackToUserDataDirectory();

private:
    void makeDir(const QString &relative);
    void makeFile(const QString &relative);

    // Owns the directory on disk; replacing or destroying it removes the tree.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Has no trailing separator, because expected paths are built by appending "/..." to it.
    QString m_root;
};

// Qt Test runs this before each test function and again for each data row, so a row cannot see
// files left by another.
void TestPaths::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path() + QStringLiteral("/root");
    qputenv("KESTREL_ROOT", m_root.toUtf8());
    // Stops early if the variable is not picked up; otherwise the mapping would be tested against
    // some other directory.
    QCOMPARE(Paths::dataRoot(), m_root);
    makeDir(QStringLiteral("Dazud.Db/Db"));
    makeDir(QStringLiteral("super.db/db"));
    makeDir(QStringLiteral("d/Buf"));
    makeFile(QStringLiteral("Dazud.Db/Db/Klient_.db"));
}

// mkpath() also creates missing parents and succeeds if the folder is already there. A failed
// check leaves just this helper, but the running test is still marked as failed.
void TestPaths::makeDir(const QString &relative)
{
    QVERIFY(QDir(m_root).mkpath(relative));
}

// Opening for writing is enough to create an empty file. The parent folder must exist already, so
// makeDir() has to come first.
void TestPaths::makeFile(const QString &relative)
{
    QFile file(m_root + QLatin1Char('/') + relative);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestPaths::map_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // "<root>" stands for the data root

    QTest::newRow("drive C root") << "C:\\"
                                  << "<root>";
    QTest::newRow("lower-case drive c") << "c:\\"
                                        << "<root>";
    QTest::newRow("drive C without separator") << "C:"
                                               << "<root>";
    QTest::newRow("catalogue directory") << "c:\\super.db\\db"
                                         << "<root>/super.db/db";
    // Each existing component is replaced by its spelling on disk: Dazud.db becomes Dazud.Db and
    // DB becomes Db.
    QTest::newRow("existing folder in other case") << "C:\\Dazud.db\\DB"
                                                   << "<root>/Dazud.Db/Db";
    QTest::newRow("reference directory as written") << "C:\\Dazud.Db\\Db"
                                                    << "<root>/Dazud.Db/Db";
    QTest::newRow("existing file in other case") << "C:\\DAZUD.DB\\db\\KLIENT_.DB"
                                                 << "<root>/Dazud.Db/Db/Klient_.db";
    // The two folders exist and take their disk spelling, while NEW.DB is not there and stays as
    // typed, so a file about to be created gets the requested name.
    QTest::newRow("missing file keeps its spelling") << "C:\\dazud.db\\db\\NEW.DB"
                                                     << "<root>/Dazud.Db/Db/NEW.DB";
    QTest::newRow("missing folders keep their spelling") << "C:\\Nowhere\\Sub\\x.db"
                                                         << "<root>/Nowhere/Sub/x.db";
    QTest::newRow("file in the root of C") << "C:\\ost.dbf"
                                           << "<root>/ost.dbf";
    QTest::newRow("forward slashes") << "c:/super.db/db/"
                                     << "<root>/super.db/db";
    QTest::newRow("trailing separators") << "C:\\Dazud.Db\\Db\\\\"
                                         << "<root>/Dazud.Db/Db";
    QTest::newRow("doubled separators") << "C:\\\\super.db\\\\db"
                                        << "<root>/super.db/db";
    // Drives other than C become a lower-case folder below the root: D: gives d, BUF finds the
    // existing Buf, and the missing "in" is kept.
    QTest::newRow("other drive") << "D:\\BUF\\in"
                                 << "<root>/d/Buf/in";
    QTest::newRow("other drive, nothing on disk") << "e:\\x\\Y"
                                                  << "<root>/e/x/Y";
    QTest::newRow("dot components") << "C:\\.\\super.db\\.\\db"
                                    << "<root>/super.db/db";
    QTest::newRow("dot-dot inside the root") << "C:\\Dazud.Db\\..\\super.db\\db"
                                             << "<root>/super.db/db";
    // Both dot-dots are dropped at the top, so the result is etc/passwd below the data root and
    // not the system's own file.
    QTest::newRow("dot-dot cannot leave the root") << "C:\\..\\..\\etc\\passwd"
                                                   << "<root>/etc/passwd";
    // The limit for another drive is its own folder, not the data root: the result is d/x, not x.
    QTest::newRow("dot-dot cannot leave another drive") << "D:\\..\\..\\x"
                                                        << "<root>/d/x";
    QTest::newRow("relative path") << "super.db\\DB"
                                   << "<root>/super.db/db";
    QTest::newRow("relative dot-dot clamped") << "..\\..\\x"
                                              << "<root>/x";
    QTest::newRow("backslash-rooted path") << "\\super.db"
                                           << "<root>/super.db";
    // A leading forward slash marks a native path, which is not moved below the root; just the
    // trailing slash goes. A leading backslash, as in the row above, means the root of drive C.
    QTest::newRow("native absolute path") << "/home/x/"
                                          << "/home/x";
    QTest::newRow("native path keeps its case") << "/TMP/Foo"
                                                << "/TMP/Foo";
    QTest::newRow("native root") << "/"
                                 << "/";
    QTest::newRow("empty path") << ""
                                << "";
}

void TestPaths::map()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The rows cannot hold the real root, because the temporary directory has a new name on each
    // run of init().
    expected.replace(QStringLiteral("<root>"), m_root);
    QCOMPARE(Paths::map(path), expected);
}

void TestPaths::exactSpellingWinsOverOtherCase()
{
    // Both names must exist side by side, which needs a case-sensitive file system. With two
    // candidates differing in case, the exact match has to win over whichever entry a search would
    // find first.
    makeDir(QStringLiteral("Twin"));
    makeDir(QStringLiteral("TWIN"));
    QCOMPARE(Paths::map(QStringLiteral("C:\\Twin")), m_root + QStringLiteral("/Twin"));
    QCOMPARE(Paths::map(QStringLiteral("C:\\TWIN")), m_root + QStringLiteral("/TWIN"));
}

void TestPaths::isDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    QTest::newRow("existing folder in other case") << "C:\\dazud.db\\DB" << true;
    QTest::newRow("drive C") << "C:\\" << true;
    QTest::newRow("a file") << "C:\\Dazud.Db\\Db\\Klient_.db" << false;
    QTest::newRow("missing") << "C:\\Nowhere" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPaths::isDirectory()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(Paths::isDirectory(path), expected);
}

void TestPaths::dataRootFromEnvironment()
{
    const QString root = m_dir->path() + QStringLiteral("/other/place");
    // The slash added here must be gone from the result, since callers append "/..." to the root.
    qputenv("KESTREL_ROOT", (root + QStringLiteral("/")).toUtf8());
    QCOMPARE(Paths::dataRoot(), root);
    // Nothing in this test creates other/place, so the directory exists because dataRoot() made
    // it, parents included.
    QVERIFY(QFileInfo(root).isDir());
}

void TestPaths::dataRootFallsBackToUserDataDirectory()
{
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // An empty variable has to count as no setting, which leads on to the user data directory.
    qputenv("KESTREL_ROOT", QByteArray());
    qputenv("XDG_DATA_HOME", (m_dir->path() + QStringLiteral("/share")).toUtf8());
    const QString root = Paths::dataRoot();
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave later
    // tests with the changed variable. KESTREL_ROOT needs no such care, as init() sets it again.
    qputenv("XDG_DATA_HOME", oldXdg);
    QCOMPARE(root, m_dir->path() + QStringLiteral("/share/kestrel"));
    QVERIFY(QFileInfo(root).isDir());
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
