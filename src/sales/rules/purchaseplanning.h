#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// What ">>>ЗАЯВКА<<<" plans over.
struct PlanningRequest
{
    QDate from;                     ///< "C"
    QDate to;                       ///< "по"
    std::optional<double> category; ///< `Kateg_Tovara` when planned by category
    double stockNorm = 1.5;         ///< "EditKNZ"
    int liquidityPeriod = 7;        ///< "SpinEditPeriodLikvid"
};

/// One goods item of the plan: the goods, what the period sold, what is left, the newest
/// sent receipt and what to order.
struct PlanRow
{
    qint64 goods = 0;
    QString name;
    double category = 0;
    QString unit; ///< `Ed_Izm`
    double pack = 0;
    double vat = 0;
    double remainder = 0;     ///< `Ostatok`: every card of the goods
    double sold = 0;          ///< `Rashod`: sales lines dated within the period
    double purchasePrice = 0; ///< `CenaZakup`
    double supplier = 0;      ///< `KodKlient`
    QString supplierName;
    QDate purchaseDate;   ///< `DataZakup`, invalid without a sent receipt
    double liquidity = 0; ///< `Likvid`
    double toOrder = 0;   ///< `kolzakaz`
};

/// Purchase planning: every goods item with a name and a minimum above 0 (of one category
/// when asked), with its sales over the period, its remainder and its newest receipt whose lots
/// were sent, and the quantity to order by the stock norm.
///
/// The plan is this run's own list: nothing is written, so several workstations plan at once.
/// Four statements read the whole plan, each grouped over every goods item at once, so the cost
/// does not grow by a statement per goods. Works on the working store with the reference store
/// attached (InvoiceTotals::openStore()).
class PurchasePlanning
{
public:
    explicit PurchasePlanning(engine::Connection &store);

    /// "C" must come before "по", else periodError().
    [[nodiscard]] static Status checkPeriod(const QDate &from, const QDate &to);
    /// Refuses a period whose end is not after its start (periodError()), reads nothing then.
    /// `progress` is told (done, of) as the rows are filled.
    Result<QList<PlanRow>> plan(const PlanningRequest &request,
                                const std::function<void(int, int)> &progress = {});

    /// `Likvid`: sold per liquidity period; 0 when the period setting is 1 or less.
    [[nodiscard]] static double liquidity(double sold, int periodDays, int liquidityPeriod);
    /// `kolzakaz`: sold × k − remainder when something sold, k > 0 and the remainder does not
    /// exceed sold × k; else 0.
    [[nodiscard]] static double toOrder(double sold, double remainder, double stockNorm);
    /// F5 "Копировать в счет": every row becomes a line of a new account of `client` (numbered
    /// within today's year) or of `current`; the account's seller becomes 1. A line takes the
    /// row's goods, name, category, unit, pack, VAT, `kolzakaz` as its quantity, the purchase
    /// price as every price, the supplier as `Kod_klienta` and the purchase date when there is
    /// one. All or nothing; returns the account written.
    Result<qint64> copyToAccount(const QList<PlanRow> &rows, double client, qint64 current = 0);

    /// F2 "Фильтр вкл.": the rows of one supplier.
    [[nodiscard]] static QList<PlanRow> ofSupplier(const QList<PlanRow> &rows, double supplier);

    static QString missingAccountError() { return QStringLiteral("Счет не найден!"); }
    static QString periodError()
    {
        return QStringLiteral("Дата начала должна быть < конца периода!");
    }

private:
    engine::Connection &m_store;
};

} // namespace kestrel::sales
