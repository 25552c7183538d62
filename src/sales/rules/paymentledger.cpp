/*
 * Records, changes and reads payments against the documents of one payment book, and keeps the
 * document's `Payment` field in step with its payment rows. The commands that write run inside a
 * row-locked transaction: they lock the document first, then check its operator where a user is
 * given, and only then read or change payments. Cash payment settles whole documents through
 * `payOne`, while `post` checks a draft before `store` inserts or updates it. Table and column
 * names come from the book, so the same statements serve invoices and receipts.
 */
#include "paymentledger.h"

#include "salesmessages.h"

#include "data/documentsql.h"
#include "data/fieldchecks.h"
#include "data/names.h"
#include "engine/retriedtransaction.h"

#include "engine/connection.h"
#include "engine/value.h"

#include <QDateTime>

namespace kestrel::sales {

using engine::Connection;
using engine::FieldType;
namespace field = data::names::field;

namespace {

QVariant storedDate(const QDate &d)
{
    return engine::toStored(d, FieldType::Date);
}

QVariant storedNow()
{
    return engine::toStored(QTime::currentTime(), FieldType::Time);
}

} // namespace

PaymentLedger::PaymentLedger(Connection &working, PaymentBook book)
    : m_conn(working)
    , m_book(std::move(book))
{}

// Has to run inside the transaction that does the writing, since the row lock lasts only as long
// as that. The table name is put into the text because SQL can't bind identifiers; the code is
// bound.
Status PaymentLedger::lockDocument(qint64 kod)
{
    return m_conn.lockRows(QStringLiteral("\"%1\"").arg(m_book.header),
                           QStringLiteral("\"Kod\" = ?"), {kod});
}

// Only a null operator counts as nobody's: a stored 0 is compared like other codes, so user 7 is
// refused there.
Status PaymentLedger::checkOperator(qint64 kod, qint64 user)
{
    auto op = m_conn.select(
        QStringLiteral("SELECT \"Operator\" FROM \"%1\" WHERE \"Kod\" = ?").arg(m_book.header),
        {kod});
    if (!op)
        return Status::failure(op.error());
    // A document gone is told by the command itself (nothing to pay, or the insert's own error);
    // one without an operator is nobody's, as a payment without one is for `mayDelete`.
    if (!op->isEmpty() && !op->first().value(0).isNull() &&
        op->first().value(0).toLongLong() != user)
        return Status::failure(SalesMessages::otherOperator());
    return {};
}

// Success with false means there was nothing to do, while a failure means an error or a refusal.
// The operator is checked before the payment state, so another operator's document fails even when
// it is already paid.
Result<bool> PaymentLedger::payOne(qint64 kod, qint64 user)
{
    using R = Result<bool>;
    if (Status s = lockDocument(kod); !s)
        return R::failure(s.error());
    if (Status s = checkOperator(kod, user); !s)
        return R::failure(s.error());
    // Read inside the caller's write transaction: a document another workstation has just paid
    // is seen here with its payment, so it is not paid twice.
    auto doc = m_conn.select(QStringLiteral("SELECT \"Kod_Klienta\", \"Data\", \"%1\", \"Met\", "
                                            "(SELECT COUNT(*) FROM \"%2\" WHERE \"KOD_SHETA\" = "
                                            "d.\"Kod\") FROM \"%3\" d WHERE d.\"Kod\" = ?")
                                 .arg(m_book.documentSum, m_book.payments, m_book.header),
                             {kod});
    if (!doc)
        return R::failure(doc.error());
    if (doc->isEmpty())
        return false;
    const QVariantList &r = doc->first();
    // Only `Met` 1 with no payment rows goes on. One partial payment is enough to skip the
    // document, and a null `Met` reads as 0 and skips it too.
    if (r.value(3).toDouble() != 1 || r.value(4).toLongLong() > 0)
        return false;
    const double sum = r.value(2).toDouble();
    // The payment takes its payer and date from the document, but its time from the workstation's
    // clock now.
    if (Status s = data::documentsql::write(
            m_conn,
            QStringLiteral("INSERT INTO \"%1\" (\"KOD_SHETA\", \"KOD_PLAT\", \"DATA\", \"TIME\", "
                           "\"SUM\", \"Operator\") VALUES (?, ?, ?, ?, ?, ?)")
                .arg(m_book.payments),
            {kod, r.value(0), r.value(1), storedNow(), sum, user});
        !s)
        return R::failure(s.error());
    // The count above was 0, so the new row is the document's only payment and its sum can be
    // stored as the paid total without adding anything up.
    if (Status s = data::documentsql::write(
            m_conn,
            QStringLiteral("UPDATE \"%1\" SET \"Payment\" = ? WHERE \"Kod\" = ?")
                .arg(m_book.header),
            {sum, kod});
        !s)
        return R::failure(s.error());
    return true;
}

Result<bool> PaymentLedger::payInCash(qint64 kod, qint64 user)
{
    return engine::rowLockedTransaction(m_conn, [&] { return payOne(kod, user); });
}

// One transaction covers the whole list, and the first failure ends it. Documents that `payOne`
// skips are not counted: for the codes 5, 5 the second pass finds the payment made by the first,
// so the result is 1.
Result<int> PaymentLedger::payAllInCash(const QList<qint64> &kods, qint64 user)
{
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<int> {
        // Declared inside the lambda so that a repeated run of the transaction starts counting
        // from zero.
        int count = 0;
        for (qint64 kod : kods) {
            auto paid = payOne(kod, user);
            if (!paid)
                return Result<int>::failure(paid.error());
            count += *paid ? 1 : 0;
        }
        return count;
    });
}

