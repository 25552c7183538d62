/*
 * Runs the modal windows of the administration and turns their outcomes into plain results for the
 * caller. Login and settings can move the current row of User, so both functions note its key
 * first and locate it again afterwards, the login only when a change of user fails. The supervisor
 * functions read the password row after their questions are answered and report a cancelled box, a
 * closed table and a wrong password alike as false.
 */
#include "adminapi.h"

#include "accessstring.h"
#include "logincheck.h"
#include "loginwindow.h"
#include "settingswindow.h"
#include "supervisorpassword.h"
#include "supervisorpassworddialog.h"
#include "ui/inputbox.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/messages.h"

#include <QDateTime>

namespace kestrel::admin {

namespace {
// Null stands for a missing as well as a closed table; the callers treat both as a failed check.
engine::Table *supervisorRow(data::DataModule &dm)
{
    engine::Table *system = dm.table(names::view::system);
    return system && system->isActive() ? system : nullptr;
}

// An invalid variant means there is no current user, and positionUser then leaves the table where
// it is.
QVariant currentUserKod(data::DataModule &dm)
{
    engine::Table *user = dm.table(names::view::User);
    if (!user || !user->isActive() || user->isEmpty())
        return {};
    return user->fieldByName(names::field::User::Kod).value();
}

void positionUser(data::DataModule &dm, const QVariant &kod)
{
    engine::Table *user = dm.table(names::view::User);
    if (user && user->isActive() && kod.isValid())
        user->locate(names::field::User::Kod, kod);
}
} // namespace

// The key is taken before the window is created, because after a refused change of user it is the
// way back to the previous row. At start-up there is no such row, so nothing is restored.
bool runLogin(data::DataModule &dm, QWidget *parent, LoginMode mode, QString *typedPassword)
{
    const QVariant saved = currentUserKod(dm);
    LoginWindow window(dm, parent);
    if (mode == LoginMode::ChangeUser)
        window.setTag(saved.toLongLong());
    window.exec();
    const bool ok = window.loginResult() == 1;
    if (ok) {
        // Written only after a successful login; otherwise the caller's string keeps its old
        // content.
        if (typedPassword)
            *typedPassword = window.password();
    } else if (mode == LoginMode::ChangeUser) {
        positionUser(dm, saved);
    }
    return ok;
}

// Passes the present moment, not that of the login, so the outcome can differ from the one at
// login.
bool loginStillValid(data::DataModule &dm, const QString &typedPassword)
{
    engine::Table *user = dm.table(names::view::User);
    return user && LoginCheck::allows(*user, typedPassword, QDateTime::currentDateTime());
}

void runSettings(data::DataModule &dm, QWidget *parent, int catalogueKod)
{
    engine::Table *user = dm.table(names::view::User);
    const QString access = user && user->isActive() && !user->isEmpty()
                               ? user->fieldByName(names::field::User::XFile).asString()
                               : QString();
    if (AccessString::isAt(access, 255, u'0')) {
        ui::showError(parent, QStringLiteral("У Вас отсутствуют права доступа к этому модулю!"));
        return;
    }
    const QVariant saved = currentUserKod(dm);
    {
        // The inner block destroys the window before the position is restored, so its teardown
        // cannot move User afterwards.
        SettingsWindow window(dm, catalogueKod, parent);
        window.exec();
    }
    positionUser(dm, saved);
}

bool askSupervisorPassword(data::DataModule &dm, QWidget *parent)
{
    const auto typed =
        ui::InputBox::ask(parent, QStringLiteral("Контроль"), QStringLiteral("Введите пароль"), {},
                          ui::InputBox::Echo::Password);
    engine::Table *system = supervisorRow(dm);
    return typed && system && SupervisorPassword::matches(*system, *typed);
}

bool askSupervisorPasswordWindow(data::DataModule &dm, QWidget *parent)
{
    SupervisorPasswordDialog window(parent);
    window.exec();
    engine::Table *system = supervisorRow(dm);
    return window.passwordResult() == 1 && system &&
           SupervisorPassword::matches(*system, window.password());
}

// Asks for the current password, the new one and its repetition, and writes only after the last
// check. Cancelling or a mismatch returns false without a message; an empty password or a failed
// write shows one.
bool changeSupervisorPassword(data::DataModule &dm, QWidget *parent)
{
    if (!askSupervisorPassword(dm, parent))
        return false;
    const auto first =
        ui::InputBox::ask(parent, QStringLiteral("Изменение пароля"),
                          QStringLiteral("Введите пароль"), {}, ui::InputBox::Echo::Password);
    if (!first)
        return false;
    const auto second =
        ui::InputBox::ask(parent, QStringLiteral("Повторение пароля"),
                          QStringLiteral("Подтвердите пароль"), {}, ui::InputBox::Echo::Password);
    if (!second || *first != *second)
        return false;
    // An empty password would let anyone through the supervisor's questions.
    if (first->isEmpty()) {
        ui::showError(parent, QStringLiteral("Пароль не может быть пустым!"));
        return false;
    }
    engine::Table *system = supervisorRow(dm);
    if (!system)
        return false;
    if (Status s = SupervisorPassword::set(*system, *first); !s) {
        ui::showError(parent, s.error());
        return false;
    }
    return true;
}

} // namespace kestrel::admin
