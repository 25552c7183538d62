/*
 * Checks how windows are kept inside the free area of the screen: first the pure calculation in
 * ui::fittedGeometry() with fixed numbers, then real windows shown while a ui::ScreenFit exists.
 */
#include "ui/screenfit.h"

#include <QDialog>
#include <QScreen>
#include <QtTest>

using namespace kestrel;

class TestScreenFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fittedGeometry_data();
    void fittedGeometry();
    void windowShownByTheProgramFits();
};

// `fitted` is the inner geometry, without the frame, whose margins are given as left, top, right,
// bottom.
void TestScreenFit::fittedGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1024, 768);
    const QMargins none;
    const QMargins framed(4, 30, 4, 4);
    QTest::newRow("wider and higher than the screen")
        << screen << QSize(1100, 1000) << QSize() << none << screen.center()
        << QRect(0, 0, 1024, 768);
    // The frame leaves 1024 - 4 - 4 = 1016 by 768 - 30 - 4 = 734, starting at (4, 30).
    QTest::newRow("its frame taken in") << screen << QSize(1100, 760) << QSize() << framed
                                        << screen.center() << QRect(4, 30, 1016, 734);
    QTest::newRow("small, centred") << screen << QSize(400, 300) << QSize() << none
                                    << screen.center() << QRect(312, 234, 400, 300);
    // The furthest left edge that keeps the frame inside is 1024 - 4 - 400 = 620; the top stops at
    // 30.
    QTest::newRow("over its owner near the edge, moved inside")
        << screen << QSize(400, 300) << QSize() << framed << QPoint(1000, 20)
        << QRect(620, 30, 400, 300);
    // The free area starts at 40, so the top is 40 + 30 = 70 and the height 728 - 34 = 694.
    QTest::newRow("a panel above the free area")
        << QRect(0, 40, 1024, 728) << QSize(900, 1000) << QSize() << framed << QPoint(512, 404)
        << QRect(63, 70, 900, 694);
    // The minimum wins over the 1016 by 734 available; the excess runs off to the right and below.
    QTest::newRow("a minimum larger than the screen keeps the title bar on it")
        << screen << QSize(1200, 900) << QSize(1100, 800) << framed << screen.center()
        << QRect(4, 30, 1100, 800);
}

void TestScreenFit::fittedGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, centre);
    QFETCH(QRect, fitted);
    QCOMPARE(ui::fittedGeometry(available, wanted, minimum, frame, centre), fitted);
}

void TestScreenFit::windowShownByTheProgramFits()
{
    // Not used by name again: it has to exist before the windows are shown and outlive them.
    const ui::ScreenFit fit;
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(free.size() + QSize(200, 300));
    window.show();
    // Retried, because the window system may settle the frame and geometry only after show()
    // returns.
    QTRY_VERIFY(free.contains(window.frameGeometry()));
    QDialog dialog(&window);
    dialog.resize(free.width() / 2, free.height() * 2);
    dialog.show();
    QTRY_VERIFY(free.contains(dialog.frameGeometry()));
    // Only the height was too large, so the width must be left alone.
    QCOMPARE(dialog.width(), free.width() / 2);
    // Shown again, a window keeps the size and place its operator gave it.
    dialog.hide();
    dialog.resize(free.width() / 3, free.height() / 3);
    dialog.move(free.topLeft());
    dialog.show();
    QCOMPARE(dialog.size(), QSize(free.width() / 3, free.height() / 3));
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
