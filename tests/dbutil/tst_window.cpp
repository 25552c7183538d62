/*
 * Drives the table utility window through its named child widgets and checks what lands in its
 * lists, its work table and the message boxes it raises. One store of three tables is built before
 * the first test and shared, while every test constructs its own window. A message handler
 * installed for the whole run records each box and answers it with m_answer, so a click that asks
 * a question returns at once. The repository test chains its steps, each relying on the state left
 * by the one before.
 */
#include "dbutilfixture.h"

#include "dbutil/structurerepository.h"
#include "dbutil/tableutilitywindow.h"

#include "engine/maintenance.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace kestrel;
using kestrel::dbutil::StructureRepository;
using kestrel::dbutil::TableUtilityWindow;

class TestWindow : public QObject
{
    Q_OBJECT

private:
    // One message box as the handler received it, kept so that a test can check kind, title and
    // text after the click has returned.
    struct Message
    {
        ui::MessageKind kind;
        QString title;
        QString text;
    };
    QList<Message> m_messages;
    // Returned for every message, whatever its kind. Tests set it to false to play a user who
    // declines a question.
    bool m_answer = true;
    // Held by pointer because the store is built in initTestCase, after the handler is installed,
    // and not when the test object is constructed.
    std::unique_ptr<DbUtilFixture> m_db;

    // Matches on both widget type and object name, searching nested children too. A miss logs the
    // name and gives null, so renaming a control in the window breaks the tests here.
    template<typename T> static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qWarning("no control %s", name);
        return c;
    }

    // A disabled button ignores click(). A failed QVERIFY marks the test as failed but returns
    // only from this helper, so the calling test runs on.
    static void click(QWidget &w, const char *name)
    {
        auto *b = child<QPushButton>(w, name);
        QVERIFY(b);
        b->click();
    }

    // Reduces the log to its texts, so a test can compare the whole sequence with one list or
    // print it when no message was expected.
    QStringList texts() const
    {
        QStringList l;
        for (const Message &m : m_messages)
            l.append(m.text);
        return l;
    }

