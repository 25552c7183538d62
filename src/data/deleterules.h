#pragma once

#include "data/deleterule.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrel::data {

class DataModule;

/// The deletes of the data module's views that change other rows: the rule of the subsystem
/// that owns them runs in place of the plain delete, and what it has to tell is told once the
/// view has moved on from the deleted row.
class DeleteRules
{
public:
    explicit DeleteRules(DataModule &dm)
        : m_dm(dm)
    {}
    /// Refuses the plain delete of every view of `ruledViews()` until its rule is set; the
    /// refreshes that follow those deletes must be in place already, the texts coming last.
    void install();

    /// Views whose rows change other rows when deleted (payments and the paid sum of their
    /// document, accounts and requests with their lines).
    static QStringList ruledViews();
    /// Sets the rule that deletes rows of `view`; an empty rule removes it.
    void set(const QString &view, DeleteRule rule);

private:
    void installOn(const QString &view);
    Status run(const QString &view, engine::Table &t);

    DataModule &m_dm;
    QHash<QString, DeleteRule> m_rules;
    QSet<QString> m_tellers; ///< views whose delete tells the rule's text afterwards
    QString m_message;       ///< the text of the delete just stored
};

} // namespace kestrel::data
