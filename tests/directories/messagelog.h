#pragma once

#include "ui/messages.h"

#include <QStringList>

namespace kestrel::test {

/// Catches every message box while it lives: texts are kept, questions get `answer`.
class MessageLog
{
public:
    explicit MessageLog(bool answer = true)
        : m_answer(answer)
    {
        m_previous = ui::setMessageHandler(
            [this](ui::MessageKind, const QString &title, const QString &text) {
                texts << text;
                titles << title;
                return m_answer;
            });
    }
    ~MessageLog() { ui::setMessageHandler(m_previous); }
    void setAnswer(bool answer) { m_answer = answer; }

    QStringList texts;
    QStringList titles;

private:
    bool m_answer;
    ui::MessageHandler m_previous;
};

} // namespace kestrel::test
