#pragma once

#include "datebox.h"
#include "fieldlink.h"

namespace kestrel::ui {

/// A date box (typing replaces the section, as in every date box) bound to a date field. An empty
/// date shows as a blank box; Delete empties it. Every date the user sets is written to the field.
class DBDateEdit : public DateBox
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    engine::DataSource *dataSource() const { return m_link->dataSource(); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    QString field() const { return m_link->fieldName(); }
    FieldLink *link() const { return m_link; }

    /// The date shown; invalid when the box is empty.
    QDate value() const;
    /// Sets the date as the user would (an invalid date empties the box).
    void setValue(const QDate &d);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void userChanged(const QDate &d);

    FieldLink *m_link;
    bool m_loading = false;
};

} // namespace kestrel::ui
