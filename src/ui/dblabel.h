#pragma once

#include "fieldlink.h"

#include <QLabel>

namespace kestrel::ui {

/// Read-only text of a field of the current row, formatted as a grid shows it.
class DBLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DBLabel(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    engine::DataSource *dataSource() const { return m_link->dataSource(); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    QString field() const { return m_link->fieldName(); }
    FieldLink *link() const { return m_link; }

private:
    void load();

    FieldLink *m_link;
};

} // namespace kestrel::ui
