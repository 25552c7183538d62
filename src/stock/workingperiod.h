#pragma once

#include <QDate>

namespace kestrel::stock {

/// The working period of the main window (`PeriodStart`, `PeriodEnd`) as windows that follow
/// it see it: a window reads it when created and writes back a date the operator changes.
struct WorkingPeriod
{
    QDate start = QDate::currentDate();
    QDate end = QDate::currentDate();
};

} // namespace kestrel::stock
