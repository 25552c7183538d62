// The receipt rules of documents: the header, its date, number, supplier and payment
// method, the document sums, and payments to the supplier.
#include "receiptrules.h"
#include "receiptrulesdetail.h"

#include "receiptdeletion.h"
#include "stocksql.h"
#include "supplierpayments.h"

#include "data/fieldchecks.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

using namespace receipt_detail;

// Builds the header in full before the transaction: the sums, the paid amount, the commission and
// `Kod_Prodavca` start at zero, and the creation date is today whatever document date is given.
Result<qint64> ReceiptRules::newDocument(qint64 supplier, const QDate &date, const QString &number)
{
    QVariantMap dok{{names::field::Dok::Kod_Klienta, supplier},
                    {names::field::Dok::Data, date.toString(QStringLiteral("yyyy-MM-dd"))},
                    {names::field::Dok::CreateDate, sql::today()},
                    {names::field::Dok::Time_, sql::now()},
                    {names::field::Dok::Operator, m_options.operatorKod},
                    {names::field::Dok::Kod_Prodavca, 0.0},
                    {names::field::Dok::KodPoruch, 0.0},
                    {names::field::Dok::SUM_Pokupki, 0.0},
                    {names::field::Dok::Sum_Prodagi, 0.0},
                    {names::field::Dok::SUM_Sertifikat, 0.0},
                    {names::field::Dok::Payment, 0.0}};
    // The number is optional. " 125 " is stored as 125, "12a" is refused, and blank text leaves
    // the field out of the insert.
    if (!number.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 n = number.trimmed().toLongLong(&ok);
        if (!ok)
            return fail<qint64>(QStringLiteral("'%1' - неправильный номер документа!").arg(number));
        dok.insert(names::field::Dok::N_nakladnoi, double(n));
    }
    // Runs ahead of the transaction, so a failure here ends the call before anything is written.
    if (Status s = prepare(m_conn); !s)
        return fail<qint64>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        auto known = sql::number(
            m_conn, QStringLiteral("SELECT COUNT(*) FROM Vado.Klient_ WHERE Kod = ?"), {supplier});
        if (!known)
            return fail<qint64>(known.error());
        // A header must not name an unknown supplier, so the check stands in the same transaction
        // as the insert.
        if (*known == 0)
            return fail<qint64>(QStringLiteral("Поставщик не найден!"));
        auto kod = sql::insert(m_conn, QStringLiteral("Dok"), dok);
        if (!kod)
            return kod;
        return kod;
    });
}

// Counts the payment rows, not their amount; `KOD_SHETA` holds the code of the document paid.
// `deleteDocument` uses it to decide whether payments stand in the way.
Result<int> ReceiptRules::paymentCount(qint64 dok)
{
    auto n = sql::number(m_conn, QStringLiteral("SELECT COUNT(*) FROM History WHERE KOD_SHETA = ?"),
                         {dok});
    if (!n)
        return fail<int>(n.error());
    return int(*n);
}

// Lines refuse the deletion whatever `payments` says. Payments refuse it under `Keep`; otherwise
// they go together with the document.
Status ReceiptRules::deleteDocument(qint64 dok, PaymentsOnDelete payments)
{
    return byOperator(dok, [&]() -> Status {
        auto lines = sql::number(
            m_conn, QStringLiteral("SELECT COUNT(*) FROM Detail WHERE Nakladnaj = ?"), {dok});
        if (!lines)
            return Status::failure(lines.error());
        if (*lines > 0)
            return Status::failure(ReceiptDeletion::hasLinesMessage());
        auto paid = paymentCount(dok);
        if (!paid)
            return Status::failure(paid.error());
        if (*paid > 0 && payments == PaymentsOnDelete::Keep)
            return Status::failure(QStringLiteral("В документе имеются оплаты!"));
        // The document service deletes the header with its payments, nesting in this commit.
        auto deleted = ReceiptDeletion(m_conn).deleteReceipt(dok);
        if (!deleted)
            return Status::failure(deleted.error());
        // The service counts the lines again and reports them as an outcome, so a success of the
        // call alone does not mean that the document was deleted.
        if (*deleted == ReceiptDeletion::Outcome::HasLines)
            return Status::failure(ReceiptDeletion::hasLinesMessage());
        return {};
    });
}

