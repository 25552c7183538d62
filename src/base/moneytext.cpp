/*
 * Rounds amounts to a fixed number of decimals and writes them as plain text or as Russian words
 * with rubles and kopecks. Rounding works on decimal digit strings rather than on binary
 * arithmetic: a double becomes digits, the digits are cut and rounded, and a point is put back.
 * The wording, the plain text and the rounded double all take that one path, so they agree on each
 * half kopeck. The sign is kept out of it: callers pass the absolute value and restore the minus
 * afterwards, unless the result is zero.
 */
#include "base/moneytext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kestrel::reports {

namespace {

// Decimal digits of |value| as a person reads them: 15 significant digits below 10^15 (enough
// to hide the binary error of sums and prices), the shortest exact form above.
// Returns the digits without the point and the count of digits before the point.
void decimalDigits(double absValue, std::string &digits, int &intDigits)
{
    std::array<char, 64> buf{};
    std::to_chars_result r;
    if (absValue < 1e15)
        r = std::to_chars(buf.data(), buf.data() + buf.size(), absValue,
                          std::chars_format::scientific, 14);
    else
        r = std::to_chars(buf.data(), buf.data() + buf.size(), absValue,
                          std::chars_format::scientific);
    const std::string text(buf.data(), r.ptr);
    const auto e = text.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits.push_back(text[i]);
    }
    // The exponent counts places after the first digit, hence the plus one: 1234.5 prints as
    // 1.2345…e+03 and gives 4, while 0.05 prints as 5…e-02 and gives -1. Zero or a negative count
    // means the number starts that many zeros after the point.
    intDigits = std::stoi(text.substr(e + 1)) + 1;
}

// round(|value| * 10^decimals) half away from zero, as a string of decimal digits.
std::string scaledRounded(double absValue, int decimals)
{
    // Zero has no leading non-zero digit, which the counting below relies on.
    if (absValue == 0.0)
        return "0";
    std::string digits;
    int intDigits = 0;
    decimalDigits(absValue, digits, intDigits);
    // The number of leading digits that survive. For 1.005 and 2 decimals it is 3: "100" is kept,
    // the next digit 5 rounds it up, and the result is "101". At 0 only the first digit decides,
    // so 0.005 gives "1". Below 0 the value is under a tenth of the last place and ends as "0".
    const int keep = intDigits + decimals;
    std::string kept;
    char roundDigit = '0';
    if (keep == 0) {
        roundDigit = digits[0];
    } else if (keep > 0) {
        const int have = static_cast<int>(digits.size());
        kept = digits.substr(0, std::min(keep, have));
        // The shortest form used from 10^15 up can have fewer digits than the number has places,
        // so the rest are filled with zeros.
        if (keep > have)
            kept.append(static_cast<std::size_t>(keep - have), '0');
        else if (keep < have)
            roundDigit = digits[static_cast<std::size_t>(keep)];
    }
    if (roundDigit >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // The carry ran past the first digit, or nothing was kept: "999" has become "000" and now
        // turns into "1000".
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    const auto nonZero = kept.find_first_not_of('0');
    return nonZero == std::string::npos ? std::string("0") : kept.substr(nonZero);
}

std::string withPoint(std::string scaled, int decimals)
{
    if (decimals <= 0)
        return scaled;
    // Leaves at least one digit before the point: "5" with 2 decimals becomes "005", then "0.05".
    if (static_cast<int>(scaled.size()) < decimals + 1)
        scaled.insert(0, static_cast<std::size_t>(decimals + 1) - scaled.size(), '0');
    scaled.insert(scaled.size() - static_cast<std::size_t>(decimals), 1, '.');
    return scaled;
}

const char *const kHundreds[] = {"",         " сто",      " двести",  " триста",    " четыреста",
                                 " пятьсот", " шестьсот", " семьсот", " восемьсот", " девятьсот"};
// The first two entries are never spoken: a tens digit of 1 takes its word from kTeens.
const char *const kTens[] = {"",
                             "",
                             " двадцать",
                             " тридцать",
                             " сорок",
                             " пятьдесят",
                             " шестьдесят",
                             " семьдесят",
                             " восемьдесят",
                             " девяносто"};
const char *const kTeens[] = {" десять",       " одиннадцать", " двенадцать",  " тринадцать",
                              " четырнадцать", " пятнадцать",  " шестнадцать", " семнадцать",
                              " восемнадцать", " девятнадцать"};
const char *const kUnits[] = {"",      " один",  " два",  " три",    " четыре",
                              " пять", " шесть", " семь", " восемь", " девять"};
// The word for thousand is feminine in Russian, so its group needs other forms of one and two.
const char *const kUnitsFeminine[] = {"",      " одна",  " две",  " три",    " четыре",
                                      " пять", " шесть", " семь", " восемь", " девять"};

struct GroupWords
{
    const char *one;  // units digit 1
    const char *few;  // 2 to 4
    const char *many; // 0, 5 to 9 and after a teen
};

// Ordered from the highest group down, matching the three-digit groups that wordsOfRounded reads
// from left to right.
const GroupWords kGroups[] = {
    {" миллиард", " миллиарда", " миллиардов"},
    {" миллион", " миллиона", " миллионов"},
    {" тысяча", " тысячи", " тысяч"},
    {" рубль ", " рубля ", " рублей "},
};

const char *byUnits(const GroupWords &g, int u)
{
    if (u == 1)
        return g.one;
    if (u >= 2 && u <= 4)
        return g.few;
    return g.many;
}

QString kopeckWord(int k1, int k2)
{
    // Teens come first, since 11 to 14 would otherwise follow their last digit: 11 takes the
    // plural form, 21 the singular.
    if (k1 == 1 || k2 == 0 || k2 >= 5)
        return QStringLiteral(" копеек");
    if (k2 == 1)
        return QStringLiteral(" копейка");
    return QStringLiteral(" копейки");
}

QString upperFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// Words of a non-negative amount already rounded to kopecks, given as "R.KK" text.
QString wordsOfRounded(const std::string &text)
{
    const auto point = text.find('.');
    const std::string rubles = text.substr(0, point);
    const int k1 = text[point + 1] - '0';
    const int k2 = text[point + 2] - '0';

    if (rubles == "0") {
        return QStringLiteral("Ноль рублей ") + QChar(u'0' + k1) + QChar(u'0' + k2) +
               kopeckWord(k1, k2);
    }

    // The ruble part must have at most 12 digits, or the unsigned subtraction wraps; amountInWords
    // checks this beforehand. 1000 becomes "000000001000", four groups of three.
    const std::string padded = std::string(12 - rubles.size(), '0') + rubles;
    QString out;
    bool higherWrote = false;
    for (int g = 0; g < 4; ++g) {
        const int h = padded[static_cast<std::size_t>(g) * 3] - '0';
        const int t = padded[static_cast<std::size_t>(g) * 3 + 1] - '0';
        const int u = padded[static_cast<std::size_t>(g) * 3 + 2] - '0';
        const bool rubleGroup = g == 3;
        if (h == 0 && t == 0 && u == 0) {
            // An empty group is silent, except that the currency must still be named after higher
            // groups, as in 1000 rubles.
            if (rubleGroup && higherWrote)
                out += QString::fromUtf8(kGroups[g].many);
            continue;
        }
        out += QString::fromUtf8(kHundreds[h]);
        if (t == 1) {
            out += QString::fromUtf8(kTeens[u]);
            out += QString::fromUtf8(kGroups[g].many);
        } else {
            out += QString::fromUtf8(kTens[t]);
            if (u != 0) {
                out += QString::fromUtf8(g == 2 ? kUnitsFeminine[u] : kUnits[u]);
                out += QString::fromUtf8(byUnits(kGroups[g], u));
            } else {
                out += QString::fromUtf8(kGroups[g].many);
            }
        }
        higherWrote = true;
    }

    out += QLatin1Char(' ');
    out += QChar(u'0' + k1);
    out += QChar(u'0' + k2);
    out += kopeckWord(k1, k2);
    // Each word in the tables brings its own leading space, so the first one is dropped before
    // capitalising.
    return upperFirst(out.mid(1));
}

} // namespace

