// The receipt rules of commissions: the agent's commission and the documents it holds.
#include "receiptrules.h"
#include "receiptrulesdetail.h"

#include "stocksql.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

using namespace receipt_detail;

// The commission starts today with a zero sum and agent code 0; `setCommissionAgent` names the
// agent later, and the sum grows as documents are added.
Result<qint64> ReceiptRules::newCommission(qint64 principal)
{
    // The commissions are listed under their principal: one without it would never show.
    if (principal <= 0)
        return fail<qint64>(QStringLiteral("Выберите принципала поручения!"));
    return sql::insert(m_conn, QStringLiteral("PorucDok"),
                       {{names::field::PorucDok::Data, sql::today()},
                        {names::field::PorucDok::SumSkid, 0.0},
                        {names::field::PorucDok::Kod_Klienta, 0.0},
                        {names::field::PorucDok::Kod_Prodavca, double(principal)}});
}

// The count and the delete share one transaction, so the answer that no document belongs to the
// commission still holds when its row goes. Documents are not released here:
// `removeAllFromCommission` does that first.
Status ReceiptRules::deleteCommission(qint64 commission)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto n = sql::number(m_conn, QStringLiteral("SELECT COUNT(*) FROM Dok WHERE KodPoruch = ?"),
                             {double(commission)});
        if (!n)
            return Status::failure(n.error());
        if (*n > 0)
            return Status::failure(QStringLiteral("В поручении имеются накладные!"));
        return sql::exec(m_conn, QStringLiteral("DELETE FROM PorucDok WHERE Kod = ?"),
                         {commission});
    });
}

Status ReceiptRules::setCommissionAgent(qint64 commission, qint64 agent)
{
    return sql::update(m_conn, QStringLiteral("PorucDok"), commission,
                       {{names::field::PorucDok::Kod_Klienta, double(agent)}});
}

// Zero means that the document is in no commission, the value `newDocument` and
// `removeFromCommission` store.
Result<qint64> ReceiptRules::commissionOf(qint64 dok)
{
    auto n = sql::number(m_conn, QStringLiteral("SELECT KodPoruch FROM Dok WHERE Kod = ?"), {dok});
    if (!n)
        return fail<qint64>(n.error());
    return qint64(*n);
}

// Moves the document's `SUM_Sertifikat` along with its link, so that `SumSkid` keeps following the
// documents held. A document of 500 going from commission 3 to commission 8 takes 500 off the
// first, adds 500 to the second, and then gets `KodPoruch` 8.
Status ReceiptRules::addToCommission(qint64 dok, qint64 commission)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto d = sql::row(m_conn,
                          QStringLiteral("SELECT KodPoruch, SUM_Sertifikat FROM Dok WHERE Kod = ?"),
                          {dok});
        if (!d)
            return Status::failure(d.error());
        if (d->isEmpty())
            return Status::failure(QStringLiteral("Документ не найден!"));
        const qint64 current = qint64(num(*d, names::field::Dok::KodPoruch));
        // Taking the sum off and adding it again would leave the totals unchanged, so this tells
        // the operator that there is nothing to move. It is a failure, which matters to a caller
        // working through a list.
        if (current == commission)
            return Status::failure(QStringLiteral("Накладная уже находится в этом поручении"));
        const double sum = num(*d, names::field::Dok::SUM_Sertifikat);
        // An unset `SumSkid` counts as zero, since in SQL NULL plus a number stays NULL and the
        // sum would be lost.
        const QString move =
            QStringLiteral("UPDATE PorucDok SET SumSkid = COALESCE(SumSkid, 0) + ? WHERE Kod = ?");
        // A document in no commission has nothing to be taken off.
        if (current != 0) {
            if (Status s = sql::exec(m_conn, move, {-sum, current}); !s)
                return s;
        }
        // `write` is used here for its count of changed rows: zero means that no commission has
        // this code. The failure then also undoes the subtraction from the former commission.
        auto added = m_conn.write(move, {sum, commission});
        if (!added)
            return Status::failure(added.error());
        if (*added == 0)
            return Status::failure(QStringLiteral("Поручение не найдено!"));
        return sql::update(m_conn, QStringLiteral("Dok"), dok,
                           {{names::field::Dok::KodPoruch, double(commission)}});
    });
}

Status ReceiptRules::removeFromCommission(qint64 dok)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto d = sql::row(m_conn,
                          QStringLiteral("SELECT KodPoruch, SUM_Sertifikat FROM Dok WHERE Kod = ?"),
                          {dok});
        if (!d)
            return Status::failure(d.error());
        if (d->isEmpty())
            return Status::failure(QStringLiteral("Документ не найден!"));
        const qint64 current = qint64(num(*d, names::field::Dok::KodPoruch));
        // Success without a change, so a second removal does not take the sum off twice.
        if (current == 0)
            return {};
        if (Status s =
                sql::exec(m_conn,
                          QStringLiteral("UPDATE PorucDok SET SumSkid = COALESCE(SumSkid, 0) - ? "
                                         "WHERE Kod = ?"),
                          {num(*d, names::field::Dok::SUM_Sertifikat), current});
            !s)
            return s;
        return sql::update(m_conn, QStringLiteral("Dok"), dok,
                           {{names::field::Dok::KodPoruch, 0.0}});
    });
}

// Takes in the documents that are in no commission and also those of other commissions, which are
// moved out of them. The period applies when both dates are valid; with one of them missing,
// documents of any date are taken. Both end days are included.
Status ReceiptRules::addAllToCommission(qint64 commission, const QDate &from, const QDate &to)
{
    const bool period = from.isValid() && to.isValid();
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        // The values follow the order of the placeholders: the commission first, then the two
        // dates, present exactly when the date condition is.
        QVariantList params{double(commission)};
        if (period)
            params << from.toString(QStringLiteral("yyyy-MM-dd"))
                   << to.toString(QStringLiteral("yyyy-MM-dd"));
        // Documents already in this commission are left out, because `addToCommission` refuses
        // them and one refusal would fail the whole run. COALESCE keeps the documents with an
        // unset `KodPoruch`, which a bare comparison with NULL would drop.
        auto docs =
            sql::rows(m_conn,
                      QStringLiteral("SELECT Kod FROM Dok WHERE COALESCE(KodPoruch, 0) <> ?") +
                          (period ? QStringLiteral(" AND Data >= ? AND Data <= ?") : QString()) +
                          QStringLiteral(" ORDER BY Kod"),
                      params);
        if (!docs)
            return Status::failure(docs.error());
        for (const QVariantMap &d : *docs) {
            // Each call opens its own transaction nested in this one, so an error at any document
            // undoes those moved before it.
            if (Status s =
                    addToCommission(d.value(names::field::Dok::Kod).toLongLong(), commission);
                !s)
                return s;
        }
        return {};
    });
}

// Lists the documents first and then releases them one by one, since each removal clears the
// `KodPoruch` the list is selected by. The commission row itself stays, ready for
// `deleteCommission`.
Status ReceiptRules::removeAllFromCommission(qint64 commission)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto docs = sql::rows(m_conn, QStringLiteral("SELECT Kod FROM Dok WHERE KodPoruch = ?"),
                              {double(commission)});
        if (!docs)
            return Status::failure(docs.error());
        for (const QVariantMap &d : *docs) {
            if (Status s = removeFromCommission(d.value(names::field::Dok::Kod).toLongLong()); !s)
                return s;
        }
        return {};
    });
}

} // namespace kestrel::stock