// The lines hold a copy of the document's date, so the header and `Detail` are changed in one
// edit; otherwise a selection of lines by date would disagree with the document.
Status ReceiptRules::setDate(qint64 dok, const QDate &date)
{
    if (!date.isValid())
        return Status::failure(QStringLiteral("Неправильная дата!"));
    // The field check comes before the edit begins, so a refused date touches neither table.
    if (Status s = data::checkFields(data::Db::Vespera, QStringLiteral("Dok"),
                                     {{names::field::Dok::Data, date, QStringLiteral("Дата")}});
        !s)
        return s;
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    return editHeader(dok, QStringLiteral("Смена даты прихода"), [&]() -> Status {
        if (Status s =
                sql::update(m_conn, QStringLiteral("Dok"), dok, {{names::field::Dok::Data, d}});
            !s)
            return s;
        return sql::exec(m_conn, QStringLiteral("UPDATE Detail SET Data = ? WHERE Nakladnaj = ?"),
                         {d, dok});
    });
}

// Works like `setDate`, but for the creation date. `recalculateDocument` copies the document date
// to the lines again and not this one, so both tables have to be written here.
Status ReceiptRules::setCreateDate(qint64 dok, const QDate &date)
{
    if (!date.isValid())
        return Status::failure(QStringLiteral("Неправильная дата!"));
    if (Status s = data::checkFields(
            data::Db::Vespera, QStringLiteral("Dok"),
            {{names::field::Dok::CreateDate, date, QStringLiteral("Дата создания")}});
        !s)
        return s;
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    return editHeader(dok, QStringLiteral("Смена даты создания"), [&]() -> Status {
        if (Status s = sql::update(m_conn, QStringLiteral("Dok"), dok,
                                   {{names::field::Dok::CreateDate, d}});
            !s)
            return s;
        return sql::exec(m_conn,
                         QStringLiteral("UPDATE Detail SET CreateDate = ? WHERE Nakladnaj = ?"),
                         {d, dok});
    });
}

// Blank text succeeds and keeps the present number. " 17 " is stored as 17 and "0" is accepted,
// while "-5" and "17b" are refused with the text as typed.
Status ReceiptRules::setNumber(qint64 dok, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 0)
        return Status::failure(QStringLiteral("'%1' - неправильный номер документа!").arg(text));
    return editHeader(dok, QStringLiteral("Смена № прихода"), [&] {
        return sql::update(m_conn, QStringLiteral("Dok"), dok,
                           {{names::field::Dok::N_nakladnoi, double(n)}});
    });
}

// Carries the document's `SUM_Sertifikat` from the former supplier's purchases to the new one's,
// then renames the supplier in the lines and the header. With a sum of 1200 the former supplier
// gets -1200 and the new one +1200. Choosing the same supplier again nets to zero.
Status ReceiptRules::changeSupplier(qint64 dok, qint64 newSupplier)
{
    return editHeader(dok, QStringLiteral("Смена клиента"), [&]() -> Status {
        // The former supplier has to be read before the header is overwritten, as the header is
        // where this method finds whose purchases to reduce.
        auto d = sql::row(
            m_conn, QStringLiteral("SELECT Kod_Klienta, SUM_Sertifikat FROM Dok WHERE Kod = ?"),
            {dok});
        if (!d)
            return Status::failure(d.error());
        auto known =
            sql::number(m_conn, QStringLiteral("SELECT COUNT(*) FROM Vado.Klient_ WHERE Kod = ?"),
                        {newSupplier});
        if (!known)
            return Status::failure(known.error());
        // Stops before the first write, so an unknown supplier leaves the purchases of the former
        // one as they were.
        if (*known == 0)
            return Status::failure(QStringLiteral("Поставщик не найден!"));
        const double sum = num(*d, names::field::Dok::SUM_Sertifikat);
        if (Status s =
                adjustSupplierPurchases(qint64(num(*d, names::field::Dok::Kod_Klienta)), -sum);
            !s)
            return s;
        if (Status s = adjustSupplierPurchases(newSupplier, sum); !s)
            return s;
        // The lines repeat the supplier's code and must change together with the header.
        if (Status s = sql::exec(
                m_conn, QStringLiteral("UPDATE Detail SET Kod_Postavshika = ? WHERE Nakladnaj = ?"),
                {double(newSupplier), dok});
            !s)
            return s;
        return sql::update(m_conn, QStringLiteral("Dok"), dok,
                           {{names::field::Dok::Kod_Klienta, double(newSupplier)}});
    });
}

