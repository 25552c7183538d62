/*
 * Keeps the stock cards in Karta in step with the invoice lines in Rashod: a write-off inserts a
 * line and lowers a card's remainder, a return does the reverse. Public operations run inside a
 * transaction helper, read the card afresh there, change a CardPlaces value in memory and store it
 * through storePlaces or a direct update. A card can hold goods in two places, N1 and N2, plus
 * opening balances; foldLegacyPlaces gathers them into N2 before takeFrom or giveBack works on it,
 * so that order matters. Money sums are derived from quantity times Cena_Pokup. Other operations
 * open a card from a lot, split off a remainder, clear a small one and edit price, details or
 * goods.
 */
#include "stockcards.h"

#include "stocksql.h"

#include "data/fieldchecks.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

#include <QVariantMap>

namespace kestrel::stock {

namespace names = data::names;

namespace {

// The quantity of a sales line, as the line's fields take it: a speck such as 1e-300 is not
// goods, and the packages it was given in are not negative.
Status checkQuantity(double quantity, double packages)
{
    // Runs before a line is inserted, from writeOff for each card and from writeOffGoods for the
    // whole request. It looks only at the numbers themselves; whether the card holds enough is
    // tested separately against its remainder.
    return data::checkFields(data::Db::Vespera, QStringLiteral("Rashod"),
                             {{names::field::Rashod::Kol, quantity, QStringLiteral("Кол-во"),
                               engine::ValueLimits::quantity()},
                              {names::field::Rashod::PAK, packages, QStringLiteral("Упаковок"),
                               engine::ValueLimits::notNegative()}});
}

// Has to list each column that placesOf reads. Kol_All and Sum_All are not among them, so an
// operation that needs the card's total quantity, such as setAccountingPrice, reads it with a
// query of its own.
const QString kPlacesSql = QStringLiteral(
    "SELECT Cena_Pokup, Kol_SkladN1, Sum_SkladN1, Kol_SkladN2, Sum_SkladN2, Rashod_Kol_SkladN1, "
    "Rashod_Sum_SkladN1, Rashod_Kol_SkladN2, Rashod_Sum_SkladN2, Ostatok_Kol_SkladN1, "
    "Ostatok_Sum_SkladN1, Ostatok_Kol_SkladN2, Ostatok_Sum_SkladN2, BeginOstatok_Kol_SkladN1, "
    "BeginOstatok_Sum_SkladN1, BeginOstatok_Kol_SkladN2, BeginOstatok_Sum_SkladN2, Old "
    "FROM Karta WHERE Kod = ?");

// Accepts a row from kPlacesSql or from a SELECT * on Karta, as writeOff passes it. Works on the
// row alone, so the result is a snapshot: it stays true only while the caller's transaction keeps
// the card from changing.
CardPlaces placesOf(const QVariantMap &r)
{
    using sql::num;
    CardPlaces p;
    p.cenaPokup = num(r, names::field::Karta::Cena_Pokup);
    p.kolN1 = num(r, names::field::Karta::Kol_SkladN1);
    p.sumN1 = num(r, names::field::Karta::Sum_SkladN1);
    p.kolN2 = num(r, names::field::Karta::Kol_SkladN2);
    p.sumN2 = num(r, names::field::Karta::Sum_SkladN2);
    p.rashodKolN1 = num(r, names::field::Karta::Rashod_Kol_SkladN1);
    p.rashodSumN1 = num(r, names::field::Karta::Rashod_Sum_SkladN1);
    p.rashodKolN2 = num(r, names::field::Karta::Rashod_Kol_SkladN2);
    p.rashodSumN2 = num(r, names::field::Karta::Rashod_Sum_SkladN2);
    p.ostKolN1 = num(r, names::field::Karta::Ostatok_Kol_SkladN1);
    p.ostSumN1 = num(r, names::field::Karta::Ostatok_Sum_SkladN1);
    p.ostKolN2 = num(r, names::field::Karta::Ostatok_Kol_SkladN2);
    p.ostSumN2 = num(r, names::field::Karta::Ostatok_Sum_SkladN2);
    p.beginKolN1 = num(r, names::field::Karta::BeginOstatok_Kol_SkladN1);
    p.beginSumN1 = num(r, names::field::Karta::BeginOstatok_Sum_SkladN1);
    p.beginKolN2 = num(r, names::field::Karta::BeginOstatok_Kol_SkladN2);
    p.beginSumN2 = num(r, names::field::Karta::BeginOstatok_Sum_SkladN2);
    p.old = r.value(names::field::Karta::Old).toBool();
    return p;
}

// The reverse of placesOf except for Cena_Pokup, which is left out on purpose of the map: storing
// places never alters the accounting price. A place field added to CardPlaces must be added here,
// in placesOf and in kPlacesSql together, or its changes are not written back.
QVariantMap fieldsOf(const CardPlaces &p)
{
    return {{names::field::Karta::Kol_SkladN1, p.kolN1},
            {names::field::Karta::Sum_SkladN1, p.sumN1},
            {names::field::Karta::Kol_SkladN2, p.kolN2},
            {names::field::Karta::Sum_SkladN2, p.sumN2},
            {names::field::Karta::Rashod_Kol_SkladN1, p.rashodKolN1},
            {names::field::Karta::Rashod_Sum_SkladN1, p.rashodSumN1},
            {names::field::Karta::Rashod_Kol_SkladN2, p.rashodKolN2},
            {names::field::Karta::Rashod_Sum_SkladN2, p.rashodSumN2},
            {names::field::Karta::Ostatok_Kol_SkladN1, p.ostKolN1},
            {names::field::Karta::Ostatok_Sum_SkladN1, p.ostSumN1},
            {names::field::Karta::Ostatok_Kol_SkladN2, p.ostKolN2},
            {names::field::Karta::Ostatok_Sum_SkladN2, p.ostSumN2},
            {names::field::Karta::BeginOstatok_Kol_SkladN1, p.beginKolN1},
            {names::field::Karta::BeginOstatok_Sum_SkladN1, p.beginSumN1},
            {names::field::Karta::BeginOstatok_Kol_SkladN2, p.beginKolN2},
            {names::field::Karta::BeginOstatok_Sum_SkladN2, p.beginSumN2},
            {names::field::Karta::Old, p.old ? 1 : 0}};
}

// Lets the lambdas below turn an error text into the Result type they must return, whatever type
// the failed call itself had.
template<typename T> Result<T> fail(const QString &text)
{
    return Result<T>::failure(text);
}

QString goodsCodeText(qint64 goods)
{
    return QString::number(goods);
}

} // namespace

StockCards::StockCards(engine::Connection &vespera, WriteOffOptions options)
    : m_conn(vespera)
    , m_options(std::move(options))
{}

// Moves everything the card holds into N2 and clears N1, the opening balances and the old flag.
// With kolN1 2, beginKolN1 3, kolN2 4 and beginKolN2 1, kolN2 becomes 10; written-off 1 and 2
// become 3, and remainders 4 and 3 become 7. At a price of 5 the sums are 50, 15 and 35. A second
// call changes no quantity, since it adds only zeros, so callers fold without testing the flag.
void StockCards::foldLegacyPlaces(CardPlaces &c)
{
    // The total has to be formed before the next lines set its parts to zero. The sum is then
    // recomputed from the price instead of adding the old sums, so earlier rounding or another
    // valuation in them does not carry over.
    c.kolN2 = c.kolN2 + c.beginKolN2 + c.kolN1 + c.beginKolN1;
    c.sumN2 = c.kolN2 * c.cenaPokup;
    c.beginKolN2 = c.kolN1 = c.beginKolN1 = 0;
    c.beginSumN2 = c.sumN1 = c.beginSumN1 = 0;
    c.rashodKolN2 = c.rashodKolN2 + c.rashodKolN1;
    c.rashodSumN2 = c.rashodKolN2 * c.cenaPokup;
    c.rashodKolN1 = c.rashodSumN1 = 0;
    c.ostKolN2 = c.ostKolN2 + c.ostKolN1;
    c.ostSumN2 = c.ostKolN2 * c.cenaPokup;
    c.ostKolN1 = c.ostSumN1 = 0;
    c.old = false;
}

// Expects a folded card: the remainder is recomputed as kolN2 minus rashodKolN2, and goods still
// in N1 would be missed. With kolN2 10, rashodKolN2 3 and a quantity of 2, the written-off amount
// becomes 5 and the remainder 5. It does not test the quantity; writeOff does that beforehand.
void StockCards::takeFrom(CardPlaces &c, double quantity)
{
    c.rashodKolN2 += quantity;
    c.ostKolN2 = c.kolN2 - c.rashodKolN2;
    c.sumN2 = c.kolN2 * c.cenaPokup;
    c.ostSumN2 = c.ostKolN2 * c.cenaPokup;
    c.rashodSumN2 = c.rashodKolN2 * c.cenaPokup;
}

void StockCards::giveBack(CardPlaces &c, double quantity)
{
    c.rashodKolN2 -= quantity;
    c.ostKolN2 += quantity;
    c.sumN2 = c.kolN2 * c.cenaPokup;
    c.ostSumN2 = c.ostKolN2 * c.cenaPokup;
    c.rashodSumN2 = c.rashodKolN2 * c.cenaPokup;
}

// sql::row reports a missing card as an empty map, not as an error, so the empty case is turned
// into a failure here. Callers can then rely on a successful result being a real card, not one
// filled with zeros.
Result<CardPlaces> StockCards::places(qint64 card)
{
    auto r = sql::row(m_conn, kPlacesSql, {card});
    if (!r)
        return fail<CardPlaces>(r.error());
    if (r->isEmpty())
        return fail<CardPlaces>(notFoundError());
    return placesOf(*r);
}

// Overwrites all the place fields at once with what the caller holds. The values must therefore
// come from a read in the same transaction, or a change made by another workstation in between
// would be lost.
Status StockCards::storePlaces(qint64 card, const CardPlaces &p)
{
    return sql::update(m_conn, QStringLiteral("Karta"), card, fieldsOf(p));
}

// The field name is joined into the SQL text while the value is bound, so pass a column constant,
// not text from outside. writeOff locks one card by Kod; writeOffGoods locks by Kod_Tovar and so
// takes all the cards of the goods.
Status StockCards::lockCards(const QString &field, const QVariant &value)
{
    return m_conn.lockRows(QStringLiteral("Karta"), field + QStringLiteral(" = ?"), {value});
}

// One ProdCust row of the invoice with Met_Raznoski = 1 is enough to block it. writeOff and
// returnLine refuse to change such an invoice; an invoice without rows there counts as free.
Result<bool> StockCards::usedByManufacturing(qint64 invoice)
{
    auto n = sql::number(m_conn,
                         QStringLiteral("SELECT COUNT(*) FROM ProdCust WHERE Nakladnaj = ? AND "
                                        "Met_Raznoski = 1"),
                         {invoice});
    if (!n)
        return fail<bool>(n.error());
    return *n > 0;
}

// Opens a card for a lot of Sklad, taking the quantity, selling price and warehouse from the lot
// and the rest from the receipt line in Detail. The whole quantity goes to N2, both as received
// and as remainder. A lot of 12 units at a Cena_Pokup of 2.5 gets 30 in Sum_All, Sum_SkladN2 and
// Ostatok_Sum_SkladN2.
Result<qint64> StockCards::createCard(qint64 lot)
{
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        // The aliases LotKol and LotSklad keep the lot's values apart from columns that d.* may
        // bring under the same names. The join is an inner one, so a lot whose KodPrihoda matches
        // no Detail row also comes back empty and is refused as not found.
        auto r =
            sql::row(m_conn,
                     QStringLiteral("SELECT s.Kol AS LotKol, s.CenaProdag, s.Sklad AS LotSklad, "
                                    "d.* FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda "
                                    "WHERE s.Kod = ?"),
                     {lot});
        if (!r)
            return fail<qint64>(r.error());
        if (r->isEmpty())
            return fail<qint64>(QStringLiteral("Строка склада не найдена"));
        const QVariantMap &d = *r;
        const double kol = sql::num(d, "LotKol");
        const double cenaPokup = sql::num(d, names::field::Karta::Cena_Pokup);
        // The card's sums are valued at the accounting price from the start, as every later
        // write-off values them, so reports read one valuation whatever the card has been through.
        const double sum = kol * cenaPokup;
        // Detail supplies the card's Cena from its Rashod_Sum_SkladN1 column and N_Zakaz from its
        // Kol_SkladN1. These two columns must therefore not join the list copied by name below; on
        // the card itself they start at zero.
        QVariantMap card{
            {names::field::Karta::Cena, d.value(names::field::Karta::Rashod_Sum_SkladN1)},
            {names::field::Karta::Sklad, d.value(QStringLiteral("LotSklad"))},
            {names::field::Karta::KodPrihoda, lot},
            {names::field::Karta::N_Zakaz, d.value(names::field::Karta::Kol_SkladN1)},
            {names::field::Karta::Cena_Prodag, d.value(names::field::Sklad::CenaProdag)},
            {names::field::Karta::Kol_All, kol},
            {names::field::Karta::Sum_All, sum},
            {names::field::Karta::Kol_SkladN2, kol},
            {names::field::Karta::Sum_SkladN2, sum},
            {names::field::Karta::Ostatok_Kol_SkladN2, kol},
            {names::field::Karta::Ostatok_Sum_SkladN2, sum},
            {names::field::Karta::Met_Raznoski, 1},
            {names::field::Karta::Old, 0},
            {names::field::Karta::Time_, sql::now()}};
        // Zeros are written out explicitly so that the new card does not depend on column defaults
        // and later arithmetic starts from real numbers.
        for (const QString &zero :
             {names::field::Karta::Kol_SkladN1, names::field::Karta::Sum_SkladN1,
              names::field::Karta::Rashod_Kol_SkladN1, names::field::Karta::Rashod_Sum_SkladN1,
              names::field::Karta::Ostatok_Kol_SkladN1, names::field::Karta::Ostatok_Sum_SkladN1,
              names::field::Karta::Rashod_Kol_SkladN2, names::field::Karta::Rashod_Sum_SkladN2,
              names::field::Karta::BeginOstatok_Kol_SkladN1,
              names::field::Karta::BeginOstatok_Sum_SkladN1,
              names::field::Karta::BeginOstatok_Kol_SkladN2,
              names::field::Karta::BeginOstatok_Sum_SkladN2})
            card.insert(zero, 0.0);
        // These are read and written under one name, so Detail and Karta must spell them alike:
        // QVariantMap keys are case-sensitive, and an absent key yields an invalid value without
        // any error.
        for (const QString &copied :
             {names::field::Karta::KodTD, names::field::Karta::Artikul,
              names::field::Karta::Country, names::field::Karta::Kod_Tovar,
              names::field::Karta::Kod_Kategorii, names::field::Karta::Nakladnaj,
              names::field::Karta::Kod_Postavshika, names::field::Karta::Data,
              names::field::Karta::Data_Max, names::field::Karta::Data_Min,
              names::field::Karta::NAME, names::field::Karta::Cena_Pokup,
              names::field::Karta::Orig_pak, names::field::Karta::Nds, names::field::Karta::Ci,
              names::field::Karta::No})
            card.insert(copied, d.value(copied));
        auto kod = sql::insert(m_conn, QStringLiteral("Karta"), card);
        if (!kod)
            return kod;
        return kod;
    });
}

