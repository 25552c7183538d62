/*
 * Ties a check box to a field in both directions: field changes arrive through load(), and clicks
 * are written by userClicked(), which reloads the field's value if the write is refused.
 */
#include "dbcheckbox.h"

#include "messages.h"

namespace kestrel::ui {

DBCheckBox::DBCheckBox(QWidget *parent)
    : DBCheckBox(QString(), parent)
{}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::changed, this, &DBCheckBox::load);
    // clicked() is not emitted by setChecked(), so load() cannot write back.
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::userClicked);
    load();
}

void DBCheckBox::load()
{
    const QVariant v = m_link->value();
    setChecked(!v.isNull() && v.toBool());
}

void DBCheckBox::userClicked(bool checked)
{
    if (!m_link->canModify() || !m_link->beginEdit()) {
        load();
        return;
    }
    const Status s = m_link->setValue(checked);
    if (!s) {
        showError(this, s.error());
        m_link->undoEdit();
        load();
    }
}

} // namespace kestrel::ui
