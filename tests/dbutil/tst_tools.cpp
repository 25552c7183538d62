/*
 * Checks the maintenance tools for packing, index rebuilding and passwords, first on one table and
 * then on all the tables of a directory. Tests that need data get a new folder with goods, clients
 * and the catalogue BOX, so a password or deletion in one cannot affect another. The single-table
 * tests set up a Table with a chosen open state and compare the status text, where an empty text
 * means success. The directory-wide tests pass a callback that records file names, which shows
 * which tables were handled and in what order.
 */
#include "dbutilfixture.h"

#include "../support/verifyok.h"
#include "dbutil/tabletools.h"

#include "engine/maintenance.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QTest>

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::dbutil::TableTools;

class TestTools : public QObject
{
    Q_OBJECT

private:
    int m_case = 0;

    // Numbers the folder for each call, Tools1 then Tools2, so every data row starts with
    // unchanged tables. Goods and clients get the default 5 rows and the catalogue 2.
    std::unique_ptr<DbUtilFixture> directory()
    {
        auto f = std::make_unique<DbUtilFixture>(QStringLiteral("Dazud.db/Tools%1").arg(++m_case));
        f->create(DbUtilFixture::goodsDef());
        f->create(DbUtilFixture::clientsDef());
        f->create(DbUtilFixture::catalogueDef(), 2);
        return f;
    }

