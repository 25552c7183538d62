#pragma once

#include "sales/rules/salescontext.h"

#include "base/result.h"

#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// "Привязка счета к № заказа": a sales invoice and its lines marked with the number of the
/// account they ship (`N_Zakaz` holds the number, which restarts every year).
///
/// Each command is one write transaction of the store InvoiceTotals::openStore() gives: the
/// invoice is locked and read first, and a locked invoice or another operator's is refused.
class AccountLinks
{
public:
    AccountLinks(engine::Connection &store, SalesContext context);

    /// "Поиск": the account of that number to stop on, the newest of them; 0 when none.
    /// A text that is not a number is refused with searchError().
    Result<qint64> find(const QString &text);
    /// "Ко всему счету": the invoice's and every line's `N_Zakaz` := `number`.
    Status linkInvoice(qint64 invoice, double number);
    /// "К позиции счёта": the line's `N_Zakaz` := `number`.
    Status linkLine(qint64 line, double number);
    /// The first "Отменить": the invoice and every line unlinked (0).
    Status unlinkInvoice(qint64 invoice) { return linkInvoice(invoice, 0); }
    /// The second "Отменить": the line unlinked (0).
    Status unlinkLine(qint64 line) { return linkLine(line, 0); }

    static QString searchError()
    {
        return QStringLiteral("Неправильное значение параметра поиска!");
    }

private:
    /// The invoice locked, read and checked, inside the caller's transaction.
    Status openInvoice(qint64 invoice);

    engine::Connection &m_store;
    SalesContext m_context;
};

} // namespace kestrel::sales