// Sells a quantity from one card and returns the code of the new Rashod line. The order is lock,
// checks, line, card, and last the optional mark on the line. The line copies the prices, name and
// dates of the card, so later edits of the card do not reach lines already written.
Result<qint64> StockCards::writeOff(qint64 invoice, qint64 card, double quantity, double packages)
{
    // Workstations selling from the same card queue for its row instead of conflicting.
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<qint64> {
        if (Status s = lockCards(names::field::Karta::Kod, card); !s)
            return fail<qint64>(s.error());
        // With invoiceChecked set the ProdCust query is skipped, and the duty to refuse an invoice
        // used in manufacturing passes to whoever set the option.
        if (!m_options.invoiceChecked) {
            auto busy = usedByManufacturing(invoice);
            if (!busy)
                return fail<qint64>(busy.error());
            if (*busy)
                return fail<qint64>(QStringLiteral(
                    "Данная накладная задействована в производстве изменения недопустимы!"));
        }
        auto k = sql::row(m_conn, QStringLiteral("SELECT * FROM Karta WHERE Kod = ?"), {card});
        if (!k)
            return fail<qint64>(k.error());
        if (k->isEmpty())
            return fail<qint64>(notFoundError());
        // The full row serves twice, for the places here and for the fields copied into the line
        // below. The test that follows is written as !(quantity > 0) so that NaN is refused along
        // with zero and negative amounts.
        CardPlaces p = placesOf(*k);
        // The check reads the card inside the write transaction: no other workstation can take
        // the same units between the check and the update.
        if (!(quantity > 0) || quantity > p.remainder())
            return fail<qint64>(quantityError());
        if (Status s = checkQuantity(quantity, packages); !s)
            return fail<qint64>(s.error());
        auto head =
            sql::row(m_conn,
                     QStringLiteral("SELECT Data, N_nakladnoi, Legal, Oplata, Kod_Prodavca, "
                                    "Kod_Klienta, Met "
                                    "FROM Naklad WHERE Kod = ?"),
                     {invoice});
        if (!head)
            return fail<qint64>(head.error());
        if (head->isEmpty())
            return fail<qint64>(QStringLiteral("Накладная не найдена!"));

        const QVariantMap &c = *k;
        const double cena = sql::num(c, names::field::Karta::Cena);
        const double cenaPokup = sql::num(c, names::field::Karta::Cena_Pokup);
        const double cenaProdag = sql::num(c, names::field::Karta::Cena_Prodag);
        // Kod_Tovar of the line holds the card's key, while the code of the goods goes to
        // Kod_Tovar1; returnLine finds the card again through Kod_Tovar. Each sum is the quantity
        // times its own price: 3 units with Cena 10, Cena_Pokup 12 and Cena_Prodag 15 give a Sum
        // of 30, SUM_Pokup of 36 and SUM_Prodag of 45. CenaSkid starts equal to the selling price.
        QVariantMap line{
            {names::field::Rashod::Kod_Nakladnoi, invoice},
            {names::field::Rashod::Kol, quantity},
            {names::field::Rashod::Cena, cena},
            {names::field::Rashod::Sum, quantity * cena},
            {names::field::Rashod::Kod_Kateg, c.value(names::field::Karta::Kod_Kategorii)},
            {names::field::Rashod::Kod_Tovar, card},
            {names::field::Rashod::Kod_Tovar1, c.value(names::field::Rashod::Kod_Tovar)},
            {names::field::Rashod::Name, c.value(names::field::Karta::NAME)},
            {names::field::Rashod::Nds, c.value(names::field::Rashod::Nds)},
            {names::field::Rashod::Cena_Pokup, cenaPokup},
            {names::field::Rashod::SUM_Pokup, quantity * cenaPokup},
            {names::field::Rashod::Cena_Prodagi, cenaProdag},
            {names::field::Rashod::SUM_Prodag, quantity * cenaProdag},
            {names::field::Rashod::CenaSkid, cenaProdag},
            {names::field::Rashod::N_Zakaz, c.value(names::field::Rashod::N_Zakaz)},
            {names::field::Rashod::CreateDate, sql::today()},
            {names::field::Rashod::Time_, sql::now()},
            {names::field::Rashod::Operator, m_options.operatorKod}};
        // Without packages the column is left out of the insert altogether instead of being stored
        // as 0.
        if (packages > 0)
            line.insert(names::field::Rashod::PAK, packages);
        for (const QString &f : {names::field::Rashod::Data_Min, names::field::Rashod::Data_Max,
                                 names::field::Rashod::No, names::field::Rashod::Sklad,
                                 names::field::Rashod::KodPrihoda, names::field::Rashod::Orig_pak,
                                 names::field::Rashod::Ci, names::field::Rashod::KodTD,
                                 names::field::Rashod::Country, names::field::Rashod::Artikul})
            line.insert(f, c.value(f));
        // The invoice's fields under the line's names. A name is read as the table spells it:
        // an alias differing only in letter case reads differently on the two stores.
        for (const auto &[lineField, invoiceField] :
             {std::pair{names::field::Rashod::Data, names::field::Naklad::Data},
              std::pair{names::field::Rashod::N_Nakladnoi, names::field::Naklad::N_nakladnoi},
              std::pair{names::field::Rashod::Legal, names::field::Naklad::Legal},
              std::pair{names::field::Rashod::Oplata, names::field::Naklad::Oplata},
              std::pair{names::field::Rashod::Kod_Prodavca, names::field::Naklad::Kod_Prodavca},
              std::pair{names::field::Rashod::Kod_klienta, names::field::Naklad::Kod_Klienta},
              std::pair{names::field::Rashod::Met, names::field::Naklad::Met}})
            line.insert(lineField, head->value(invoiceField));
        auto kod = sql::insert(m_conn, QStringLiteral("Rashod"), line);
        if (!kod)
            return kod;

        // Folding must come first, because takeFrom counts in N2 alone. A card with 5 units in N1
        // and none in N2 would otherwise end with a remainder of -2 in N2 after a sale of 2;
        // folded, it ends with 3.
        foldLegacyPlaces(p);
        takeFrom(p, quantity);
        if (Status s = storePlaces(card, p); !s)
            return fail<qint64>(s.error());

        // Runs after storePlaces so that the remainder already reflects this write-off. It is
        // summed over all the cards of the goods, so emptying one card does not mark the line
        // while another still has stock. COALESCE in the update keeps the mark when Name is NULL,
        // since joining text to NULL gives NULL.
        if (m_options.markLastQuantity) {
            auto left = goodsRemainder(qint64(sql::num(c, names::field::Karta::Kod_Tovar)));
            if (!left)
                return fail<qint64>(left.error());
            if (!(*left > 0)) {
                if (Status s = sql::exec(m_conn,
                                         QStringLiteral("UPDATE Rashod SET Name = ? || "
                                                        "COALESCE(Name, '') WHERE Kod = ?"),
                                         {m_options.lastQuantityMark, *kod});
                    !s)
                    return fail<qint64>(s.error());
            }
        }
        return kod;
    });
}

