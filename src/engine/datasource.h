#pragma once

#include <QObject>
#include <QPointer>

namespace kestrel::engine {

class Table;

/// Connects a table view to the controls and detail views that follow it. It relays the
/// view's changes; `enabled` off makes the followers ignore them (used while a loop walks
/// the view).
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(Table *table = nullptr, QObject *parent = nullptr);

    void setTable(Table *table);
    Table *table() const { return m_table; }
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

Q_SIGNALS:
    void rowChanged();
    void stateChanged();
    void fieldChanged(int index);
    void layoutChanged();

private:
    QPointer<Table> m_table;
    bool m_enabled = true;
    QList<QMetaObject::Connection> m_links;
};

} // namespace kestrel::engine
