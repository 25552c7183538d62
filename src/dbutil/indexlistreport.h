#pragma once

#include "reports/document.h"
#include "reports/memorysource.h"
#include "reports/report.h"

#include <QVariantMap>

namespace kestrel::dbutil {

/// The printout of a repository table's indexes: a line per index ("Имя", "Поля",
/// "Формула", "Тип" with the option names).
/// The established form name: TQRDBIndex.
class IndexListReport
{
public:
    /// `table` is a `T_Table` row, `indexes` its `T_Index` rows.
    IndexListReport(const QVariantMap &table, const QList<QVariantMap> &indexes);

    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }

private:
    reports::Report m_report;
    reports::MemorySource m_source;
};

} // namespace kestrel::dbutil