// The inner COALESCE calls keep a NULL in one place from voiding the other place's quantity, and
// the outer one turns the NULL sum of no rows into 0. Goods without a card therefore have a
// remainder of 0, not an error. Negative remainders are included and lower the total.
Result<double> StockCards::goodsRemainder(qint64 goods)
{
    return sql::number(m_conn,
                       QStringLiteral("SELECT COALESCE(SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                      "COALESCE(Ostatok_Kol_SkladN2, 0)), 0) FROM Karta "
                                      "WHERE Kod_Tovar = ?"),
                       {double(goods)});
}

// Spreads one quantity over the cards of the goods and returns the codes of the lines made, one
// for each card used. For 10 units and cards holding 4, 3 and 8, the lines are 4, 3 and 3. Any
// failure ends the whole operation with an error; a partial list is not returned.
Result<QList<qint64>> StockCards::writeOffGoods(qint64 invoice, qint64 goods, double quantity)
{
    using Lines = QList<qint64>;
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<QList<qint64>> {
        if (!(quantity > 0))
            return fail<Lines>(quantityError());
        // Checks the whole request before cards are locked. writeOff checks each share again, as a
        // share can be much smaller than the request.
        if (Status s = checkQuantity(quantity, 0); !s)
            return fail<Lines>(s.error());
        // Every card of the goods, before the remainder is read: what is read stays so.
        if (Status s = lockCards(names::field::Karta::Kod_Tovar, double(goods)); !s)
            return fail<Lines>(s.error());
        // Comparing the total first refuses a shortage before any line is written. The loop below
        // takes only from cards with a positive remainder, and these together hold at least this
        // total, because negative cards can only lower it.
        auto total = goodsRemainder(goods);
        if (!total)
            return fail<Lines>(total.error());
        if (*total < quantity) {
            // The name serves the message alone, so a failed lookup leaves it empty and does not
            // replace the shortage as the reported error.
            auto name = m_conn.scalar(QStringLiteral("SELECT NAME FROM Karta WHERE Kod_Tovar = ? "
                                                     "ORDER BY Kod LIMIT 1"),
                                      {double(goods)});
            return fail<Lines>(QStringLiteral("Недостаточно компонента ") +
                               (name ? name->toString() : QString()) + QStringLiteral("с кодом ") +
                               goodsCodeText(goods));
        }
        // The goods' own cards from the table, in the stock view's order, never the filtered view:
        // only cards of this goods item can be taken.
        auto cards = sql::rows(
            m_conn,
            QStringLiteral("SELECT Kod, COALESCE(Ostatok_Kol_SkladN1, 0) + "
                           "COALESCE(Ostatok_Kol_SkladN2, 0) AS Kol FROM Karta "
                           "WHERE Kod_Tovar = ? AND COALESCE(Ostatok_Kol_SkladN1, "
                           "0) + COALESCE(Ostatok_Kol_SkladN2, 0) > 0 ORDER BY ") +
                m_conn.orderTerm(names::field::Karta::Kod_Kategorii, false) + QStringLiteral(", ") +
                m_conn.orderTerm(names::field::Karta::NAME, false) + QStringLiteral(", Kod"),
            {double(goods)});
        if (!cards)
            return fail<Lines>(cards.error());
        Lines lines;
        double need = quantity;
        for (const QVariantMap &card : *cards) {
            if (!(need > 0))
                break;
            const double kol = sql::num(card, names::field::Rashod::Kol);
            const double take = kol <= need ? kol : need;
            // writeOff enters a transaction helper of its own inside this one, and locks a card
            // that lockCards has already locked here. Its mark is judged after each share: with
            // cards of 4 and 3 and a request for 7, the first line sees 3 left and stays unmarked,
            // the second sees 0 and gets the mark if the option is on.
            auto line = writeOff(invoice, card.value(names::field::Karta::Kod).toLongLong(), take);
            if (!line)
                return fail<Lines>(line.error());
            lines.append(*line);
            need -= take;
        }
        // Subtracting doubles card by card can leave a tiny residue such as 1e-16 when the goods
        // were in fact fully taken. Only a need above 1e-9 counts as a shortage.
        if (need > 1e-9)
            return fail<Lines>(QStringLiteral("Недостаточно компонента с кодом ") +
                               goodsCodeText(goods));
        return lines;
    });
}

