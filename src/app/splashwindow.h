#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace kestrel::app {

/// The splash window shown while the program opens its databases: a picture, the line
/// saying what is being done (`L_Info`) and a gauge (`Progress`, 0 to 100).
/// The established window name: TForm_Open.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FormWidth = 533;
    static constexpr int FormHeight = 401;

    explicit SplashWindow(QWidget *parent = nullptr);

    void setInfo(const QString &text);
    QString info() const;
    /// The gauge's count; the bar shows it up to its maximum of 100 (while the splash is shown,
    /// from its next repaint on).
    void setGauge(int value);
    int gauge() const { return m_gauge; }
    void advance() { setGauge(m_gauge + 1); }

    /// The splash picture, drawn once.
    static QPixmap picture();

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Start-up keeps the event loop busy, so the line and the gauge are painted at once, but
    /// no more often than every `RepaintEveryMs`: opening a view takes well under that, and
    /// painting after each one cost more than opening it.
    static constexpr int RepaintEveryMs = 40;
    void repaintProgress();
    void showGauge();

    QElapsedTimer m_sinceRepaint;
    QLabel *m_image;
    QLabel *m_info;
    QProgressBar *m_progress;
    QTimer *m_timer;
    int m_gauge = 0;
};

} // namespace kestrel::app
