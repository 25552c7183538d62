/*
 * Turns the days between two dates into a printed period, using average month and year lengths
 * instead of calendar steps.
 */
#include "guarantee.h"

#include <cmath>

namespace kestrel::data {

QString guaranteeText(const QDate &invoiceDate, const QDate &dataMax)
{
    const QString standard = QStringLiteral("14 дн.");
    // Without a date on either side there is no period to count from.
    if (!invoiceDate.isValid() || !dataMax.isValid())
        return standard;
    const qint64 days = invoiceDate.daysTo(dataMax);
    if (days <= 0)
        return standard;
    // As 12 × 30.4375 is 365.25, the remainder below is never negative. 400 days give 13 months
    // and 1 year, "1 г. 1 мес."; 365 days give only "11 мес.".
    const qint64 months = qint64(std::floor(double(days) / 30.4375));
    const qint64 years = qint64(std::floor(double(days) / 365.25));
    QString text = QString::number(days) + QStringLiteral(" дн.");
    if (months > 0)
        text = QString::number(months) + QStringLiteral(" мес.");
    if (years > 0) {
        text = QString::number(years) + QStringLiteral(" г.");
        if (const qint64 rest = months - 12 * years; rest != 0)
            text += u' ' + QString::number(rest) + QStringLiteral(" мес.");
    }
    return text;
}

} // namespace kestrel::data
