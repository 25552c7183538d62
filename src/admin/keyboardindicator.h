#pragma once

#include <QLabel>

class QTimer;

namespace kestrel::admin {

/// The keyboard indicator of the password windows: "RU" in green for the Russian layout,
/// "EN" in red for any other, with a hint naming the language. A timer of one second keeps it
/// following layout changes made outside the program; where clicks are enabled a click
/// switches the layout.
class KeyboardIndicator : public QLabel
{
    Q_OBJECT
public:
    explicit KeyboardIndicator(QWidget *parent = nullptr);

    void setClickSwitches(bool on) { m_clickSwitches = on; }
    QTimer *timer() const { return m_timer; }

    /// Shows the active layout (the timer's tick).
    void follow();
    /// Switches the layout as a click does.
    void switchLayout();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showRussian(bool russian);

    QTimer *m_timer;
    bool m_clickSwitches = false;
};

} // namespace kestrel::admin