private slots:
    // Qt Test calls this once, before the first test. The handler captures this, which holds for
    // the run because the test object outlives all its test functions.
    void initTestCase()
    {
        ui::setMessageHandler(
            [this](ui::MessageKind kind, const QString &title, const QString &text) {
                m_messages.append({kind, title, text});
                return m_answer;
            });
        // The three tables made here are the three entries structureList expects in the file list,
        // so adding one changes that count.
        m_db = std::make_unique<DbUtilFixture>(QStringLiteral("Dazud.db/Db"));
        m_db->create(DbUtilFixture::goodsDef(), 12);
        m_db->create(DbUtilFixture::clientsDef());
        m_db->create(DbUtilFixture::catalogueDef(), 1);
    }

    // Qt Test calls this before each test function. A test that stops early while m_answer is
    // false therefore can't pass its refusal or its messages on to the next one.
    void init()
    {
        m_messages.clear();
        m_answer = true;
    }

    // Checks the window before anything is set on it.
    void startsAtDazud()
    {
        TableUtilityWindow form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Табличная утилита"));
        // The expected path takes the same mapping as the program's drive paths, and cleanPath
        // normalises it so that a plain string comparison works.
        QCOMPARE(form.directory(), QDir::cleanPath(platform::Paths::map("C:\\Dazud.db")));
        QCOMPARE(form.mask(), QStringLiteral("*.DB"));
        for (const char *name : {"Button1", "Button2", "Button3", "Button4", "Button9", "Button11",
                                 "Button12", "Button13"})
            QVERIFY(child<QPushButton>(form, name));
        QCOMPARE(child<QPushButton>(form, "Button1")->text(),
                 QStringLiteral("&Регенерация индексов"));
        QCOMPARE(child<QLineEdit>(form, "EditPassword")->echoMode(), QLineEdit::Password);
    }

    // Opens the goods table with Button2 and compares the structure list with the whole
    // definition, so a change to goodsDef() must be repeated here.
    void structureList()
    {
        TableUtilityWindow form;
        form.show();
        form.setDirectory(m_db->directory());
        auto *files = child<QListWidget>(form, "FileListBox1");
        QCOMPARE(files->count(), 3);
        QVERIFY(form.selectFile(QStringLiteral("Tovar.DB")));
        click(form, "Button2");
        QVERIFY2(m_messages.isEmpty(), qPrintable(texts().join('\n')));
        QVERIFY(form.workTable()->isActive());
        QVERIFY(form.workTable()->exclusive());

        auto *list = child<QListWidget>(form, "ListBox1");
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        // Each line holds the position from 1, the field name and its type. Only the String field
        // has a fourth part, its length of 40.
        QCOMPARE(lines, QStringList({"1, Kod, AutoInc", "2, Name, String, 40", "3, Kateg, Float",
                                     "4, Cena, Currency", "5, Kol, Float", "6, Data, Date",
                                     "7, Legal, Boolean"}));
        QCOMPARE(child<QTabWidget>(form, "PageControl1")->currentIndex(), 0);

        // Saving an image doesn't create missing directories, so the path is made first. The macro
        // must expand to a string literal, because it is joined to the file name at compile time.
        QDir().mkpath(KESTREL_SCREENSHOT_DIR);
        QVERIFY(form.grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/dbutil.png")));
    }

    // Checks the index list of the same goods table, one grid row per index with the column titles
    // in the header and not in a row.
    void indexGrid()
    {
        TableUtilityWindow form;
        form.setDirectory(m_db->directory());
        QVERIFY(form.selectFile(QStringLiteral("Tovar.DB")));
        click(form, "Button3");
        auto *grid = child<QTableWidget>(form, "StringGrid1");
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Options"));
        QCOMPARE(grid->columnWidth(3), 150);
        // Keyed by index name, so the order of the two named indexes doesn't matter. A missing
        // name yields an empty list and fails its comparison.
        QMap<QString, QStringList> rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows.insert(
                grid->item(r, 0)->text(),
                {grid->item(r, 1)->text(), grid->item(r, 2)->text(), grid->item(r, 3)->text()});
        // The primary index has an empty name and must come first, the only position that is
        // fixed.
        QCOMPARE(grid->item(0, 0)->text(), QString());
        QCOMPARE(rows.value(""), QStringList({"Kod", "", "ixPrimary, ixUnique"}));
        QCOMPARE(rows.value("Name"), QStringList({"Name", "", "ixCaseInsensitive"}));
        // An index over two fields lists them in one cell, joined by a semicolon.
        QCOMPARE(rows.value("KategName"), QStringList({"Kateg;Name", "", "ixUnique"}));
    }

    // Button9 is pressed twice: with no table open it only shows a message, and after Button2 has
    // opened the table it runs silently and leaves the table active.
    void packNeedsOpenTable()
    {
        TableUtilityWindow form;
        form.setDirectory(m_db->directory());
        QVERIFY(form.selectFile(QStringLiteral("Klient_.DB")));
        click(form, "Button9");
        QCOMPARE(texts(), QStringList{"Перед упаковкой откройте таблицу"});
        // Without this the first message would still be in the log and fail the isEmpty check
        // below.
        m_messages.clear();
        click(form, "Button2");
        click(form, "Button9");
        QVERIFY2(m_messages.isEmpty(), qPrintable(texts().join('\n')));
        QVERIFY(form.workTable()->isActive());
    }

    // The second handle is declared before the window and stays open during the click, so the
    // operation meets a table in use. One error naming the table must result.
    void tableInUseIsReported()
    {
        engine::Table other;
        other.setDatabaseName(m_db->directory());
        other.setTableName(QStringLiteral("Klient_.DB"));
        QVERIFY(other.open().ok());
        TableUtilityWindow form;
        form.setDirectory(m_db->directory());
        QVERIFY(form.selectFile(QStringLiteral("Klient_.DB")));
        click(form, "Button1");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().kind, ui::MessageKind::Error);
        QVERIFY(m_messages.first().text.contains(QStringLiteral("Klient_")));
    }

    void dbaseFilesAreNotOpened()
    {
        QFile dbf(m_db->directory() + QStringLiteral("/ost.dbf"));
        QVERIFY(dbf.open(QIODevice::WriteOnly));
        // The file stays empty, since the test needs only its name and extension.
        dbf.close();
        TableUtilityWindow form;
        form.setDirectory(m_db->directory());
        auto *filter = form.findChild<QComboBox *>(QStringLiteral("FilterComboBox1"));
        QVERIFY(filter);
        QCOMPARE(filter->itemText(1), QStringLiteral("DBF(*.DBF)"));
        // The window starts with the *.DB mask, so the filter is switched before the .dbf file is
        // selected.
        filter->setCurrentIndex(1);
        QVERIFY(form.selectFile(QStringLiteral("ost.dbf")));
        click(form, "Button2");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().text.contains(QStringLiteral("dBase")));
        QVERIFY(!form.workTable()->isActive());
        // The directory belongs to the shared store, so the extra file is taken out again.
        QFile::remove(dbf.fileName());
    }

    // Takes one structure all the way: create a repository, add a database, load Tovar from the
    // shared store, build it in an empty directory, then refuse and accept the questions that
    // guard overwriting and deleting.
    void repositoryRoundTrip()
    {
        const QString storeDir =
            QDir(platform::Paths::dataRoot()).filePath(QStringLiteral("Dazud.db/Stru2"));
        const QString outDir =
            QDir(platform::Paths::dataRoot()).filePath(QStringLiteral("Dazud.db/Out"));
        // Both directories are emptied first, so leftovers can't raise the overwrite question or
        // alter the record counts.
        for (const QString &d : {storeDir, outDir}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        TableUtilityWindow form;
        form.setDirectory(storeDir);
        click(form, "ButtonCreateDb");
        // m_answer is still true from init(), so the question is accepted and the repository
        // opens.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().kind, ui::MessageKind::Question);
        QCOMPARE(m_messages.first().text, QString::fromUtf8(TableUtilityWindow::CreateQuestion));
        QVERIFY(form.repository()->isOpen());
        QVERIFY(form.repository()->addDatabase(QStringLiteral("Vespera")));
        QVERIFY(
            form.repository()->dbView()->locate(QStringLiteral("Name"), QStringLiteral("Vespera")));

        m_messages.clear();
        form.setDirectory(m_db->directory());
        QVERIFY(form.selectFile(QStringLiteral("Tovar.DB")));
        click(form, "ButtonLoad");
        QVERIFY2(m_messages.isEmpty(), qPrintable(texts().join('\n')));
        // The counts equal the seven fields and three indexes that structureList and indexGrid see
        // in the same table.
        QCOMPARE(form.repository()->struView()->recordCount(), 7);
        QCOMPARE(form.repository()->indexView()->recordCount(), 3);
        child<QTabWidget>(form, "PageControl1")->setCurrentIndex(2);
        child<QTabWidget>(form, "PageControl2")->setCurrentIndex(2);
        form.grab().save(
            QDir(platform::Paths::dataRoot()).filePath(QStringLiteral("repository.png")));

        form.setDirectory(outDir);
        click(form, "ButtonCreate");
        QVERIFY2(m_messages.isEmpty(), qPrintable(texts().join('\n')));
        // The new table is inspected through the engine and not the window. The result wraps a
        // pointer, hence the double dereference.
        auto out = engine::Session::instance().connection(outDir);
        QVERIFY(out);
        auto made = (*out)->tableDef(QStringLiteral("Tovar"));
        QVERIFY(made);
        QCOMPARE(made->fields.size(), 7);
        QVERIFY(child<QListWidget>(form, "FileListBox1")
                    ->findItems("Tovar.DB", Qt::MatchExactly)
                    .size() == 1);

        // Creating it again over the existing table asks first; No leaves it alone.
        m_answer = false;
        // The row is a marker: had the refused click rebuilt the table, the count below would be 0
        // and not 1.
        QVERIFY((*out)->exec(QStringLiteral("INSERT INTO Tovar (Name) VALUES ('есть')")).ok());
        click(form, "ButtonCreate");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().kind, ui::MessageKind::Question);
        QCOMPARE((*out)->scalar(QStringLiteral("SELECT COUNT(*) FROM Tovar"))->toInt(), 1);

        m_messages.clear();
        // m_answer is still false here, so the table record must survive this click; the same
        // click with true removes it.
        click(form, "ButtonDel");
        QCOMPARE(texts(), QStringList{"Удалить таблицу, структуру и индексы?"});
        QCOMPARE(m_messages.first().title, QStringLiteral("Подтверждение"));
        QCOMPARE(form.repository()->tableView()->recordCount(), 1);
        m_answer = true;
        click(form, "ButtonDel");
        QCOMPARE(form.repository()->tableView()->recordCount(), 0);
    }

    void passwordGoesToTable()
    {
        // Uses its own directory, because a password on the shared Tovar would affect the other
        // tests that open it.
        DbUtilFixture own(QStringLiteral("Dazud.db/Pw"));
        own.create(DbUtilFixture::goodsDef());
        TableUtilityWindow form;
        form.setDirectory(own.directory());
        QVERIFY(form.selectFile(QStringLiteral("Tovar.DB")));
        child<QLineEdit>(form, "EditPassword")->setText(QStringLiteral("парольАдм"));
        click(form, "Button4");
        QVERIFY2(m_messages.isEmpty(), qPrintable(texts().join('\n')));
        QVERIFY(engine::isTableProtected(*own.connection(), QStringLiteral("Tovar")));
        QVERIFY(form.workTable()->isActive());
    }
};

// Supplies main() with the application object that widgets need. The moc include has to follow the
// class, since it holds the generated code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
