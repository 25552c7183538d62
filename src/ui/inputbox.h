#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kestrel::ui {

/// A small modal question for one line of text: a title, a prompt, the line (masked with
/// "*" where it takes a password), "ОК" and "Отмена".
///
/// Tests install an answerer with `setAnswerer`, so that no box ever blocks them; it gets the
/// title, the prompt and the starting text and returns the answer, or nothing for "Отмена".
class InputBox
{
public:
    enum class Echo { Normal, Password };
    using Answerer = std::function<std::optional<QString>(
        const QString &title, const QString &prompt, const QString &text, Echo echo)>;

    /// The typed answer, or nothing when the box was cancelled.
    static std::optional<QString> ask(QWidget *parent, const QString &title, const QString &prompt,
                                      const QString &text = {}, Echo echo = Echo::Normal);

    /// Replaces the boxes by `answerer` (an empty one shows real boxes again); returns the
    /// answerer installed before.
    static Answerer setAnswerer(Answerer answerer);
};

} // namespace kestrel::ui
