/*
 * Creates customer accounts, recalculates their money, and copies headers and lines between them.
 * Writing commands pass their work as a lambda to a transaction helper, so that existence checks
 * and new numbers are made afresh if the transaction is run again. Copying fills a buffer that the
 * caller keeps, and pasting writes from it later without looking at the source account.
 * applyPercent() and pasteLines() do not touch the stored sums, so recalculate() has to follow
 * before these match the lines.
 */
#include "accounts.h"

#include "invoicetotals.h"

#include "data/accountnumbers.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"
#include "engine/table.h"
#include "engine/value.h"

#include <QStringList>

#include <cmath>

namespace kestrel::sales {

namespace line = data::names::field::DetZakaz;
namespace head = data::names::field::Zakaz;

namespace {

template<typename T> Result<T> fail(const QString &text)
{
    return Result<T>::failure(text);
}

QVariant storedDate(const QDate &d)
{
    return engine::toStored(d, engine::FieldType::Date);
}

/// One statement's rows as field name -> value.
Result<QList<QVariantMap>> rowsOf(engine::Connection &c, const QString &sql,
                                  const QVariantList &params)
{
    // select() supplies the column names, and keying by them frees callers from the order of the
    // SELECT.
    QStringList columns;
    auto rows = c.select(sql, params, &columns);
    if (!rows)
        return fail<QList<QVariantMap>>(rows.error());
    QList<QVariantMap> out;
    out.reserve(rows->size());
    for (const QVariantList &r : std::as_const(*rows)) {
        QVariantMap m;
        for (int i = 0; i < columns.size(); ++i)
            m.insert(columns[i], r.value(i));
        out.append(m);
    }
    return out;
}

// A field left out of the SELECT reads as 0 without an error, so one newly used in a calculation
// must be added to its query as well. Keys are case-sensitive.
double num(const QVariantMap &r, const QString &field)
{
    return r.value(field).toDouble();
}

/// The account's totals as the recalculation builds them.
struct AccountTotals
{
    // listSum is at list prices, sum at the prices charged, and income is sum less the cost of the
    // goods.
    double listSum = 0, sum = 0, income = 0;
    double np3Base = 0, np3 = 0, np5Base = 0, np5 = 0;
    double vat10 = 0, net10 = 0, vat20 = 0, net20 = 0, noVat = 0;
};

} // namespace

Accounts::Accounts(engine::Connection &working)
    : m_conn(working)
{}

// copyLines() builds its SELECT and pasteLines() its INSERT from this list, so a field added here
// is carried by both. The line's own key, its account key and the sums SUM_Prodag, SumSkid and
// SumNo are not in it: a pasted line belongs to the target account, and its sums come from
// recalculate().
const QStringList &Accounts::copiedLineFields()
{
    static const QStringList fields{
        line::Data,      line::Kod_Tovar,   line::Kod_Tovar1,   line::Name,
        line::Kod_Kateg, line::Kol,         line::Ci,           line::Orig_pak,
        line::Nds,       line::Cena_Pokup,  line::Cena_Prodagi, line::Legal,
        line::Oplata,    line::Kod_klienta, line::Kod_Prodavca, line::PAK,
        line::Sklad,     line::Met,         line::CenaSkid,     line::KodPrihoda,
        line::Cena,      line::No};
    return fields;
}

Result<bool> Accounts::exists(qint64 account)
{
    // The constant 1 is valid whenever a row exists, which keeps a missing account apart from a
    // failed query.
    auto found = m_conn.scalar(QStringLiteral("SELECT 1 FROM Zakaz WHERE Kod = ?"), {account});
    if (!found)
        return fail<bool>(found.error());
    return found->isValid();
}

Result<qint64> Accounts::create(double client, const QDate &day)
{
    return data::accountnumbers::numberedTransaction(m_conn, [&]() -> Result<qint64> {
        // Drawn in the same transaction as the insert, so a repeated run takes a fresh number
        // instead of one another workstation may have used meanwhile.
        auto number = data::accountnumbers::next(m_conn, day);
        if (!number)
            return fail<qint64>(number.error());
        return m_conn.insert(QStringLiteral("INSERT INTO Zakaz (Kod_Klienta, N_SHET, Data, "
                                            "DateReal) VALUES (?, ?, ?, ?)"),
                             {client, *number, storedDate(day), storedDate(day)});
    });
}

Status Accounts::recalculate(qint64 account)
{
    return engine::retriedTransaction(m_conn, [&] { return recalculateIn(account); });
}

// Needs the caller's transaction: lines are updated one at a time and the account last, so a
// failure midway has to undo the lines already written.
Status Accounts::recalculateIn(qint64 account)
{
    // COALESCE makes an empty Oplata come back as a valid 0, so an invalid value can only mean
    // that there is no such account.
    auto taxOnTop = m_conn.scalar(
        QStringLiteral("SELECT COALESCE(Oplata, 0) FROM Zakaz WHERE Kod = ?"), {account});
    if (!taxOnTop)
        return Status::failure(taxOnTop.error());
    if (!taxOnTop->isValid())
        return Status::failure(missingError());
    const bool onTop = taxOnTop->toDouble() != 0;
    auto lines = rowsOf(m_conn,
                        QStringLiteral("SELECT Kod, Kol, Cena, Cena_Prodagi, CenaSkid, No, Nds "
                                       "FROM DetZakaz WHERE Kod_Nakladnoi = ? ORDER BY Kod"),
                        {double(account)});
    if (!lines)
        return Status::failure(lines.error());
    AccountTotals t;
    for (const QVariantMap &l : std::as_const(*lines)) {
        const double kol = num(l, line::Kol), price = num(l, line::CenaSkid);
        const double n = num(l, line::No), vat = num(l, line::Nds);
        double list = num(l, line::Cena_Prodagi);
        // The replacement is written back to the line, so a later applyPercent() starts from this
        // price and not from 0.
        if (list == 0)
            list = price;
        const double listSum = kol * list;
        const LineSums sums = InvoiceTotals::lineSums(price, kol, n, onTop);
        if (Status s = m_conn.exec(
                QStringLiteral("UPDATE DetZakaz SET Cena_Prodagi = ?, SUM_Prodag = ?, SumSkid = ?, "
                               "SumNo = ? WHERE Kod = ?"),
                {list, listSum, sums.sum, sums.salesTaxSum, l.value(line::Kod)});
            !s)
            return s;
        t.listSum += listSum;
        // A line with any other No enters neither pair of sales-tax totals but still counts in the
        // sum.
        if (n == 3) {
            t.np3Base += sums.sum;
            t.np3 += sums.salesTaxSum;
        } else if (n == 5) {
            t.np5Base += sums.sum;
            t.np5 += sums.salesTaxSum;
        }
        // On an account the VAT is split from the line sum as it stands.
        const double lineVat = sums.sum / (vat + 100) * vat;
        // For a line sum of 120 at 20% the VAT is 20 and the net 120 × (1 − 20 / 120) = 100.
        // Nothing is rounded at this step.
        const double lineNet = sums.sum * (1 - vat / (vat + 100));
        // A rate other than 10, 20 or 0 enters none of these columns but still counts in the sum
        // and the income.
        if (vat == 10) {
            t.vat10 += lineVat;
            t.net10 += lineNet;
        } else if (vat == 20) {
            t.vat20 += lineVat;
            t.net20 += lineNet;
        } else if (vat == 0) {
            t.noVat += sums.sum;
        }
        t.sum += sums.sum;
        // Two pieces that cost 30 each and sell for 100 together add 100 − 60 = 40.
        t.income = t.income - kol * num(l, line::Cena) + sums.sum;
    }
    // Also runs for an account without lines, which sets all its totals to 0.
    return m_conn.exec(
        QStringLiteral("UPDATE Zakaz SET NP3BazaSUM = ?, NP3SUM = ?, NP5BazaSUM = ?, NP5SUM = ?, "
                       "NDS10 = ?, SUMN10NDS = ?, NDS20 = ?, SUMN20NDS = ?, SUM0NDS = ?, "
                       "SumSkid = ?, Sum_Prodagi = ?, Dohod = ? WHERE Kod = ?"),
        {t.np3Base, t.np3, t.np5Base, t.np5, t.vat10, t.net10, t.vat20, t.net20, t.noVat, t.sum,
         t.listSum, t.income, account});
}

Status Accounts::applyPercent(qint64 account, double percent, bool markup)
{
    // NaN fails both comparisons, so it is refused too.
    if (!(percent >= 0 && percent <= 100))
        return Status::failure(percentError());
    // 10 gives 1.1 as a markup and 0.9 as a discount; 0 puts the price back to the list price.
    const double factor = markup ? 1 + percent * 0.01 : 1 - percent * 0.01;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto found = exists(account);
        if (!found)
            return Status::failure(found.error());
        // Without this check the UPDATE would match no lines and report success for an account
        // that does not exist. An existing account without lines passes and nothing changes.
        if (!*found)
            return Status::failure(missingError());
        // The base is the list price, not the current CenaSkid, so repeating the command does not
        // compound: a list price of 200 less 10% is 180 however often it is applied.
        return m_conn.exec(QStringLiteral("UPDATE DetZakaz SET CenaSkid = COALESCE(Cena_Prodagi, "
                                          "0) * ? WHERE Kod_Nakladnoi = ?"),
                           {factor, double(account)});
    });
}

