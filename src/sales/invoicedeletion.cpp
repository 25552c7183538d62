/*
 * Deletes one sales invoice or reports why it stays. deleteInvoice reads the header, counts the
 * lines, then reads the payments, all in one transaction, and reaches the DELETE only when lines
 * and payments are both absent. A database error or a missing invoice comes back as a failed
 * Result. A refusal is a successful Result with deleted false and a Refusal, so a caller has to
 * look at both.
 */
#include "invoicedeletion.h"

#include "data/documentsql.h"
#include "engine/connection.h"
#include "engine/value.h"

namespace kestrel::sales {

namespace sql = data::documentsql;

InvoiceDeletion::InvoiceDeletion(engine::Connection &working)
    : m_conn(working)
{}

QString InvoiceDeletion::hasLinesMessage()
{
    return QStringLiteral("В документе имеется товар!");
}

QString InvoiceDeletion::hasPaymentsCaption()
{
    return QStringLiteral("Удалите сначала оплаты по накладной");
}

Result<InvoiceDeletion::Outcome> InvoiceDeletion::deleteInvoice(qint64 kod)
{
    using R = Result<Outcome>;
    engine::Transaction tx(m_conn);
    if (!tx.status())
        return R::failure(tx.status().error());
    Outcome out;
    auto header = m_conn.select(
        QStringLiteral("SELECT \"Payment\" FROM \"Naklad\" WHERE \"Kod\" = ?"), {kod});
    if (!header)
        return R::failure(header.error());
    if (header->isEmpty())
        return R::failure(QStringLiteral("Накладная %1 уже удалена другим пользователем").arg(kod));
    // Filled before the checks, so a refused outcome carries it too.
    out.paid = header->first().value(0).toDouble();

    auto lines =
        sql::countOf(m_conn, QStringLiteral("Rashod"), QStringLiteral("Kod_Nakladnoi"), kod);
    if (!lines)
        return R::failure(lines.error());
    // Lines are tested first: an invoice with two lines and one payment is refused as HasLines,
    // and its payment list stays empty.
    if (*lines > 0) {
        out.refusal = Refusal::HasLines;
        return out;
    }
    auto payments =
        m_conn.select(QStringLiteral("SELECT \"DATA\", \"SUM\", \"PS\" FROM \"HistoryP\" "
                                     "WHERE \"KOD_SHETA\" = ? ORDER BY \"KOD\""),
                      {kod});
    if (!payments)
        return R::failure(payments.error());
    if (!payments->isEmpty()) {
        out.refusal = Refusal::HasPayments;
        for (const QVariantList &p : std::as_const(*payments))
            out.payments.append({engine::fromStored(p.value(0), engine::FieldType::Date).toDate(),
                                 p.value(1).toDouble(), p.value(2).toString().trimmed()});
        return out;
    }
    if (Status s =
            sql::write(m_conn, QStringLiteral("DELETE FROM \"Naklad\" WHERE \"Kod\" = ?"), {kod});
        !s)
        return R::failure(s.error());
    if (Status s = tx.commit(); !s)
        return R::failure(s.error());
    // Set only once the commit has succeeded, so a failed commit cannot be reported as a deletion.
    out.deleted = true;
    return out;
}

} // namespace kestrel::sales
