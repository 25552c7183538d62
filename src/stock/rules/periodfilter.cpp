/*
 * Limits a view to an inclusive range of days, bound as ISO text whose order is date order.
 */
#include "periodfilter.h"

#include "engine/table.h"

namespace kestrel::stock {

void setDatePeriod(engine::Table &view, const QDate &from, const QDate &to)
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    view.setSqlFilter(QStringLiteral("\"Data\" >= ? AND \"Data\" <= ?"),
                      {from.toString(iso), to.toString(iso)});
}

} // namespace kestrel::stock
