/*
 * Walks a list of rows with an index that runs from 0 to the row count, the count itself meaning
 * the end. Reading at the end, or an absent field, gives an invalid QVariant.
 */
#include "reports/memorysource.h"

namespace kestrel::reports {

MemorySource::MemorySource(QList<QVariantMap> rows)
    : m_rows(std::move(rows))
{}

void MemorySource::setRows(QList<QVariantMap> rows)
{
    m_rows = std::move(rows);
    m_current = 0;
}

// The cursor stays put, so appending at the end makes the new row current.
void MemorySource::append(const QVariantMap &row)
{
    m_rows.append(row);
}

void MemorySource::first()
{
    m_current = 0;
}

void MemorySource::next()
{
    if (m_current < m_rows.size())
        ++m_current;
}

bool MemorySource::eof() const
{
    return m_current >= m_rows.size();
}

QVariant MemorySource::value(const QString &field) const
{
    if (eof())
        return QVariant();
    return m_rows.at(m_current).value(field);
}

int MemorySource::recordCount() const
{
    return static_cast<int>(m_rows.size());
}

} // namespace kestrel::reports
