/*
 * Drives the busy-wait indicator by hand with chosen elapsed times, so neither a real database
 * lock nor a real delay is needed. One test follows the cursor and the text line from the first
 * report to the end of the wait; the other puts the retry question once for each answer through a
 * temporary message handler. Both read application-wide state, the override cursor and the
 * top-level windows, so a leftover from one would show up in the other.
 */
#include "app/busywaitindicator.h"
#include "ui/messages.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace kestrel;
using app::BusyWaitIndicator;

// What the operator sees while a write waits for another workstation.
class TestBusyWait : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cursorAtOnceLineAfterTwoSeconds();
    void tryAgainAsksTheOperator_data();
    void tryAgainAsksTheOperator();
};

namespace {
QLabel *waitLine()
{
    // The line is looked for among the top-level windows, and a hidden one counts as absent.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"WaitLine" && w->isVisible())
            return qobject_cast<QLabel *>(w);
    }
    return nullptr;
}
} // namespace

void TestBusyWait::cursorAtOnceLineAfterTwoSeconds()
{
    BusyWaitIndicator indicator;
    indicator.waiting(300, 10000, {});
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(!waitLine());

    // 2500 ms of 10000 reads as "2 of 10": a started second is not counted.
    indicator.waiting(2500, 10000, QStringLiteral("ivanov, kestrel"));
    QLabel *line = waitLine();
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("Ожидание базы данных… 2 с из 10\nБаза данных занята: "
                                          "ivanov, kestrel"));
    line->grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR) + QStringLiteral("/app_waitline.png"));

    indicator.waitEnded();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!waitLine());
}

void TestBusyWait::tryAgainAsksTheOperator_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("try again") << true;
    QTest::newRow("give up") << false;
}

void TestBusyWait::tryAgainAsksTheOperator()
{
    QFETCH(bool, answer);
    QStringList asked;
    // The handler captures locals by reference, so the old one goes back before the checks: a
    // failing QCOMPARE returns at once and would leave it installed.
    const auto old =
        ui::setMessageHandler([&](ui::MessageKind kind, const QString &, const QString &text) {
            if (kind == ui::MessageKind::Question)
                asked << text;
            return answer;
        });
    BusyWaitIndicator indicator;
    indicator.waiting(3000, 10000, {});
    const bool again =
        indicator.tryAgain(QStringLiteral("База данных занята другим пользователем…"));
    ui::setMessageHandler(old);
    QCOMPARE(again, answer);
    QCOMPARE(asked, QStringList{QStringLiteral(
                        "База данных занята другим пользователем…\nПовторить попытку?")});
    // No busy cursor while the question is up, or after.
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestBusyWait)
#include "tst_busywait.moc"
