#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace kestrel::ui {

/// The frame geometry a top-level window opens with on a screen whose free area is
/// `available`: its size as asked (`wanted`, frame `frame` around it) but no larger than the
/// free area, never below `minimum`, centred on `centre` and moved inside the free area.
/// Returns the geometry of the window's contents (without the frame).
QRect fittedGeometry(const QRect &available, const QSize &wanted, const QSize &minimum,
                     const QMargins &frame, const QPoint &centre);

/// Fits the top-level `window` to the free area of its screen (`QScreen::availableGeometry()`:
/// without the panels of the desktop), its frame included, and centres it: a window that
/// belongs to another over that one, a window its own code placed where it was put, any other
/// on the screen. A window that is not top-level, and a pop-up or tool tip, is left alone.
void fitToScreen(QWidget &window);

/// Fits every top-level window of the application the first time it shows (`fitToScreen`),
/// so that no window of the program opens beyond a small screen whatever size its code asks
/// for. The program makes one for the whole run; while it lives it watches the application.
class ScreenFit : public QObject
{
public:
    ScreenFit();
    ~ScreenFit() override;
    ScreenFit(const ScreenFit &) = delete;
    ScreenFit &operator=(const ScreenFit &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace kestrel::ui
