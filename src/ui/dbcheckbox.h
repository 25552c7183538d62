#pragma once

#include "fieldlink.h"

#include <QCheckBox>

namespace kestrel::ui {

/// A check box bound to a logical field; an empty value shows unticked. A click writes the
/// field at once.
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    explicit DBCheckBox(const QString &text, QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    engine::DataSource *dataSource() const { return m_link->dataSource(); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    QString field() const { return m_link->fieldName(); }
    FieldLink *link() const { return m_link; }

private:
    void load();
    void userClicked(bool checked);

    FieldLink *m_link;
};

} // namespace kestrel::ui
