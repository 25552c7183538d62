/*
 * Shows a wait on the window thread in stages: a busy cursor on the first call of waiting(), then
 * a floating line once LineAfterMs has passed. waiting() is meant to be called repeatedly, and
 * waitEnded() takes both away again. It may be called at any time, also twice, as tryAgain() and
 * the destructor rely on it.
 */
#include "busywaitindicator.h"

#include "ui/messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace kestrel::app {

BusyWaitIndicator::BusyWaitIndicator() = default;

BusyWaitIndicator::~BusyWaitIndicator()
{
    waitEnded();
    delete m_line;
}

QString BusyWaitIndicator::lineText(qint64 elapsedMs, qint64 boundMs, const QString &holder)
{
    // Elapsed time rounds down and the bound rounds up: 2500 ms of 2500 ms reads 2 of 3. The
    // holder is appended, not passed to arg(), so a percent sign in it stays as it is.
    QString text = QStringLiteral("Ожидание базы данных… %1 с из %2")
                       .arg(elapsedMs / 1000)
                       .arg((boundMs + 999) / 1000);
    if (!holder.isEmpty())
        text += QStringLiteral("\nБаза данных занята: ") + holder;
    return text;
}

QString BusyWaitIndicator::retryQuestion(const QString &message)
{
    return message + QStringLiteral("\nПовторить попытку?");
}

void BusyWaitIndicator::waiting(qint64 elapsedMs, qint64 boundMs, const QString &holder)
{
    // Override cursors stack in Qt, so only the first call may push one; waitEnded() pops just
    // one.
    if (!m_cursor) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    if (elapsedMs >= LineAfterMs) {
        // Made once and then only hidden, for use in later waits. It has no parent, so the
        // destructor deletes it.
        if (!m_line) {
            m_line = new QLabel;
            m_line->setObjectName(QStringLiteral("WaitLine"));
            m_line->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint |
                                   Qt::WindowStaysOnTopHint);
            m_line->setMargin(8);
            m_line->setStyleSheet(
                QStringLiteral("QLabel { background: #ffffe1; border: 1px solid #808080; }"));
        }
        m_line->setText(lineText(elapsedMs, boundMs, holder));
        // Sized before centring, as the text may have changed: a 300x60 line on a 1920x1080 area
        // goes to 810, 510.
        m_line->adjustSize();
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            m_line->move(area.center() - m_line->rect().center());
        }
        m_line->show();
    }
    // The wait runs on the window thread: let the cursor and the line reach the screen
    // without taking any input meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWaitIndicator::waitEnded()
{
    if (m_line)
        m_line->hide();
    if (m_cursor) {
        QGuiApplication::restoreOverrideCursor();
        m_cursor = false;
    }
}

bool BusyWaitIndicator::tryAgain(const QString &message)
{
    // Ended first, so the question appears with a normal cursor and isn't covered by the line that
    // stays on top.
    waitEnded();
    return ui::confirm(QApplication::activeWindow(), retryQuestion(message),
                       QStringLiteral("Предупреждение"));
}

} // namespace kestrel::app
