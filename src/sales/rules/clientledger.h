#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>

#include <optional>

namespace kestrel::engine {
class Connection;
class Table;
} // namespace kestrel::engine

namespace kestrel::sales {

/// The invoices of the client page ("Клиент" of "Рас&ход - Счета - Заказы") by period: the
/// list its "Фильтр по дате" shows and the invoices "В С Е" pays from it. Shows nothing.
class ClientLedger
{
public:
    explicit ClientLedger(engine::Connection &working);

    /// The invoices (`Naklad`) dated from `from` to `to`, both days included, of client
    /// `client` when one is given, in no particular order.
    Result<QList<qint64>> invoicesOfPeriod(const QDate &from, const QDate &to,
                                           std::optional<qint64> client);

    /// "Фильтр по дате" on the page's invoice view (over `Naklad`): with `on`, only the
    /// invoices dated from `from` to `to` (both included); without, every invoice again.
    /// The view goes to its first row, as on any change of its filter.
    static Status filterByPeriod(engine::Table &invoices, bool on, const QDate &from,
                                 const QDate &to);

private:
    engine::Connection &m_conn;
};

} // namespace kestrel::sales
