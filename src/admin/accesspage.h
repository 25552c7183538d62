#pragma once

#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QSpinBox;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::admin {

/// The page "Доступ" of the settings window: the users with their password, period, hours and
/// access string, and the descriptions of the access modules.
///
/// The access string is shown as five lines of 51 characters; the module number box moves the
/// two sliders to the module's column and line and positions `PassMod` on it. The password
/// box never shows a stored password: it starts blank and sets a new one when typed.
class AccessPage : public QWidget
{
    Q_OBJECT
public:
    explicit AccessPage(data::DataModule &dm, QWidget *parent = nullptr);

    QSpinBox *moduleBox() const { return m_module; }
    QMenu *accessMenu() const { return m_menu; }

    /// The pop-up menu's items on the current user.
    void setAccess(QChar c);
    void fullAccess();
    void readOnly();
    /// Double-click in the users list: renaming after the supervisor password.
    void renameUser();
    /// Sets the current user's password from the password box and empties it.
    void commitPassword();

private:
    QWidget *buildUsers();
    QWidget *buildModules();
    void showAccess();
    void moduleChanged(int n);
    void writeAccess(const QString &access);

    data::DataModule &m_dm;
    ui::DBGrid *m_users = nullptr;
    QLineEdit *m_password = nullptr;
    QPlainTextEdit *m_block = nullptr;
    QSlider *m_column = nullptr;
    QSlider *m_line = nullptr;
    QSpinBox *m_module = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace kestrel::admin
