/*
 * Qt Test suite that drives a DBNavigator bound through a DataSource to an engine table, then
 * checks button states, cursor position, record state and stored values. A message handler
 * installed once records what the navigator would show and supplies the reply to its questions, so
 * no dialog has to be answered by hand. Tests that post or delete build their own five-row
 * fixture, while the others share a 1000-row one. In each test the table, data source and
 * navigator are declared in that order, so they are destroyed in reverse and nothing outlives what
 * it points to.
 */
#include "klientfixture.h"

#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kestrel;
using namespace kestrel::engine;
using namespace kestrel::ui;

class TestNavigator : public QObject
{
    Q_OBJECT

private:
    // Shared by several tests, which expect Kod to run from 1 to 1000, so nothing may be posted or
    // deleted through it.
    std::unique_ptr<KlientFixture> m_fixture;
    // Each entry is "title: text", in the order shown.
    QStringList m_messages;
    // Reply the handler gives to every message; a test must set it before the click that raises
    // the question.
    bool m_answer = true;

    // Strips the two-character "nb" prefix and joins the names in findChildren order, so expected
    // strings must list buttons in the order the navigator holds them. With nothing enabled the
    // result is empty.
    static QString enabledButtons(const DBNavigator &nav)
    {
        QStringList on;
        for (QToolButton *b : nav.findChildren<QToolButton *>()) {
            if (b->isEnabled())
                on << b->objectName().mid(2);
        }
        return on.join(u' ');
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests; if the check below fails, Qt Test runs none of them.
        m_fixture = std::make_unique<KlientFixture>(1000);
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
        setMessageHandler([this](MessageKind, const QString &title, const QString &text) {
            m_messages << title + u": " + text;
            return m_answer;
        });
    }
    // Qt Test calls this before every test function and every data row, so messages and a "no"
    // reply never leak into the next one.
    void init()
    {
        m_messages.clear();
        m_answer = true;
    }

    void buttonNames()
    {
        DBNavigator nav;
        const QStringList names = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                                   "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};
        for (const QString &n : names)
            QVERIFY2(nav.findChild<QToolButton *>(n), qPrintable(n));
    }

