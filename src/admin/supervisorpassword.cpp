/*
 * Compares a typed password with the one stored in a table row, and replaces the stored one. The
 * table form of matches() reads both password fields and leaves the decision to the string form;
 * set() changes both fields in a single post.
 */
#include "supervisorpassword.h"

#include "data/names.h"
#include "engine/table.h"
#include "platform/passwordhash.h"

namespace kestrel::admin {

bool SupervisorPassword::matches(const QString &parol, const QString &parolHash,
                                 const QString &typed)
{
    // An empty password guards nothing: it is refused whatever is stored.
    if (typed.isEmpty())
        return false;
    // A stored hash decides alone; the readable value counts only when there is none.
    if (platform::PasswordHash::isHash(parolHash))
        return platform::PasswordHash::verify(typed, parolHash);
    return !parol.isEmpty() && typed == parol;
}

bool SupervisorPassword::matches(engine::Table &system, const QString &typed)
{
    if (!system.isActive() || system.isEmpty())
        return false;
    return matches(system.fieldByName(names::field::system::Parol).asString(),
                   system.fieldByName(names::field::system::ParolHash).asString(), typed);
}

Status SupervisorPassword::set(engine::Table &system, const QString &password)
{
    if (!system.isActive() || system.isEmpty())
        return Status::failure(QStringLiteral("Нет строки нумерации продавца"));
    if (password.isEmpty())
        return Status::failure(QStringLiteral("Пароль не может быть пустым"));
    // Hashing comes before edit(), so a failure here leaves the row untouched.
    const QString hash = platform::PasswordHash::hash(password);
    if (hash.isEmpty())
        return Status::failure(QStringLiteral("Не удалось сохранить пароль"));
    // A row already being edited is not reopened, and its other pending changes are posted or
    // cancelled along with the password.
    if (system.state() == engine::Table::State::Browse) {
        if (Status s = system.edit(); !s)
            return s;
    }
    Status s = system.fieldByName(names::field::system::ParolHash).setValue(hash);
    if (s)
        s = system.fieldByName(names::field::system::Parol).clear();
    if (s)
        s = system.post();
    if (!s)
        system.cancel();
    return s;
}

} // namespace kestrel::admin
