#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace kestrel::engine {
class DataSource;
class Table;
} // namespace kestrel::engine

namespace kestrel::data {

/// What the current row of one data source means for the windows bound to it: whether the
/// view is empty, whether the document is locked and why, whether the current user entered
/// it, and the few values windows show from it. It is recomputed whenever the row, a field or
/// the state of the source changes; windows only bind their enabling to `changed()`.
class RowState : public QObject
{
    Q_OBJECT
public:
    using Compute = std::function<void(RowState &, engine::Table &)>;

    RowState(engine::DataSource *source, Compute compute, QObject *parent = nullptr);

    bool empty = true;   ///< the view has no rows (or is closed)
    bool locked = false; ///< the document may not be changed (agent commission, final order)
    QString lockText;    ///< the lock text shown over the document
    bool operatorIsUser = false; ///< the document's `Operator` is the current user
    bool editable = false;       ///< the row's edits may be enabled
    QString monitorText;         ///< a state text shown beside the lines
    bool monitorWarning = false; ///< the state text asks for action (shown yellow)
    QVariant followKey;          ///< the key other views follow (category, vehicle type)
    QString operatorName;        ///< the name of the row's operator

    engine::DataSource *source() const { return m_source; }
    /// Recomputes the state from the source's current row.
    void recompute();

Q_SIGNALS:
    void changed();

private:
    engine::DataSource *m_source;
    Compute m_compute;
};

} // namespace kestrel::data
