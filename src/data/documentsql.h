#pragma once

#include "base/result.h"

#include <QString>
#include <QVariantList>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::data::documentsql {

// Steps the document services of several subsystems share. Each runs inside the caller's open
// transaction and names tables and fields of the declared schema only; values are bound.

/// Runs one statement; a failure carries the store's error text.
Status write(engine::Connection &c, const QString &sql, const QVariantList &params);

/// Sets `Payment` of document `kod` in `header` ("Naklad", "Dok") to the sum of the `SUM` of
/// its rows in `payments` ("HistoryP", "History", linked by `KOD_SHETA`) and returns it.
Result<double> recomputePaid(engine::Connection &c, const QString &header, const QString &payments,
                             qint64 kod);

/// The number of rows of `table` whose `field` is `kod`.
Result<qint64> countOf(engine::Connection &c, const QString &table, const QString &field,
                       qint64 kod);

/// Deletes the rows of `lines` whose `link` is `kod`, then the row `Kod` = `kod` of `header`.
/// False (and nothing changed by it) when the header row no longer exists.
Result<bool> deleteWithLines(engine::Connection &c, const QString &header, const QString &lines,
                             const QString &link, qint64 kod);

/// A number in its shortest form with a decimal comma ("120,5"), as messages write sums.
QString shortNumber(double v);

} // namespace kestrel::data::documentsql
