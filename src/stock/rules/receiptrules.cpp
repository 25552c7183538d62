// What every receipt command shares: the operator check, the journal of header edits, the
// document sums and the supplier's running total. The commands themselves live in
// receiptdocuments.cpp, receiptlines.cpp, receiptlots.cpp, receiptprices.cpp and
// receiptcommissions.cpp.
#include "receiptrules.h"
#include "receiptrulesdetail.h"

#include "stocksql.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"
#include "engine/value.h"

#include <QDateTime>
#include <QVariantMap>

#include <functional>

namespace kestrel::stock {

using namespace receipt_detail;

// The connection is kept by reference and must outlive this object. The options are copied, so
// settings changed later take effect only in a new object.
ReceiptRules::ReceiptRules(engine::Connection &vespera, ReceiptOptions options)
    : m_conn(vespera)
    , m_options(options)
{}

// Opens no transaction of its own. Call it inside the one that makes the change, as byOperator
// does, so that the answer still holds when the change is written.
Status ReceiptRules::checkOperator(qint64 dok)
{
    auto op = sql::row(m_conn, QStringLiteral("SELECT Operator FROM Dok WHERE Kod = ?"), {dok});
    if (!op)
        return Status::failure(op.error());
    if (op->isEmpty())
        return Status::failure(QStringLiteral("Документ не найден!"));
    if (op->value(names::field::Dok::Operator).toInt() != m_options.operatorKod)
        return Status::failure(otherOperatorError());
    return {};
}

// Finds the document through the line and leaves the rest to checkOperator, so a line whose
// document is gone fails with that method's message.
Status ReceiptRules::checkLineOperator(qint64 line)
{
    auto r = sql::row(m_conn, QStringLiteral("SELECT Nakladnaj FROM Detail WHERE Kod = ?"), {line});
    if (!r)
        return Status::failure(r.error());
    if (r->isEmpty())
        return Status::failure(QStringLiteral("Строка документа не найдена!"));
    return checkOperator(qint64(num(*r, names::field::Detail::Nakladnaj)));
}

// A missing document is a failure here, so it cannot be mistaken for one with supplier code 0.
Result<qint64> ReceiptRules::supplierOf(qint64 dok)
{
    auto r = sql::row(m_conn, QStringLiteral("SELECT Kod_Klienta FROM Dok WHERE Kod = ?"), {dok});
    if (!r)
        return fail<qint64>(r.error());
    if (r->isEmpty())
        return fail<qint64>(QStringLiteral("Документ не найден!"));
    return qint64(num(*r, names::field::Dok::Kod_Klienta));
}

// With the journal off it returns an empty text without a query, and journal then ignores that
// text.
Result<QString> ReceiptRules::journalText(qint64 dok)
{
    if (!m_options.journal)
        return QString();
    auto r = sql::row(m_conn,
                      QStringLiteral("SELECT Kod, N_nakladnoi, Data, SUM_Sertifikat, Sum_Prodagi, "
                                     "Kod_Klienta, Firm, Met FROM Dok WHERE Kod = ?"),
                      {dok});
    if (!r)
        return fail<QString>(r.error());
    // Fifteen digits keep codes and sums out of exponent form: with Qt's default of six, 1234567
    // would become 1.23457e+06. The decimal sign is a comma, so 1234.5 reads 1234,5. NULL leaves
    // the value blank, which keeps it distinct from 0.
    const auto number = [&](const QString &field) {
        const QVariant v = r->value(field);
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    };
    const QDate date =
        engine::fromStored(r->value(names::field::Dok::Data), engine::FieldType::Date).toDate();
    const QString text =
        QStringLiteral("Код док.приход.=") + number(names::field::Dok::Kod) +
        QStringLiteral(" * №с/ф=") + number(names::field::Dok::N_nakladnoi) +
        QStringLiteral(" * ДАТА=") +
        (date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString()) +
        QStringLiteral(" * СУММАЗАКУП=") + number(names::field::Dok::SUM_Sertifikat) +
        QStringLiteral(" * СУММАПРАЙС=") + number(names::field::Dok::Sum_Prodagi) +
        QStringLiteral(" * Клиент=") + number(names::field::Dok::Kod_Klienta) +
        QStringLiteral(" * Фирма=") + number(names::field::Dok::Firm) +
        QStringLiteral(" * ТипОпл=") + number(names::field::Dok::Met);
    return text;
}

// Takes the earlier text as a Result so that a failure to read it is reported here. Since the
// change has already run by then, the failure has to reach the transaction for the change to be
// undone.
Status ReceiptRules::journal(const QString &label, const Result<QString> &before, qint64 dok)
{
    if (!m_options.journal)
        return {};
    if (!before)
        return Status::failure(before.error());
    auto after = journalText(dok);
    if (!after)
        return Status::failure(after.error());
    constexpr int kLength = 255;
    const QString prefix = label + QStringLiteral(" * ");
    const QString oldText = QString(prefix + *before).left(kLength);
    // Kept without the user name, which is added only when the entry is written, so the name does
    // not make two equal texts differ. The comparison uses the stored length: texts that would be
    // stored alike make no entry.
    const QString core = prefix + *after;
    // As the data module's journal: an edit that left the document's text as it was is no entry.
    if (core.left(kLength) == oldText)
        return {};
    // Read once and used for both the opening and the closing time, so the two are equal in every
    // entry.
    const QDateTime now = QDateTime::currentDateTime();
    const QVariant day = engine::toStored(now.date(), engine::FieldType::Date);
    const QVariant time = engine::toStored(now.time(), engine::FieldType::Time);
    return sql::exec(
        m_conn,
        QStringLiteral("INSERT INTO Vado.Gurnal (InfoOld, DateTimeOpen, TimeOpen, TipOper, "
                       "KodSystem, KodOperator, NumSklad, InfoNew, DateTimeClose, TimeClose) "
                       "VALUES (?, ?, ?, 2, 1, 1, ?, ?, ?, ?)"),
        {oldText, day, time, m_options.currentWarehouse,
         QString(core + QStringLiteral(" [") + m_options.userName + u']').left(kLength), day,
         time});
}

// The operator check is part of the repeated body, so a rerun checks again. The change may run
// more than once too and should not add up results in variables outside itself.
Status ReceiptRules::byOperator(qint64 dok, const std::function<Status()> &change)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        if (Status s = checkOperator(dok); !s)
            return s;
        return change();
    });
}

