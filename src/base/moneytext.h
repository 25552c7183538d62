#pragma once

#include <QLocale>
#include <QString>

namespace kestrel::reports {

/// Money texts shared by every printed document and by the windows that show sums.
/// All of them take values and return values; none reads a table.

/// The sum in Russian words: rubles in words, kopecks in figures, first letter upper-case,
/// e.g. 1234.56 gives "Одна тысяча двести тридцать четыре рубля  56 копеек" (the ruble word
/// keeps its trailing space, so two spaces stand before the kopecks).
///
/// The amount is first rounded to the kopeck (half away from zero), so 0.999 is written as
/// one ruble, not as "Ноль рублей 00 копеек".
/// A negative amount is written as "Минус " followed by the words of its absolute value
/// ("Минус один рубль  00 копеек"); an amount that rounds to zero has no sign.
/// An amount of 10^12 or more in absolute value, and a value that is not a number, give
/// amountTooLargeNotice() instead of words, so the document still prints.
QString amountInWords(double amount);

/// The fixed text amountInWords() gives for an amount it cannot write in words.
QString amountTooLargeNotice();

/// The value brought to two decimals, half away from zero, by its decimal digits: the value is
/// read as the 15-significant-digit decimal text a person would see (so 1.005 is 1.005, not
/// 1.00499999999999989...), and a third decimal of 5 or more adds one kopeck.
/// 12.345 gives 12.35, -12.345 gives -12.35, 2.675 gives 2.68; whole values come back
/// unchanged. A result of zero is always +0. Infinities and NaN come back unchanged.
double roundMoney(double value);

/// The printed form of roundMoney(): the shortest general number text with the locale's
/// decimal separator and no group separators (12.5 gives "12,5" in a comma locale, 12.00
/// gives "12").
QString roundMoneyText(double value, const QLocale &locale = QLocale());

/// The value rounded half away from zero to `decimals` places by its decimal digits (as
/// roundMoney() does for two), as plain text with a dot and exactly `decimals` decimals:
/// roundedDecimalText(1.005, 2) is "1.01", roundedDecimalText(-0.004, 2) is "0.00".
/// Infinities and NaN give "inf", "-inf" and "nan".
QString roundedDecimalText(double value, int decimals);

/// True when a formatted money or quantity cell text is one of the zero texts that report
/// cells print empty: ".00 ", ".00", ",00 ", ",00", "0,00", "0.00", "0", "0.00 ", "0,00 ".
bool isZeroBlankText(const QString &text);

/// The text as a zero-blank cell prints it: empty for the zero texts of isZeroBlankText(),
/// otherwise unchanged.
QString zeroBlank(const QString &text);

} // namespace kestrel::reports
