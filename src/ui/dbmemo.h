#pragma once

#include "fieldlink.h"

#include <QPlainTextEdit>

namespace kestrel::ui {

/// A multi-line text box bound to a memo or text field. Typing puts the table into edit
/// state; the text is written when the box loses focus or when a navigator or grid posts.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    engine::DataSource *dataSource() const { return m_link->dataSource(); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    QString field() const { return m_link->fieldName(); }
    FieldLink *link() const { return m_link; }

    bool commitText();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void load();

    FieldLink *m_link;
    bool m_loading = false;
};

} // namespace kestrel::ui
