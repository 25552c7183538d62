#pragma once

#include "demofirm.h"
#include "goodscatalogue.h"

#include "base/result.h"
#include "engine/connection.h"

#include <QDate>

#include <functional>

namespace kestrel::setup {

/// How much trade the generator makes up, and over which days.
struct StockPlan
{
    int cards = 0;    ///< receipt lines, each one lot sent to the first warehouse as one card
    int receipts = 0; ///< receipt documents the cards are spread over
    int invoices = 0;
    int lines = 0;    ///< invoice lines in all, about
    int accounts = 0; ///< customer accounts (`Zakaz`), each with one to nine lines
    QDate first;      ///< the first receipt's day
    QDate last;       ///< the last document's day
    quint32 seed = 1;
    int rowsPerCommit = 25000;
};

/// Writes the goods and the trade of a sample warehouse straight into the tables, in the state
/// the receipt and sales operations would have left them in: receipts (`Dok`, `Detail`) with one
/// lot per line (`Sklad`) sent to the first warehouse's cards (`Karta`), invoices (`Naklad`,
/// `Rashod`) written off those cards, payments of invoices (`HistoryP`) and of receipts
/// (`History`), the numbering rows, the clients' running totals and customer accounts (`Zakaz`,
/// `DetZakaz`) numbered from 1 within each year.
///
/// Every card's remainder is what it received less what its lines took, every invoice's totals
/// are the sums of its lines and its `Payment` the sum of its payments. Rows are written through
/// prepared INSERTs in transactions of `rowsPerCommit` rows, so the large database of a busy
/// shop's five years takes a minute or so. The same seed gives the same data.
class StockGenerator
{
public:
    struct Counts
    {
        qint64 goods = 0, receipts = 0, cards = 0, invoices = 0, lines = 0, payments = 0;
        qint64 accounts = 0, accountLines = 0;
    };

    StockGenerator(StockPlan plan, QList<GoodsItem> goods, FirmCodes firm, int operatorCode);

    /// Receives a line of progress now and then.
    void setProgress(std::function<void(const QString &)> progress)
    {
        m_progress = std::move(progress);
    }

    Status run(engine::Connection &vado, engine::Connection &vespera);
    const Counts &counts() const { return m_counts; }

private:
    struct Card
    {
        int goods = 0;
        int receipt = 0;
        int day = 0;
        double qty = 0;
        double packs = 0;
        double cost = 0;
        double sale = 0;
        double sold = 0;
    };

    Status writeReceipts(engine::Connection &vespera);
    Status writeInvoices(engine::Connection &vespera);
    Status writeCards(engine::Connection &vespera);
    Status writeAccounts(engine::Connection &vespera);
    Status writeGoods(engine::Connection &vado);
    Status writeTotals(engine::Connection &vado);
    void report(const QString &text);
    QString dayText(int day) const { return m_dayText.at(day); }

    StockPlan m_plan;
    QList<GoodsItem> m_goods;
    FirmCodes m_firm;
    int m_operator;
    std::function<void(const QString &)> m_progress;
    Counts m_counts;

    int m_span = 0;
    QStringList m_dayText;
    QStringList m_timeText;
    QList<Card> m_cards;
    QList<int> m_receiptDay;
    QList<int> m_receiptEnd;       ///< one past the last card of each receipt
    QHash<int, double> m_sold;     ///< client -> sales total
    QHash<int, double> m_paid;     ///< client -> payments total
    QHash<int, double> m_lastPo;   ///< seller -> last receipt-order number
    QHash<int, double> m_lastShet; ///< seller -> last tax-invoice number
};

} // namespace kestrel::setup
