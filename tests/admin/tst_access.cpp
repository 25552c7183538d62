/*
 * Checks the access string of a user, one character per module, first as plain text and then
 * through the page that edits it. The first three tests call AccessString with table-driven rows
 * and need no database. The last two build an AdminFixture, add their rows before opening it and
 * drive an AccessPage, reading the outcome back from the tables and from the page's own controls.
 */
#include "adminfixture.h"

#include "../support/verifyok.h"
#include "admin/accesspage.h"
#include "admin/accessstring.h"
#include "data/datamodule.h"
#include "engine/table.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

using namespace kestrel;
using admin::AccessString;

class TestAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setAt_data();
    void setAt();
    void fullAndReadOnly_data();
    void fullAndReadOnly();
    void blockPosition_data();
    void blockPosition();
    void menuChangesTheCurrentUser_data();
    void menuChangesTheCurrentUser();
    void moduleBoxMovesSlidersAndModuleText();
};

// Positions count from 1 to 255. A position outside that range leaves the string alone, one beyond
// the end of a short string lengthens it, and the result is cut to 255 characters.
void TestAccess::setAt_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("after");

    const QString ones(255, u'1');
    QTest::newRow("first position") << ones << 1 << "0"
                                    << "0" + ones.mid(1);
    QTest::newRow("middle keeps both sides") << "11111" << 3 << "0"
                                             << "11011";
    QTest::newRow("last of 255") << ones << 255 << "0" << ones.left(254) + "0";
    QTest::newRow("same character") << "101" << 1 << "1"
                                    << "101";
    // Position 4 directly follows a string of three, so the character is appended with no filling.
    QTest::newRow("one past the end") << "101" << 4 << "1"
                                      << "1011";
    // Positions 2 to 4 did not exist and are filled with 0 before the 1 is put in position 5, so
    // the skipped modules come out as denied.
    QTest::newRow("short string filled with 0") << "1" << 5 << "1"
                                                << "10001";
    QTest::newRow("empty string") << "" << 2 << "1"
                                  << "01";
    QTest::newRow("position 0 is no module") << "101" << 0 << "0"
                                             << "101";
    QTest::newRow("position 256 is no module") << "101" << 256 << "0"
                                               << "101";
    // From 300 characters the result keeps position 1, the changed position 2 and 253 more, which
    // makes 255.
    QTest::newRow("never longer than 255") << QString(300, u'1') << 2 << "0"
                                           << "10" + QString(253, u'1');
}

void TestAccess::setAt()
{
    QFETCH(QString, before);
    QFETCH(int, n);
    QFETCH(QString, c);
    QTEST(AccessString::setAt(before, n, c.at(0)), "after");
}

void TestAccess::fullAndReadOnly_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("readOnly");
    QTest::newRow("mixed") << "10100"
                           << "11111"
                           << "00000";
    // The conversions touch 0 and 1 alone; a letter or a blank keeps its place, so the length does
    // not change either.
    QTest::newRow("other characters stay") << "1x0 "
                                           << "1x1 "
                                           << "0x0 ";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestAccess::fullAndReadOnly()
{
    QFETCH(QString, before);
    QTEST(AccessString::fullAccess(before), "full");
    QTEST(AccessString::readOnly(before), "readOnly");
}

void TestAccess::blockPosition_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("line");
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("51") << 51 << 51 << 1;
    QTest::newRow("52") << 52 << 1 << 2;
    QTest::newRow("255") << 255 << 51 << 5;
}

void TestAccess::blockPosition()
{
    QFETCH(int, n);
    QTEST(AccessString::columnOf(n), "column");
    QTEST(AccessString::lineOf(n), "line");
}

void TestAccess::menuChangesTheCurrentUser_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("after");
    const QString ones(255, u'1');
    QTest::newRow("Недоступно") << ones << 7 << "Недоступно" << ones.left(6) + "0" + ones.mid(7);
    QTest::newRow("Доступно") << QString(255, u'0') << 255 << "Доступно"
                              << QString(254, u'0') + "1";
    // The two whole-string items ignore the module number, unlike the two before them, which
    // change the one position chosen in the box.
    QTest::newRow("Полный доступ") << "1010" + QString(251, u'0') << 1 << "Полный доступ" << ones;
    // Position 1 is cleared with the rest, and a user with 0 there is refused at login.
    QTest::newRow("Только чтение clears the login")
        << ones << 1 << "Только чтение" << QString(255, u'0');
}

