#pragma once

#include <QString>

#include <optional>

namespace kestrel::ui {

/// A number as an operator types it into a box: digits with one decimal comma or point, a
/// sign (the typographic minus too) and an exponent ("1e3"); spaces around it ignored. Words
/// the number parser would also take ("inf", "nan", "infinity") and anything beyond a finite
/// double are not numbers: nothing comes back. What the number may be (not negative, a
/// percent, not beyond a sum of money) is the service's check, which names the field.
std::optional<double> typedNumber(const QString &text);

/// "\"abc\" не является числом"
QString notANumberMessage(const QString &text);

} // namespace kestrel::ui
