#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::admin {

class KeyboardIndicator;

/// The login window: the operator picks a user of the data module's `User` view and types the
/// password. "ОК" runs the login check on the current user; a refused attempt is journalled
/// and answered with a message, and the window stays open. The result is 1 after a successful
/// login and 0 otherwise (kept as the tag of "Выход", as the callers read it).
/// The established window name: TFormPassword.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWindow(data::DataModule &dm, QWidget *parent = nullptr);

    int loginResult() const { return m_result; }
    /// The password typed in the box.
    QString password() const;
    /// The caller's tag: the code of the user current before a change of user.
    void setTag(qint64 tag) { m_tag = tag; }
    qint64 tag() const { return m_tag; }

    /// The clock the check uses (tests give a fixed moment).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    /// "ОК": the login check on the current user.
    void ok();
    /// "Выход".
    void exit();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    data::DataModule &m_dm;
    ui::DBGrid *m_grid;
    QLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_exit;
    KeyboardIndicator *m_keyboard;
    std::function<QDateTime()> m_clock;
    int m_result = 0;
    qint64 m_tag = 0;
};

} // namespace kestrel::admin
