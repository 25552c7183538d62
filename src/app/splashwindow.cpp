/*
 * Shows start-up progress while the event loop is too busy to paint: setInfo() and setGauge()
 * record the new state and paint the label and the bar directly, but no more often than
 * RepaintEveryMs allows. What that limit skips is painted by a later call or by the half-second
 * timer. The background picture is drawn once, in the constructor.
 */
#include "splashwindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace kestrel::app {

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_Open"));
    setFixedSize(FormWidth, FormHeight);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(0, 0, FormWidth, FormHeight);
    m_image->setPixmap(picture());

    m_info = new QLabel(QStringLiteral("Загружается..."), this);
    m_info->setObjectName(QStringLiteral("L_Info"));
    m_info->setGeometry(24, 334, FormWidth - 48, 20);
    QPalette pal = m_info->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_info->setPalette(pal);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->setGeometry(24, 360, FormWidth - 48, 18);

    // The timer only repaints (with the latest count), so the picture stays whole while
    // start-up keeps the loop busy.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] {
        showGauge();
        repaint();
    });
    m_timer->start();
}

void SplashWindow::setInfo(const QString &text)
{
    // setText() by itself only schedules painting for the event loop, hence the direct repaint
    // that follows.
    m_info->setText(text);
    repaintProgress();
}

QString SplashWindow::info() const
{
    return m_info->text();
}

void SplashWindow::setGauge(int value)
{
    // Keeps the raw count; showGauge() limits it to the bar's range, so 130 shows as 100 and -5 as
    // 0.
    m_gauge = value;
    repaintProgress();
}

void SplashWindow::showGauge()
{
    // The bar repaints itself whenever its percentage changes, so it is given the count only
    // when it is to be painted.
    m_progress->setValue(qBound(0, m_gauge, m_progress->maximum()));
}

void SplashWindow::repaintProgress()
{
    // A hidden window has nothing to paint, so the bar takes the count at once and the repaint
    // clock is left alone.
    if (!isVisible()) {
        showGauge();
        return;
    }
    // The clock is invalid until the first painting, so the first change on a visible window is
    // never held back.
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < RepaintEveryMs)
        return; // the timer or a later change paints what is left
    showGauge();
    // repaint() paints before it returns, where update() would wait for the event loop. Only the
    // two changing controls are asked, not the whole window.
    m_info->repaint();
    m_progress->repaint();
    // Started after painting, so the time spent painting does not count towards the interval.
    m_sinceRepaint.start();
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QPixmap SplashWindow::picture()
{
    QPixmap pm(FormWidth, FormHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, FormHeight);
    sky.setColorAt(0.0, QColor(18, 42, 84));
    sky.setColorAt(0.7, QColor(34, 82, 140));
    sky.setColorAt(1.0, QColor(14, 30, 60));
    // A new pixmap has undefined contents; this fill covers all of it and must come before the
    // other drawing.
    p.fillRect(pm.rect(), sky);

    // A kestrel in flight, drawn as two swept wings and a tail.
    p.save();
    // The bird's points are relative to this origin: the wing tip at (-120, -20) lands at (280,
    // 100).
    p.translate(400, 120);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 146, 74));
    QPainterPath bird;
    bird.moveTo(0, 0);
    bird.cubicTo(-40, -30, -90, -36, -120, -20);
    bird.cubicTo(-80, -14, -50, 0, -14, 10);
    bird.lineTo(-30, 44);
    bird.lineTo(-6, 40);
    bird.lineTo(6, 14);
    bird.cubicTo(40, 4, 80, -16, 106, -44);
    bird.cubicTo(70, -36, 34, -20, 10, -4);
    bird.closeSubpath();
    p.drawPath(bird);
    p.setBrush(QColor(60, 40, 24));
    p.drawEllipse(QPointF(4, 2), 7, 6);
    // Without this the origin would stay moved, and the title's rectangle at (24, 150) would start
    // at (424, 270).
    p.restore();

    p.setPen(QColor(255, 255, 255));
    QFont title(QStringLiteral("DejaVu Sans"), 46, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(24, 150, FormWidth - 48, 70), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Kestrel"));

    QFont sub(QStringLiteral("DejaVu Sans"), 14);
    p.setFont(sub);
    p.setPen(QColor(230, 214, 170));
    p.drawText(QRect(28, 222, FormWidth - 56, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Учет продаж и складского хозяйства"));
    QFont small(QStringLiteral("DejaVu Sans"), 10);
    p.setFont(small);
    p.setPen(QColor(190, 205, 225));
    p.drawText(QRect(28, 252, FormWidth - 56, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Накладные, приход, остатки, расчеты с клиентами, отчеты"));

    p.setPen(QPen(QColor(214, 146, 74), 2));
    p.drawLine(28, 290, FormWidth - 28, 290);
    // Ends painting before the pixmap is handed out, as a pixmap must not be copied while a
    // painter is active on it.
    p.end();
    return pm;
}

} // namespace kestrel::app
