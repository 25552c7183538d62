#include "deleterules.h"

#include "datamodule.h"
#include "hookchain.h"

#include "data/names.h"
#include "engine/table.h"

#include <utility>

namespace kestrel::data {

using engine::Table;

QStringList DeleteRules::ruledViews()
{
    return {names::view::HistoryP, names::view::HistoryP_Naklad, names::view::History,
            names::view::Zakaz, names::view::PokupSh};
}

void DeleteRules::install()
{
    for (const QString &view : ruledViews())
        installOn(view);
}

void DeleteRules::set(const QString &view, DeleteRule rule)
{
    if (rule)
        m_rules.insert(view, std::move(rule));
    else
        m_rules.remove(view);
    installOn(view);
}

void DeleteRules::installOn(const QString &view)
{
    Table *t = m_dm.table(view);
    if (!t)
        return;
    if (!m_rules.contains(view) && !ruledViews().contains(view)) {
        t->beforeDelete = nullptr;
        return;
    }
    t->beforeDelete = [this, view](Table &row) -> Status { return run(view, row); };
    // What the rule has to tell waits until the view has moved on from the deleted row.
    if (!m_tellers.contains(view)) {
        m_tellers.insert(view);
        chain(t->afterDelete, [this](Table &) {
            const QString text = std::exchange(m_message, QString());
            if (!text.isEmpty())
                m_dm.tell(text);
        });
    }
}

Status DeleteRules::run(const QString &view, Table &t)
{
    const DeleteRule rule = m_rules.value(view);
    if (!rule)
        return Status::failure(
            QStringLiteral("Строку таблицы %1 нельзя удалить: правило удаления не подключено")
                .arg(view));
    // The rule stores the delete itself; the engine's own delete that follows finds the row
    // gone and only moves the view on.
    auto told = rule(t);
    if (!told)
        return Status::failure(told.error());
    m_message = *told;
    return {};
}

} // namespace kestrel::data
