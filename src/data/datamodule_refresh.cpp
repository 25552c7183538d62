// What the views do after a post or a delete besides making it durable: refresh the views that
// show the same rows, warn about the cash limit, link a new seller's numbering row, and keep the
// paid sums of invoices and receipt documents equal to their remaining payments. Deletes that
// change other rows (payments, orders with their lines, requests with theirs) run with those
// changes in one transaction.
#include "datamodule.h"

#include "datamodulemessages.h"

#include "engine/connection.h"
#include "engine/table.h"

#include <cmath>

namespace kestrel::data {

using engine::Connection;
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

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

double roundMoney(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QString shortNumber(double v)
{
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

} // namespace

void TDM_DB::refreshView(const QString &component)
{
    Table *t = table(component);
    // The write that asked for the refresh has succeeded; a failed re-read leaves the view as it
    // was, and its next scroll reads again.
    if (t && t->state() == Table::State::Browse)
        (void)t->refresh();
}

void TDM_DB::tell(const QString &text)
{
    if (m_messages)
        m_messages->message(text);
}

Status TDM_DB::deleteWith(Table &t, const std::function<Status(Connection &)> &work)
{
    auto conn = t.connection();
    if (!conn)
        return Status::failure(QStringLiteral("Таблица %1 не открыта").arg(t.storedName()));
    engine::Transaction tx(*conn);
    if (!tx.status())
        return tx.status();
    // The row goes first so that the work sees what remains; the engine's own delete that
    // follows finds nothing left to delete.
    auto gone =
        conn->write(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoted(t.storedName())),
                    {t.current().rowId});
    if (!gone)
        return Status::failure(gone.error());
    if (Status s = work(*conn); !s)
        return s;
    return tx.commit();
}

Status TDM_DB::rememberPaymentDelete(Table &payments, const QString &headerTable)
{
    const QVariant header = payments.fieldByName(QStringLiteral("KOD_SHETA")).value();
    return deleteWith(payments, [&](Connection &c) -> Status {
        auto n =
            c.write(QStringLiteral("UPDATE %1 SET \"Payment\" = (SELECT COALESCE(SUM(\"SUM\"), 0) "
                                   "FROM %2 WHERE \"KOD_SHETA\" = ?) WHERE \"Kod\" = ?")
                        .arg(quoted(headerTable), quoted(payments.storedName())),
                    {header, header});
        return n ? Status() : Status::failure(n.error());
    });
}

void TDM_DB::installRefreshChains()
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

    if (Table *naklad = table(QStringLiteral("Naklad"))) {
        // The warning comes first, as the operator posts; the refreshes follow it.
        auto refreshes = std::move(naklad->afterPost);
        naklad->afterPost = [this, refreshes](Table &t) {
            const QVariant seller = t.fieldByName(QStringLiteral("Kod_Prodavca")).value();
            Table *sys = table(QStringLiteral("TableSys"));
            if (sys && sys->connection() && !seller.isNull()) {
                auto limit = sys->connection()->scalar(
                    QStringLiteral(
                        "SELECT \"Sum_Kontrol\" FROM \"system\" WHERE \"KOdProdavca\" = ? "
                        "ORDER BY \"System\" LIMIT 1"),
                    {seller.toDouble()});
                const double sum =
                    roundMoney(t.fieldByName(QStringLiteral("Sum_Prodagi")).asFloat());
                if (limit && limit->isValid() && sum > limit->toDouble() && m_messages)
                    m_messages->information(QStringLiteral("Будьте внимательны!"),
                                            QStringLiteral("Вы превысили лимит кассы по сумме!"));
            }
            if (refreshes)
                refreshes(t);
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

    // Payments: the message, then the delete and the new paid sum in one transaction.
    if (Table *hp = table(QStringLiteral("HistoryP"))) {
        hp->beforeDelete = [this](Table &t) -> Status {
            const QVariant invoice = t.fieldByName(QStringLiteral("KOD_SHETA")).value();
            QString client;
            Table *naklad = table(QStringLiteral("Naklad_K"));
            Table *names = table(QStringLiteral("KLIENT_Str"));
            if (naklad && naklad->connection() && names && names->connection()) {
                auto kod = naklad->connection()->scalar(
                    QStringLiteral("SELECT \"Kod_Klienta\" FROM \"Naklad\" WHERE \"Kod\" = ?"),
                    {invoice});
                if (kod && kod->isValid()) {
                    auto name = names->connection()->scalar(
                        QStringLiteral("SELECT \"NAME\" FROM \"Klient_\" WHERE \"Kod\" = ?"),
                        {*kod});
                    if (name && name->isValid())
                        client = name->toString();
                }
            }
            tell(QStringLiteral("Удалена оплата в накладной №") + shortNumber(invoice.toDouble()) +
                 QStringLiteral("!\nКлиент: ") + client + QStringLiteral("\nСумма=[ ") +
                 shortNumber(t.fieldByName(QStringLiteral("SUM")).asFloat()) +
                 QStringLiteral(" ]"));
            return rememberPaymentDelete(t, QStringLiteral("Naklad"));
        };
        chain(hp->afterDelete, [this](Table &) {
            for (const char *v : {"HistoryP_Naklad", "Naklad_K", "Naklad"})
                refreshView(QLatin1String(v));
        });
    }
    // The invoice's own payment list deletes the same rows: its paid sum must follow too.
    if (Table *hpn = table(QStringLiteral("HistoryP_Naklad"))) {
        hpn->beforeDelete = [this](Table &t) -> Status {
            return rememberPaymentDelete(t, QStringLiteral("Naklad"));
        };
        chain(hpn->afterDelete, [this](Table &) {
            for (const char *v : {"HistoryP", "HistorypKlient_", "Naklad_K", "Naklad"})
                refreshView(QLatin1String(v));
        });
    }
    if (Table *h = table(QStringLiteral("History"))) {
        h->beforeDelete = [this](Table &t) -> Status {
            return rememberPaymentDelete(t, QStringLiteral("Dok"));
        };
        chain(h->afterDelete, [this](Table &) { refreshView(QStringLiteral("Dok")); });
    }

    // An order and a request take their lines with them.
    const QList<QPair<QString, QPair<QString, QString>>> cascades = {
        {"Zakaz", {"DetZakaz", "Kod_Nakladnoi"}},
        {"PokupSh", {"ZDetail", "Kod_Nakladnoi"}},
    };
    for (const auto &[view, detail] : cascades) {
        Table *t = table(view);
        if (!t)
            continue;
        const QString lines = detail.first;
        const QString link = detail.second;
        t->beforeDelete = [this, lines, link](Table &header) -> Status {
            const QVariant kod = header.fieldByName(QStringLiteral("Kod")).value();
            return deleteWith(header, [&](Connection &c) -> Status {
                auto n = c.write(
                    QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(lines), quoted(link)),
                    {kod});
                return n ? Status() : Status::failure(n.error());
            });
        };
        chain(t->afterDelete, [this, lines](Table &) { refreshView(lines); });
    }
}

} // namespace kestrel::data
