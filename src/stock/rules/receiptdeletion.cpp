/*
 * Deletes a receipt header with its payments once it is known to have no lines. The count and the
 * delete run in one transaction, so a line cannot slip in between them. A refusal is a normal
 * outcome, while database errors and a document that is already gone are failures.
 */
#include "receiptdeletion.h"

#include "data/documentsql.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

namespace names = data::names;

namespace sql = data::documentsql;

ReceiptDeletion::ReceiptDeletion(engine::Connection &working)
    : m_conn(working)
{}

QString ReceiptDeletion::hasLinesMessage()
{
    return QStringLiteral("В документе имеются строки!");
}

Result<ReceiptDeletion::Outcome> ReceiptDeletion::deleteReceipt(qint64 kod)
{
    using R = Result<Outcome>;
    return engine::retriedTransaction(m_conn, [&]() -> Result<ReceiptDeletion::Outcome> {
        auto lines =
            sql::countOf(m_conn, QStringLiteral("Detail"), names::field::Detail::Nakladnaj, kod);
        if (!lines)
            return R::failure(lines.error());
        // Nothing has been written at this point, so ending the transaction with a success value
        // changes no data.
        if (*lines > 0)
            return Outcome::HasLines;
        auto gone = sql::deleteWithLines(m_conn, QStringLiteral("Dok"), QStringLiteral("History"),
                                         names::field::History::KOD_SHETA, kod);
        if (!gone)
            return R::failure(gone.error());
        // The delete ran but found no such document, which is reported as a failure so the caller
        // does not take the deletion for its own.
        if (!*gone)
            return R::failure(
                QStringLiteral("Документ %1 уже удален другим пользователем").arg(kod));
        return Outcome::Deleted;
    });
}

} // namespace kestrel::stock