// The method's code is checked against `Vado.Met` before the header is written, and a failed check
// leaves `Met` unchanged. No sums depend on it, so the lines and the supplier are not touched.
Status ReceiptRules::setPaymentMethod(qint64 dok, qint64 method)
{
    if (Status s = prepare(m_conn); !s)
        return s;
    return byOperator(dok, [&]() -> Status {
        if (Status s =
                engine::checkReference(m_conn, QStringLiteral("Vado.Met"), QStringLiteral("Kod"),
                                       method, QStringLiteral("Вид оплаты"));
            !s)
            return s;
        return sql::update(m_conn, QStringLiteral("Dok"), dok,
                           {{names::field::Dok::Met, double(method)}});
    });
}

// Rebuilds the line totals first and then the header sums from them. A single line with `Kol_All`
// 4, `Cena_Pokup` 10, `Cena_Prodag` 15 and `Rashod_Sum_SkladN1` 12 gets `Sum_All` 40,
// `Sum_SkladN1` 60 and `Sum_SkladN2` 48, which become `SUM_Pokupki`, `Sum_Prodagi` and
// `SUM_Sertifikat` of the document.
Status ReceiptRules::recalculateDocument(qint64 dok)
{
    if (Status s = prepare(m_conn); !s)
        return s;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto d = sql::row(m_conn, QStringLiteral("SELECT Kod_Klienta, Data FROM Dok WHERE Kod = ?"),
                          {dok});
        if (!d)
            return Status::failure(d.error());
        if (d->isEmpty())
            return Status::failure(QStringLiteral("Документ не найден!"));
        if (Status s = checkOperator(dok); !s)
            return s;
        // Taken before the updates, because afterwards the old figures can no longer be read for
        // the journal entry.
        const Result<QString> before = journalText(dok);
        // Besides the totals, this brings the supplier and the date of the lines back in step with
        // the header, which is the source for both.
        if (Status s = sql::exec(
                m_conn,
                QStringLiteral(
                    "UPDATE Detail SET Sum_All = Cena_Pokup * Kol_All, Sum_SkladN1 = Kol_All "
                    "* Cena_Prodag, Sum_SkladN2 = Kol_All * Rashod_Sum_SkladN1, "
                    "Kod_Postavshika = ?, Data = ? WHERE Nakladnaj = ?"),
                {d->value(names::field::Dok::Kod_Klienta), d->value(names::field::Dok::Data), dok});
            !s)
            return s;
        // Must follow the update of the lines, or it would add up their old totals. The sum over
        // no rows is NULL, so COALESCE gives a document without lines zeros.
        if (Status s = sql::exec(
                m_conn,
                QStringLiteral(
                    "UPDATE Dok SET SUM_Pokupki = (SELECT COALESCE(SUM(Sum_All), 0) FROM "
                    "Detail WHERE Nakladnaj = Dok.Kod), Sum_Prodagi = (SELECT "
                    "COALESCE(SUM(Sum_SkladN1), 0) FROM Detail WHERE Nakladnaj = Dok.Kod), "
                    "SUM_Sertifikat = (SELECT COALESCE(SUM(Sum_SkladN2), 0) FROM Detail "
                    "WHERE Nakladnaj = Dok.Kod) WHERE Kod = ?"),
                {dok});
            !s)
            return s;
        return journal(QStringLiteral("Пересчет общий прихода"), before, dok);
    });
}

