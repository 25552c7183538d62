// Deletes that change other rows (payments, accounts with their lines, requests with theirs)
// belong to the document services of their subsystems, which set them as delete rules; the
// views showing those rows are refreshed here like the others.
#include "refreshchains.h"

#include "datamodule.h"
#include "hookchain.h"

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
        {"Naklad", {"Naklad_", "Naklad_K"}},
        {"Rashod", {"RASHOD_K"}},
        {"Karta", {"KartaOborot"}},
        {"REKVIZ", {"REKVIZ_ZAKAZ", "REKVIZ_"}},
        {"Box", {"Box_S", "BoxSklad"}},
        {"TableSys", {"system"}},
        {"_S_Tip",
         {"PKS_Tip", "KS_S_Tip", "KN_S_Tip", "KK_S_Tip", "APK_S_Tip", "HK_S_Tip", "KRO_S_Tip",
          "KZ_S_Tip"}},
        {"History", {"HistoryKlient_"}},
        {"HistoryP", {"HistorypKlient_"}},
        {"Sklad_R", {"Box_R"}},
        {"BoxSklad_R", {"Box_R"}},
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
        auto refreshes = std::move(t->afterPost);
        t->afterPost = [this, view, refreshes](Table &row) {
            if (const auto warning = m_postWarnings.value(view))
                warning(row);
            if (refreshes)
                refreshes(row);
        };
    }

    // Deletes that change other rows run the rule of the subsystem that owns them; the views
    // showing those rows follow.
    const QList<QPair<QString, QStringList>> afterRuledDeletes = {
        {"HistoryP", {"HistoryP_Naklad", "Naklad_K", "Naklad"}},
        {"HistoryP_Naklad", {"HistoryP", "HistorypKlient_", "Naklad_K", "Naklad"}},
        {"History", {"Dok"}},
        {"Zakaz", {"DetZakaz"}},
        {"PokupSh", {"ZDetail"}},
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
    return {QStringLiteral("Naklad")};
}

void RefreshChains::setPostWarning(const QString &view, std::function<void(Table &)> warning)
{
    if (warning)
        m_postWarnings.insert(view, std::move(warning));
    else
        m_postWarnings.remove(view);
}

} // namespace kestrel::data
