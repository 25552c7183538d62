#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace kestrel::ui {

/// The progress of a long command run on the window's own thread: a window-modal progress
/// dialog that appears only once the command has run `showAfterMs` (a second unless told) and
/// is closed when the object goes. The command calls step() where it can be heard; a
/// cancellable command stops where step() answers false, at a point where it can stop whole
/// (between committed chunks, before anything is shown).
class ProgressFeedback
{
public:
    ProgressFeedback(QWidget *parent, const QString &label, bool cancellable,
                     int showAfterMs = 1000);
    ~ProgressFeedback();
    ProgressFeedback(const ProgressFeedback &) = delete;
    ProgressFeedback &operator=(const ProgressFeedback &) = delete;

    /// `done` of `all` (a busy bar when `all` is not above 0); lets the window repaint and the
    /// operator press "Отмена". False once the operator cancelled.
    bool step(int done, int all);
    bool cancelled() const { return m_cancelled; }
    /// The dialog, once it is shown (nullptr before).
    QProgressDialog *dialog() const { return m_dialog; }

private:
    QWidget *m_parent;
    QString m_label;
    bool m_cancellable;
    int m_showAfterMs;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace kestrel::ui
