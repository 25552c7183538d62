/*
 * Shows the data module's texts as information boxes over the parent window.
 */
#include "operatormessages.h"

#include "ui/messages.h"

#include <QGuiApplication>

namespace kestrel::app {

void OperatorMessages::message(const QString &text)
{
    ui::showInfo(m_parent, text, QGuiApplication::applicationDisplayName());
}

void OperatorMessages::information(const QString &title, const QString &text)
{
    // showInfo() takes the text before the title, the reverse of this method.
    ui::showInfo(m_parent, text, title);
}

} // namespace kestrel::app