// Adds a payment row and brings the document's paid sum up to date in one transaction, returning
// the new row's code. The payer is not asked for: it is the supplier named by the document.
Result<qint64> ReceiptRules::addPayment(qint64 dok, const QDate &date, double sum,
                                        const QString &text)
{
    // Zero is refused here with its own message; a negative sum is left to the limits of the field
    // check that follows.
    if (sum == 0)
        return fail<qint64>(QStringLiteral("Сумма оплаты не введена!"));
    // An invalid date is handed over as an empty value instead of a date, and the row later takes
    // its date from the checked result.
    auto values = data::checkedFields(
        data::Db::Vespera, QStringLiteral("History"),
        {{names::field::History::SUM, sum, QStringLiteral("Сумма оплаты"),
          engine::ValueLimits::notNegative()},
         {names::field::History::PS, text, QStringLiteral("Примечание")},
         {names::field::History::DATA, date.isValid() ? QVariant(date) : QVariant(),
          QStringLiteral("Дата оплаты")}});
    if (!values)
        return fail<qint64>(values.error());
    // The document first, as the invoice payments do: two workstations paying it at once then
    // take turns, and each recomputes the paid sum with the other's payment in it, instead of
    // both losing against each other on the server and running again.
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<qint64> {
        if (Status s = m_conn.lockRows(QStringLiteral("Dok"), QStringLiteral("Kod = ?"), {dok}); !s)
            return fail<qint64>(s);
        // The condition of the lock may match no row, so the existence of the document gets a
        // check of its own before a payment is linked to it.
        if (Status s = engine::checkReference(m_conn, QStringLiteral("Dok"), names::field::Dok::Kod,
                                              dok, QStringLiteral("Документ"));
            !s)
            return fail<qint64>(s);
        if (Status s = checkOperator(dok); !s)
            return fail<qint64>(s);
        auto supplier = supplierOf(dok);
        if (!supplier)
            return fail<qint64>(supplier.error());
        auto kod =
            sql::insert(m_conn, QStringLiteral("History"),
                        {{names::field::History::KOD_SHETA, double(dok)},
                         {names::field::History::KOD_PLAT, double(*supplier)},
                         {names::field::History::DATA, values->value(names::field::History::DATA)},
                         {names::field::History::TIME, sql::now()},
                         {names::field::History::SUM, sum},
                         {names::field::History::PS, text},
                         {names::field::History::Operator, m_options.operatorKod}});
        if (!kod)
            return kod;
        // The paid sum is added up afresh from all payments of the document, not increased by the
        // new one. With rows of 300 and 200 already there, a payment of 100 gives 600 whatever
        // `Payment` held before. It has to follow the insert for the new row to be counted.
        if (Status s =
                sql::exec(m_conn,
                          QStringLiteral("UPDATE Dok SET Payment = (SELECT COALESCE(SUM(SUM), 0) "
                                         "FROM History WHERE KOD_SHETA = Dok.Kod) WHERE Kod = ?"),
                          {dok});
            !s)
            return fail<qint64>(s);
        return kod;
    });
}

// `payment` is the code of the `History` row, not of the document. The operator's code from the
// options goes along, and the caller learns just success or failure.
Status ReceiptRules::deletePayment(qint64 payment)
{
    // The payment service deletes the row and recomputes the document's paid sum.
    return Status::from(SupplierPayments(m_conn).deletePayment(payment, m_options.operatorKod));
}

} // namespace kestrel::stock