QString amountTooLargeNotice()
{
    return QStringLiteral("Сумма слишком велика для записи прописью, обратитесь к администратору");
}

QString amountInWords(double amount)
{
    if (!std::isfinite(amount))
        return amountTooLargeNotice();
    // The length is tested after rounding because a carry can add a digit: 999999999999.995
    // becomes 1000000000000.00, 16 characters, and is refused.
    const std::string text = withPoint(scaledRounded(std::fabs(amount), 2), 2);
    // Twelve ruble digits, the point and two kopeck digits: 15 characters at most.
    if (text.size() > 15)
        return amountTooLargeNotice();
    const QString words = wordsOfRounded(text);
    // An amount such as -0.001 rounds to "0.00" and gets no minus.
    if (amount < 0 && text != "0.00") {
        QString rest = words;
        rest[0] = rest[0].toLower();
        return QStringLiteral("Минус ") + rest;
    }
    return words;
}

QString roundedDecimalText(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    decimals = std::max(0, decimals);
    const std::string text = withPoint(scaledRounded(std::fabs(value), decimals), decimals);
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return QString::fromLatin1((value < 0 && !zero) ? "-" + text : text);
}

double roundMoney(double value)
{
    // Whole numbers need no rounding and skip the text round trip; negative zero is returned as
    // plain zero. NaN and infinities pass through unchanged.
    if (!std::isfinite(value) || std::trunc(value) == value)
        return value == 0.0 ? 0.0 : value;
    const std::string text = withPoint(scaledRounded(std::fabs(value), 2), 2);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    if (result == 0.0)
        return 0.0;
    return value < 0 ? -result : result;
}

QString roundMoneyText(double value, const QLocale &locale)
{
    const double rounded = roundMoney(value);
    if (!std::isfinite(rounded))
        return QString::number(rounded);
    // Fixed notation of the largest double takes 309 digits, so the buffer also has room for a
    // sign. The shortest form is written: 1.50 comes out as "1.5", without padding or group
    // separators.
    std::array<char, 400> buf{};
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), rounded, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf.data(), static_cast<int>(r.ptr - buf.data()));
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, locale.negativeSign());
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

bool isZeroBlankText(const QString &text)
{
    // The match is exact, spaces included, so "0.000" or "-0.00" does not count as zero.
    static const QStringList zeroTexts = {
        QStringLiteral(".00 "), QStringLiteral(".00"),   QStringLiteral(",00 "),
        QStringLiteral(",00"),  QStringLiteral("0,00"),  QStringLiteral("0.00"),
        QStringLiteral("0"),    QStringLiteral("0.00 "), QStringLiteral("0,00 ")};
    return zeroTexts.contains(text);
}

QString zeroBlank(const QString &text)
{
    return isZeroBlankText(text) ? QString() : text;
}

} // namespace kestrel::reports