// The order matters: the operator is checked first, the earlier text is read before the change,
// and the entry is written last in the same transaction. A failed entry therefore undoes the edit
// as well.
Status ReceiptRules::editHeader(qint64 dok, const QString &label,
                                const std::function<Status()> &change)
{
    if (Status s = prepare(m_conn); !s)
        return s;
    return byOperator(dok, [&]() -> Status {
        const Result<QString> before = journalText(dok);
        if (Status s = change(); !s)
            return s;
        return journal(label, before, dok);
    });
}

// Adds differences instead of setting totals, so a negative value takes a sum away: 100 with -30
// becomes 70, and NULL counts as 0. Note the pairing: purchaseSum goes to SUM_Sertifikat and
// sumAll to SUM_Pokupki.
Status ReceiptRules::addToDocument(qint64 dok, double sumAll, double saleSum, double purchaseSum)
{
    return sql::exec(m_conn,
                     QStringLiteral("UPDATE Dok SET SUM_Pokupki = COALESCE(SUM_Pokupki, 0) + ?, "
                                    "Sum_Prodagi = COALESCE(Sum_Prodagi, 0) + ?, SUM_Sertifikat = "
                                    "COALESCE(SUM_Sertifikat, 0) + ? WHERE Kod = ?"),
                     {sumAll, saleSum, purchaseSum, dok});
}

// With the option off or a difference of 0 it succeeds without touching the database, so callers
// need not test either first.
Status ReceiptRules::adjustSupplierPurchases(qint64 supplier, double delta)
{
    if (!m_options.supplierTotals || delta == 0)
        return {};
    if (Status s = prepare(m_conn); !s)
        return s;
    return sql::exec(m_conn,
                     QStringLiteral("UPDATE Vado.Klient_ SET Prihod = COALESCE(Prihod, 0) + ? "
                                    "WHERE Kod = ?"),
                     {delta, supplier});
}

// The walk behind the line and document commands. The calls nest: a document command walks its
// lines, and each line walks its lots inside the same outer transaction. An empty list is a
// success.
Status ReceiptRules::eachCode(const QString &query, qint64 key,
                              const std::function<Status(qint64)> &step)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        // The list is read in full before the first step, so a step may change or delete the
        // listed rows without disturbing the walk.
        auto codes = sql::rows(m_conn, query, {double(key)});
        if (!codes)
            return Status::failure(codes.error());
        for (const QVariantMap &c : *codes) {
            if (Status s = step(c.value(names::field::Dok::Kod).toLongLong()); !s)
                return s;
        }
        return {};
    });
}

} // namespace kestrel::stock
