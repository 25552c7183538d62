#pragma once

#include "reports/document.h"
#include "reports/memorysource.h"
#include "reports/report.h"

#include <QVariantMap>

namespace kestrel::dbutil {

/// The printout of a repository database's tables: the database's name and description
/// above, a line per table ("Тип", "Дата", "Имя", "Описание") and the summary "БД".
/// The established form name: TQRDBTable.
class DatabaseTablesReport
{
public:
    /// `database` is a `T_Db` row, `tables` its `T_Table` rows.
    DatabaseTablesReport(const QVariantMap &database, const QList<QVariantMap> &tables);

    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }

private:
    reports::Report m_report;
    reports::MemorySource m_source;
};

} // namespace kestrel::dbutil
