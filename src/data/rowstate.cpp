/*
 * Rebuilds the published state from scratch on each signal of the data source, letting the
 * supplied callback refine neutral values before listeners are told.
 */
#include "rowstate.h"

#include "engine/datasource.h"
#include "engine/table.h"

namespace kestrel::data {

RowState::RowState(engine::DataSource *source, Compute compute, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_compute(std::move(compute))
{
    // Connecting computes nothing: the fields keep their declared defaults until the first signal
    // or a direct `recompute()`.
    if (m_source) {
        connect(m_source, &engine::DataSource::rowChanged, this, &RowState::recompute);
        connect(m_source, &engine::DataSource::stateChanged, this, &RowState::recompute);
        connect(m_source, &engine::DataSource::fieldChanged, this, &RowState::recompute);
        connect(m_source, &engine::DataSource::layoutChanged, this, &RowState::recompute);
    }
}

void RowState::recompute()
{
    engine::Table *t = m_source ? m_source->table() : nullptr;
    empty = !t || !t->isActive() || t->isEmpty();
    locked = false;
    lockText.clear();
    operatorIsUser = false;
    editable = !empty;
    monitorText.clear();
    monitorWarning = false;
    followKey = QVariant();
    operatorName.clear();
    // An active table without rows still reaches the callback, so it must check `empty` before
    // relying on a current row.
    if (t && t->isActive() && m_compute)
        m_compute(*this, *t);
    Q_EMIT changed();
}

} // namespace kestrel::data
