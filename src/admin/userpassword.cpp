#include "userpassword.h"

#include "rules/serverroles.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/passwordhash.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace kestrel::admin {

namespace {

// Whole numbers below 1e15 print without point or exponent: 123.0 gives "123". Others get up to 15
// significant digits without trailing zeros, so 12.50 gives "12.5".
QString numberText(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}
} // namespace

QString UserPassword::shortestForm(const QVariant &number)
{
    if (!number.isValid() || number.isNull())
        return QStringLiteral("0");
    bool ok = false;
    const double d = number.toDouble(&ok);
    // Text such as " 12,5 " fails the direct conversion and is read as 12.5 here; text that is no
    // number comes back unchanged.
    if (!ok) {
        // A readable value kept as text: read it as the number it stands for.
        const double t =
            QLocale::c().toDouble(number.toString().trimmed().replace(u',', u'.'), &ok);
        return ok ? numberText(t) : number.toString();
    }
    return numberText(d);
}

bool UserPassword::matches(const QVariant &kodModule, const QString &kodModuleHash,
                           const QString &typed)
{
    // The hash decides alone when there is one, and the typed text is passed on without being
    // normalised.
    if (platform::PasswordHash::isHash(kodModuleHash))
        return platform::PasswordHash::verify(typed, kodModuleHash);
    // A user with no password at all has none to give: an empty field must not become "0".
    if (!kodModule.isValid() || kodModule.isNull() || kodModule.toString().trimmed().isEmpty())
        return false;
    // A stored 12.5 accepts "12.5" and, below, "12,5".
    const QString legacy = shortestForm(kodModule);
    if (typed == legacy)
        return true;
    // A fractional number may be typed with the Russian decimal comma.
    return legacy.contains(u'.') && typed == QString(legacy).replace(u'.', u',');
}

bool UserPassword::matches(engine::Table &user, const QString &typed)
{
    if (!user.isActive() || user.isEmpty())
        return false;
    return matches(user.fieldByName(names::field::User::KodModule).value(),
                   user.fieldByName(names::field::User::KodModuleHash).asString(), typed);
}

Status UserPassword::set(engine::Table &user, const QString &typed)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(QString(typed).remove(u' ').replace(u',', u'.'), &ok);
    if (!ok || !std::isfinite(d))
        return Status::failure(QStringLiteral("Неправильное число: ") + typed);
    const QString hash = platform::PasswordHash::hash(numberText(d));
    if (hash.isEmpty())
        return Status::failure(QStringLiteral("Не удалось сохранить пароль"));
    if (!user.isActive() || user.isEmpty())
        return Status::failure(QStringLiteral("Нет пользователя"));
    if (user.state() == engine::Table::State::Browse) {
        if (Status s = user.edit(); !s)
            return s;
    }
    // On the server the user's role takes the same password in the same command: a failure
    // of either keeps the old password in both.
    std::shared_ptr<engine::Connection> conn = user.connection();
    const bool roles = conn && ServerRoles::applies(*conn);
    std::optional<engine::Transaction> tx;
    if (roles)
        tx.emplace(*conn);
    Status s = user.fieldByName(names::field::User::KodModuleHash).setValue(hash);
    if (s)
        s = user.fieldByName(names::field::User::KodModule).clear();
    if (s)
        s = user.post();
    if (!s) {
        user.cancel();
        return s;
    }
    if (roles) {
        s = ServerRoles(*conn).setPassword(
            int(user.fieldByName(names::field::User::Kod).asInteger()), numberText(d));
        if (s)
            s = tx->commit();
        if (!s) {
            tx.reset();
            (void)user.refresh(); // the row as the store kept it
        }
    }
    return s;
}

} // namespace kestrel::admin
