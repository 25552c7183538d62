#pragma once

#include "sales/rules/salescontext.h"

#include "base/result.h"

#include <QList>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// "Документ": an account's goods written off stock into a sales invoice.
///
/// All or nothing: every goods item of the account (its lines' quantities summed) is checked
/// against its remainder before the invoice is touched and again inside the write transaction;
/// when any falls short the one refusal names every short line ("Недостаточно компонента " +
/// name + "с кодом " + code, a line each) and nothing is written. Otherwise every write-off is
/// one several-goods command of InvoicePosting, so the invoice lines, the cards, the invoice
/// totals and the client's total commit together. Prices on the invoice come from the stock
/// cards, not from the account. Works on the store InvoiceTotals::openStore() gives.
class AccountInvoice
{
public:
    AccountInvoice(engine::Connection &store, SalesContext context);

    /// The shop's current invoice before anything is made (`invoice` 0: there is none, nothing
    /// to refuse): one an agent commission holds refuses with lockedCurrentError(), one another
    /// operator entered with SalesMessages::otherOperator(). Reads only.
    Status checkCurrentInvoice(qint64 invoice);
    /// Empty when every goods item of the account is in stock; else the refusal.
    Status checkStock(qint64 account);
    /// Writes the account's goods off into `invoice`; returns the new invoice lines.
    Result<QList<qint64>> writeOff(qint64 account, qint64 invoice);

    static QString lockedCurrentError()
    {
        return QStringLiteral("Текущий документ заблокирован - откройте новую накладную!");
    }
    static QString noLinesError() { return QStringLiteral("В счете нет товара!"); }

private:
    struct Line
    {
        qint64 goods = 0;
        double quantity = 0;
        QString name;
    };
    Result<QList<Line>> lines(qint64 account);
    /// The refusal naming every line of the short goods.
    static QString shortage(const QList<Line> &lines, const QList<qint64> &shortGoods);

    engine::Connection &m_store;
    SalesContext m_context;
};

} // namespace kestrel::sales
