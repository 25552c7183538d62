#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace kestrel::shell {

/// The about box: the program's name, version and support telephone, with a slowly running
/// line of credits driven by its own timer, which the caller stops when the box returns.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(const QString &supportPhone, QWidget *parent = nullptr);

    QTimer *timer() const { return m_timer; }

private:
    void tick();

    QLabel *m_running = nullptr;
    QTimer *m_timer = nullptr;
    QString m_line;
    int m_offset = 0;
};

} // namespace kestrel::shell
