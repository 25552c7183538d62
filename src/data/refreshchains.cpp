// Deletes that change other rows (payments, accounts with their lines, requests with theirs)
// belong to the document services of their subsystems, which set them as delete rules; the
// views showing those rows are refreshed here like the others.
#include "refreshchains.h"

#include "datamodule.h"
#include "hookchain.h"

#include "data/names.h"
#include "engine/table.h"

#include <utility>

namespace kestrel::data {

using engine::Table;

void RefreshChains::refreshView(const QString &component)
{
    Table *t = m_dm.table(component);
    // The write that asked for the refresh has succeeded; a failed re-read leaves the view as it
    // was, and its next scroll reads again.
    if (t && t->state() == Table::State::Browse)
        (void)t->refresh();
}

void RefreshChains::install()
{
    // Views that show the same rows again after a post or a delete.
    const QList<QPair<QString, QStringList>> refreshes = {
        {names::view::Naklad, {names::view::Naklad_, names::view::Naklad_K}},
        {names::view::Rashod, {names::view::RASHOD_K}},
        {names::view::Karta, {names::view::KartaOborot}},
        {names::view::REKVIZ, {names::view::REKVIZ_ZAKAZ, names::view::REKVIZ_}},
        {names::view::Box, {names::view::Box_S, names::view::BoxSklad}},
        {names::view::TableSys, {names::view::system}},
        {names::view::_S_Tip,
         {names::view::PKS_Tip, names::view::KS_S_Tip, names::view::KN_S_Tip, names::view::KK_S_Tip,
          names::view::APK_S_Tip, names::view::HK_S_Tip, names::view::KRO_S_Tip,
          names::view::KZ_S_Tip}},
        {names::view::History, {names::view::HistoryKlient_}},
        {names::view::HistoryP, {names::view::HistorypKlient_}},
        {names::view::Sklad_R, {names::view::Box_R}},
        {names::view::BoxSklad_R, {names::view::Box_R}},
    };
    for (const auto &[view, followers] : refreshes) {
        Table *t = m_dm.table(view);
        if (!t)
            continue;
        const QStringList list = followers;
        const auto refreshAll = [this, list](Table &) {
            for (const QString &f : list)
                refreshView(f);
        };
        chain(t->afterPost, refreshAll);
        chain(t->afterDelete, refreshAll);
    }

    for (const QString &view : warnedPostViews()) {
        Table *t = m_dm.table(view);
        if (!t)
            continue;
        // The warning comes first, as the operator posts; the refreshes follow it.
        auto refreshAfter = std::move(t->afterPost);
        t->afterPost = [this, view, refreshAfter](Table &row) {
            if (const auto warning = m_postWarnings.value(view))
                warning(row);
            if (refreshAfter)
                refreshAfter(row);
        };
    }

    // Deletes that change other rows run the rule of the subsystem that owns them; the views
    // showing those rows follow.
    const QList<QPair<QString, QStringList>> afterRuledDeletes = {
        {names::view::HistoryP,
         {names::view::HistoryP_Naklad, names::view::Naklad_K, names::view::Naklad}},
        {names::view::HistoryP_Naklad,
         {names::view::HistoryP, names::view::HistorypKlient_, names::view::Naklad_K,
          names::view::Naklad}},
        {names::view::History, {names::view::Dok}},
        {names::view::Zakaz, {names::view::DetZakaz}},
        {names::view::PokupSh, {names::view::ZDetail}},
    };
    for (const auto &[view, followers] : afterRuledDeletes) {
        Table *t = m_dm.table(view);
        if (!t)
            continue;
        const QStringList list = followers;
        chain(t->afterDelete, [this, list](Table &) {
            for (const QString &f : list)
                refreshView(f);
        });
    }
}

QStringList RefreshChains::warnedPostViews()
{
    return {names::view::Naklad};
}

void RefreshChains::setPostWarning(const QString &view, std::function<void(Table &)> warning)
{
    if (warning)
        m_postWarnings.insert(view, std::move(warning));
    else
        m_postWarnings.remove(view);
}

} // namespace kestrel::data
