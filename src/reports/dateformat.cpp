/*
 * Builds Russian date text from a fixed table of month names, with longDate() taking its month
 * word from monthGenitive().
 */
#include "reports/dateformat.h"

namespace kestrel::reports {

QString monthGenitive(int month, const QString &unchanged)
{
    static const char *const names[] = {"января",   "февраля", "марта",  "апреля",
                                        "мая",      "июня",    "июля",   "августа",
                                        "сентября", "октября", "ноября", "декабря"};
    if (month < 1 || month > 12)
        return unchanged;
    return QString::fromUtf8(names[month - 1]);
}

QString longDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // The year is padded to four digits, so 987 prints as 0987; the validity check above keeps the
    // month within the table.
    return QStringLiteral("от ") + QString::number(date.day()) + QLatin1Char(' ') +
           monthGenitive(date.month()) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + QStringLiteral(" г.");
}

} // namespace kestrel::reports
