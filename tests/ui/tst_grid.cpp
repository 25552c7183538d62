/*
 * Qt Test cases for a grid model and a grid widget that show a table through a window of rows
 * instead of loading it whole. A test opens a table, wraps it in a DataSource and attaches that to
 * a TableGridModel or a DBGrid; then it acts on one side and checks the other. Expected numbers
 * rest on Kod counting up from 1 in row order, so row r of a window that starts at the top shows
 * Kod r + 1. Tests that store changes build their own small KlientFixture, because the 1000-row
 * one is shared and its values must stay as the other tests expect them.
 */
#include "klientfixture.h"

#include "../support/verifyok.h"
#include "ui/dbgrid.h"
#include "ui/fieldformat.h"
#include "ui/gridmodel.h"
#include "ui/messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace kestrel;
using namespace kestrel::engine;
using namespace kestrel::ui;

// Qt Test runs the private slots in the order they are declared. It treats initTestCase, init and
// names ending in _data as hooks, so the helpers stay outside the slots section to avoid being run
// as tests.
class TestGrid : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase and used by tests that leave the stored rows alone.
    std::unique_ptr<KlientFixture> m_fixture;
    // Filled by the handler set in initTestCase as "title: text". It is emptied before each test
    // function and each data row, so a test can check an exact count.
    QStringList m_messages;

    // The row is a position in the model's current window, not a record number: after last() on
    // 1000 rows with a window of 200, row 0 gives Kod 801. The column is looked up by field name
    // on each call, so the order of columns does not matter, but Kod must be among them.
    static int kodAt(const TableGridModel &m, int row)
    {
        const int col = [&] {
            for (int c = 0; c < m.columnCount(); ++c)
                if (m.columnField(c) == u"Kod")
                    return c;
            return -1;
        }();
        return m.index(row, col).data(Qt::EditRole).toInt();
    }
    // The comparison is case-sensitive, and -1 means that no column shows the field. Tests that
    // take the field name from a data row check for -1 before using the result.
    static int columnOf(const TableGridModel &m, const QString &field)
    {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.columnField(c) == field)
                return c;
        return -1;
    }

