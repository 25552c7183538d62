/*
 * Checks that typing into a DateBox replaces the section the operator entered, by Tab or by a
 * click, and runs on into the following sections. Each row starts from 15.06.2026, puts the focus
 * in the box, types, and compares the resulting date.
 */
#include "ui/datebox.h"

#include <QLineEdit>
#include <QtTest>

using kestrel::ui::DateBox;

class TestDateBox : public QObject
{
    Q_OBJECT
private slots:
    void typingReplacesTheSection_data();
    void typingReplacesTheSection();
};

void TestDateBox::typingReplacesTheSection_data()
{
    QTest::addColumn<int>("clickAt"); // character of "15.06.2026" clicked, -1: Tab into the box
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");

    const QDate start(2026, 6, 15);
    QTest::newRow("tab in, the day") << -1 << "03" << QDate(2026, 6, 3);
    QTest::newRow("click in the day") << 1 << "28" << QDate(2026, 6, 28);
    QTest::newRow("click in the month") << 4 << "11" << QDate(2026, 11, 15);
    QTest::newRow("click at the month's start") << 3 << "02" << QDate(2026, 2, 15);
    QTest::newRow("click in the year") << 8 << "2025" << QDate(2025, 6, 15);
    // The digits flow from section to section: 01 fills the day, 02 the month and 2024 the year.
    QTest::newRow("the whole date from the day") << 0 << "01022024" << QDate(2024, 2, 1);
    QTest::newRow("the month and then the year") << 4 << "032027" << QDate(2027, 3, 15);
    QTest::newRow("no digit changes nothing") << 4 << "x" << start;
}

void TestDateBox::typingReplacesTheSection()
{
    QFETCH(int, clickAt);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    QWidget window;
    // Stands before the box in the tab order, so that Tab from here enters the box.
    auto *before = new QLineEdit(&window);
    auto *box = new DateBox(QDate(2026, 6, 15), &window);
    box->move(0, 40);
    box->resize(160, box->sizeHint().height());
    window.resize(200, 100);
    window.show();
    // Focus and mouse events need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box->text(), QStringLiteral("15.06.2026"));
    QLineEdit *edit = box->findChild<QLineEdit *>();
    QVERIFY(edit);
    if (clickAt < 0) {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
    } else {
        const QFontMetrics m(edit->font());
        // Aims at the middle of the chosen character: for 4 that is the width of "15.0" plus half
        // the width of "6".
        const int x = edit->contentsRect().left() + 2 +
                      m.horizontalAdvance(box->text().left(clickAt)) +
                      m.horizontalAdvance(box->text().mid(clickAt, 1)) / 2;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
    }
    QCoreApplication::processEvents(); // the selection that waits for the click
    QVERIFY(box->hasFocus());
    // Typing replaces a section only if it is selected; on failure the cursor position is printed.
    QVERIFY2(edit->hasSelectedText(), qPrintable(QString::number(edit->cursorPosition())));
    QTest::keyClicks(box, typed);
    QCOMPARE(box->date(), expected);
}

QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
