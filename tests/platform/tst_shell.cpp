#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace platform = kestrel::platform;

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listByMask_data();
    void listByMask();
    void listByMaskMapsProgramPaths();
    void copyWithoutOverwrite();
    void copyRefusesExistingTarget();
    void copyOfMissingSource();
    void deleteFile();
    void removeFileIfExists_data();
    void removeFileIfExists();
    void runAndWait_data();
    void runAndWait();
    void openDetachedPassesArgumentsLiterally();
    void openDetachedErrors_data();
    void openDetachedErrors();

private:
    void writeFile(const QString &path, const QByteArray &content);
    QByteArray readFile(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void TestShell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
    qputenv("KESTREL_ROOT", m_root.toUtf8());
    // Creates Base and, inside it, a folder that matches *.DB, to show that folders are neither
    // listed nor deleted as files.
    QVERIFY(QDir(m_root).mkpath(QStringLiteral("Base/Sub.DB")));
    // Klient_.db and KLIENT_.DB are two separate files, which needs a case-sensitive file system.
    for (const char *name : {"Klient_.db", "KLIENT_.DB", "Naklad.DB", "box.db", "notes.txt",
                             "readme", "a.db.bak", "[x].db"})
        writeFile(m_root + QStringLiteral("/Base/") + QLatin1String(name), name);
}

void TestShell::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray TestShell::readFile(const QString &path)
{
    QFile file(path);
    // The marker cannot be confused with an empty file, so a missing file shows up clearly in a
    // failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestShell::listByMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");

    // The lists are compared in order. Sorting ignores case, so box.db comes before KLIENT_.DB,
    // and names that differ only in case put the upper-case one first.
    QTest::newRow("tables in any case, folders left out")
        << "*.DB" << QStringList{"[x].db", "box.db", "KLIENT_.DB", "Klient_.db", "Naklad.DB"};
    QTest::newRow("lower-case mask")
        << "*.db" << QStringList{"[x].db", "box.db", "KLIENT_.DB", "Klient_.db", "Naklad.DB"};
    // As in DOS, *.* also matches names without a dot, so readme is listed; a plain wildcard would
    // demand the dot.
    QTest::newRow("star dot star is everything")
        << "*.*" << QStringList{"[x].db",     "a.db.bak",  "box.db",    "KLIENT_.DB",
                                "Klient_.db", "Naklad.DB", "notes.txt", "readme"};
    QTest::newRow("prefix") << "k*" << QStringList{"KLIENT_.DB", "Klient_.db"};
    // Each question mark stands for one character, here the two letters a in Naklad.
    QTest::newRow("question marks") << "n?kl?d.db" << QStringList{"Naklad.DB"};
    QTest::newRow("exact name in other case") << "BOX.DB" << QStringList{"box.db"};
    // In ordinary wildcards [x] is a set that matches the single letter x, so the mask would find
    // x.db and miss this file.
    QTest::newRow("brackets are literal") << "[x].DB" << QStringList{"[x].db"};
    QTest::newRow("no match") << "*.arj" << QStringList{};
}

void TestShell::listByMask()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    QCOMPARE(platform::listByMask(m_root + QStringLiteral("/Base"), mask), expected);
}

void TestShell::listByMaskMapsProgramPaths()
{
    QCOMPARE(platform::listByMask(QStringLiteral("C:\\BASE\\"), QStringLiteral("*.txt")),
             QStringList{QStringLiteral("notes.txt")});
    // A missing folder gives an empty list, the same result as a folder without matches.
    QCOMPARE(platform::listByMask(QStringLiteral("C:\\Nowhere"), QStringLiteral("*.*")),
             QStringList());
}

void TestShell::copyWithoutOverwrite()
{
    // Source and target spell the folder differently, and both must end up in the existing Base.
    const kestrel::Status status = platform::copyFileNoOverwrite(
        QStringLiteral("C:\\base\\notes.txt"), QStringLiteral("C:\\Base\\copy.txt"));
    QVERIFY2(status.ok(), qPrintable(status.error()));
    QCOMPARE(readFile(m_root + QStringLiteral("/Base/copy.txt")), QByteArray("notes.txt"));
    QCOMPARE(readFile(m_root + QStringLiteral("/Base/notes.txt")), QByteArray("notes.txt"));
}

void TestShell::copyRefusesExistingTarget()
{
    const QString target = m_root + QStringLiteral("/Base/box.db");
    const kestrel::Status status =
        platform::copyFileNoOverwrite(m_root + QStringLiteral("/Base/notes.txt"), target);
    QVERIFY(!status.ok());
    QVERIFY2(status.error().contains(QStringLiteral("уже существует")), qPrintable(status.error()));
    // The message has to name the target, so the user can see which file is in the way.
    QVERIFY(status.error().contains(target));
    // The target still holds its own name as content, which shows that the refusal came before any
    // write.
    QCOMPARE(readFile(target), QByteArray("box.db"));
}

