#pragma once

#include <QDialog>

class QLineEdit;

namespace kestrel::admin {

class KeyboardIndicator;

/// The small supervisor password window: the operator types the password and presses "ОК"
/// (result 1) or "Выход" (result 0). The caller compares the text itself.
/// The established window name: TFPassword.
class SupervisorPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SupervisorPasswordDialog(QWidget *parent = nullptr);

    int passwordResult() const { return m_result; }
    QString password() const;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void finish(int result);

    QLineEdit *m_password;
    KeyboardIndicator *m_keyboard;
    int m_result = 0;
};

} // namespace kestrel::admin
