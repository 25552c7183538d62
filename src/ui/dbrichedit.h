#pragma once

#include "ui/fieldlink.h"

#include <QTextEdit>

namespace kestrel::ui {

/// A formatted-text box bound to a memo field holding HTML (the texts printed in account
/// forms and on guarantee cards). Typing puts the table into edit state; the text is
/// written when the box loses focus or a navigator posts. Plain text already stored is shown
/// as it is.
class DBRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    ui::FieldLink *link() const { return m_link; }

    Status commitText();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void load();
    void userChanged();

    ui::FieldLink *m_link;
    bool m_loading = false;
};

} // namespace kestrel::ui
