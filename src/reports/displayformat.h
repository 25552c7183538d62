#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace kestrel::reports {

/// How a report cell turns a value into text: money and numbers with a fixed count of
/// decimals (rounded half away from zero by their decimal digits), dates by a pattern, or the
/// general form. Separators come from the report's locale, so money prints "1234,50" in
/// Russian.
class DisplayFormat
{
public:
    enum class Kind { General, Number, Date, DateTime };

    DisplayFormat() = default;

    /// Dates dd.MM.yyyy, date-times dd.MM.yyyy hh:mm, numbers in their shortest form.
    static DisplayFormat general() { return DisplayFormat(); }
    /// Money: "0.00", two decimals, no group separators.
    static DisplayFormat money() { return number(2); }
    static DisplayFormat number(int decimals, bool grouping = false, bool leadingZero = true);
    static DisplayFormat date(const QString &pattern = QStringLiteral("dd.MM.yyyy"));
    static DisplayFormat dateTime(const QString &pattern = QStringLiteral("dd.MM.yyyy hh:mm"));
    /// A mask as report designers write it: "0.00", ".00" (no leading zero, so 0 prints
    /// ",00"), "#,##0.00" (group separators), "0" (whole numbers), "dd.MM.yyyy", "dd.mm.yy"
    /// (months written "mm" are read as months when the mask holds no hours).
    static DisplayFormat fromMask(const QString &mask);

    Kind kind() const { return m_kind; }
    int decimals() const { return m_decimals; }

    /// The value's text; a null value gives an empty text.
    QString format(const QVariant &value, const QLocale &locale) const;
    /// A number's text by this format (General gives the shortest form).
    QString formatNumber(double value, const QLocale &locale) const;

private:
    Kind m_kind = Kind::General;
    int m_decimals = 0;
    bool m_grouping = false;
    bool m_leadingZero = true;
    QString m_pattern;
};

} // namespace kestrel::reports
