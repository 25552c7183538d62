#pragma once

#include "base/result.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kestrel::ui {

enum class MessageKind { Error, Info, Question, Warning };

/// Decides a message without showing it: returns the answer to a question (ignored for errors
/// and information). Window tests install one so that no message box ever blocks them.
using MessageHandler =
    std::function<bool(MessageKind kind, const QString &title, const QString &text)>;

/// Shows an error (critical icon, title "Ошибка").
void showError(QWidget *parent, const QString &text, const QString &title = {});
/// Shows an information message (title "Информация").
void showInfo(QWidget *parent, const QString &text, const QString &title = {});
/// Shows a warning (warning icon, title "Предупреждение"): a refusal the operator can put right.
void showWarning(QWidget *parent, const QString &text, const QString &title = {});
/// Shows the error of a failed `status` as showError does; returns whether it succeeded, so a
/// window writes `if (!ui::succeeded(this, view->post())) return;`.
bool succeeded(QWidget *parent, const Status &status);
/// Asks a Yes/No question, titled "Подтверждение" unless told otherwise; No is the default.
bool confirm(QWidget *parent, const QString &text, const QString &title = {});
/// Asks a Yes/No/Cancel question ("Подтверждение" unless told otherwise): true for Yes, false
/// for No, none for Cancel (also Escape, the default). A test's handler answers it as a
/// question, Yes or No.
std::optional<bool> ask(QWidget *parent, const QString &text, const QString &title = {});

/// Replaces the message boxes by `handler` (an empty handler shows real boxes again).
/// Returns the handler that was installed before.
MessageHandler setMessageHandler(MessageHandler handler);

} // namespace kestrel::ui
