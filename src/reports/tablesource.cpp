/*
 * Walks a table view page by page: first() loads the opening page, next() steps inside it and
 * fetches the page after the last row's id, and eof() holds once the position passes the loaded
 * rows.
 */
#include "reports/tablesource.h"

namespace kestrel::reports {

TableSource::TableSource(engine::Table &table, int pageSize)
    : m_table(table)
    , m_pageSize(std::max(1, pageSize))
{}

void TableSource::fetchAfter(const engine::Bookmark &from)
{
    m_rows = m_table.page(from, m_pageSize);
    m_pos = 0;
    // A short page ends the walk: 150 rows of 200 are the last, while a full 200 cost one more
    // fetch, which may come back empty.
    m_complete = m_rows.size() < m_pageSize;
}

void TableSource::first()
{
    // The field list may have changed since the last layout (the view was reopened).
    m_fieldIndex.clear();
    fetchAfter({});
}

void TableSource::next()
{
    if (m_pos >= m_rows.size())
        return;
    if (++m_pos < m_rows.size() || m_complete)
        return;
    fetchAfter({m_rows.last().rowId});
}

bool TableSource::eof() const
{
    return m_pos >= m_rows.size();
}

QVariant TableSource::value(const QString &field) const
{
    if (eof())
        return {};
    auto it = m_fieldIndex.constFind(field);
    if (it == m_fieldIndex.constEnd())
        it = m_fieldIndex.insert(field, m_table.fieldIndex(field));
    if (*it < 0)
        return {};
    return m_rows.at(m_pos).values.value(*it);
}

} // namespace kestrel::reports
