#pragma once

// What the main window asks of the administration: the login, the closing check and the
// settings window. Implemented in this folder; the main window calls only these.

#include "admin/admincommands.h"

#include <QString>

class QWidget;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::admin {

enum class LoginMode {
    StartUp, ///< the first login; "Выход" ends the program
    ChangeUser, ///< "Смена пользователя"; on "Выход" the previous user stays current
};

/// Shows the login window `LoginWindow` modally over the data module's `User` view and
/// returns true after a successful login, with `User` positioned on the logged-in user and
/// the typed password in `typedPassword`. A refused attempt is journalled and shown by the
/// window itself; the caller journals the entry and exit texts of its own.
bool runLogin(data::DataModule &dm, QWidget *parent, LoginMode mode, QString *typedPassword);

/// Repeats the login conditions for the current user with the password typed at the last
/// login (the closing check of the main window).
bool loginStillValid(data::DataModule &dm, const QString &typedPassword);

/// Opens the settings window `SettingsWindow` modally for the working database `catalogueKod`.
/// Refused with "У Вас отсутствуют права доступа к этому модулю!" when position 255 of the
/// current user's access string is "0". Afterwards `User` is positioned back on the current
/// user (the window's user list moves it); linking the certificate views again by the option
/// is the caller's.
void runSettings(data::DataModule &dm, QWidget *parent, int catalogueKod);

/// Asks the supervisor password (`system.Parol` of the current seller's numbering row) with
/// the input box "Контроль" / "Введите пароль"; true when it was given correctly.
bool askSupervisorPassword(data::DataModule &dm, QWidget *parent);

/// Asks the supervisor password with the window `SupervisorPasswordDialog`; true when "ОК" was
/// pressed with the right password.
bool askSupervisorPasswordWindow(data::DataModule &dm, QWidget *parent);

/// Changes the supervisor password: the current one ("Контроль"), then the new one
/// ("Изменение пароля") and its repetition ("Повторение пароля"). True when it was changed;
/// nothing changes when a box is cancelled or the two differ.
bool changeSupervisorPassword(data::DataModule &dm, QWidget *parent);

} // namespace kestrel::admin
