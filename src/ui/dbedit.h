#pragma once

#include "fieldlink.h"

#include <QLineEdit>

namespace kestrel::ui {

/// A one-line edit box bound to a field of a data source's current row. Typing puts the table
/// into edit state; the text is written to the field when the user presses Enter or leaves
/// the box, or when a navigator or grid posts. Text that is not a value of the field's type is
/// refused with a message and changes nothing.
class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    engine::DataSource *dataSource() const { return m_link->dataSource(); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    QString field() const { return m_link->fieldName(); }
    FieldLink *link() const { return m_link; }

    /// Writes the typed text now; on refusal shows the message, shows the field's value
    /// again and returns false.
    bool commitText();

protected:
    /// Shows the field's value.
    virtual void load();

private:
    Status writeText();

    FieldLink *m_link;
    bool m_loading = false;
};

} // namespace kestrel::ui