void TestShell::copyOfMissingSource()
{
    const kestrel::Status status = platform::copyFileNoOverwrite(
        QStringLiteral("C:\\Base\\gone.db"), QStringLiteral("C:\\Base\\copy.db"));
    QVERIFY(!status.ok());
    QVERIFY2(status.error().contains(QStringLiteral("Не найден")), qPrintable(status.error()));
    // A failed copy must not leave an empty target behind.
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/Base/copy.db")));
}

void TestShell::deleteFile()
{
    QVERIFY(platform::deleteFile(QStringLiteral("C:\\BASE\\README")).ok());
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/Base/readme")));

    // The file was removed just above, so a missing file is an error here, whereas
    // removeFileIfExists() treats it as success.
    QVERIFY(!platform::deleteFile(QStringLiteral("C:\\Base\\readme")).ok());
    QVERIFY(!platform::deleteFile(QStringLiteral("C:\\Base\\Sub.DB")).ok());
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Base/Sub.DB")).isDir());
}

void TestShell::removeFileIfExists_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::newRow("existing file") << "C:\\Base\\readme" << true;
    QTest::newRow("missing file") << "C:\\Base\\arx.arj" << true;
    // The tolerance covers a missing file, not a folder, which is refused and stays in place.
    QTest::newRow("a folder") << "C:\\Base\\Sub.DB" << false;
}

void TestShell::removeFileIfExists()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QCOMPARE(platform::removeFileIfExists(path).ok(), ok);
    // The file readme must be gone in the row that names it and still be there in the other two.
    QCOMPARE(QFileInfo::exists(m_root + QStringLiteral("/Base/readme")), !path.endsWith("readme"));
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Base/Sub.DB")).isDir());
}

void TestShell::runAndWait_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // empty: success
    QTest::newRow("success") << "sh" << QStringList{"-c", "exit 0"} << "";
    // Standard output and error output are both added to the message and line breaks become
    // blanks: "progress" and "cannot open arx.arj" end up on one line after exit code 3.
    QTest::newRow("exit code with its output")
        << "sh" << QStringList{"-c", "echo progress; echo 'cannot open arx.arj' >&2; exit 3"}
        << "Программа sh завершилась с кодом 3: progress cannot open arx.arj";
    QTest::newRow("unknown program") << "no-such-program-kestrel.exe" << QStringList{}
                                     << "Не найдена программа no-such-program-kestrel.exe";
    // A name made of blanks counts as no program and gets its own message, not the one for a
    // program that was not found.
    QTest::newRow("no program") << " " << QStringList{} << "Не указана программа для запуска";
}

void TestShell::runAndWait()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const kestrel::Status status = platform::runAndWait(program, args);
    QCOMPARE(status.ok(), message.isEmpty());
    // The error is read only on failure; a success is compared as an empty string, which matches
    // the empty message in its row.
    QCOMPARE(status.ok() ? QString() : status.error(), message);
}

void TestShell::openDetachedPassesArgumentsLiterally()
{
    if (QStandardPaths::findExecutable(QStringLiteral("touch")).isEmpty())
        QSKIP("touch is not on PATH");
    // Blanks, quotes and shell syntax in an argument reach the program unchanged.
    const QString name = m_root + QStringLiteral("/a b;'$(x)' & c.txt");
    // The .exe ending is dropped to find the native touch. The argument is a complete path, and if
    // a shell split or expanded it, a file with another name would appear.
    const kestrel::Status status = platform::openDetached(QStringLiteral("touch.exe"), {name});
    QVERIFY2(status.ok(), qPrintable(status.error()));
    // A detached start does not wait for the program, so the file is polled for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(name), 10000);
}

void TestShell::openDetachedErrors_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("no program") << "  " << QStringList{} << "Не указана программа";
    QTest::newRow("unknown program") << "no-such-program-kestrel.exe" << QStringList{}
                                     << "Не найдена программа no-such-program-kestrel.exe";
    QTest::newRow("missing file") << "C:\\Base\\gone.txt" << QStringList{} << "Не найден файл";
    // The file exists but is not a program, so arguments for it make no sense and are refused.
    QTest::newRow("document with arguments")
        << "C:\\Base\\notes.txt" << QStringList{"x"} << "Файл не является программой";
}

void TestShell::openDetachedErrors()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const kestrel::Status status = platform::openDetached(program, args);
    QVERIFY(!status.ok());
    // Only part of the message is compared, since some rows give just its beginning or key phrase;
    // runAndWait() compares the full text.
    QVERIFY2(status.error().contains(message), qPrintable(status.error()));
}

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