// Undoes a write-off: puts the line's quantity back on its card and deletes the line. It refuses
// while the invoice is used in manufacturing, and this check does not depend on the invoiceChecked
// option that writeOff honours.
Status StockCards::returnLine(qint64 line)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto r = sql::row(m_conn,
                          QStringLiteral("SELECT Kod_Nakladnoi, Kod_Tovar, Kol, Name FROM Rashod "
                                         "WHERE Kod = ?"),
                          {line});
        if (!r)
            return Status::failure(r.error());
        if (r->isEmpty())
            return Status::failure(QStringLiteral("Строка накладной не найдена"));
        auto busy = usedByManufacturing(r->value(names::field::Rashod::Kod_Nakladnoi).toLongLong());
        if (!busy)
            return Status::failure(busy.error());
        if (*busy)
            return Status::failure(QStringLiteral("Товар отправлен в производство!"));
        // Sklad_R rows with Move_ = 1 block the return, so the delete that follows meets only the
        // line's other rows. Swapping the two steps would delete the very rows this count looks
        // for.
        auto moved = sql::number(m_conn,
                                 QStringLiteral("SELECT COUNT(*) FROM Sklad_R WHERE KodPrihoda = ? "
                                                "AND Move_ = 1"),
                                 {line});
        if (!moved)
            return Status::failure(moved.error());
        if (*moved > 0)
            return Status::failure(QStringLiteral("Товар разнесен на другие склады -\nДля возврата "
                                                  "верните товар с других складов!"));
        if (Status s = sql::exec(m_conn, QStringLiteral("DELETE FROM Sklad_R WHERE KodPrihoda = ?"),
                                 {line});
            !s)
            return s;
        const qint64 card = qint64(sql::num(*r, names::field::Rashod::Kod_Tovar));
        // A line with no name and a card code of 0 has no card behind it and is simply deleted.
        // For any other line the card must exist: otherwise places fails and the return stops with
        // the line still in the table.
        if (!(r->value(names::field::Rashod::Name).toString().isEmpty() && card == 0)) {
            auto p = places(card);
            if (!p)
                return Status::failure(p.error());
            // giveBack lowers the written-off amount of N2 only. If 3 units had been written off
            // from N1, returning 2 without folding would leave -2 in N2; folded, it leaves 1.
            foldLegacyPlaces(*p);
            giveBack(*p, sql::num(*r, names::field::Rashod::Kol));
            if (Status s = storePlaces(card, *p); !s)
                return s;
        }
        if (Status s =
                sql::exec(m_conn, QStringLiteral("DELETE FROM Rashod WHERE Kod = ?"), {line});
            !s)
            return s;
        return {};
    });
}

