#pragma once

#include "reports/document.h"
#include "reports/memorysource.h"
#include "reports/report.h"

#include <QVariantMap>

namespace kestrel::dbutil {

/// The printout of a repository table's structure: the table's name, type, date,
/// configuration and description above, a line per field ("№", "Тип", "Размер", "Имя",
/// "Описание"); the size column follows the field type (see structureSizeText).
/// The established form name: TQRDBStruc.
class TableStructureReport
{
public:
    /// `table` is a `T_Table` row, `fields` its `T_Stru` rows in order.
    TableStructureReport(const QVariantMap &table, const QList<QVariantMap> &fields);

    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }

private:
    reports::Report m_report;
    reports::MemorySource m_source;
};

} // namespace kestrel::dbutil
