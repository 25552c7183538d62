/*
 * Moves text between a memo field and the editor. load fills the box when the link reports a
 * change, userChanged marks typing as pending, and commitText writes it. m_loading keeps the first
 * from being taken for the second.
 */
#include "ui/dbrichedit.h"

#include "ui/messages.h"

namespace kestrel::ui {

DBRichEdit::DBRichEdit(QWidget *parent)
    : QTextEdit(parent)
    , m_link(new ui::FieldLink(this))
{
    connect(m_link, &ui::FieldLink::changed, this, &DBRichEdit::load);
    connect(this, &QTextEdit::textChanged, this, &DBRichEdit::userChanged);
    m_link->setCommit([this] { return commitText(); });
    load();
}

void DBRichEdit::load()
{
    m_loading = true;
    const QString text = m_link->value().toString();
    if (Qt::mightBeRichText(text))
        setHtml(text);
    else
        setPlainText(text);
    m_link->setPending(false);
    m_loading = false;
}

void DBRichEdit::userChanged()
{
    if (m_loading)
        return;
    if (!m_link->canModify() || !m_link->beginEdit()) {
        // Refused typing is undone by showing the field's value again.
        load();
        return;
    }
    m_link->setPending(true);
}

Status DBRichEdit::commitText()
{
    if (!m_link->isPending())
        return {};
    m_link->setPending(false);
    // toHtml gives a whole document even for an empty box, so emptiness is tested on the plain
    // text.
    return m_link->setValue(toPlainText().isEmpty() ? QString() : toHtml());
}

void DBRichEdit::focusOutEvent(QFocusEvent *event)
{
    if (Status s = commitText(); !s)
        ui::showError(this, s.error());
    QTextEdit::focusOutEvent(event);
}

} // namespace kestrel::ui
