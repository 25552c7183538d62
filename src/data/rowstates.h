#pragma once

#include <QHash>
#include <QString>

namespace kestrel::data {

class DataModule;
class RowState;

/// The states of the data sources whose current row steers windows: emptiness, locks, the
/// current user's ownership and the keys other views follow. The states are children of the
/// data module.
class RowStates
{
public:
    explicit RowStates(DataModule &dm)
        : m_dm(dm)
    {}
    void install();

    /// The state of a data source ("DSNaklad"), or nullptr.
    RowState *of(const QString &dataSource) const { return m_states.value(dataSource); }

private:
    DataModule &m_dm;
    QHash<QString, RowState *> m_states;
};

} // namespace kestrel::data
