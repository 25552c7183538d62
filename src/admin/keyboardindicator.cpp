/*
 * Shows the active keyboard layout as a coloured label and can switch it on a click. Both the
 * timer and the click end in showRussian(), which keeps text, hint and colour in step.
 */
#include "keyboardindicator.h"

#include "platform/keyboardlayout.h"

#include <QMouseEvent>
#include <QTimer>

namespace kestrel::admin {

using platform::KeyboardLayout;

KeyboardIndicator::KeyboardIndicator(QWidget *parent)
    : QLabel(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("LabelKeyboard"));
    // A starting text only; the real layout appears with the first tick after 1000 ms, or sooner
    // if the owner calls follow().
    setText(QStringLiteral(" RU"));
    setToolTip(QStringLiteral("Русский"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &KeyboardIndicator::follow);
    m_timer->start();
}

void KeyboardIndicator::showRussian(bool russian)
{
    setText(russian ? QStringLiteral("RU") : QStringLiteral("EN"));
    setToolTip(russian ? QStringLiteral("Русский язык") : QStringLiteral("Английский язык"));
    setStyleSheet(russian ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
}

void KeyboardIndicator::follow()
{
    showRussian(KeyboardLayout::current() == KeyboardLayout::russian);
}

void KeyboardIndicator::switchLayout()
{
    if (KeyboardLayout::current() == KeyboardLayout::russian) {
        KeyboardLayout::set(KeyboardLayout::english);
        // Shown at once instead of at the next tick. That tick reads the real layout again and
        // corrects the label if the switch did not take effect.
        showRussian(false);
    } else {
        // Any layout other than Russian leads here, so from a third language a click gives
        // Russian, not English.
        KeyboardLayout::set(KeyboardLayout::russian);
        showRussian(true);
    }
}

void KeyboardIndicator::mousePressEvent(QMouseEvent *event)
{
    if (m_clickSwitches && event->button() == Qt::LeftButton) {
        switchLayout();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace kestrel::admin
