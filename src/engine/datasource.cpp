/*
 * Relays four change signals of one table to its own listeners while enabled and drops them while
 * disabled.
 */
#include "datasource.h"

#include "table.h"

namespace kestrel::engine {

DataSource::DataSource(Table *table, QObject *parent)
    : QObject(parent)
{
    setTable(table);
}

void DataSource::setTable(Table *table)
{
    // A replaced table may live on, and would keep reaching the followers if its links were not
    // cut here.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_table = table;
    if (!table)
        return;
    m_links.append(connect(table, &Table::rowChanged, this, [this] {
        if (m_enabled)
            Q_EMIT rowChanged();
    }));
    m_links.append(connect(table, &Table::stateChanged, this, [this] {
        if (m_enabled)
            Q_EMIT stateChanged();
    }));
    m_links.append(connect(table, &Table::fieldChanged, this, [this](int i) {
        if (m_enabled)
            Q_EMIT fieldChanged(i);
    }));
    m_links.append(connect(table, &Table::layoutChanged, this, [this] {
        if (m_enabled)
            Q_EMIT layoutChanged();
    }));
}

void DataSource::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    // Signals dropped while off are not queued; one layoutChanged makes up for them.
    if (on)
        Q_EMIT layoutChanged();
}

} // namespace kestrel::engine