private slots:
    void initTestCase()
    {
        // 1000 rows are more than the default window of 200, so the shared table can show partial
        // windows, reads at both edges and jumps.
        m_fixture = std::make_unique<KlientFixture>(1000);
        // A failure here makes Qt Test skip all the test functions, so they can use m_fixture
        // without checking it again.
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
        setMessageHandler([this](MessageKind, const QString &title, const QString &text) {
            m_messages << title + u": " + text;
            return true;
        });
    }
    void init() { m_messages.clear(); }

    // afterFetch is the window plus one fetch, limited by the table: 200 + 50 = 250 and 30 + 10 =
    // 40. A window of 2000 already holds all 1000 rows, so it starts at the end and a further
    // fetch adds nothing.
    void firstRowsWithoutReadingAll_data()
    {
        QTest::addColumn<int>("windowSize");
        QTest::addColumn<int>("fetchSize");
        QTest::addColumn<int>("afterFetch");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("default window") << 200 << 50 << 250 << false;
        QTest::newRow("small window") << 30 << 10 << 40 << false;
        QTest::newRow("window larger than the table") << 2000 << 50 << 1000 << true;
    }
    void firstRowsWithoutReadingAll()
    {
        QFETCH(int, windowSize);
        QFETCH(int, fetchSize);
        QFETCH(int, afterFetch);
        QFETCH(bool, atEnd);
        auto t = m_fixture->openTable();
        QVERIFY(t);
        // The source gets a raw pointer to the table, and the model one to the source. Locals are
        // destroyed in reverse order, so declaring table, source, model keeps each pointer valid
        // until its user is gone. The other tests keep the same order.
        DataSource ds(t.get());
        TableGridModel m;
        // Sizes are set before the source is attached, because attaching reads the first window at
        // once, as the row count below shows.
        m.setWindowSize(windowSize);
        m.setFetchSize(fetchSize);
        m.setDataSource(&ds);
        QCOMPARE(m.rowCount(), qMin(windowSize, 1000));
        QVERIFY(m.atStart());
        QCOMPARE(m.atEnd(), atEnd);
        QCOMPARE(kodAt(m, 0), 1);
        QCOMPARE(m.cursorRow(), 0);
        QCOMPARE(m.canFetchMore({}), !atEnd);
        // Called even when canFetchMore() is false: the third data row checks that a fetch at the
        // end leaves the count at 1000.
        m.fetchMore({});
        QCOMPARE(m.rowCount(), afterFetch);
        // The window still starts at Kod 1, so its last Kod equals its row count.
        QCOMPARE(kodAt(m, m.rowCount() - 1), afterFetch);
        QCOMPARE(t->current().rowId, m.bookmarkAt(0).rowId); // reading never moved the cursor
    }

    void fetchToTheEnd()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        // Going from 200 to 1000 rows in steps of 50 takes 16 fetches. The guard turns a model
        // that never reports its end into a failed check instead of a hang.
        int guard = 0;
        while (m.canFetchMore({}) && ++guard < 100)
            m.fetchMore({});
        QCOMPARE(m.rowCount(), 1000);
        QVERIFY(m.atEnd());
        QCOMPARE(kodAt(m, 999), 1000);
    }

    // Rows count from 0, so row 99 is Kod 100. Saldo is 10.5 times Kod in the rows used here:
    // 10.50 for Kod 1 and 1050 for Kod 100.
    void cellTexts_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << 0 << "Name"
                                << "Клиент 0001";
        QTest::newRow("money two decimals") << 0 << "Saldo"
                                            << "10,50";
        QTest::newRow("money thousands") << 99 << "Saldo" << QString("1\u00A0050,00");
        QTest::newRow("date") << 0 << "Data"
                              << "02.01.2002";
        QTest::newRow("float with comma") << 1 << "Kol"
                                          << "0,5";
        // Row 2 is the ticked one in logicalAsCheck_data, so the empty text is not just how an
        // unset value looks; the state is given by the check role instead.
        QTest::newRow("logical has no text") << 2 << "Vip"
                                             << "";
    }
    // Shown text is rounded to at most four places without trailing zeros, while edit text keeps
    // the digits of the value, so an editor does not start from a rounded number. -0.00001 rounds
    // to zero and must lose its minus sign when shown, yet stays -1E-05 for editing.
    void floatTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edited");
        QTest::newRow("quotient keeps four places") << 92.04 / 1.1 << "83,6727"
                                                    << "83,67272727272727";
        QTest::newRow("whole number") << 12.0 << "12"
                                      << "12";
        QTest::newRow("half") << 0.5 << "0,5"
                              << "0,5";
        QTest::newRow("tiny negative is zero") << -0.00001 << "0"
                                               << "-1E-05";
    }
    void floatTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        // A field definition made by hand is enough here, as the two formatting functions need
        // neither a table nor a model.
        const engine::FieldDef f{"Kol", engine::FieldType::Float};
        QCOMPARE(displayText(value, f), shown);
        QCOMPARE(editText(value, f), edited);
    }
    void cellTexts()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, text);
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        const int col = columnOf(m, field);
        QVERIFY(col >= 0);
        QCOMPARE(m.index(row, col).data().toString(), text);
    }

    // Masks are written with a point for decimals and a comma for grouping, but the output uses a
    // decimal comma and a no-break space. A 0 forces a digit and a # does not: 0.5 gives "0,50"
    // with "0.00" but ",500" with "#.000".
    void displayFormats_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        // Kol of row 1 is 0.5, Saldo of row 100 is 1050.
        QTest::newRow("no format") << 1 << "Kol"
                                   << ""
                                   << "0,5";
        QTest::newRow("quantity three places, no lone zero") << 1 << "Kol"
                                                             << "#.000"
                                                             << ",500";
        QTest::newRow("leading zero kept") << 1 << "Kol"
                                           << "0.00"
                                           << "0,50";
        QTest::newRow("whole money, no grouping") << 99 << "Saldo"
                                                  << "0"
                                                  << "1050";
        QTest::newRow("grouping") << 99 << "Saldo"
                                  << "#,##0.00" << QString("1\u00A0050,00");
        QTest::newRow("text fields ignore it") << 0 << "Name"
                                               << "#.000"
                                               << "Клиент 0001";
    }
    void displayFormats()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        const int col = columnOf(m, field);
        QVERIFY(col >= 0);
        // The spy is created after the source is attached, so it counts only what the format
        // change emits.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        // The upper-case name checks that fields are found regardless of case; the format is read
        // back below under the original spelling.
        t->setDisplayFormat(field.toUpper(), mask);
        // An empty mask on a field without a format changes nothing, so no signal is expected. A
        // mask on a text field still gives one signal, although its text stays the same.
        QCOMPARE(changed.count(), mask.isEmpty() ? 0 : 1);
        QCOMPARE(m.index(row, col).data().toString(), text);
        // The format belongs to the view and outlives reopening it.
        t->close();
        QVERIFY(t->open());
        QCOMPARE(t->displayFormat(field), mask);
        QCOMPARE(m.index(row, col).data().toString(), text);
    }

    void logicalAsCheck_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("state");
        QTest::newRow("Kod 3 is ticked") << 2 << int(Qt::Checked);
        QTest::newRow("Kod 4 is not") << 3 << int(Qt::Unchecked);
    }
    // The state comes through CheckStateRole, and the item must also carry the checkable flag for
    // a view to let the user toggle it.
    void logicalAsCheck()
    {
        QFETCH(int, row);
        QFETCH(int, state);
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        const QModelIndex idx = m.index(row, columnOf(m, "Vip"));
        QCOMPARE(idx.data(Qt::CheckStateRole).toInt(), state);
        QVERIFY(m.flags(idx) & Qt::ItemIsUserCheckable);
    }

    // Columns added by hand replace the automatic ones, even with the source already attached: the
    // count is 2, not the number of table fields. Row 4 is Kod 5, so its Saldo is 5 * 10.5 =
    // 52.50.
    void chosenColumns()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        m.addColumn("Name", "Наименование", 30);
        m.addColumn("Saldo", "Сальдо");
        QCOMPARE(m.columnCount(), 2);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("Наименование"));
        QCOMPARE(m.columnWidthChars(0), 30);
        QCOMPARE(m.index(4, 1).data().toString(), QString("52,50"));
    }

    // A jump beyond the loaded rows replaces the window instead of extending it: last() leaves the
    // 200 rows Kod 801 to 1000, with the cursor on row 199.
    void lastReanchorsWindow()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(t->last());
        QCOMPARE(m.rowCount(), 200);
        QVERIFY(m.atEnd());
        QVERIFY(!m.atStart());
        QCOMPARE(m.cursorRow(), 199);
        QCOMPARE(kodAt(m, 0), 801);
        QCOMPARE(kodAt(m, 199), 1000);

        QVERIFY(m.canFetchBefore());
        // The result is the number of rows added in front. Rows 751 to 800 push the others down,
        // so the cursor's row becomes 199 + 50 = 249 while the table cursor stays on the same
        // record.
        QCOMPARE(m.fetchBefore(), 50);
        QCOMPARE(kodAt(m, 0), 751);
        QCOMPARE(m.cursorRow(), 249);

        QVERIFY(t->first());
        QVERIFY(m.atStart());
        QCOMPARE(m.cursorRow(), 0);
        QCOMPARE(kodAt(m, 0), 1);
    }

    // Three fetches bring 30 + 3 * 10 = 60 rows, but the limit is 50, so the ten rows farthest
    // from the reading edge are dropped and Kod 11 to 60 remain.
    void windowStaysBounded()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setWindowSize(30);
        m.setFetchSize(10);
        m.setMaxRows(50);
        m.setDataSource(&ds);
        for (int i = 0; i < 3; ++i)
            m.fetchMore({});
        QCOMPARE(m.rowCount(), 50);
        QCOMPARE(kodAt(m, 0), 11);
        QCOMPARE(kodAt(m, 49), 60);
        QVERIFY(!m.atStart());
        QCOMPARE(m.cursorRow(), -1); // the cursor's row (Kod 1) was dropped; it did not move
        QCOMPARE(t->fieldByName("Kod").asInteger(), 1);

        // Reading back Kod 1 to 10 drops Kod 51 to 60 at the other end. The cursor's row is in the
        // window again, and the model must no longer claim to be at the end.
        QCOMPARE(m.fetchBefore(), 10);
        QCOMPARE(m.rowCount(), 50);
        QCOMPARE(kodAt(m, 0), 1);
        QCOMPARE(m.cursorRow(), 0);
        QVERIFY(!m.atEnd());
    }

    // Same sizes as in windowStaysBounded, but with a widget attached. A Qt view picks a new
    // current index when its current row is removed; that change must not be taken for a user's
    // move and shift the table cursor off Kod 1.
    void droppingRowsDoesNotMoveCursor()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.gridModel()->setWindowSize(30);
        grid.gridModel()->setFetchSize(10);
        grid.gridModel()->setMaxRows(50);
        grid.resize(500, 300);
        grid.setDataSource(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        for (int i = 0; i < 3; ++i)
            grid.gridModel()->fetchMore({});
        QCOMPARE(t->fieldByName("Kod").asInteger(), 1);
        QCOMPARE(grid.gridModel()->rowCount(), 50);
    }

    void scrollingToTopReadsAbove()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.resize(500, 300);
        grid.setDataSource(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.gridModel()->rowCount(), 200); // showing the grid read nothing more
        QVERIFY(t->last());
        // Two pixels above the lower edge lies inside the last visible row, which shows that
        // last() also scrolled the view down.
        const int bottom = grid.rowAt(grid.viewport()->height() - 2);
        QCOMPARE(kodAt(*grid.gridModel(), bottom), 1000);
        grid.verticalScrollBar()->setValue(0);
        // The check is retried while events run, so the rows may arrive after the scroll itself
        // has returned.
        QTRY_COMPARE(grid.gridModel()->rowCount(), 250);
        // The rows on screen stay the same; the new ones are above them.
        QCOMPARE(kodAt(*grid.gridModel(), grid.rowAt(0)), 801);
        // Keeping the same rows on screen moved the scroll bar off 0, so setting 0 again is a real
        // scroll. It shows Kod 751 at the top and triggers the next read, of Kod 701 to 750.
        grid.verticalScrollBar()->setValue(0);
        QTRY_COMPARE(grid.gridModel()->rowCount(), 300);
        QCOMPARE(kodAt(*grid.gridModel(), grid.rowAt(0)), 751);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 1000);
    }

    // With a window of 200, half of it goes before the target: Kod 500 lands on row 100, and the
    // window starts at Kod 400.
    void jumpToMiddleCentresWindow()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(t->locate("Kod", 500));
        QCOMPARE(m.rowCount(), 200);
        QCOMPARE(m.cursorRow(), 100);
        QCOMPARE(kodAt(m, 0), 400);
        QVERIFY(!m.atStart());
        QVERIFY(!m.atEnd());
    }

    // The spy starts after the first read, so a count of 0 means that ten moves within the loaded
    // rows caused no re-read.
    void movingInsideWindowKeepsIt()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        for (int i = 0; i < 10; ++i)
            QVERIFY(t->next());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m.cursorRow(), 10);
    }

    void editCellThenPost_data()
    {
        QTest::addColumn<bool>("byRowChange");
        QTest::newRow("posted by the table") << false;
        QTest::newRow("posted by moving to another row") << true;
    }
    // Writing to a cell first moves the table cursor to that row and puts the table into Edit; the
    // value stays pending until the post. Both ways of posting must store the same value and raise
    // no message.
    void editCellThenPost()
    {
        QFETCH(bool, byRowChange);
        KlientFixture fx(20);
        QVERIFY2(fx.isValid(), qPrintable(fx.error()));
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.setDataSource(&ds);
        TableGridModel &m = *grid.gridModel();
        const QModelIndex cell = m.index(3, columnOf(m, "Name"));
        QVERIFY(m.flags(cell) & Qt::ItemIsEditable);
        QVERIFY(m.setData(cell, QStringLiteral("Новое имя")));
        QCOMPARE(t->state(), Table::State::Edit);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 4);
        // The model shows the pending value before it is stored.
        QCOMPARE(m.index(3, columnOf(m, "Name")).data().toString(), QString("Новое имя"));
        // Choosing row 7 must post the edit of Kod 4 first and only then move to Kod 8.
        if (byRowChange)
            grid.setCurrentIndex(m.index(7, 0));
        else
            QVERIFY(t->post());
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(fx.storedValue(4, "Name").toString(), QString("Новое имя"));
        QCOMPARE(t->fieldByName("Kod").asInteger(), byRowChange ? 8 : 4);
        QCOMPARE(m.index(3, columnOf(m, "Name")).data().toString(), QString("Новое имя"));
        QVERIFY(m_messages.isEmpty());
    }

    void postReadsWindowOnce()
    {
        KlientFixture fx(50);
        auto t = fx.openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(m.setData(m.index(2, columnOf(m, "Gorod")), QStringLiteral("Омск")));
        // Created after setData(), so only the resets caused by post() are counted.
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        QVERIFY(t->post());
        QCOMPARE(resets.count(), 1);
        QCOMPARE(m.cursorRow(), 2);
    }

    void typingIntoCell()
    {
        KlientFixture fx(20);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.resize(600, 300);
        grid.setDataSource(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        TableGridModel &m = *grid.gridModel();
        // Key events go to the grid, and F2 then moves the focus to the cell editor, which is how
        // the test finds it.
        grid.setFocus();
        grid.setCurrentIndex(m.index(2, columnOf(m, "Saldo")));
        QCOMPARE(t->fieldByName("Kod").asInteger(), 3);
        QTest::keyClick(&grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &grid);
        auto *line = qobject_cast<QLineEdit *>(editor);
        QVERIFY(line);
        // Kod 3 has 3 * 10.5 = 31.50, and the editor starts with the decimal comma.
        QCOMPARE(line->text(), QString("31,50"));
        line->selectAll();
        QTest::keyClicks(line, "99,9");
        QTest::keyClick(line, Qt::Key_Return); // the delegate commits on a queued call
        QTRY_COMPARE(t->state(), Table::State::Edit);
        QCOMPARE(t->fieldByName("Saldo").asFloat(), 99.9);
        // Leaving the row posts the edit, just as choosing another index does in editCellThenPost.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 4);
        QCOMPARE(fx.storedValue(3, "Saldo").toDouble(), 99.9);
        QCOMPARE(m.index(2, columnOf(m, "Saldo")).data().toString(), QString("99,90"));
    }

    // Here the table is read-only, not the grid, so the refusal comes from the engine and must
    // reach the user as one message. In readOnlyGridRefusesEditing the grid itself refuses.
    void engineRefusalShown()
    {
        KlientFixture fx(5);
        auto t = fx.openTable();
        t->setReadOnly(true);
        DataSource ds(t.get());
        DBGrid grid;
        grid.setDataSource(&ds);
        TableGridModel &m = *grid.gridModel();
        QVERIFY(!m.setData(m.index(0, columnOf(m, "Name")), QStringLiteral("Другое")));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith("Ошибка: ") &&
                     m_messages.first().contains("только для чтения"),
                 qPrintable(m_messages.first()));
        QCOMPARE(t->state(), Table::State::Browse);
    }

    void refreshShowsOtherChanges()
    {
        KlientFixture fx(50);
        auto t = fx.openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(t->locate("Kod", 10));
        {
            // The inner scope destroys the second table before the first one is refreshed.
            auto other = fx.openTable(); // another workstation
            QVERIFY(other->locate("Kod", 12));
            QVERIFY(other->edit());
            QVERIFY(other->fieldByName("Name").setValue(QStringLiteral("Изменено рядом")));
            QVERIFY(other->post());
        }
        // The model serves the rows it has read, so the other table's change stays unseen until
        // refresh(). The refresh must keep the cursor on Kod 10, which is row 9.
        QCOMPARE(m.index(11, columnOf(m, "Name")).data().toString(), QString("Клиент 0012"));
        QVERIFY(t->refresh());
        QCOMPARE(m.index(11, columnOf(m, "Name")).data().toString(), QString("Изменено рядом"));
        QCOMPARE(m.cursorRow(), 9);
    }

    // While the source is disabled the model keeps its old window and cursor row, although the
    // table has moved to the last record. Enabling it must bring the model up to date at once,
    // with no further move.
    void disabledSourceIsIgnored()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        ds.setEnabled(false);
        for (int i = 0; i < 5; ++i)
            QVERIFY(t->next());
        QVERIFY(t->last());
        QCOMPARE(kodAt(m, 0), 1);
        QCOMPARE(m.cursorRow(), 0);
        ds.setEnabled(true);
        QCOMPARE(m.cursorRow(), 199);
        QCOMPARE(kodAt(m, 199), 1000);
    }

    void escapeCancelsEdit()
    {
        KlientFixture fx(10);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.setDataSource(&ds);
        TableGridModel &m = *grid.gridModel();
        // The value is set through the model, so no cell editor is open and Escape reaches the
        // grid, which cancels the record's edit.
        QVERIFY(m.setData(m.index(1, columnOf(m, "Gorod")), QStringLiteral("Псков")));
        QCOMPARE(t->state(), Table::State::Edit);
        QTest::keyClick(&grid, Qt::Key_Escape);
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(m.index(1, columnOf(m, "Gorod")).data().toString(), QString("Тверь"));
        QCOMPARE(fx.storedValue(2, "Gorod").toString(), QString("Тверь"));
    }

    void calculatedFieldShownNotEditable()
    {
        KlientFixture fx(10);
        auto t = std::make_unique<Table>();
        t->setDatabaseName(fx.directory());
        t->setTableName("Klient_.DB");
        // The calculated field and its handler are in place before open(), and this is why the
        // table is set up by hand.
        t->addCalculatedField({"Dolg", FieldType::Money});
        // The value is worked out from the record's own Saldo: Kod 4 has 42, so Dolg shows 84,00.
        t->onCalcFields = [](Table &tt) {
            VERIFY_OK(tt.fieldByName("Dolg").setValue(tt.fieldByName("Saldo").asFloat() * 2));
        };
        QVERIFY(t->open());
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        const int col = columnOf(m, "Dolg");
        QVERIFY(col >= 0);
        QCOMPARE(m.index(3, col).data().toString(), QString("84,00"));
        QVERIFY(!(m.flags(m.index(3, col)) & Qt::ItemIsEditable));
    }

    // The edit text uses a decimal comma, and input may group thousands with a space: "1 234,56"
    // is stored as 1234.56.
    void editMoneyCell()
    {
        KlientFixture fx(5);
        auto t = fx.openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        const QModelIndex cell = m.index(1, columnOf(m, "Saldo"));
        QCOMPARE(cell.data(Qt::EditRole).toString(), QString("21,00"));
        QVERIFY(m.setData(cell, QStringLiteral("1 234,56")));
        QVERIFY(t->post());
        QCOMPARE(fx.storedValue(2, "Saldo").toDouble(), 1234.56);
    }

    // A second comma makes the number invalid. The model refuses it before the table enters Edit,
    // so nothing is left to cancel, and it reports the typed text through errorOccurred.
    void badNumberInCellRefused()
    {
        KlientFixture fx(5);
        auto t = fx.openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QSignalSpy errors(&m, &TableGridModel::errorOccurred);
        QVERIFY(!m.setData(m.index(1, columnOf(m, "Saldo")), QStringLiteral("12,3,4")));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QString("Неправильное число: 12,3,4"));
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(fx.storedValue(2, "Saldo").toDouble(), 21.0);
    }

    void readOnlyGridRefusesEditing()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.setDataSource(&ds);
        grid.setReadOnly(true);
        const QModelIndex cell = grid.gridModel()->index(0, 1);
        QVERIFY(!(grid.gridModel()->flags(cell) & Qt::ItemIsEditable));
        QVERIFY(!grid.gridModel()->setData(cell, QStringLiteral("x")));
        QCOMPARE(t->state(), Table::State::Browse);
    }

    // Kod is numbered by the table: insertShowsNewRow posts without setting it and gets 31.
    void autoIncrementNotEditable()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(!(m.flags(m.index(0, columnOf(m, "Kod"))) & Qt::ItemIsEditable));
    }

    // Checks both directions: choosing a cell moves the table cursor, and moving the table cursor
    // changes the current cell.
    void selectionAndCursorFollowEachOther()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.resize(500, 300);
        grid.setDataSource(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.gridModel()->index(5, 1));
        QCOMPARE(t->fieldByName("Kod").asInteger(), 6);
        QVERIFY(t->next());
        QCOMPARE(grid.currentIndex().row(), 6);
        QVERIFY(t->last());
        // last() replaces the window, so the current row is checked against the model and the
        // table's bookmark rather than a fixed number; it must also be scrolled into view.
        QCOMPARE(grid.currentIndex().row(), grid.gridModel()->cursorRow());
        QCOMPARE(grid.gridModel()->bookmarkAt(grid.currentIndex().row()), t->bookmark());
        QVERIFY(grid.visualRect(grid.currentIndex()).intersects(grid.viewport()->rect()));
    }

    void keysMoveCursor()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.resize(500, 300);
        grid.setDataSource(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 3);
        // Ctrl+End must reach the last record of the table, not the last of the 200 loaded rows.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 1000);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 999);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 1);
    }

    void arrowKeysPassWindowEdges()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.gridModel()->setWindowSize(30);
        grid.gridModel()->setFetchSize(10);
        grid.resize(500, 250);
        grid.setDataSource(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        // 40 steps from Kod 1 pass the edge of the 30-row window and end on Kod 41. A count below
        // 100 shows that the grid read small portions, not the whole table.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 41);
        QVERIFY(grid.gridModel()->rowCount() < 100);

        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(kodAt(*grid.gridModel(), 0), 971);
        // The window now holds Kod 971 to 1000, so 40 steps up cross its top edge and end on 1000
        // - 40 = 960.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(t->fieldByName("Kod").asInteger(), 960);
        QVERIFY(grid.gridModel()->rowCount() < 100);
    }

    // The next record moves into the place of the deleted one: row 3 now holds Kod 5, and the
    // cursor stays on that row.
    void deletedRowLeavesWindow()
    {
        KlientFixture fx(30);
        auto t = fx.openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(t->locate("Kod", 4));
        QVERIFY(t->remove());
        QCOMPARE(m.rowCount(), 29);
        QCOMPARE(kodAt(m, 3), 5);
        QCOMPARE(m.cursorRow(), 3);
    }

    void insertShowsNewRow()
    {
        KlientFixture fx(30);
        auto t = fx.openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(t->locate("Kod", 10));
        QVERIFY(t->append());
        QCOMPARE(m.rowCount(), 31);
        // The pending record is shown right after the cursor's row: Kod 10 is row 9, so the new
        // one is row 10. It counts as a row and is marked with "*" until it is posted.
        QCOMPARE(m.insertRow(), 10);
        QCOMPARE(m.headerData(10, Qt::Vertical).toString(), QString("*"));
        QVERIFY(m.setData(m.index(10, columnOf(m, "Name")), QStringLiteral("Новый клиент")));
        QCOMPARE(t->state(), Table::State::Insert);
        QVERIFY(t->post());
        QCOMPARE(m.insertRow(), -1);
        QCOMPARE(m.rowCount(), 31);
        // The stored record is found through the cursor, because posting need not leave it in the
        // place where it was typed.
        const int row = m.cursorRow();
        QVERIFY(row >= 0);
        QCOMPARE(kodAt(m, row), 31);
        QCOMPARE(m.index(row, columnOf(m, "Name")).data().toString(), QString("Новый клиент"));
    }

    // Cancelling removes the pending row and puts the cursor back on the record it was on before
    // append().
    void cancelledInsertDisappears()
    {
        KlientFixture fx(10);
        auto t = fx.openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(t->append());
        QCOMPARE(m.rowCount(), 11);
        t->cancel();
        QCOMPARE(m.rowCount(), 10);
        QCOMPARE(m.cursorRow(), 0);
    }

    void titleClickAndActivation()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBGrid grid;
        grid.resize(600, 300);
        grid.setDataSource(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy titles(&grid, &DBGrid::titleClicked);
        QSignalSpy activated(&grid, &DBGrid::rowActivated);
        QHeaderView *h = grid.horizontalHeader();
        // The click goes to the header's viewport, a few pixels inside section 2, because that is
        // the widget that receives the mouse events.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
        QCOMPARE(titles.count(), 1);
        QCOMPARE(titles.first().first().toInt(), 2);
        grid.setFocus();
        // Both Return and a double click count as activating a row, so the count goes from 1 to 2.
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        const QRect cell = grid.visualRect(grid.gridModel()->index(3, 1));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(activated.count(), 2);
    }

    // The model stays attached while the table is closed, so opening it again refills the window
    // without another setDataSource().
    void closedTableEmptiesGrid()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        TableGridModel m;
        m.setDataSource(&ds);
        QVERIFY(m.rowCount() > 0);
        t->close();
        QCOMPARE(m.rowCount(), 0);
        QVERIFY(t->open());
        QCOMPARE(m.rowCount(), 200);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below,
// after the class.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
