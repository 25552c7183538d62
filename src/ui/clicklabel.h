#pragma once

#include <QLabel>

namespace kestrel::ui {

/// A text or picture that answers clicks and double-clicks (the clock, the keyboard
/// indicator, the logo).
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text = {}, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace kestrel::ui