// Splits a card: what is left moves to a new card whose code is returned, and the old card keeps
// only what was used. With Kol_All 10, a remainder of 4 in N2 and a price of 5, the old card falls
// to Kol_All 6 and Sum_All 30 with no remainder, and the new one starts with Kol_All 4 and 4 in
// N2.
Result<qint64> StockCards::transferRemainder(qint64 card)
{
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        auto r = sql::row(m_conn, QStringLiteral("SELECT * FROM Karta WHERE Kod = ?"), {card});
        if (!r)
            return fail<qint64>(r.error());
        if (r->isEmpty())
            return fail<qint64>(notFoundError());
        const QVariantMap &c = *r;
        using sql::num;
        const double r1 = num(c, names::field::Karta::Ostatok_Kol_SkladN1);
        const double r2 = num(c, names::field::Karta::Ostatok_Kol_SkladN2);
        const double price = num(c, names::field::Karta::Cena_Pokup);
        const double kolAll = num(c, names::field::Karta::Kol_All) - (r1 + r2);
        QVariantMap old{{names::field::Karta::Kol_All, kolAll},
                        {names::field::Karta::Sum_All, kolAll * price},
                        {names::field::Karta::Ostatok_Kol_SkladN1, 0.0},
                        {names::field::Karta::Ostatok_Sum_SkladN1, 0.0},
                        {names::field::Karta::Ostatok_Kol_SkladN2, 0.0},
                        {names::field::Karta::Ostatok_Sum_SkladN2, 0.0},
                        {names::field::Karta::Met_Raznoski, 0}};
        // The remainder has to leave the column that holds the received quantity. A card with Old
        // set has it taken from the opening balances, another card from Kol_SkladN1 and
        // Kol_SkladN2. The old card is not folded here and its Old flag stays as it was.
        const bool legacy = c.value(names::field::Karta::Old).toBool();
        const QString &n1 = legacy ? names::field::Karta::BeginOstatok_Kol_SkladN1
                                   : names::field::Karta::Kol_SkladN1;
        const QString &n2 = legacy ? names::field::Karta::BeginOstatok_Kol_SkladN2
                                   : names::field::Karta::Kol_SkladN2;
        const QString &s1 = legacy ? names::field::Karta::BeginOstatok_Sum_SkladN1
                                   : names::field::Karta::Sum_SkladN1;
        const QString &s2 = legacy ? names::field::Karta::BeginOstatok_Sum_SkladN2
                                   : names::field::Karta::Sum_SkladN2;
        // The sums are worked out from the quantities just reduced, read again from the unchanged
        // row c, so quantity and sum stay consistent at Cena_Pokup.
        old.insert(n1, num(c, n1) - r1);
        old.insert(n2, num(c, n2) - r2);
        old.insert(s1, (num(c, n1) - r1) * price);
        old.insert(s2, (num(c, n2) - r2) * price);
        if (Status s = sql::update(m_conn, QStringLiteral("Karta"), card, old); !s)
            return fail<qint64>(s.error());

        // Dates are copied as dates: an empty date stays empty.
        QVariantMap fresh{
            {names::field::Karta::Orig_pak, double(qint64(num(c, names::field::Karta::Orig_pak)))},
            {names::field::Karta::Kol_All, r1 + r2},
            {names::field::Karta::Kol_SkladN1, r1},
            {names::field::Karta::Ostatok_Kol_SkladN1, r1},
            {names::field::Karta::Kol_SkladN2, r2},
            {names::field::Karta::Ostatok_Kol_SkladN2, r2},
            {names::field::Karta::Met_Raznoski, 0},
            {names::field::Karta::Old, 0},
            {names::field::Karta::Time_, sql::now()}};
        // Orig_pak is missing from this list because it was set above, cut to a whole number: 7.5
        // becomes 7. Adding it here would overwrite that value. KodPrihoda is copied, so both
        // cards point to the same lot.
        for (const QString &f :
             {names::field::Karta::No,          names::field::Karta::KodPrihoda,
              names::field::Karta::Kod_Tovar,   names::field::Karta::Kod_Kategorii,
              names::field::Karta::Nakladnaj,   names::field::Karta::Kod_Postavshika,
              names::field::Karta::Data,        names::field::Karta::Data_Max,
              names::field::Karta::Data_Min,    names::field::Karta::NAME,
              names::field::Karta::Cena_Pokup,  names::field::Karta::Cena,
              names::field::Karta::Cena_Prodag, names::field::Karta::Nds,
              names::field::Karta::Ci,          names::field::Karta::N_Zakaz,
              names::field::Karta::Country,     names::field::Karta::KodTD,
              names::field::Karta::Sklad,       names::field::Karta::Artikul})
            fresh.insert(f, c.value(f));
        // The money sums start at 0 although the quantities do not. takeFrom and giveBack
        // recompute the N2 sums from the price when the card next moves, and setAccountingPrice
        // also fills Sum_All.
        for (const QString &zero :
             {names::field::Karta::Sum_All, names::field::Karta::Sum_SkladN1,
              names::field::Karta::Sum_SkladN2, names::field::Karta::Ostatok_Sum_SkladN1,
              names::field::Karta::Ostatok_Sum_SkladN2, names::field::Karta::Rashod_Kol_SkladN1,
              names::field::Karta::Rashod_Sum_SkladN1, names::field::Karta::Rashod_Kol_SkladN2,
              names::field::Karta::Rashod_Sum_SkladN2,
              names::field::Karta::BeginOstatok_Kol_SkladN1,
              names::field::Karta::BeginOstatok_Sum_SkladN1,
              names::field::Karta::BeginOstatok_Kol_SkladN2,
              names::field::Karta::BeginOstatok_Sum_SkladN2})
            fresh.insert(zero, 0.0);
        auto kod = sql::insert(m_conn, QStringLiteral("Karta"), fresh);
        if (!kod)
            return kod;
        return kod;
    });
}

