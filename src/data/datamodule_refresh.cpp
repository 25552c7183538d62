// What the views do after a post or a delete besides making it durable: refresh the views that
// show the same rows, give the warning their subsystem has set (the cash limit) and link a new
// seller's numbering row. Deletes that change other rows (payments, accounts with their lines,
// requests with theirs) belong to the document services of their subsystems, which set them here as
// delete rules.
#include "datamodule.h"

#include "datamodulemessages.h"

#include "engine/table.h"

#include <utility>

namespace kestrel::data {

using engine::Table;

namespace {

void chain(std::function<void(Table &)> &slot, std::function<void(Table &)> next)
{
    if (!slot) {
        slot = std::move(next);
        return;
    }
    slot = [first = std::move(slot), next = std::move(next)](Table &t) {
        first(t);
        next(t);
    };
}

} // namespace

void DataModule::refreshView(const QString &component)
{
    Table *t = table(component);
    // The write that asked for the refresh has succeeded; a failed re-read leaves the view as it
    // was, and its next scroll reads again.
    if (t && t->state() == Table::State::Browse)
        (void)t->refresh();
}

void DataModule::tell(const QString &text)
{
    if (m_messages)
        m_messages->message(text);
}

QStringList DataModule::ruledDeleteViews()
{
    return {QStringLiteral("HistoryP"), QStringLiteral("HistoryP_Naklad"),
            QStringLiteral("History"), QStringLiteral("Zakaz"), QStringLiteral("PokupSh")};
}

void DataModule::setDeleteRule(const QString &view, DeleteRule rule)
{
    if (rule)
        m_deleteRules.insert(view, std::move(rule));
    else
        m_deleteRules.remove(view);
    installDeleteRule(view);
}

void DataModule::installDeleteRule(const QString &view)
{
    Table *t = table(view);
    if (!t)
        return;
    if (!m_deleteRules.contains(view) && !ruledDeleteViews().contains(view)) {
        t->beforeDelete = nullptr;
        return;
    }
    t->beforeDelete = [this, view](Table &row) -> Status { return runDeleteRule(view, row); };
    // What the rule has to tell waits until the view has moved on from the deleted row.
    if (!m_deleteTellers.contains(view)) {
        m_deleteTellers.insert(view);
        chain(t->afterDelete, [this](Table &) {
            const QString text = std::exchange(m_deleteMessage, QString());
            if (!text.isEmpty())
                tell(text);
        });
    }
}

Status DataModule::runDeleteRule(const QString &view, Table &t)
{
    const DeleteRule rule = m_deleteRules.value(view);
    if (!rule)
        return Status::failure(
            QStringLiteral("Строку таблицы %1 нельзя удалить: правило удаления не подключено")
                .arg(view));
    // The rule stores the delete itself; the engine's own delete that follows finds the row
    // gone and only moves the view on.
    auto told = rule(t);
    if (!told)
        return Status::failure(told.error());
    m_deleteMessage = *told;
    return {};
}

void DataModule::installRefreshChains()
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
        Table *t = table(view);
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
        Table *t = table(view);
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

    // A new seller's numbering row is linked once the seller has its key.
    if (Table *rekviz = table(QStringLiteral("REKVIZ"))) {
        rekviz->beforePost = [this](Table &t) -> Status {
            m_sellerInserting = t.state() == Table::State::Insert;
            return {};
        };
        auto refreshes = std::move(rekviz->afterPost);
        rekviz->afterPost = [this, refreshes](Table &t) {
            Table *sys = table(QStringLiteral("TableSys"));
            if (m_sellerInserting && m_pendingSellerSystem != 0 && sys && sys->isActive() &&
                sys->locate(QStringLiteral("System"), m_pendingSellerSystem) && sys->edit()) {
                if (sys->fieldByName(QStringLiteral("KOdProdavca"))
                        .setValue(t.fieldByName(QStringLiteral("KOD")).value()) &&
                    sys->post())
                    m_pendingSellerSystem = 0;
                else
                    sys->cancel();
            }
            m_sellerInserting = false;
            if (refreshes)
                refreshes(t);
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
        Table *t = table(view);
        if (!t)
            continue;
        const QStringList list = followers;
        chain(t->afterDelete, [this, list](Table &) {
            for (const QString &f : list)
                refreshView(f);
        });
    }
    // The rules' texts come last, over views that show the change.
    for (const QString &view : ruledDeleteViews())
        installDeleteRule(view);
}

QStringList DataModule::warnedPostViews()
{
    return {QStringLiteral("Naklad")};
}

void DataModule::setPostWarning(const QString &view, std::function<void(Table &)> warning)
{
    if (warning)
        m_postWarnings.insert(view, std::move(warning));
    else
        m_postWarnings.remove(view);
}

} // namespace kestrel::data
