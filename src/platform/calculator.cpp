/*
 * Chooses a calculator without touching the disk or starting anything: whether a program is
 * present is answered by the caller's `installed`. One candidate list feeds both the search and
 * the text shown when the search fails.
 */
#include "platform/calculator.h"

namespace kestrel::platform {

QStringList knownCalculators()
{
    // The order is the preference: the first installed name wins, and the message lists them in
    // the same order.
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"),       QStringLiteral("qalculate-gtk"),
            QStringLiteral("mate-calc"),        QStringLiteral("xcalc")};
}

QString chooseCalculator(const QString &configured,
                         const std::function<bool(const QString &)> &installed)
{
    // Trimmed first, so a setting of spaces counts as empty and `installed` is not asked about it.
    const QString own = configured.trimmed();
    if (!own.isEmpty() && installed(own))
        return own;
    // The setting may still hold a calculator of another desktop (or the first default):
    // any calculator that is installed beats a message.
    for (const QString &name : knownCalculators()) {
        if (installed(name))
            return name;
    }
    return {};
}

QString calculatorMissingMessage(const QString &configured, const QString &settingName)
{
    const QString own = configured.trimmed();
    // The two-argument `arg` fills both places in one pass, so a "%2" typed in the setting stays
    // as text.
    return QStringLiteral("Не найден калькулятор. ") +
           (own.isEmpty() ? QStringLiteral("Настройка «%1» пуста").arg(settingName)
                          : QStringLiteral("Программа «%1» из настройки «%2» не установлена")
                                .arg(own, settingName)) +
           QStringLiteral(", и нет ни одной из программ: ") +
           knownCalculators().join(QStringLiteral(", ")) +
           QStringLiteral(". Установите калькулятор или укажите его программу в настройке «") +
           settingName + QStringLiteral("».");
}

} // namespace kestrel::platform
