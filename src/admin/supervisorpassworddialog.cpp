/*
 * Asks for a password and leaves both the text and a 1 or 0 result for the caller to read after
 * the window closes. Both buttons and reject() end in finish(), which keeps the result and the
 * dialog code in step. Each showing starts afresh, so the caller must read password() before
 * showing the window again.
 */
#include "supervisorpassworddialog.h"

#include "keyboardindicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::admin {

SupervisorPasswordDialog::SupervisorPasswordDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FPassword"));
    setWindowTitle(QStringLiteral("Введите пароль"));
    setModal(true);

    auto *label = new QLabel(QStringLiteral("Пароль"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    label->setBuddy(m_password);
    m_keyboard = new KeyboardIndicator(this);

    auto *ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // Enter in the password box presses this button.
    ok->setDefault(true);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_password, 1);
    row->addWidget(m_keyboard);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(300, 100);

    connect(ok, &QPushButton::clicked, this, [this] { finish(1); });
    connect(exit, &QPushButton::clicked, this, [this] { finish(0); });
}

QString SupervisorPasswordDialog::password() const
{
    return m_password->text();
}

// Result and text are reset before the window appears, so an earlier password can't be submitted
// again. Focus goes to the box last, after the base handler.
void SupervisorPasswordDialog::showEvent(QShowEvent *event)
{
    m_result = 0;
    m_password->clear();
    m_keyboard->follow();
    QDialog::showEvent(event);
    m_password->setFocus();
}

// The result is stored before done(), which ends a running exec() and emits finished(), so whoever
// reacts to it reads the new value.
void SupervisorPasswordDialog::finish(int result)
{
    m_result = result;
    done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and the title bar's close button arrive here and count as 0. Calling finish() doesn't
// loop, since done() doesn't call reject().
void SupervisorPasswordDialog::reject()
{
    finish(0);
}

} // namespace kestrel::admin