Result<AccountHeaderBuffer> Accounts::copyHeader(qint64 account)
{
    auto rows = rowsOf(m_conn,
                       QStringLiteral("SELECT Kod_Prodavca, N_nakladnoi, N_ScetFact, Met, N_SHET, "
                                      "KodPlatelshika FROM Zakaz WHERE Kod = ?"),
                       {account});
    if (!rows)
        return fail<AccountHeaderBuffer>(rows.error());
    if (rows->isEmpty())
        return fail<AccountHeaderBuffer>(missingError());
    const QVariantMap &r = rows->first();
    AccountHeaderBuffer b;
    b.seller = num(r, head::Kod_Prodavca);
    b.settlementAccount = num(r, head::N_nakladnoi);
    b.taxInvoice = num(r, head::N_ScetFact);
    b.method = num(r, head::Met);
    b.number = num(r, head::N_SHET);
    b.curator = num(r, head::KodPlatelshika);
    return b;
}

Result<qint64> Accounts::pasteHeader(const AccountHeaderBuffer &b, PasteInto where, double client,
                                     qint64 current)
{
    // Taken once, before the transaction, so that a repeat after midnight still uses one day for
    // the number and both dates.
    const QDate today = QDate::currentDate();
    return data::accountnumbers::numberedTransaction(m_conn, [&]() -> Result<qint64> {
        // Set again on every run: a repeat must not keep the key of an insert that was rolled
        // back.
        qint64 target = current;
        if (where == PasteInto::NewAccount) {
            auto number = data::accountnumbers::next(m_conn, today);
            if (!number)
                return fail<qint64>(number.error());
            auto kod = m_conn.insert(QStringLiteral("INSERT INTO Zakaz (Kod_Klienta, N_SHET, Data, "
                                                    "DateReal) VALUES (?, ?, ?, ?)"),
                                     {client, *number, storedDate(today), storedDate(today)});
            if (!kod)
                return kod;
            target = *kod;
        }
        auto n = m_conn.write(
            QStringLiteral("UPDATE Zakaz SET Kod_Prodavca = ?, N_nakladnoi = ?, "
                           "N_ScetFact = ?, Met = ?, KodPlatelshika = ? "
                           "WHERE Kod = ?"),
            {b.seller, b.settlementAccount, b.taxInvoice, b.method, b.curator, target});
        if (!n)
            return fail<qint64>(n.error());
        // The UPDATE matches by key alone, so no row written means that `current` names no
        // account; failing here ends the transaction without a success.
        if (*n == 0)
            return fail<qint64>(missingError());
        return target;
    });
}