    // Only names the table; it does not open it. The caller sets exclusive mode where it matters
    // and opens the table afterwards.
    static void point(Table &t, const DbUtilFixture &f, const QString &file)
    {
        t.setDatabaseName(f.directory());
        t.setTableName(file);
    }

private slots:
    // Each refused row breaks one condition and keeps the other two, so its message can come only
    // from that condition.
    void packPreconditions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed") << "Tovar.DB" << false << true
                                << "Перед упаковкой откройте таблицу";
        QTest::newRow("shared") << "Tovar.DB" << true << false
                                << "Table must be opened exclusively to pack";
        // The name points at the goods table with another extension. Opening still succeeds, so
        // the refusal comes from the tool and depends on the extension.
        QTest::newRow("not a store table")
            << "Tovar.TXT" << true << true
            << "Table must be either of Paradox or dBASE type to pack";
        QTest::newRow("exclusive") << "Tovar.DB" << true << true << "";
    }

    void packPreconditions()
    {
        QFETCH(QString, file);
        QFETCH(bool, open);
        QFETCH(bool, exclusive);
        QFETCH(QString, message);
        auto f = directory();
        // Removes rows 1 and 2 of the 5, so there are deleted rows to pack and 3 must be left.
        VERIFY_OK(f->connection()->exec(QStringLiteral("DELETE FROM Tovar WHERE Kod<3")));
        Table t;
        point(t, *f, file);
        t.setExclusive(exclusive);
        if (open)
            QVERIFY(t.open().ok());
        const Status s = TableTools::pack(t);
        QCOMPARE(s.error(), message);
        if (message.isEmpty()) {
            // Packing must hand the table back open, with its remaining rows readable.
            QVERIFY(t.isActive());
            QCOMPARE(t.recordCount(), 3);
        }
    }

    // A closed table and a shared one give the same text. The empty password is tried on a table
    // opened correctly, so only the password can be the reason for that refusal.
    void passwordPreconditions_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString exclusiveText = "Table must be opened in exclusive mode to add passwords";
        QTest::newRow("closed") << false << true << "Мастер-7" << exclusiveText;
        QTest::newRow("shared") << true << false << "Мастер-7" << exclusiveText;
        QTest::newRow("empty password") << true << true << ""
                                        << "Введите пароль";
        QTest::newRow("exclusive") << true << true << "Мастер-7"
                                   << "";
    }

    void passwordPreconditions()
    {
        QFETCH(bool, open);
        QFETCH(bool, exclusive);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto f = directory();
        Table t;
        point(t, *f, QStringLiteral("Klient_.DB"));
        t.setExclusive(exclusive);
        if (open)
            QVERIFY(t.open().ok());
        const Status s = TableTools::setPassword(t, password);
        QCOMPARE(s.error(), message);
        Connection &c = *f->connection();
        // Ties protection to the result: the table is protected exactly when no error came back,
        // so a refused call must not leave a password behind.
        QCOMPARE(isTableProtected(c, QStringLiteral("Klient_")), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(t.isActive());
            QVERIFY(checkTablePassword(c, QStringLiteral("Klient_"), password));
            // This text differs from the password only in the case of its first letter, so the
            // check must be case-sensitive.
            QVERIFY(!checkTablePassword(c, QStringLiteral("Klient_"), QStringLiteral("мастер-7")));
            // The new password also joins the session's list, next to being set on the table.
            QVERIFY(Session::instance().passwords().contains(password));
        }
    }

    // Reads the raw store file and looks for the password's bytes, which must not appear anywhere
    // in it.
    void passwordKeptOnlyAsHash()
    {
        auto f = directory();
        const QString password = QStringLiteral("Zx9-секрет-табл");
        Table t;
        point(t, *f, QStringLiteral("Tovar.DB"));
        QVERIFY(TableTools::setPasswordReopening(t, password).ok());
        t.close();
        QFile store(f->connection()->storePath());
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray bytes = store.readAll();
        QVERIFY(!bytes.contains(password.toUtf8()));
        // The plain ASCII start is searched for by itself, so a copy whose Cyrillic part is
        // written in another 8-bit encoding would be found too.
        QVERIFY(!bytes.contains(QByteArray("Zx9-")));
    }

    // Unlike setPassword(), which refuses a closed table, this call opens the table exclusively
    // itself and leaves it so.
    void passwordButtonReopensClosedTable()
    {
        auto f = directory();
        Table t;
        point(t, *f, QStringLiteral("Tovar.DB"));
        QVERIFY(!t.isActive());
        QVERIFY(TableTools::setPasswordReopening(t, QStringLiteral("k2")).ok());
        QVERIFY(t.isActive());
        QVERIFY(t.exclusive());
        QVERIFY(isTableProtected(*f->connection(), QStringLiteral("Tovar")));
    }

    // Starts with a shared table on purpose: the tool must switch it to exclusive mode, leave it
    // open and keep all 5 rows.
    void regenerate()
    {
        auto f = directory();
        Table t;
        point(t, *f, QStringLiteral("Tovar.DB"));
        t.setExclusive(false);
        QVERIFY(t.open().ok());
        QVERIFY(TableTools::regenerateIndexes(t).ok());
        QVERIFY(t.isActive());
        QVERIFY(t.exclusive());
        QCOMPARE(t.recordCount(), 5);
    }

    // A second handle on the same table prevents exclusive access. The error must name the table,
    // so the user can tell which one is in use.
    void regenerateRefusedWhileInUse()
    {
        auto f = directory();
        Table other;
        point(other, *f, QStringLiteral("Tovar.DB"));
        QVERIFY(other.open().ok());
        Table t;
        point(t, *f, QStringLiteral("Tovar.DB"));
        const Status s = TableTools::regenerateIndexes(t);
        QVERIFY(!s);
        QVERIFY2(s.error().contains(QStringLiteral("Tovar")), qPrintable(s.error()));
    }

    void allSkipsCatalogue_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("regenerate") << "regenerate";
        QTest::newRow("pack") << "pack";
        QTest::newRow("password") << "password";
    }

    // Runs one of three operations over the same folder and checks which files it reports. The
    // mask also fits BOX.DB, as fileLists() shows, so its absence comes from the tools skipping
    // the catalogue and not from the mask.
    void allSkipsCatalogue()
    {
        QFETCH(QString, operation);
        auto f = directory();
        Table work;
        work.setExclusive(true);
        QStringList seen;
        const auto progress = [&](const QString &file) { seen.append(file); };
        Status s;
        if (operation == u"regenerate")
            s = TableTools::regenerateAll(work, f->directory(), QStringLiteral("*.DB"), progress);
        else if (operation == u"pack")
            s = TableTools::packAll(work, f->directory(), QStringLiteral("*.DB"), progress);
        else
            s = TableTools::setPasswordAll(work, f->directory(), QStringLiteral("*.DB"),
                                           QStringLiteral("всем"), progress);
        QVERIFY2(s.ok(), qPrintable(s.error()));
        // Two names in alphabetical order, each reported once.
        QCOMPARE(seen, QStringList({"Klient_.DB", "Tovar.DB"}));
        Connection &c = *f->connection();
        // Only the password operation may protect the tables; rebuilding and packing must leave
        // them without a password.
        QCOMPARE(isTableProtected(c, QStringLiteral("Tovar")), operation == u"password");
        QCOMPARE(isTableProtected(c, QStringLiteral("Klient_")), operation == u"password");
        QVERIFY(!isTableProtected(c, QStringLiteral("BOX")));
    }

    // With nothing left after the catalogue is skipped, all three operations succeed, report no
    // file and never point the work table at one, so its name stays empty.
    void allWithOnlyCatalogueDoesNothing()
    {
        DbUtilFixture f(QStringLiteral("Dazud.db/OnlyBox"));
        f.create(DbUtilFixture::catalogueDef(), 3);
        Table work;
        QStringList seen;
        const auto progress = [&](const QString &file) { seen.append(file); };
        QVERIFY(
            TableTools::regenerateAll(work, f.directory(), QStringLiteral("*.DB"), progress).ok());
        QVERIFY(TableTools::packAll(work, f.directory(), QStringLiteral("*.DB"), progress).ok());
        QVERIFY(TableTools::setPasswordAll(work, f.directory(), QStringLiteral("*.DB"),
                                           QStringLiteral("x"), progress)
                    .ok());
        QVERIFY(seen.isEmpty());
        QVERIFY(work.tableName().isEmpty());
        QVERIFY(!isTableProtected(*f.connection(), QStringLiteral("BOX")));
    }

    // Klient_.DB is first in order and held open by another handle, so the run ends there and
    // Tovar.DB is never reached.
    void allStopsAtFirstFailure()
    {
        auto f = directory();
        Table other;
        point(other, *f, QStringLiteral("Klient_.DB"));
        QVERIFY(other.open().ok());
        Table work;
        QStringList seen;
        const Status s = TableTools::regenerateAll(work, f->directory(), QStringLiteral("*.DB"),
                                                   [&](const QString &file) { seen.append(file); });
        QVERIFY(!s);
        // The directory-wide call puts the file name in front of the reason, since the caller did
        // not choose the table itself.
        QVERIFY2(s.error().startsWith(QStringLiteral("Таблица Klient_.DB: ")),
                 qPrintable(s.error()));
        // The failed file is in the list, so progress is reported before the work on a file begins
        // and not after it succeeds.
        QCOMPARE(seen, QStringList{"Klient_.DB"});
    }

    // The message has no table name in front, unlike a failure on one table: the password is
    // refused for the run as a whole.
    void emptyPasswordForAllRefused()
    {
        auto f = directory();
        Table work;
        const Status s =
            TableTools::setPasswordAll(work, f->directory(), QStringLiteral("*.DB"), {});
        QCOMPARE(s.error(), QStringLiteral("Введите пароль"));
        QVERIFY(!isTableProtected(*f->connection(), QStringLiteral("Tovar")));
    }

    // Masks ignore case, so "t*.db" finds Tovar.DB and "*.DBF" finds ost.dbf, and names come back
    // in their own spelling. The catalogue is listed here, although the operations skip it.
    void fileLists_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("store tables") << "*.DB" << QStringList{"BOX.DB", "Klient_.DB", "Tovar.DB"};
        QTest::newRow("lower-case mask") << "t*.db" << QStringList{"Tovar.DB"};
        QTest::newRow("dBase files") << "*.DBF" << QStringList{"ost.dbf"};
    }

    void fileLists()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, files);
        auto f = directory();
        // The dBase table is a plain file put beside the store; a single byte is enough for it to
        // be listed.
        QFile dbf(f->directory() + QStringLiteral("/ost.dbf"));
        QVERIFY(dbf.open(QIODevice::WriteOnly));
        dbf.write("\x03");
        dbf.close();
        QCOMPARE(TableTools::directoryFiles(f->directory(), mask), files);
    }

    // dBase files can be listed but not worked on: the call fails with a message naming the format
    // and does not pass over them in silence.
    void dbaseFilesNotWorkedOn()
    {
        auto f = directory();
        QFile dbf(f->directory() + QStringLiteral("/ost.dbf"));
        QVERIFY(dbf.open(QIODevice::WriteOnly));
        dbf.close();
        Table work;
        const Status s = TableTools::packAll(work, f->directory(), QStringLiteral("*.DBF"));
        QVERIFY(!s);
        QVERIFY2(s.error().contains(QStringLiteral("dBase")), qPrintable(s.error()));
    }

    // Listing a folder without a store gives an empty list and must leave the folder as it was.
    // Opening a connection just to look would create the store file checked for here.
    void listingCreatesNoStore()
    {
        const QString dir = QDir(platform::Paths::dataRoot()).filePath(QStringLiteral("Empty"));
        QDir().mkpath(dir);
        QVERIFY(TableTools::directoryFiles(dir, QStringLiteral("*.DB")).isEmpty());
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/kestrel.sqlite")));
    }
};

QTEST_GUILESS_MAIN(TestTools)
#include "tst_tools.moc"
