/*
 * Fills a combo box from a list table and keeps its choice matched to a bound field. Each item
 * carries the display text and, as item data, the key. load() looks for the item whose key equals
 * the field's value, and userActivated() writes a chosen key to the field at once, with no pending
 * stage. Keys are compared as 64-bit integers.
 */
#include "ui/dblookupcombo.h"

#include "ui/messages.h"

namespace kestrel::ui {

DBLookupCombo::DBLookupCombo(QWidget *parent)
    : QComboBox(parent)
    , m_link(new ui::FieldLink(this))
{
    connect(m_link, &ui::FieldLink::changed, this, &DBLookupCombo::load);
    connect(this, &QComboBox::activated, this, &DBLookupCombo::userActivated);
}

void DBLookupCombo::setListSource(engine::DataSource *list, const QString &keyField,
                                  const QString &displayField)
{
    // Drops the connections to the previous list, which would otherwise keep triggering reloads.
    for (const auto &c : std::as_const(m_listLinks))
        disconnect(c);
    m_listLinks.clear();
    m_list = list;
    m_keyField = keyField;
    m_displayField = displayField;
    if (list) {
        m_listLinks << connect(list, &engine::DataSource::layoutChanged, this,
                               &DBLookupCombo::reloadList);
    }
    reloadList();
}

void DBLookupCombo::reloadList()
{
    m_loading = true;
    clear();
    engine::Table *t = m_list ? m_list->table() : nullptr;
    if (t && t->isActive()) {
        const int key = t->fieldIndex(m_keyField);
        const int shown = t->fieldIndex(m_displayField);
        if (key >= 0 && shown >= 0) {
            for (const engine::Record &r : t->page({}, 10000))
                addItem(r.values.value(shown).toString().trimmed(), r.values.value(key));
        }
    }
    m_loading = false;
    load();
}

void DBLookupCombo::load()
{
    m_loading = true;
    const QVariant v = m_link->value();
    // Stays -1 for a null field or a key that is not in the list, which leaves the box without a
    // selection.
    int found = -1;
    if (!v.isNull()) {
        for (int i = 0; i < count(); ++i) {
            if (itemData(i).toLongLong() == v.toLongLong()) {
                found = i;
                break;
            }
        }
    }
    setCurrentIndex(found);
    m_loading = false;
}

bool DBLookupCombo::chooseKey(const QVariant &key)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toLongLong() == key.toLongLong()) {
            setCurrentIndex(i);
            // setCurrentIndex does not emit activated, so the write is started by hand. The true
            // returned next means that the key was found, not that the field accepted it.
            userActivated(i);
            return true;
        }
    }
    return false;
}

void DBLookupCombo::userActivated(int index)
{
    if (m_loading || index < 0)
        return;
    if (!m_link->canModify() || !m_link->beginEdit()) {
        // The box already shows the new choice, so the field's own value has to be shown again.
        load();
        return;
    }
    if (Status s = m_link->setValue(itemData(index)); !s) {
        ui::showError(this, s.error());
        m_link->undoEdit();
        load();
    }
}

} // namespace kestrel::ui