// An invalid date is passed on as an empty value, so the field check sees it as missing and not as
// a strange date.
Status PaymentLedger::checkDraft(const PaymentDraft &draft)
{
    // Both payment tables have the same fields.
    namespace f = field::HistoryP;
    return data::checkFields(
        data::Db::Vespera, m_book.payments,
        {{f::SUM, draft.sum, QStringLiteral("Сумма оплаты"), engine::ValueLimits::notNegative()},
         {f::PS, draft.note, QStringLiteral("Примечание")},
         {f::DATA, draft.date.isValid() ? QVariant(draft.date) : QVariant(),
          QStringLiteral("Дата оплаты")}});
}

Result<PostedPayment> PaymentLedger::post(const PaymentDraft &draft, qint64 user)
{
    if (Status s = checkDraft(draft); !s)
        return Result<PostedPayment>::failure(s.error());
    // A new payment of 0 is dropped without touching the store, and the caller gets a default
    // result. An existing payment may be changed to 0, because its code is not 0.
    if (draft.kod == 0 && draft.sum == 0)
        return PostedPayment();
    return engine::rowLockedTransaction(m_conn, [&] { return store(draft, user); });
}

Result<PostedPayment> PaymentLedger::store(const PaymentDraft &draft, qint64 user)
{
    using R = Result<PostedPayment>;
    // The document first: two payments of it posted at once each count the other's.
    if (Status s = lockDocument(draft.document); !s)
        return R::failure(s.error());
    if (Status s = checkOperator(draft.document, user); !s)
        return R::failure(s.error());
    // `checkOperator` lets a missing document pass, so its existence has to be checked here before
    // a payment can point to it.
    if (Status s = engine::checkReference(m_conn, QStringLiteral("\"%1\"").arg(m_book.header),
                                          QStringLiteral("Kod"), draft.document,
                                          QStringLiteral("Документ"));
        !s)
        return R::failure(s.error());
    if (draft.kod != 0) {
        // A payment moved from another document changes that one too.
        auto from =
            m_conn.scalar(QStringLiteral("SELECT \"KOD_SHETA\" FROM \"%1\" WHERE \"KOD\" = ?")
                              .arg(m_book.payments),
                          {draft.kod});
        if (!from)
            return R::failure(from.error());
        // For a payment moved from document 12 to 15, 15 is locked above and 12 here, and the user
        // must pass the operator check for both. If the payment is gone, this is skipped and the
        // update below reports it.
        if (from->isValid() && from->toLongLong() != draft.document) {
            if (Status s = lockDocument(from->toLongLong()); !s)
                return R::failure(s.error());
            if (Status s = checkOperator(from->toLongLong(), user); !s)
                return R::failure(s.error());
        }
    }
    PostedPayment out;
    // Both statements bind these seven values in this order. The insert appends the time and the
    // operator, the update only the key, so an edited payment keeps its original `TIME` and
    // `Operator`, the latter being what `mayDelete` compares.
    const QVariantList values{draft.document, draft.payer, storedDate(draft.date),
                              draft.sum,      draft.note,  draft.type,
                              draft.firm};
    if (draft.kod == 0) {
        auto kod = m_conn.insert(QStringLiteral("INSERT INTO \"%1\" (\"KOD_SHETA\", \"KOD_PLAT\", "
                                                "\"DATA\", \"SUM\", \"PS\", \"TipPlat\", \"Firm\", "
                                                "\"TIME\", \"Operator\") "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                     .arg(m_book.payments),
                                 values + QVariantList{storedNow(), user});
        if (!kod)
            return R::failure(kod.error());
        out.kod = *kod;
    } else {
        auto n =
            m_conn.write(QStringLiteral("UPDATE \"%1\" SET \"KOD_SHETA\" = ?, \"KOD_PLAT\" = ?, "
                                        "\"DATA\" = ?, \"SUM\" = ?, \"PS\" = ?, \"TipPlat\" = ?, "
                                        "\"Firm\" = ? WHERE \"KOD\" = ?")
                             .arg(m_book.payments),
                         values + QVariantList{draft.kod});
        if (!n)
            return R::failure(n.error());
        // No row matched the key, so the payment disappeared after the draft was loaded; failing
        // here keeps the edit from looking saved.
        if (*n == 0)
            return R::failure(
                QStringLiteral("Оплата %1 уже удалена другим пользователем").arg(draft.kod));
        out.kod = draft.kod;
    }
    // Has to follow the insert or update, so that the total includes the payment just written.
    auto paid =
        data::documentsql::recomputePaid(m_conn, m_book.header, m_book.payments, draft.document);
    if (!paid)
        return R::failure(paid.error());
    out.paid = *paid;
    return out;
}

// The lock comes before the sum is taken, so a payment being posted to the same document can't
// slip in between the reading and the writing of the total.
Result<double> PaymentLedger::recomputePaid(qint64 kod)
{
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<double> {
        if (Status s = lockDocument(kod); !s)
            return Result<double>::failure(s.error());
        return data::documentsql::recomputePaid(m_conn, m_book.header, m_book.payments, kod);
    });
}