// Writes off a leftover by zeroing the remainder columns alone; received and written-off
// quantities stay, and no Rashod line is made. Both limits must hold: 0.4 units worth 3.2 pass,
// while 0.4 units worth 6 or 1 unit worth 2 are refused.
Status StockCards::cleanUp(qint64 card)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto p = places(card);
        if (!p)
            return Status::failure(p.error());
        if (!(p->remainder() < 1 && p->ostSumN1 + p->ostSumN2 < 5))
            return Status::failure(
                QStringLiteral("Остаток подчистить нельзя! Сумма>=5руб. или кол-во>=1!"));
        if (Status s = sql::update(m_conn, QStringLiteral("Karta"), card,
                                   {{names::field::Karta::Ostatok_Kol_SkladN1, 0.0},
                                    {names::field::Karta::Ostatok_Kol_SkladN2, 0.0},
                                    {names::field::Karta::Ostatok_Sum_SkladN1, 0.0},
                                    {names::field::Karta::Ostatok_Sum_SkladN2, 0.0}});
            !s)
            return s;
        return {};
    });
}

// Lines already written carry copies of Cena_Pokup and SUM_Pokup, so a new price on the card would
// no longer agree with them. Returns that bring the written-off quantities back to exactly 0 make
// the card editable again, as folding on return also clears the old flag.
bool StockCards::accountingPriceEditable(const CardPlaces &card)
{
    return !card.old && card.rashodKolN1 == 0 && card.rashodKolN2 == 0;
}

