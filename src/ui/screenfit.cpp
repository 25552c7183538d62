#include "screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace kestrel::ui {

namespace {

// The window's dynamic property that says how far its fitting has gone.
constexpr const char *FitState = "kestrelScreenFit";
enum : int { NotFitted = 0, FirstFit = 1, LastFit = 4 };

/// The frame the window manager last put around a window of the program. Before the first
/// window has a frame it is a guess at a common title bar and border, so that the first
/// window already leaves room for them; a platform without a window manager draws none.
QMargins &knownFrame()
{
    static QMargins frame = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == u"offscreen" || platform == u"minimal")
            return QMargins();
        return QMargins(4, 30, 4, 4);
    }();
    return frame;
}

bool isFitted(const QWidget &w)
{
    if (!w.isWindow() || w.testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    switch (w.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return false;
    default:
        break;
    }
    return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QMargins frameOf(const QWidget &w)
{
    const QRect frame = w.frameGeometry();
    const QRect inner = w.geometry();
    if (frame == inner)
        return knownFrame();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QScreen *screenOf(const QWidget &w)
{
    if (const QWidget *parent = w.parentWidget(); parent && parent->window()->screen())
        return parent->window()->screen();
    if (QScreen *s = w.screen())
        return s;
    return QGuiApplication::primaryScreen();
}

/// After the window system has framed and placed a window: its frame is known now, for this
/// window and the ones after it, and a frame larger than the guess, or a place the window
/// system chose, may have pushed it out. It is put back a few times at most, so that a window
/// system that keeps moving it is not fought for ever.
void refit(QWidget &w)
{
    const int state = w.property(FitState).toInt();
    if (state < FirstFit || state >= LastFit || !w.isVisible() || w.frameGeometry() == w.geometry())
        return;
    knownFrame() = frameOf(w);
    QScreen *screen = screenOf(w);
    if (!screen || screen->availableGeometry().contains(w.frameGeometry()))
        return;
    w.setProperty(FitState, state + 1);
    fitToScreen(w);
}

} // namespace

QRect fittedGeometry(const QRect &available, const QSize &wanted, const QSize &minimum,
                     const QMargins &frame, const QPoint &centre)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(centre);
    // Inside the free area; a window larger than it (its minimum is) keeps its top left corner
    // on the screen, where its title bar can be reached.
    outer.moveLeft(qMin(outer.left(), available.right() - outer.width() + 1));
    outer.moveTop(qMin(outer.top(), available.bottom() - outer.height() + 1));
    outer.moveLeft(qMax(outer.left(), available.left()));
    outer.moveTop(qMax(outer.top(), available.top()));
    return outer.marginsRemoved(frame);
}

void fitToScreen(QWidget &window)
{
    if (!isFitted(window))
        return;
    QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QPoint centre = available.center();
    if (owner && owner->isVisible())
        centre = owner->frameGeometry().center();
    else if (window.testAttribute(Qt::WA_Moved))
        centre = window.frameGeometry().center();
    const QRect g = fittedGeometry(available, window.size(), window.minimumSize(), frame, centre);
    // The geometry of the contents, so that the frame goes around it whether or not the window
    // has one yet (a window's position would be that of its frame once it has one).
    window.setGeometry(g);
}

ScreenFit::ScreenFit()
{
    qApp->installEventFilter(this);
}

ScreenFit::~ScreenFit()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!w->isWindow())
        return false;
    const int state = w->property(FitState).toInt();
    if (type == QEvent::Show) {
        if (state == NotFitted) {
            w->setProperty(FitState, FirstFit);
            fitToScreen(*w);
            // A window manager frames and places the window after it is mapped, and may tell
            // the frame without moving it: a look a little later puts it back if need be.
            const QPointer<QWidget> window(w);
            QTimer::singleShot(150, w, [window] {
                if (window)
                    refit(*window);
            });
            QTimer::singleShot(600, w, [window] {
                if (!window)
                    return;
                // Still without a frame: there is no window manager to draw one, and the
                // windows after this one take the whole free area.
                if (window->isVisible() && window->frameGeometry() == window->geometry())
                    knownFrame() = QMargins();
                refit(*window);
            });
        }
        return false;
    }
    refit(*w);
    return false;
}

} // namespace kestrel::ui