// Loads a payment as a draft that can be edited and given back to `post`; its nonzero code makes
// that an update. No lock is held meanwhile, which is why `store` checks again that the row
// exists.
Result<PaymentDraft> PaymentLedger::stored(qint64 kod)
{
    using R = Result<PaymentDraft>;
    // Both books have the layout of HistoryP.
    namespace f = field::HistoryP;
    auto rows = m_conn.select(
        QStringLiteral("SELECT \"%1\", \"%2\", \"%3\", \"%4\", \"%5\", \"%6\", \"%7\" "
                       "FROM \"%8\" WHERE \"%9\" = ?")
            .arg(f::KOD_SHETA, f::KOD_PLAT, f::DATA, f::SUM, f::PS, f::TipPlat, f::Firm,
                 m_book.payments, f::KOD),
        {kod});
    if (!rows)
        return R::failure(rows.error());
    if (rows->isEmpty())
        return R::failure(QStringLiteral("Оплата %1 уже удалена другим пользователем").arg(kod));
    const QVariantList &r = rows->first();
    PaymentDraft d;
    d.kod = kod;
    d.document = r.value(0).toLongLong();
    d.payer = r.value(1).toLongLong();
    d.date = engine::fromStored(r.value(2), FieldType::Date).toDate();
    d.sum = r.value(3).toDouble();
    d.note = r.value(4).toString();
    d.type = r.value(5).toLongLong();
    d.firm = r.value(6).toLongLong();
    return d;
}

// A missing document is a successful but empty result, unlike in `stored`, where a missing payment
// is a failure. The values are read without a lock and may be outdated by the time a payment is
// posted.
Result<std::optional<DocumentToPay>> PaymentLedger::document(qint64 kod)
{
    using R = Result<std::optional<DocumentToPay>>;
    // Both document tables name these fields alike.
    namespace f = field::Naklad;
    auto rows = m_conn.select(
        QStringLiteral("SELECT \"%1\", \"%2\", \"%3\" FROM \"%4\" "
                       "WHERE \"%5\" = ?")
            .arg(f::N_nakladnoi, f::Payment, m_book.documentSum, m_book.header, f::Kod),
        {kod});
    if (!rows)
        return R::failure(rows.error());
    if (rows->isEmpty())
        return std::optional<DocumentToPay>();
    const QVariantList &r = rows->first();
    return std::optional<DocumentToPay>(
        DocumentToPay{r.value(0).toString(), r.value(1).toDouble(), r.value(2).toDouble()});
}

// Compares the operator of the payment, not of its document. It only answers the question: nothing
// is locked or deleted, and a payment that is not found also gives true.
Result<bool> PaymentLedger::mayDelete(qint64 kod, qint64 user)
{
    auto op = m_conn.scalar(
        QStringLiteral("SELECT \"Operator\" FROM \"%1\" WHERE \"KOD\" = ?").arg(m_book.payments),
        {kod});
    if (!op)
        return Result<bool>::failure(op.error());
    return !op->isValid() || op->toLongLong() == user;
}

QString PaymentLedger::notYoursMessage()
{
    return QStringLiteral("У Вас нет прав удаления оплаты, введенной другим оператором!");
}

} // namespace kestrel::sales
