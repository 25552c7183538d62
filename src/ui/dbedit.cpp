/*
 * Keeps a line edit and one field in step through a FieldLink. The first keystroke asks the link
 * for edit state and marks it pending; later ones only change the text. When editing finishes,
 * pending text is parsed and written, and a change reported by the link loads the field again.
 */
#include "dbedit.h"

#include "fieldformat.h"
#include "messages.h"

namespace kestrel::ui {

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this))
{
    m_link->setCommit([this] { return writeText(); });
    connect(m_link, &FieldLink::changed, this, [this] { load(); });
    connect(m_link, &FieldLink::stateChanged, this, [this] {
        // While typed text is pending, the box keeps its read-only state, so a state change cannot
        // lock it mid-entry.
        if (!m_link->isPending())
            setReadOnly(!m_link->canModify());
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_loading || m_link->isPending())
            return;
        // A refused edit reloads the field, which drops the keystroke.
        if (!m_link->beginEdit()) {
            load();
            return;
        }
        m_link->setPending(true);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_link->isPending())
            commitText();
    });
    load();
}

bool DBEdit::commitText()
{
    const Status s = m_link->commit();
    if (!s) {
        showError(this, s.error());
        m_link->undoEdit();
        load();
        return false;
    }
    return true;
}

Status DBEdit::writeText()
{
    const Result<QVariant> v = parseFieldText(text(), m_link->fieldDef());
    if (!v)
        return Status::failure(v.error());
    return m_link->setValue(*v);
}

void DBEdit::load()
{
    m_loading = true;
    const engine::FieldDef def = m_link->fieldDef();
    setMaxLength(def.type == engine::FieldType::String && def.size > 0 ? def.size : 32767);
    const engine::Table *t = m_link->table();
    setText(editText(m_link->value(), def, t ? t->displayFormat(m_link->fieldName()) : QString()));
    setCursorPosition(0);
    setReadOnly(!m_link->canModify());
    m_loading = false;
}

} // namespace kestrel::ui
