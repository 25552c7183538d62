#pragma once

#include "ui/fieldlink.h"

#include <QComboBox>
#include <QPointer>

namespace kestrel::ui {

/// A drop-down list bound to a code field: it offers the rows of a list view, shows their
/// display field and stores their key field ("Вид фирмы:" shows `S_Tip.Name_Smoll` and
/// stores `S_Tip.Kod`). The list is read again when the list view changes.
class DBLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    ui::FieldLink *link() const { return m_link; }

    void setListSource(engine::DataSource *list, const QString &keyField,
                       const QString &displayField);
    /// Reads the list's rows again.
    void reloadList();
    /// Chooses the row whose key is `key`, as the user would.
    bool chooseKey(const QVariant &key);

private:
    void load();
    void userActivated(int index);

    ui::FieldLink *m_link;
    QPointer<engine::DataSource> m_list;
    QList<QMetaObject::Connection> m_listLinks;
    QString m_keyField;
    QString m_displayField;
    bool m_loading = false;
};

} // namespace kestrel::ui