Result<AccountLinesBuffer> Accounts::copyLines(qint64 account)
{
    // Only field names from the fixed list are put into the statement text; the account is bound.
    // The order by Kod matters to pasteLines(), which inserts in buffer order.
    return rowsOf(m_conn,
                  QStringLiteral("SELECT %1 FROM DetZakaz WHERE Kod_Nakladnoi = ? ORDER BY Kod")
                      .arg(copiedLineFields().join(QStringLiteral(", "))),
                  {double(account)});
}

Status Accounts::pasteLines(const AccountLinesBuffer &buffer, qint64 account)
{
    QStringList fields = copiedLineFields();
    fields.removeAll(line::Data);
    // One mark more than there are fields, for Kod_Nakladnoi in front: 21 fields give 22 marks.
    // The parameters below have to be appended in the same order.
    QStringList marks(fields.size() + 1, QStringLiteral("?"));
    const QString sql = QStringLiteral("INSERT INTO DetZakaz (Kod_Nakladnoi, %1) VALUES (%2)")
                            .arg(fields.join(QStringLiteral(", ")), marks.join(u','));
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto found = exists(account);
        if (!found)
            return Status::failure(found.error());
        if (!*found)
            return Status::failure(missingError());
        for (const QVariantMap &l : buffer) {
            QVariantList params{double(account)};
            // A field absent from the buffered line gives an invalid value in its own place, so
            // the values after it do not shift.
            for (const QString &f : std::as_const(fields))
                params.append(l.value(f));
            if (auto id = m_conn.insert(sql, params); !id)
                return Status::failure(id.error());
        }
        return Status();
    });
}

Status Accounts::filterBySupplier(engine::Table &lines, std::optional<double> supplier)
{
    // The condition is set before the filter is switched on. Without a supplier the condition is
    // left alone and the filter only switched off.
    if (supplier)
        lines.setSqlFilter(QStringLiteral("\"%1\" = ?").arg(line::Kod_klienta), {*supplier});
    return lines.setFiltered(supplier.has_value());
}

Result<std::optional<double>> Accounts::purchasePrice(const PurchaseKey &key)
{
    using R = Result<std::optional<double>>;
    // All four parts have to be equal, and in SQL an equals sign does not match NULL, so a receipt
    // line with no pack size or unit recorded is passed over. The highest Kod decides between
    // lines of the same date.
    auto price = m_conn.scalar(
        QStringLiteral("SELECT Rashod_Sum_SkladN1 FROM Detail WHERE Kod_Kategorii = ? AND "
                       "Kod_Tovar = ? AND Orig_pak = ? AND Ci = ? ORDER BY ") +
            m_conn.orderTerm(QStringLiteral("Data"), true) + QStringLiteral(", Kod DESC LIMIT 1"),
        {key.category, key.goods, key.pack, key.unit});
    if (!price)
        return R::failure(price.error());
    if (!price->isValid())
        return std::optional<double>{};
    return std::optional<double>{price->toDouble()};
}

} // namespace kestrel::sales