    // Expected strings are compared whole, so a button that is wrongly enabled fails the row just
    // as a missing one does.
    void enabledPerState_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("not bound") << "none"
                                   << "";
        QTest::newRow("table closed") << "closed"
                                      << "";
        QTest::newRow("browse on the first row") << "first"
                                                 << "Next Last Insert Delete Edit Refresh";
        QTest::newRow("browse in the middle") << "middle"
                                              << "First Prior Next Last Insert Delete Edit Refresh";
        QTest::newRow("browse on the last row") << "last"
                                                << "First Prior Insert Delete Edit Refresh";
        QTest::newRow("edit on the first row") << "edit"
                                               << "Next Last Insert Post Cancel";
        QTest::newRow("insert") << "insert"
                                << "Next Last Post Cancel";
        QTest::newRow("empty table") << "empty"
                                     << "Insert Refresh";
    }
    void enabledPerState()
    {
        QFETCH(QString, situation);
        QFETCH(QString, enabled);
        // Declared before the table so that it outlives it; only the "empty" row opens a table
        // from it.
        KlientFixture empty(0);
        auto t = situation == u"empty" ? empty.openTable() : m_fixture->openTable();
        QVERIFY(t);
        DataSource ds(t.get());
        DBNavigator nav;
        // Binding comes before the state change below, so the navigator has to follow the table's
        // changes, not just read its state once. "none", "first" and "empty" match no branch and
        // are checked as they are.
        if (situation != u"none")
            nav.setDataSource(&ds);
        if (situation == u"closed")
            t->close();
        else if (situation == u"middle")
            QVERIFY(t->locate("Kod", 500));
        else if (situation == u"last")
            QVERIFY(t->last());
        else if (situation == u"edit")
            QVERIFY(t->edit());
        else if (situation == u"insert")
            QVERIFY(t->append());
        QCOMPARE(enabledButtons(nav), enabled);
    }

    void movingButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kod");
        QTest::newRow("next") << "nbNext" << 501;
        QTest::newRow("prior") << "nbPrior" << 499;
        QTest::newRow("first") << "nbFirst" << 1;
        QTest::newRow("last") << "nbLast" << 1000;
    }
    void movingButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, kod);
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBNavigator nav;
        nav.setDataSource(&ds);
        QVERIFY(t->locate("Kod", 500));
        // A simulated mouse click goes through the button itself, so this also covers its
        // connection to the navigator, unlike the direct click() calls in other tests.
        QTest::mouseClick(nav.findChild<QToolButton *>(button), Qt::LeftButton);
        QCOMPARE(t->fieldByName("Kod").asInteger(), kod);
    }

    void editPostCancel()
    {
        KlientFixture fx(5);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBNavigator nav;
        nav.setDataSource(&ds);
        nav.click(DBNavigator::Edit);
        QCOMPARE(t->state(), Table::State::Edit);
        QVERIFY(t->fieldByName("Gorod").setValue(QStringLiteral("Казань")));
        nav.click(DBNavigator::Cancel);
        QCOMPARE(t->state(), Table::State::Browse);
        // Record 1 is current after opening; its stored value shows that the cancelled edit never
        // reached the table.
        QCOMPARE(fx.storedValue(1, "Gorod").toString(), QString("Москва"));

        nav.click(DBNavigator::Edit);
        QVERIFY(t->fieldByName("Gorod").setValue(QStringLiteral("Казань")));
        nav.click(DBNavigator::Post);
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(fx.storedValue(1, "Gorod").toString(), QString("Казань"));
        // Neither cancelling nor a successful post may raise a message.
        QVERIFY(m_messages.isEmpty());
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes deletes") << true;
        QTest::newRow("no keeps the row") << false;
    }
    void deleteAsks()
    {
        QFETCH(bool, answer);
        KlientFixture fx(5);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBNavigator nav;
        nav.setDataSource(&ds);
        QVERIFY(t->locate("Kod", 3));
        const Bookmark b = t->bookmark();
        m_answer = answer;
        nav.click(DBNavigator::Delete);
        QCOMPARE(m_messages, QStringList{"Подтверждение: Удалить запись?"});
        // With "yes" the bookmark to record 3 stops being valid and the cursor lands on Kod 4;
        // with "no" both stay as they were.
        QCOMPARE(t->bookmarkValid(b), !answer);
        QCOMPARE(t->fieldByName("Kod").asInteger(), answer ? 4 : 3);
    }

    void insertAndEngineError()
    {
        KlientFixture fx(5);
        auto t = fx.openTable();
        DataSource ds(t.get());
        DBNavigator nav;
        nav.setDataSource(&ds);
        nav.click(DBNavigator::Insert);
        QCOMPARE(t->state(), Table::State::Insert);
        // Name is required: the engine refuses the post and its text is shown.
        nav.click(DBNavigator::Post);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith("Ошибка: ") && m_messages.first().contains("Name"),
                 qPrintable(m_messages.first()));
        // A refused post leaves the record in Insert, so the user can fill in Name and post again
        // without retyping.
        QCOMPARE(t->state(), Table::State::Insert);
        QVERIFY(t->fieldByName("Name").setValue(QStringLiteral("Новый")));
        nav.click(DBNavigator::Post);
        QCOMPARE(t->state(), Table::State::Browse);
        // The fixture starts with five rows, so the new record is number 6.
        QCOMPARE(fx.storedValue(6, "Name").toString(), QString("Новый"));
    }

    void visibleButtons()
    {
        DBNavigator nav;
        nav.setVisibleButtons(DBNavigator::AllButtons & ~DBNavigator::Buttons(DBNavigator::Delete));
        // isVisible() is true only once the parent is shown too, so the window must be up before
        // the checks.
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QVERIFY(!nav.button(DBNavigator::Delete)->isVisible());
        QVERIFY(nav.button(DBNavigator::Post)->isVisible());
        // The new set replaces the old one: Post, visible a moment ago, must now be hidden,
        // leaving exactly two.
        nav.setVisibleButtons(DBNavigator::First | DBNavigator::Last);
        const QList<QToolButton *> all = nav.findChildren<QToolButton *>();
        QCOMPARE(
            std::count_if(all.begin(), all.end(), [](QToolButton *b) { return b->isVisible(); }),
            2);
    }

    void clickedSignal()
    {
        auto t = m_fixture->openTable();
        DataSource ds(t.get());
        DBNavigator nav;
        nav.setDataSource(&ds);
        QSignalSpy spy(&nav, &DBNavigator::clicked);
        nav.click(DBNavigator::Last);
        nav.click(DBNavigator::Next); // disabled at the end: nothing happens
        // Only Last is counted, so click() on a disabled button must not emit the signal either.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().value<DBNavigator::Button>(), DBNavigator::Last);
    }
};

// Supplies main() with the application object widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
