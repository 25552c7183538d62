// The receipt rules of prices: the purchase price of a line and what the lots became
// (sales lines and cards) taking it.
#include "receiptrules.h"
#include "receiptrulesdetail.h"

#include "stockcards.h"
#include "stocksql.h"

#include "data/fieldchecks.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

using namespace receipt_detail;

namespace {

// A purchase price as the field it goes into takes it: a finite sum, not negative.
Status checkPrice(const QString &table, const QString &field, double price)
{
    // The table and field are passed in because one kind of price goes into three columns:
    // Rashod_Sum_SkladN1 of Detail and Cena of both Rashod and Karta.
    return data::checkFields(
        data::Db::Vespera, table,
        {{field, price, QStringLiteral("Цена закупки"), engine::ValueLimits::notNegative()}});
}

} // namespace

// Loads the stored line as if it were open in the line editor, replaces only the purchase price
// and leaves the dependent numbers to recalculateLine. The price is checked before the database is
// touched.
Result<LineNumbers> ReceiptRules::setPurchasePrice(qint64 line, double price)
{
    if (Status s =
            checkPrice(QStringLiteral("Detail"), names::field::Detail::Rashod_Sum_SkladN1, price);
        !s)
        return fail<LineNumbers>(s);
    if (Status s = prepare(m_conn); !s)
        return fail<LineNumbers>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<LineNumbers> {
        auto r = sql::row(m_conn, QStringLiteral("SELECT * FROM Detail WHERE Kod = ?"), {line});
        if (!r)
            return fail<LineNumbers>(r.error());
        if (r->isEmpty())
            return fail<LineNumbers>(QStringLiteral("Строка документа не найдена!"));
        // The column names run crosswise: Sum_SkladN2 is the purchase sum and Sum_SkladN1 the sale
        // sum. Both edited flags stay false, so neither stored sum is presented as one the user
        // has just typed.
        LineInput in;
        in.origPak = num(*r, names::field::Detail::Orig_pak);
        in.beginKol = num(*r, names::field::Detail::Begin_kol);
        in.purchasePrice = price;
        in.purchaseSum = num(*r, names::field::Detail::Sum_SkladN2);
        in.salePrice = num(*r, names::field::Detail::Cena_Prodag);
        in.saleSum = num(*r, names::field::Detail::Sum_SkladN1);
        in.cenaPokup = num(*r, names::field::Detail::Cena_Pokup);
        auto n = recalculateLine(line, in);
        if (!n)
            return n;
        return n;
    });
}

// Price and sum change in a single statement, so one cannot be stored without the other.
Status ReceiptRules::setSalesLinePrice(qint64 rashod, double price)
{
    if (Status s = checkPrice(QStringLiteral("Rashod"), names::field::Rashod::Cena, price); !s)
        return s;
    // The same rounded price is stored and multiplied, which keeps the two columns in step. A
    // price of 0.3333 with Kol 1.25 gives 0.416625, stored as a sum of 0.4166.
    const double p = round4(price);
    // Rounded as a decimal: the server rounds only decimals to a number of places.
    auto n = m_conn.write(QStringLiteral("UPDATE Rashod SET Cena = ?, Sum = ROUND(CAST(? * Kol AS "
                                         "NUMERIC), 4) WHERE Kod = ?"),
                          {p, p, rashod});
    if (!n)
        return Status::failure(n.error());
    // The count of written rows doubles as the existence check: an unknown code updates nothing
    // and is reported as a missing line.
    return *n == 1 ? Status() : Status::failure(QStringLiteral("Строка расхода не найдена!"));
}

// Works as setSalesLinePrice does, but the sum is taken over Kol_All. The card's quantities are
// left as they are.
Status ReceiptRules::setCardPrice(qint64 card, double price)
{
    if (Status s = checkPrice(QStringLiteral("Karta"), names::field::Karta::Cena, price); !s)
        return s;
    const double p = round4(price);
    auto n = m_conn.write(QStringLiteral("UPDATE Karta SET Cena = ?, Sum_All = ROUND(CAST(? * "
                                         "Kol_All AS NUMERIC), 4) WHERE Kod = ?"),
                          {p, p, card});
    if (!n)
        return Status::failure(n.error());
    return *n == 1 ? Status() : Status::failure(StockCards::notFoundError());
}

// The text in update must have exactly one placeholder, for the supplier code. The walk may be run
// again from the start after a conflict, so progress can hear the same names twice and should do
// nothing but display them.
Result<int> ReceiptRules::recalculateSales(const QString &update, const SupplierProgress &progress)
{
    if (Status s = prepare(m_conn); !s)
        return fail<int>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<int> {
        // The suppliers of the receipt lines by name; a line without a supplier comes first.
        auto suppliers = sql::rows(
            m_conn, QStringLiteral("SELECT s.Kod AS Kod, k.NAME AS NAME FROM (SELECT DISTINCT "
                                   "COALESCE(Kod_Postavshika, 0) AS Kod FROM Detail) s LEFT JOIN "
                                   "Vado.Klient_ k ON k.Kod = s.Kod ORDER BY k.NAME, s.Kod"));
        if (!suppliers)
            return fail<int>(suppliers.error());
        // Declared inside the transaction body so that a repeated run counts from 0 again.
        int changed = 0;
        for (const QVariantMap &supplier : *suppliers) {
            // The default progress is an empty std::function, and calling one throws.
            if (progress)
                progress(supplier.value(QStringLiteral("NAME")).toString().trimmed());
            auto n = m_conn.write(update, {num(supplier, names::field::Klient_::Kod)});
            if (!n)
                return fail<int>(n.error());
            changed += *n;
        }
        return changed;
    });
}

Result<int> ReceiptRules::recalculateSalesFromLots(const SupplierProgress &progress)
{
    return recalculateSales(
        QStringLiteral("UPDATE Rashod SET Cena = d.Rashod_Sum_SkladN1, Sum = Rashod.Kol * "
                       "d.Rashod_Sum_SkladN1 FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda "
                       "WHERE s.Kod = Rashod.KodPrihoda AND d.Kod_Tovar = Rashod.Kod_Tovar1 AND "
                       "COALESCE(d.Kod_Postavshika, 0) = ?"),
        progress);
}

// Reads KodPrihoda of the sales line directly as a receipt line. Lines that have lots are
// excluded, as their sales are reached through the lots.
Result<int> ReceiptRules::recalculateSalesFromLines(const SupplierProgress &progress)
{
    return recalculateSales(
        QStringLiteral("UPDATE Rashod SET Cena = d.Rashod_Sum_SkladN1, Sum = Rashod.Kol * "
                       "d.Rashod_Sum_SkladN1 FROM Detail d WHERE d.Kod = Rashod.KodPrihoda AND "
                       "d.Kod_Tovar = Rashod.Kod_Tovar1 AND NOT EXISTS (SELECT 1 FROM Sklad s "
                       "WHERE s.KodPrihoda = d.Kod) AND COALESCE(d.Kod_Postavshika, 0) = ?"),
        progress);
}

} // namespace kestrel::stock