// Changes the price together with the sums that depend on it, so that they never disagree. The
// price itself is checked before the transaction opens; whether the card may change is decided
// inside it, on fresh data.
Status StockCards::setAccountingPrice(qint64 card, double price)
{
    if (Status s = data::checkFields(
            data::Db::Vespera, QStringLiteral("Karta"),
            {{names::field::Karta::Cena_Pokup, price, QStringLiteral("Учетная цена"),
              engine::ValueLimits::notNegative()}});
        !s)
        return s;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        // This second read is needed for Kol_All, which CardPlaces does not take from the table. A
        // missing card gives an empty row here without an error, but places fails for it, so the
        // row is known to be filled once both results pass.
        auto r =
            sql::row(m_conn,
                     QStringLiteral("SELECT Kol_All, Kol_SkladN1, Ostatok_Kol_SkladN1, "
                                    "Kol_SkladN2, Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?"),
                     {card});
        auto p = places(card);
        if (!r || !p)
            return Status::failure(!r ? r.error() : p.error());
        if (!accountingPriceEditable(*p))
            return Status::failure(
                QStringLiteral("Цена бухучета меняется только у карты без списаний!"));
        using sql::num;
        // The written-off sums need no update, because the check above guarantees that nothing is
        // written off. For 10 units, all still in N2, a price of 4 puts 40 into Sum_All,
        // Sum_SkladN2 and Ostatok_Sum_SkladN2.
        if (Status s = sql::update(
                m_conn, QStringLiteral("Karta"), card,
                {{names::field::Karta::Cena_Pokup, price},
                 {names::field::Karta::Sum_All, num(*r, names::field::Karta::Kol_All) * price},
                 {names::field::Karta::Sum_SkladN1,
                  num(*r, names::field::Karta::Kol_SkladN1) * price},
                 {names::field::Karta::Ostatok_Sum_SkladN1,
                  num(*r, names::field::Karta::Ostatok_Kol_SkladN1) * price},
                 {names::field::Karta::Sum_SkladN2,
                  num(*r, names::field::Karta::Kol_SkladN2) * price},
                 {names::field::Karta::Ostatok_Sum_SkladN2,
                  num(*r, names::field::Karta::Ostatok_Kol_SkladN2) * price}});
            !s)
            return s;
        return {};
    });
}

