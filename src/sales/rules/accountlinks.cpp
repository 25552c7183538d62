/*
 * Finds an account by the number an operator types, and writes that number onto a sales invoice or
 * one of its lines. Both write paths run in a row-locked transaction and pass through
 * openInvoice() before their first UPDATE, so a refusal there leaves nothing changed. Unlinking
 * takes the same path with 0 as the number.
 */
#include "accountlinks.h"

#include "invoicetotals.h"

#include "engine/connection.h"
#include "engine/retriedtransaction.h"

#include <utility>

namespace kestrel::sales {

AccountLinks::AccountLinks(engine::Connection &store, SalesContext context)
    : m_store(store)
    , m_context(std::move(context))
{}

Result<qint64> AccountLinks::find(const QString &text)
{
    bool ok = false;
    // A decimal comma is accepted: " 12,5 " is trimmed and read as 12.5. Empty text fails the
    // conversion and is refused too.
    const double number = text.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return Result<qint64>::failure(searchError());
    auto kod = m_store.scalar(QStringLiteral("SELECT Kod FROM Zakaz WHERE N_SHET = ? ORDER BY ") +
                                  m_store.orderTerm(QStringLiteral("Data"), true) +
                                  QStringLiteral(", Kod DESC LIMIT 1"),
                              {number});
    if (!kod)
        return Result<qint64>::failure(kod.error());
    return kod->isValid() ? kod->toLongLong() : qint64(0);
}

Status AccountLinks::openInvoice(qint64 invoice)
{
    // Lock first, then read: the check has to judge the header as it stands under the lock.
    InvoiceTotals totals(m_store, m_context);
    if (Status s = totals.lockInvoice(invoice); !s)
        return s;
    auto header = totals.readInvoice(invoice);
    if (!header)
        return Status::failure(header.error());
    return totals.checkEditable(*header);
}

Status AccountLinks::linkInvoice(qint64 invoice, double number)
{
    return engine::rowLockedTransaction(m_store, [&]() -> Status {
        if (Status s = openInvoice(invoice); !s)
            return s;
        if (Status s = m_store.exec(QStringLiteral("UPDATE Naklad SET N_Zakaz = ? WHERE Kod = ?"),
                                    {number, invoice});
            !s)
            return s;
        return m_store.exec(QStringLiteral("UPDATE Rashod SET N_Zakaz = ? WHERE Kod_Nakladnoi = ?"),
                            {number, double(invoice)});
    });
}

Status AccountLinks::linkLine(qint64 line, double number)
{
    return engine::rowLockedTransaction(m_store, [&]() -> Status {
        // The caller names only the line, but the lock and the check belong to its invoice, so
        // that is looked up first.
        auto invoice = m_store.scalar(
            QStringLiteral("SELECT Kod_Nakladnoi FROM Rashod WHERE Kod = ?"), {line});
        if (!invoice)
            return Status::failure(invoice.error());
        if (!invoice->isValid())
            return Status::failure(QStringLiteral("Строка накладной не найдена!"));
        if (Status s = openInvoice(invoice->toLongLong()); !s)
            return s;
        return m_store.exec(QStringLiteral("UPDATE Rashod SET N_Zakaz = ? WHERE Kod = ?"),
                            {number, line});
    });
}

} // namespace kestrel::sales