void TestAccess::menuChangesTheCurrentUser()
{
    QFETCH(QString, before);
    QFETCH(int, module);
    QFETCH(QString, item);
    test::AdminFixture f;
    // Two users are written so that the test can tell a change of the current row from a change of
    // the whole table. The second is made current and edited, and the first must keep its 255
    // ones.
    test::UserRow first, second;
    first.name = QStringLiteral("Петров");
    first.access = QString(255, u'1');
    second.name = QStringLiteral("Сидоров");
    second.access = before;
    const QList<qint64> kods = f.addUsers({first, second});
    f.open();
    engine::Table *user = f.table(QStringLiteral("User"));
    QVERIFY(user->locate(QStringLiteral("Kod"), kods[1]));

    admin::AccessPage page(f.dm());
    page.moduleBox()->setValue(module);
    QAction *action = nullptr;
    // The item is looked up by its visible text, so the test does not depend on the order of the
    // menu. The check after the loop stops the test before a null action is triggered.
    for (QAction *a : page.accessMenu()->actions())
        if (a->text() == item)
            action = a;
    QVERIFY(action);
    action->trigger();

    QTEST(user->fieldByName(QStringLiteral("XFile")).asString(), "after");
    // The menu item has to post its own edit; a table left in the edit state would show the new
    // value here without having saved it.
    QCOMPARE(user->state(), engine::Table::State::Browse);
    // Posted: another view of the table reads it.
    engine::Table *other = f.table(QStringLiteral("User_Naklad_K"));
    VERIFY_OK(other->refresh());
    QVERIFY(other->locate(QStringLiteral("Kod"), kods[1]));
    QTEST(other->fieldByName(QStringLiteral("XFile")).asString(), "after");
    QVERIFY(other->locate(QStringLiteral("Kod"), kods[0]));
    QCOMPARE(other->fieldByName(QStringLiteral("XFile")).asString(), QString(255, u'1'));
    // The block shows the new string.
    auto *block = page.findChild<QPlainTextEdit *>(QStringLiteral("MemoXFile"));
    QFETCH(QString, after);
    // The page breaks the string into lines for display, so the line breaks are taken out before
    // comparing it with the stored value.
    QCOMPARE(block->toPlainText().remove(u'\n'), after);
}

void TestAccess::moduleBoxMovesSlidersAndModuleText()
{
    test::AdminFixture f;
    test::UserRow u;
    u.name = QStringLiteral("Петров");
    f.addUsers({u});
    // Two texts under different module numbers let the test see the PassMod row follow the box.
    f.addModuleText(1, QStringLiteral("Вход в систему"));
    f.addModuleText(53, QStringLiteral("Переоценка"));
    f.open();
    admin::AccessPage page(f.dm());
    QSpinBox *box = page.moduleBox();
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), 255);
    QCOMPARE(page.accessMenu()->actions().at(0)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Y")));
    QCOMPARE(page.accessMenu()->actions().at(1)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+N")));
    // Module 53 is the second character of the second line: 52 % 51 + 1 = 2 and 52 / 51 + 1 = 2.
    box->setValue(53);
    QCOMPARE(page.findChild<QSlider *>(QStringLiteral("TrackBarColumn"))->value(), 2);
    QCOMPARE(page.findChild<QSlider *>(QStringLiteral("TrackBarLine"))->value(), 2);
    QCOMPARE(f.table(QStringLiteral("PassMod"))->fieldByName(QStringLiteral("PS")).asString(),
             QStringLiteral("Переоценка"));
    // Going back to 1 shows that the text follows the box in both directions.
    box->setValue(1);
    QCOMPARE(f.table(QStringLiteral("PassMod"))->fieldByName(QStringLiteral("PS")).asString(),
             QStringLiteral("Вход в систему"));
}

// The test class is declared in a .cpp file, so the moc file for its Q_OBJECT has to be included
// below.
QTEST_MAIN(TestAccess)
#include "tst_access.moc"
