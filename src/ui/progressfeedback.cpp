/*
 * All the work happens in step(): it creates the dialog once the delay has passed, updates it,
 * runs pending events and picks up a cancellation. No timer is involved, so a command that does
 * not call step() shows nothing.
 */
#include "progressfeedback.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace kestrel::ui {

ProgressFeedback::ProgressFeedback(QWidget *parent, const QString &label, bool cancellable,
                                   int showAfterMs)
    : m_parent(parent)
    , m_label(label)
    , m_cancellable(cancellable)
    , m_showAfterMs(showAfterMs)
{
    m_clock.start();
}

ProgressFeedback::~ProgressFeedback()
{
    // The parent may have deleted the dialog already; the QPointer is then null and the delete
    // does nothing.
    delete m_dialog.data();
}

bool ProgressFeedback::step(int done, int all)
{
    if (!m_dialog && m_clock.elapsed() >= m_showAfterMs) {
        // Shown by the command's own clock rather than the dialog's guess, so that a command
        // whose first steps are slow is seen at once.
        m_dialog = new QProgressDialog(
            m_label, m_cancellable ? QStringLiteral("Отмена") : QString(), 0, 0, m_parent);
        m_dialog->setWindowTitle(QStringLiteral("Выполняется"));
        // step() runs the event loop in the middle of the command, so input to the parent window
        // has to be blocked meanwhile.
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        // Reaching the maximum would otherwise reset and hide the dialog while the command is
        // still running.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        if (!m_cancellable)
            m_dialog->setCancelButton(nullptr);
        m_dialog->show();
    }
    if (m_dialog) {
        m_dialog->setMaximum(all > 0 ? all : 0);
        m_dialog->setValue(all > 0 ? qMin(done, all) : 0);
        if (all > 0)
            m_dialog->setLabelText(QStringLiteral("%1\n%2 из %3").arg(m_label).arg(done).arg(all));
        QCoreApplication::processEvents();
        if (m_cancellable && m_dialog->wasCanceled())
            m_cancelled = true;
    }
    return !m_cancelled;
}

} // namespace kestrel::ui
