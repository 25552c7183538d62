/*
 * Every message ends up in show() or ask(), which offer it first to the installed handler and
 * build a QMessageBox only when there is none. The public functions choose the kind and pass the
 * text on. An empty title is replaced before that split, so a handler sees the same title an
 * operator would. The handler is shared by the whole process, so whoever installs one puts back
 * the previous one afterwards.
 */
#include "messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace kestrel::ui {

namespace {

MessageHandler &handler()
{
    // Built on first use and returned by reference, so setMessageHandler() and the boxes work on
    // the same object; it starts empty, which means real boxes.
    static MessageHandler h;
    return h;
}

QString defaultTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return QStringLiteral("Ошибка");
    case MessageKind::Info:
        return QStringLiteral("Информация");
    case MessageKind::Warning:
        return QStringLiteral("Предупреждение");
    case MessageKind::Question:
        break;
    }
    return QStringLiteral("Подтверждение");
}

bool show(QWidget *parent, MessageKind kind, const QString &text, const QString &givenTitle)
{
    const QString title = givenTitle.isEmpty() ? defaultTitle(kind) : givenTitle;
    if (handler())
        return handler()(kind, title, text);

    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    if (kind == MessageKind::Question) {
        box.setIcon(QMessageBox::Question);
        // Russian captions whatever translations the application has loaded.
        QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        // "Нет" answers both Enter and Escape, so a question dismissed without a choice counts as
        // a refusal; only a click on "Да" gives true.
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    box.setIcon(kind == MessageKind::Error     ? QMessageBox::Critical
                : kind == MessageKind::Warning ? QMessageBox::Warning
                                               : QMessageBox::Information);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return true;
}

} // namespace

void showError(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, MessageKind::Error, text, title);
}

bool succeeded(QWidget *parent, const Status &status)
{
    if (!status)
        showError(parent, status.error());
    return status.ok();
}

void showInfo(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, MessageKind::Info, text, title);
}

void showWarning(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, MessageKind::Warning, text, title);
}

bool confirm(QWidget *parent, const QString &text, const QString &title)
{
    return show(parent, MessageKind::Question, text, title);
}

std::optional<bool> ask(QWidget *parent, const QString &text, const QString &givenTitle)
{
    const QString title = givenTitle.isEmpty() ? defaultTitle(MessageKind::Question) : givenTitle;
    // The handler's bool becomes a filled optional, so with a handler installed the answer is
    // never nullopt.
    if (handler())
        return handler()(MessageKind::Question, title, text);
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return true;
    if (box.clickedButton() == no)
        return false;
    // Escape and the title bar count as the escape button "Отмена", so they end here too.
    return std::nullopt;
}

MessageHandler setMessageHandler(MessageHandler h)
{
    // The old handler has to be taken out before the new one is stored, or the caller would get
    // the new one back and lose the one to restore.
    MessageHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace kestrel::ui
