#pragma once

#include "engine/table.h"
#include "reports/reportsource.h"

#include <QHash>
#include <QList>

namespace kestrel::reports {

/// The rows of a table view as a report source: the view's order, master link, range and
/// filters, with its calculated and lookup fields filled as the view computes them.
///
/// It reads the view page by page along its keyset and never moves the view's cursor, so a
/// window whose grid is bound to the view keeps its current row while the report prints,
/// and a long view is never held in memory at once. The view is not owned and must stay
/// open while the report lays out.
class TableSource : public ReportSource
{
public:
    explicit TableSource(engine::Table &table, int pageSize = 200);

    void first() override;
    void next() override;
    bool eof() const override;
    /// A stored, calculated or lookup field of the view by name; null for an unknown name.
    QVariant value(const QString &field) const override;

    engine::Table &table() const { return m_table; }

private:
    void fetchAfter(const engine::Bookmark &from);

    engine::Table &m_table;
    int m_pageSize;
    QList<engine::Record> m_rows;
    qsizetype m_pos = 0;
    bool m_complete = true;
    mutable QHash<QString, int> m_fieldIndex;
};

} // namespace kestrel::reports
