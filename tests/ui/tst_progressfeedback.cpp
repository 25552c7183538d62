/*
 * Checks when a ProgressFeedback shows its dialog and what step() answers. A caller goes on while
 * step() returns true; after a cancel it returns false and cancelled() turns true.
 */
#include "ui/progressfeedback.h"

#include <QProgressDialog>
#include <QtTest>

using kestrel::ui::ProgressFeedback;

class TestProgressFeedback : public QObject
{
    Q_OBJECT
private slots:
    void cancelStopsOnlyWhatCanStop_data();
    void cancelStopsOnlyWhatCanStop();
    void aShortCommandShowsNothing();
};

void TestProgressFeedback::cancelStopsOnlyWhatCanStop_data()
{
    QTest::addColumn<bool>("cancellable");
    QTest::addColumn<bool>("pressCancel");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("runs on") << true << false << true;
    QTest::newRow("cancelled") << true << true << false;
    // pressCancel is set, but the test does not cancel a dialog that is not cancellable, so the
    // work must go on.
    QTest::newRow("nothing to press") << false << true << true;
}

void TestProgressFeedback::cancelStopsOnlyWhatCanStop()
{
    QFETCH(bool, cancellable);
    QFETCH(bool, pressCancel);
    QFETCH(bool, goesOn);
    QWidget window;
    window.show();
    // The final 0 makes the dialog appear with the first step; the other test passes 60000 to keep
    // it away.
    ProgressFeedback feedback(&window, QStringLiteral("Пересчет"), cancellable, 0);
    QVERIFY(feedback.step(1, 10));
    QProgressDialog *dialog = feedback.dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->maximum(), 10);
    QCOMPARE(dialog->value(), 1);
    QVERIFY(dialog->labelText().contains(QStringLiteral("1 из 10")));
    if (pressCancel && cancellable)
        dialog->cancel();
    // The cancel is noticed at the next step, not inside the dialog.
    QCOMPARE(feedback.step(2, 10), goesOn);
    QCOMPARE(feedback.cancelled(), !goesOn);
}

// A hundred quick steps end long before the delay, so no dialog may even be created.
void TestProgressFeedback::aShortCommandShowsNothing()
{
    QWidget window;
    ProgressFeedback feedback(&window, QStringLiteral("Остатки"), true, 60000);
    for (int i = 0; i < 100; ++i)
        QVERIFY(feedback.step(i, 100));
    QVERIFY(!feedback.dialog());
    QVERIFY(window.findChildren<QProgressDialog *>().isEmpty());
}

QTEST_MAIN(TestProgressFeedback)
#include "tst_progressfeedback.moc"
