/*
 * Asks for one line of text in a modal box built on the spot, or passes the question to an
 * answerer shared by the whole process while one is set.
 */
#include "ui/inputbox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::ui {

namespace {
InputBox::Answerer &answerer()
{
    static InputBox::Answerer a;
    return a;
}
} // namespace

std::optional<QString> InputBox::ask(QWidget *parent, const QString &title, const QString &prompt,
                                     const QString &text, Echo echo)
{
    if (answerer())
        return answerer()(title, prompt, text, echo);

    // The widgets made with new below are children of box and are destroyed with it on return, so
    // the text is copied out before that.
    QDialog box(parent);
    box.setWindowTitle(title);
    box.setWindowFlags(box.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(&box);
    auto *label = new QLabel(prompt, &box);
    auto *edit = new QLineEdit(text, &box);
    edit->setObjectName(QStringLiteral("InputEdit"));
    if (echo == Echo::Password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    }
    label->setBuddy(edit);
    auto *buttons = new QDialogButtonBox(&box);
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    box.setMinimumWidth(320);
    edit->selectAll();
    edit->setFocus();
    // Esc and closing the window count as a cancel too. An accepted empty line comes back as an
    // empty string, which callers can tell from no answer.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

InputBox::Answerer InputBox::setAnswerer(Answerer a)
{
    Answerer old = std::move(answerer());
    answerer() = std::move(a);
    return old;
}

} // namespace kestrel::ui
