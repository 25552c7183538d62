#pragma once

#include <QDate>
#include <QString>

namespace kestrel::reports {

/// The month in the genitive case as it stands in a date ("января" for 1 ... "декабря" for 12).
/// Any other number gives `unchanged`, so a caller that builds a text keeps what it had.
QString monthGenitive(int month, const QString &unchanged = QString());

/// The long date of document headings: "от 5 марта 2024 г." (day without a leading zero,
/// month in the genitive, four-digit year). An invalid date gives an empty text.
QString longDate(const QDate &date);

} // namespace kestrel::reports
