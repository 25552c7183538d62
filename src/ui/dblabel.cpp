/*
 * Shows one field as formatted text, refreshed on each change the link reports; the link is made
 * read-only because a label never writes back.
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
    const engine::Table *t = m_link->table();
    setText(displayText(m_link->value(), m_link->fieldDef(),
                        t ? t->displayFormat(m_link->fieldName()) : QString()));
}

} // namespace kestrel::ui
