/*
 * Edits a field as plain text and delays the write. The first change enters edit state and marks
 * the link pending; losing focus or another commit of the link stores the text through the
 * callback set in the constructor.
 */
#include "dbmemo.h"

#include "messages.h"

namespace kestrel::ui {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this))
{
    m_link->setCommit([this] {
        const QString t = toPlainText();
        // An emptied box is stored as null, not as an empty string.
        return m_link->setValue(t.isEmpty() ? QVariant() : QVariant(t));
    });
    connect(m_link, &FieldLink::changed, this, &DBMemo::load);
    connect(m_link, &FieldLink::stateChanged, this, [this] {
        if (!m_link->isPending())
            setReadOnly(!m_link->canModify());
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Unlike a line edit's textEdited, textChanged also fires for setPlainText; without the
        // m_loading test, merely showing a record would start an edit.
        if (m_loading || m_link->isPending())
            return;
        if (!m_link->beginEdit()) {
            load();
            return;
        }
        m_link->setPending(true);
    });
    load();
}

bool DBMemo::commitText()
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

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_link->isPending())
        commitText();
}

void DBMemo::load()
{
    m_loading = true;
    setPlainText(m_link->value().toString());
    setReadOnly(!m_link->canModify());
    m_loading = false;
}

} // namespace kestrel::ui