Status StockCards::editDetails(qint64 card, const QVariantMap &fields)
{
    using engine::ValueLimits;
    namespace f = names::field::Karta;
    // Names the fields that may change without touching anything else on the card. Quantities,
    // Cena_Pokup and Kod_Tovar stay out, because other columns must change with them: use
    // setAccountingPrice for the price and replaceGoods for the goods.
    static const QList<data::EditableField> editable{
        {f::Nds, QStringLiteral("НДС, %"), ValueLimits::percent()},
        {f::Ci, QStringLiteral("Ед.изм.")},
        {f::Orig_pak, QStringLiteral("В упаковке"), ValueLimits::notNegative()},
        {f::Data_Max, QStringLiteral("Годен до")},
        {f::Data_Min, QStringLiteral("Дата изготовления")},
        {f::No, QStringLiteral("НСП, %"), ValueLimits::percent()},
        {f::Cena, QStringLiteral("Цена закупки"), ValueLimits::notNegative()},
        {f::N_Zakaz, QStringLiteral("№ заказа")},
        {f::Country, QStringLiteral("Страна")},
        {f::KodTD, QStringLiteral("№ ГТД")},
        {f::Artikul, QStringLiteral("Артикул")}};
    auto values = data::checkedEdits(data::Db::Vespera, QStringLiteral("Karta"), fields, editable);
    if (!values)
        return Status::failure(values.error());
    return sql::update(m_conn, QStringLiteral("Karta"), card, *values);
}

// Points the card at another item of the reference database and takes over that item's name,
// category, tax, unit and package size. Quantities, prices and sums stay as they are, and lines
// already sold keep the name and goods code copied into them.
Status StockCards::replaceGoods(qint64 card, qint64 goods)
{
    // Must come before the transaction, since the store refuses to attach a database inside one,
    // and the query below reads Vado.Tovar.
    if (Status s = sql::attachReference(m_conn); !s)
        return s;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto g = sql::row(m_conn,
                          QStringLiteral("SELECT Name, Kod, Kateg_Tovara, NDS, Ed_Izm, In_Pack "
                                         "FROM Vado.Tovar WHERE Kod = ?"),
                          {goods});
        if (!g)
            return Status::failure(g.error());
        if (g->isEmpty())
            return Status::failure(QStringLiteral("Товар не найден в справочнике!"));
        // Values are read by Tovar's spelling and stored under Karta's, for instance Name into
        // NAME and NDS into Nds. The map's keys are case-sensitive, so mixing the two would store
        // empty values.
        if (Status s = sql::update(
                m_conn, QStringLiteral("Karta"), card,
                {{names::field::Karta::NAME, g->value(names::field::Tovar::Name)},
                 {names::field::Karta::Kod_Tovar, g->value(names::field::Karta::Kod)},
                 {names::field::Karta::Kod_Kategorii, g->value(names::field::Tovar::Kateg_Tovara)},
                 {names::field::Karta::Nds, g->value(names::field::Tovar::NDS)},
                 {names::field::Karta::Ci, g->value(names::field::Tovar::Ed_Izm)},
                 {names::field::Karta::Orig_pak, g->value(names::field::Tovar::In_Pack)}});
            !s)
            return s;
        return {};
    });
}

} // namespace kestrel::stock
