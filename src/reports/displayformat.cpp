/*
 * Builds report cell text from a value and a format. The factories fill in a kind and its
 * settings, and fromMask reads a designer's mask and picks one of them. format() looks at the
 * value's type first and at the kind second, so a date under a number format still prints as a
 * date. Numbers go on to formatNumber, which makes a plain text with a point and a minus, then
 * puts in the locale's sign and separators.
 */
#include "reports/displayformat.h"

#include "base/moneytext.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <charconv>
#include <cmath>

namespace kestrel::reports {

DisplayFormat DisplayFormat::number(int decimals, bool grouping, bool leadingZero)
{
    DisplayFormat f;
    f.m_kind = Kind::Number;
    f.m_decimals = std::max(0, decimals);
    f.m_grouping = grouping;
    f.m_leadingZero = leadingZero;
    return f;
}

DisplayFormat DisplayFormat::date(const QString &pattern)
{
    DisplayFormat f;
    f.m_kind = Kind::Date;
    f.m_pattern = pattern;
    return f;
}

DisplayFormat DisplayFormat::dateTime(const QString &pattern)
{
    DisplayFormat f;
    f.m_kind = Kind::DateTime;
    f.m_pattern = pattern;
    return f;
}

DisplayFormat DisplayFormat::fromMask(const QString &mask)
{
    const QString m = mask.trimmed();
    if (m.isEmpty())
        return general();
    if (m.contains(QLatin1Char('d'), Qt::CaseInsensitive) ||
        m.contains(QLatin1Char('y'), Qt::CaseInsensitive)) {
        QString pattern = m;
        const bool hasTime = m.contains(QLatin1Char('h'), Qt::CaseInsensitive);
        // Qt patterns read "mm" as minutes and "MM" as months. With no hours in the mask,
        // "dd.mm.yy" becomes "dd.MM.yy"; with hours "mm" stays minutes, so months must already be
        // written "MM".
        if (!hasTime)
            pattern.replace(QLatin1String("mm"), QLatin1String("MM"));
        pattern.replace(QLatin1String("YYYY"), QLatin1String("yyyy"));
        pattern.replace(QLatin1String("DD"), QLatin1String("dd"));
        return hasTime ? dateTime(pattern) : date(pattern);
    }
    const qsizetype point = m.indexOf(QLatin1Char('.'));
    int decimals = 0;
    // '#' counts like '0' here, so "0.##" gives two fixed decimals. "#,##0.00" ends up as
    // number(2, true, true), and ".00" has an empty integer part and so no leading zero.
    if (point >= 0) {
        for (qsizetype i = point + 1; i < m.size(); ++i) {
            if (m[i] == QLatin1Char('0') || m[i] == QLatin1Char('#'))
                ++decimals;
        }
    }
    const QString intPart = point >= 0 ? m.left(point) : m;
    const bool leadingZero = intPart.endsWith(QLatin1Char('0'));
    return number(decimals, intPart.contains(QLatin1Char(',')), leadingZero);
}

QString DisplayFormat::formatNumber(double value, const QLocale &locale) const
{
    QString text;
    if (m_kind == Kind::Number) {
        text = roundedDecimalText(value, m_decimals);
    } else {
        if (!std::isfinite(value))
            return QString::number(value);
        // The longest fixed form of a double is well under 400 characters, about 310 digits for
        // the largest and some 330 for the tiniest, so the conversion cannot run out of room.
        std::array<char, 400> buf{};
        const auto r =
            std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
        text = QString::fromLatin1(buf.data(), static_cast<int>(r.ptr - buf.data()));
        if (text == QLatin1String("-0"))
            text = QStringLiteral("0");
    }
    // The sign comes off before grouping, which counts digits; "-123" would otherwise get a
    // separator right after its minus.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    QString intPart = point >= 0 ? text.left(point) : text;
    const QString fraction = point >= 0 ? text.mid(point + 1) : QString();
    if (m_kind == Kind::Number && m_grouping) {
        // Working from the right keeps the positions still to come valid: 1234567 is split at 4,
        // then at 1.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, locale.groupSeparator());
    }
    // The zero goes only when decimals follow, so mask "#" still prints 0 as "0".
    if (m_kind == Kind::Number && !m_leadingZero && intPart == QLatin1String("0") &&
        !fraction.isEmpty())
        intPart.clear();
    QString out = negative ? locale.negativeSign() + intPart : intPart;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return out;
}

QString DisplayFormat::format(const QVariant &value, const QLocale &locale) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDateTime dt =
            type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        switch (m_kind) {
        case Kind::Date:
            return dt.date().toString(m_pattern);
        case Kind::DateTime:
            return dt.toString(m_pattern);
        default:
            return type == QMetaType::QDate ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                            : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        }
    }
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
        type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong)
        return formatNumber(value.toDouble(), locale);
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    // The text is read with a decimal point whatever the locale: "12.5" is formatted as a number,
    // while "12,5" fails to parse and prints as it stands.
    if (m_kind == Kind::Number && type == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (ok)
            return formatNumber(d, locale);
    }
    return value.toString();
}

} // namespace kestrel::reports
