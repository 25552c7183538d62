#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Which calculator program "Калькулятор" starts.
namespace kestrel::platform {

/// The calculators a Debian desktop ships, in the order they are tried when the setting names
/// none that is installed.
QStringList knownCalculators();

/// The program to start: the one the setting names when `installed` finds it, else the first of
/// knownCalculators() that `installed` finds; empty when there is none. `installed` answers for
/// a program name as typed in the setting.
QString chooseCalculator(const QString &configured,
                         const std::function<bool(const QString &)> &installed);

/// The operator's message when no calculator is found, naming the setting `settingName` and
/// what it holds.
QString calculatorMissingMessage(const QString &configured, const QString &settingName);

} // namespace kestrel::platform
