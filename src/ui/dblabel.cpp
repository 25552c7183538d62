/*
 * Shows a field's value as formatted text, loading it again whenever its read-only FieldLink
 * reports a change.
 */
#include "dblabel.h"

#include "fieldformat.h"

namespace kestrel::ui {

DBLabel::DBLabel(QWidget *parent)
    : QLabel(parent)
    , m_link(new FieldLink(this))
{
    m_link->setReadOnly(true);
    connect(m_link, &FieldLink::changed, this, &DBLabel::load);
    load();
}

void DBLabel::load()
{
    setText(displayText(m_link->value(), m_link->fieldDef()));
}

} // namespace kestrel::ui
