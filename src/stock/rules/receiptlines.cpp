// The receipt rules of lines: making, recalculating and deleting a line, its distribution
// into lots, its texts and the document note.
#include "receiptrules.h"
#include "receiptrulesdetail.h"

#include "stocksql.h"

#include "data/fieldchecks.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

using namespace receipt_detail;

namespace {

// The numbers of the line editor as the line's fields take them: packages, quantities and
// prices are never negative.
Status checkLineInput(const LineInput &in)
{
    using engine::ValueLimits;
    namespace f = names::field::Detail;
    // Both sums are checked whether or not their edited flags are set, so a negative sum refuses
    // the recalculation even when the typed price would have been used. beginKol alone is held to
    // quantity() instead of notNegative().
    return data::checkFields(
        data::Db::Vespera, QStringLiteral("Detail"),
        {{f::Orig_pak, in.origPak, QStringLiteral("В упаковке"), ValueLimits::notNegative()},
         {f::Begin_kol, in.beginKol, QStringLiteral("Упаковок (ед.товара)"),
          ValueLimits::quantity()},
         {f::Rashod_Sum_SkladN1, in.purchasePrice, QStringLiteral("Покупка"),
          ValueLimits::notNegative()},
         {f::Sum_SkladN2, in.purchaseSum, QStringLiteral("Сумма покупки"),
          ValueLimits::notNegative()},
         {f::Cena_Prodag, in.salePrice, QStringLiteral("Продажа"), ValueLimits::notNegative()},
         {f::Sum_SkladN1, in.saleSum, QStringLiteral("Сумма продажи"), ValueLimits::notNegative()},
         {f::Cena_Pokup, in.cenaPokup, QStringLiteral("БухУчета"), ValueLimits::notNegative()}});
}

} // namespace

// Edits the descriptive fields of a line. Nothing written here enters a sum, so the document
// totals, the supplier's purchases and the journal are left alone.
Status ReceiptRules::setLineDetails(qint64 line, const QVariantMap &fields)
{
    using engine::ValueLimits;
    namespace f = names::field::Detail;
    // The list says which fields a caller may change and under what limits. Quantities, prices and
    // sums must stay out of it: recalculateLine moves the document and supplier amounts along with
    // them, and a plain update would leave those behind.
    static const QList<data::EditableField> editable{
        {f::Artikul, QStringLiteral("Артикул")},
        {f::No, QStringLiteral("НСП, %"), ValueLimits::percent()},
        {f::KodTD, QStringLiteral("№ ГТД")},
        {f::Country, QStringLiteral("Страна")},
        {f::Data_Max, QStringLiteral("Годен до")},
        {f::Data_Min, QStringLiteral("Дата изготовления")},
        {f::Kol_SkladN1, QStringLiteral("№ заказа"), ValueLimits::notNegative()}};
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        // Another operator's line is refused first, whatever was typed into it.
        if (Status s = checkLineOperator(line); !s)
            return s;
        // Values are checked as a set before the update, so one refused field means none of them
        // is written.
        auto values =
            data::checkedEdits(data::Db::Vespera, QStringLiteral("Detail"), fields, editable);
        if (!values)
            return Status::failure(values.error());
        return sql::update(m_conn, QStringLiteral("Detail"), line, *values);
    });
}

// Makes a line from the goods card and gives it empty lots, returning the key of the new line.
// Quantities and sums start at zero, so the document totals need no change until recalculateLine
// gets real numbers.
Result<qint64> ReceiptRules::insertDetail(qint64 dok, qint64 goods, bool allWarehouses)
{
    // Runs ahead of the transaction; a failure here ends the call before the document is read.
    if (Status s = prepare(m_conn); !s)
        return fail<qint64>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        if (Status s = checkOperator(dok); !s)
            return fail<qint64>(s);
        auto d = sql::row(
            m_conn, QStringLiteral("SELECT Kod_Klienta, Data, Kod_Prodavca FROM Dok WHERE Kod = ?"),
            {dok});
        if (!d)
            return fail<qint64>(d.error());
        // A nonzero Kod_Prodavca marks a document that came from another warehouse, and lines are
        // added only at the source. deleteLine applies the same test.
        if (num(*d, names::field::Dok::Kod_Prodavca) != 0)
            return fail<qint64>(
                fromOtherWarehouse(num(*d, names::field::Dok::Kod_Prodavca),
                                   QStringLiteral("Право на добавление имеет склад Источник! ")));
        auto g = sql::row(m_conn,
                          QStringLiteral("SELECT Name, Kateg_Tovara, NDS, Ed_Izm, In_Pack, Artikul "
                                         "FROM Vado.Tovar WHERE Kod = ?"),
                          {goods});
        if (!g)
            return fail<qint64>(g.error());
        if (g->isEmpty())
            return fail<qint64>(QStringLiteral("Товар не найден в справочнике!"));

        // The goods' name, category, tax, unit and package size are copied into the line, so the
        // line carries its own values and does not read them through the card. Data and Artikul
        // are read from the other tables by their Detail names, as the columns are called the same
        // there. Old starts at 0, the undistributed state that checkDistribution later changes to
        // 1.
        QVariantMap line{
            {names::field::Detail::Sklad, 1.0},
            {names::field::Detail::Nakladnaj, double(dok)},
            {names::field::Detail::Data, d->value(names::field::Detail::Data)},
            {names::field::Detail::Kod_Postavshika, d->value(names::field::Dok::Kod_Klienta)},
            {names::field::Detail::NAME, g->value(names::field::Tovar::Name)},
            {names::field::Detail::Kod_Tovar, double(goods)},
            {names::field::Detail::Kod_Kategorii, g->value(names::field::Tovar::Kateg_Tovara)},
            {names::field::Detail::Nds, g->value(names::field::Tovar::NDS)},
            {names::field::Detail::Ci, g->value(names::field::Tovar::Ed_Izm)},
            {names::field::Detail::Orig_pak, g->value(names::field::Tovar::In_Pack)},
            {names::field::Detail::Artikul, g->value(names::field::Detail::Artikul)},
            {names::field::Detail::Old, 0},
            {names::field::Detail::CreateDate, sql::today()},
            {names::field::Detail::Operator, m_options.operatorKod}};
        // Stored zeros give recalculateLine its starting point: it books new minus old, so the
        // first recalculation of a line books its full sums.
        for (const QString &zero :
             {names::field::Detail::Begin_kol, names::field::Detail::Kol_All,
              names::field::Detail::Rashod_Sum_SkladN1, names::field::Detail::Sum_SkladN2,
              names::field::Detail::Cena_Prodag, names::field::Detail::Sum_SkladN1,
              names::field::Detail::Cena_Pokup, names::field::Detail::Sum_All})
            line.insert(zero, 0.0);
        // Either option needs the same row, so one query serves both. IS NOT DISTINCT FROM lets an
        // empty category, package or unit match another empty one, which a plain = would never do.
        // Receipts of the same date are settled by the higher Kod.
        if (m_options.lastPurchasePrice || m_options.lastSalePrice) {
            // The newest earlier receipt of the same goods, package and unit; read before the new
            // line exists, so it cannot answer for itself.
            auto last = sql::row(
                m_conn,
                QStringLiteral("SELECT Rashod_Sum_SkladN1, Cena_Prodag FROM Detail WHERE "
                               "Kod_Kategorii IS NOT DISTINCT FROM ? AND Kod_Tovar = ? AND "
                               "Orig_pak IS NOT DISTINCT FROM ? AND Ci IS NOT DISTINCT FROM ? "
                               "ORDER BY ") +
                    m_conn.orderTerm(names::field::Detail::Data, true) +
                    QStringLiteral(", Kod DESC"),
                {g->value(names::field::Tovar::Kateg_Tovara), double(goods),
                 g->value(names::field::Tovar::In_Pack), g->value(names::field::Tovar::Ed_Izm)});
            if (!last)
                return fail<qint64>(last.error());
            // Without an earlier receipt the prices stay 0. A price taken over does not disturb
            // the zero sums, because the quantity of the new line is still 0.
            if (!last->isEmpty()) {
                if (m_options.lastPurchasePrice)
                    line.insert(names::field::Detail::Rashod_Sum_SkladN1,
                                num(*last, names::field::Detail::Rashod_Sum_SkladN1));
                if (m_options.lastSalePrice)
                    line.insert(names::field::Detail::Cena_Prodag,
                                num(*last, names::field::Detail::Cena_Prodag));
            }
        }
        // The line goes in before its lots because each lot stores the line's key in KodPrihoda.
        auto kod = sql::insert(m_conn, QStringLiteral("Detail"), line);
        if (!kod)
            return kod;

        // One lot is made per warehouse in this list: every row of Vado.Box, or just the current
        // warehouse. If Vado.Box is empty, the line is still made, with no lots.
        QList<double> warehouses;
        if (allWarehouses) {
            auto box = sql::rows(m_conn, QStringLiteral("SELECT Kod FROM Vado.Box ORDER BY Kod"));
            if (!box)
                return fail<qint64>(box.error());
            for (const QVariantMap &b : *box)
                warehouses.append(num(b, names::field::Detail::Kod));
        } else {
            warehouses.append(m_options.currentWarehouse);
        }
        // Lots start unsent and with quantity 0. A single lot is filled by recalculateLine; with
        // several, checkDistribution compares the sum of their quantities with the line's Kol_All.
        for (double w : warehouses) {
            auto lot = sql::insert(m_conn, QStringLiteral("Sklad"),
                                   {{names::field::Sklad::KodPrihoda, double(*kod)},
                                    {names::field::Sklad::Sklad, w},
                                    {names::field::Sklad::Kol, 0.0},
                                    {names::field::Sklad::CenaProdag, 0.0},
                                    {names::field::Sklad::Data, sql::today()},
                                    {names::field::Sklad::Time_, sql::now()},
                                    {names::field::Sklad::Move_, 0}});
            if (!lot)
                return fail<qint64>(lot.error());
        }
        // Certificates by lot: the line of one warehouse starts with its goods' latest one.
        if (!allWarehouses && m_options.certificatesByLot) {
            // The certificate is part of the same transaction, so a failed copy also takes back
            // the line and its lot.
            if (Status s = copyLatestCertificate(*kod, goods); !s)
                return fail<qint64>(s);
        }
        return kod;
    });
}

// Copies the goods' certificate with the latest Date_Close, the higher Kod winning a tie, and ties
// the copy to the line through Kod_Prihod. It opens no transaction of its own and relies on the
// caller's. Goods without certificates are a success with nothing copied.
Status ReceiptRules::copyLatestCertificate(qint64 line, qint64 goods)
{
    auto latest = sql::row(
        m_conn,
        QStringLiteral("SELECT Kod FROM Vado.Sertif WHERE Kod_Tovar = ? ORDER BY ") +
            m_conn.orderTerm(QStringLiteral("Date_Close"), true) + QStringLiteral(", Kod DESC"),
        {double(goods)});
    if (!latest)
        return Status::failure(latest.error());
    if (latest->isEmpty())
        return {};
    // The first placeholder stands in the select list and supplies Kod_Prihod, the second picks
    // the source row; the parameters must keep that order. The source certificate stays as it was.
    return sql::exec(m_conn,
                     QStringLiteral("INSERT INTO Vado.Sertif (Kod_Tovar, Name, Date_Open, "
                                    "Date_Close, Num, Reg_Num, Fab, Kod_Prihod) SELECT Kod_Tovar, "
                                    "Name, Date_Open, Date_Close, Num, Reg_Num, Fab, ? FROM "
                                    "Vado.Sertif WHERE Kod = ?"),
                     {double(line), num(*latest, names::field::Sertif::Kod)});
}

// Works out the prices and sums of a line from the editor's input, stores them, and passes only
// the differences from the old values on to the document and the supplier. The numbers returned
// are the ones stored, which can differ from those typed.
Result<LineNumbers> ReceiptRules::recalculateLine(qint64 line, const LineInput &in)
{
    if (Status s = prepare(m_conn); !s)
        return fail<LineNumbers>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<LineNumbers> {
        auto r = sql::row(m_conn, QStringLiteral("SELECT * FROM Detail WHERE Kod = ?"), {line});
        if (!r)
            return fail<LineNumbers>(r.error());
        if (r->isEmpty())
            return fail<LineNumbers>(QStringLiteral("Строка документа не найдена!"));
        const QVariantMap &old = *r;
        const qint64 dok = qint64(num(old, names::field::Detail::Nakladnaj));
        if (Status s = checkOperator(dok); !s)
            return fail<LineNumbers>(s);
        if (Status s = checkLineInput(in); !s)
            return fail<LineNumbers>(s);
        // Taken before anything is written, because the journal call at the end needs the
        // document's text as it was before the change.
        const Result<QString> before = journalText(dok);
        auto supplier = supplierOf(dok);
        if (!supplier)
            return fail<LineNumbers>(supplier.error());
        // A distributed line is never edited by sum: its quantities are fixed by its lots.
        const bool distributed = old.value(names::field::Detail::Old).toBool();
        const bool saleBySum = in.saleSumEdited && !distributed;
        // The two flags work separately: one call can take the sale from its sum and the purchase
        // from its price. When a flag does not apply, the typed price stands.
        const bool purchaseBySum = in.purchaseSumEdited && !distributed;
        // The quantity before this edit. Typed sums are divided by it, while the new sums further
        // down are multiplied by n.kolAll.
        const double oldKolAll = num(old, names::field::Detail::Kol_All);

        LineNumbers n;
        n.salePrice = in.salePrice;
        n.purchasePrice = in.purchasePrice;
        // The sale amount to be taken out of the document total before the new one is added. It is
        // the stored sum unless the sale is edited by sum.
        double saleTaken = num(old, names::field::Detail::Sum_SkladN1);
        if (saleBySum) {
            // For example, with 10 units stored at 12 and a typed sum of 150, 120 is taken out and
            // the price becomes 15. If the quantity stays 10, the document gains 30.
            saleTaken = oldKolAll * num(old, names::field::Detail::Cena_Prodag);
            // Guards the division. With no stored quantity a sum cannot give a price, so the typed
            // price is kept.
            if (oldKolAll > 0)
                n.salePrice = in.saleSum / oldKolAll;
        }
        double purchaseTaken = num(old, names::field::Detail::Sum_SkladN2);
        // The same steps as for the sale, on the purchase price. This must be done before
        // cenaPokup and the markup are worked out, as both start from n.purchasePrice.
        if (purchaseBySum) {
            purchaseTaken = oldKolAll * num(old, names::field::Detail::Rashod_Sum_SkladN1);
            if (oldKolAll > 0)
                n.purchasePrice = in.purchaseSum / oldKolAll;
        }
        // Packages times units in a package: 5 packages of 12 give 60.
        n.kolAll = in.beginKol * in.origPak;
        // A zero accounting price means none was given, and the purchase price takes its place,
        // including one just derived from a typed sum.
        n.cenaPokup = in.cenaPokup <= 0 ? n.purchasePrice : in.cenaPokup;
        // A sale price left at zero is built from the goods' markup: a purchase price of 200 with
        // ProcPlus 25 gives 200 / 100 * 25 + 200 = 250. A sale edited by sum is left out, so its
        // price is not replaced. If the goods are no longer on file, the price stays at zero.
        if (!saleBySum && n.salePrice <= 0) {
            auto markup = sql::row(
                m_conn, QStringLiteral("SELECT Kod, ProcPlus FROM Vado.Tovar WHERE Kod = ?"),
                {old.value(names::field::Detail::Kod_Tovar)});
            if (!markup)
                return fail<LineNumbers>(markup.error());
            if (!markup->isEmpty() && num(*markup, names::field::Tovar::Kod) > 0)
                n.salePrice = n.purchasePrice / 100 * num(*markup, names::field::Tovar::ProcPlus) +
                              n.purchasePrice;
        }
        // No rounding: the money fields keep what the products give.
        n.sumAll = n.cenaPokup * n.kolAll;
        // Computed from the final price and the new quantity, not copied from the input. A sum of
        // 150 typed over 10 stored units gives a price of 15, and if the quantity becomes 12 in
        // the same call, the stored sum is 180.
        n.saleSum = n.kolAll * n.salePrice;
        n.purchaseSum = n.kolAll * n.purchasePrice;

        // The sums stored here are the old values that the next recalculation or deleteLine will
        // subtract, so they must match what is booked to the document below.
        if (Status s = sql::update(m_conn, QStringLiteral("Detail"), line,
                                   {{names::field::Detail::Orig_pak, in.origPak},
                                    {names::field::Detail::Begin_kol, in.beginKol},
                                    {names::field::Detail::Kol_All, n.kolAll},
                                    {names::field::Detail::Rashod_Sum_SkladN1, n.purchasePrice},
                                    {names::field::Detail::Sum_SkladN2, n.purchaseSum},
                                    {names::field::Detail::Cena_Prodag, n.salePrice},
                                    {names::field::Detail::Sum_SkladN1, n.saleSum},
                                    {names::field::Detail::Cena_Pokup, n.cenaPokup},
                                    {names::field::Detail::Sum_All, n.sumAll}});
            !s)
            return fail<LineNumbers>(s);
        // Arguments are in the order accounting sum, sale sum, purchase sum. Each is a difference:
        // Sum_All going from 100 to 130 adds 30, and an unchanged line adds 0.
        if (Status s = addToDocument(dok, n.sumAll - num(old, names::field::Detail::Sum_All),
                                     n.saleSum - saleTaken, n.purchaseSum - purchaseTaken);
            !s)
            return fail<LineNumbers>(s);
        // The supplier's difference is measured from the stored purchase sum, also when the
        // purchase was edited by sum; purchaseTaken serves the document only.
        if (Status s = adjustSupplierPurchases(
                *supplier, n.purchaseSum - num(old, names::field::Detail::Sum_SkladN2));
            !s)
            return fail<LineNumbers>(s);

        // A line with a single unsent lot carries its quantity and price into it.
        auto lots =
            sql::rows(m_conn, QStringLiteral("SELECT Kod, Move_ FROM Sklad WHERE KodPrihoda = ?"),
                      {double(line)});
        if (!lots)
            return fail<LineNumbers>(lots.error());
        // Several lots are a distribution made by warehouse, and a sent lot is already out of the
        // line's hands, so neither is overwritten. A zero price or quantity is not carried into
        // the lot either.
        if (lots->size() == 1 && !lots->first().value(names::field::Sklad::Move_).toBool() &&
            n.salePrice != 0 && n.kolAll != 0) {
            if (Status s = sql::update(m_conn, QStringLiteral("Sklad"),
                                       lots->first().value(names::field::Sklad::Kod).toLongLong(),
                                       {{names::field::Sklad::CenaProdag, n.salePrice},
                                        {names::field::Sklad::Kol, n.kolAll}});
                !s)
                return fail<LineNumbers>(s);
        }
        // A failed journal entry fails the whole recalculation, so the changes above are not kept
        // without it.
        if (Status s = journal(QStringLiteral("Смена параметров товара"), before, dok); !s)
            return fail<LineNumbers>(s);
        return n;
    });
}

// Removes a line with its unsent lots and takes its sums back out of the document and the
// supplier's purchases. All refusals come before the first write.
Status ReceiptRules::deleteLine(qint64 line)
{
    if (Status s = prepare(m_conn); !s)
        return s;
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        // One query brings the sums to be reversed and the document fields to be tested. Being an
        // inner join, it also reports a line whose document is gone as not found.
        auto r =
            sql::row(m_conn,
                     QStringLiteral("SELECT d.Nakladnaj, d.Sum_All, d.Sum_SkladN1, d.Sum_SkladN2, "
                                    "k.Kod_Prodavca, k.Kod_Klienta FROM Detail d JOIN Dok k ON "
                                    "k.Kod = d.Nakladnaj WHERE d.Kod = ?"),
                     {line});
        if (!r)
            return Status::failure(r.error());
        if (r->isEmpty())
            return Status::failure(QStringLiteral("Строка документа не найдена!"));
        const qint64 dok = qint64(num(*r, names::field::Detail::Nakladnaj));
        if (Status s = checkOperator(dok); !s)
            return s;
        // Must be read while the line still exists, since the journal is given the document's
        // state from before the deletion.
        const Result<QString> before = journalText(dok);
        if (num(*r, names::field::Dok::Kod_Prodavca) != 0)
            return Status::failure(
                fromOtherWarehouse(num(*r, names::field::Dok::Kod_Prodavca),
                                   QStringLiteral("Право на удаление имеет склад Источник! ")));
        // One sent lot is enough to refuse the deletion. undistribute is the way to bring such
        // lots back first.
        auto sent = sql::number(
            m_conn, QStringLiteral("SELECT COUNT(*) FROM Sklad WHERE KodPrihoda = ? AND Move_ = 1"),
            {double(line)});
        if (!sent)
            return Status::failure(sent.error());
        if (*sent > 0)
            return Status::failure(QStringLiteral("Верните товар со склада!"));
        // Only unsent lots can be left at this point, so none that has been sent is deleted with
        // the line.
        if (Status s = sql::exec(m_conn, QStringLiteral("DELETE FROM Sklad WHERE KodPrihoda = ?"),
                                 {double(line)});
            !s)
            return s;
        // The whole stored purchase sum is reversed: a line holding 500 changes the supplier's
        // purchases by -500. Kod_Klienta of the document is the supplier here, the same field
        // insertDetail copies into Kod_Postavshika.
        if (Status s = adjustSupplierPurchases(qint64(num(*r, names::field::Dok::Kod_Klienta)),
                                               -num(*r, names::field::Detail::Sum_SkladN2));
            !s)
            return s;
        // The same three sums that recalculateLine books, in the same order, with the sign turned.
        if (Status s = addToDocument(dok, -num(*r, names::field::Detail::Sum_All),
                                     -num(*r, names::field::Detail::Sum_SkladN1),
                                     -num(*r, names::field::Detail::Sum_SkladN2));
            !s)
            return s;
        if (Status s =
                sql::exec(m_conn, QStringLiteral("DELETE FROM Detail WHERE Kod = ?"), {line});
            !s)
            return s;
        return journal(QStringLiteral("Удаление товара"), before, dok);
    });
}

// Compares the quantity of the line with the sum of its lots and, when they agree, also completes
// the distribution. It is therefore not a read-only check: a match marks the line and sends its
// lots.
Result<Distribution> ReceiptRules::checkDistribution(qint64 line)
{
    if (Status s = prepare(m_conn); !s)
        return fail<Distribution>(s);
    return engine::retriedTransaction(m_conn, [&]() -> Result<Distribution> {
        if (Status s = checkLineOperator(line); !s)
            return fail<Distribution>(s);
        // COALESCE turns the NULL sum of a line without lots into 0, so its whole quantity counts
        // as left over.
        auto r =
            sql::row(m_conn,
                     QStringLiteral("SELECT d.Kol_All, (SELECT COALESCE(SUM(Kol), 0) FROM Sklad s "
                                    "WHERE s.KodPrihoda = d.Kod) AS Lots FROM Detail d WHERE "
                                    "d.Kod = ?"),
                     {line});
        if (!r)
            return fail<Distribution>(r.error());
        if (r->isEmpty())
            return fail<Distribution>(QStringLiteral("Строка документа не найдена!"));
        const double kolAll = num(*r, names::field::Detail::Kol_All);
        const double lots = num(*r, "Lots");
        Distribution out;
        // The comparison is exact, with no tolerance. For a line of 60, lots of 20 and 50 exceed
        // it, lots of 20 and 30 leave 10, and lots of 20 and 40 distribute it.
        if (lots > kolAll) {
            out.state = Distribution::State::Exceeded;
            out.text = QStringLiteral("Вы превысили количество! Уменьшите количество!");
        } else if (lots < kolAll) {
            out.state = Distribution::State::Left;
            out.left = kolAll - lots;
            out.text =
                QStringLiteral("У Вас осталься неразнесенным товар = ") + generalNumber(out.left);
        } else if (kolAll > 0) {
            // The mark and every lot's card are one commit: a lot that cannot be sent leaves the
            // line undistributed, with the reason.
            if (Status s = sql::update(m_conn, QStringLiteral("Detail"), line,
                                       {{names::field::Detail::Old, 1}});
                !s)
                return fail<Distribution>(s);
            if (Status s = sendLine(line); !s)
                return fail<Distribution>(s);
            out.state = Distribution::State::Distributed;
            out.text = QStringLiteral("Товар распределен между складами!");
        }
        // When the line and its lots are both 0, none of the branches applies: nothing is marked
        // or sent, and the result goes back as it was constructed, with no text.
        return out;
    });
}

// Reopens a line for distribution. What is done depends on its lots, not on the line's own mark,
// and a line without lots is a success with nothing changed.
Status ReceiptRules::undistribute(qint64 line)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        if (Status s = checkLineOperator(line); !s)
            return s;
        // Move_ is 1 for a sent lot and 0 for an unsent one, so its sum is above 0 as soon as one
        // lot has been sent. Over no lots SUM is NULL, hence the COALESCE.
        auto r = sql::row(m_conn,
                          QStringLiteral("SELECT COUNT(*) AS Lots, COALESCE(SUM(Move_), 0) AS Sent "
                                         "FROM Sklad WHERE KodPrihoda = ?"),
                          {double(line)});
        if (!r)
            return Status::failure(r.error());
        if (num(*r, "Sent") > 0) {
            if (Status s = returnLine(line); !s)
                return s;
        } else if (num(*r, "Lots") > 0) {
            // Nothing was sent, so there is no stock to bring back and clearing the mark is
            // enough. With Old at 0 recalculateLine accepts edits by sum again.
            if (Status s = sql::update(m_conn, QStringLiteral("Detail"), line,
                                       {{names::field::Detail::Old, 0}});
                !s)
                return s;
        }
        return {};
    });
}

// Reads the note with the lowest Kod. A document without a note gives an empty string, not an
// error, and reading needs no operator check.
Result<QString> ReceiptRules::note(qint64 dok)
{
    auto r =
        sql::row(m_conn, QStringLiteral("SELECT Ps FROM PSDok WHERE Kod_Shet = ? ORDER BY Kod"),
                 {double(dok)});
    if (!r)
        return fail<QString>(r.error());
    return r->value(names::field::PSDok::Ps).toString();
}

// Replaces the document's note text, where lineToNote adds to it. An empty text is stored as such;
// the row is not deleted.
Status ReceiptRules::setNote(qint64 dok, const QString &text)
{
    return byOperator(dok, [&]() -> Status {
        auto n = m_conn.write(QStringLiteral("UPDATE PSDok SET Ps = ? WHERE Kod_Shet = ?"),
                              {text, double(dok)});
        if (!n)
            return Status::failure(n.error());
        // No row updated means the document has no note yet, so one is made. Updating first avoids
        // a separate query for whether it exists.
        if (*n == 0) {
            auto kod = sql::insert(
                m_conn, QStringLiteral("PSDok"),
                {{names::field::PSDok::Kod_Shet, double(dok)}, {names::field::PSDok::Ps, text}});
            if (!kod)
                return Status::failure(kod.error());
        }
        return {};
    });
}

// Builds the text from the name and the chosen parts. With all three, 60 units of Tea at 200 read
// "Tea 60 x 200 = 12000". Each part brings its own separator, so leaving out the quantity gives
// "Tea x 200 = 12000".
QString ReceiptRules::noteText(const QString &name, double kolAll, double price, double sum,
                               const NoteParts &parts)
{
    QString text = name;
    if (parts.quantity)
        text += u' ' + generalNumber(kolAll);
    if (parts.price)
        text += QStringLiteral(" x ") + generalNumber(price);
    if (parts.sum)
        text += QStringLiteral(" = ") + generalNumber(sum);
    return text;
}

// Adds a line of the document to its note, creating the note if there is none. The text is made
// from the stored quantity, purchase price and purchase sum, so unsaved input does not appear in
// it.
Status ReceiptRules::lineToNote(qint64 line, const NoteParts &parts)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto r = sql::row(m_conn,
                          QStringLiteral("SELECT Nakladnaj, NAME, Kol_All, Rashod_Sum_SkladN1, "
                                         "Sum_SkladN2 FROM Detail WHERE Kod = ?"),
                          {line});
        if (!r)
            return Status::failure(r.error());
        if (r->isEmpty())
            return Status::failure(QStringLiteral("Строка документа не найдена!"));
        const QString text = noteText(r->value(names::field::Detail::NAME).toString(),
                                      num(*r, names::field::Detail::Kol_All),
                                      num(*r, names::field::Detail::Rashod_Sum_SkladN1),
                                      num(*r, names::field::Detail::Sum_SkladN2), parts);
        const QVariant dok = r->value(names::field::Detail::Nakladnaj);
        // The document is known only from the line, so the operator can be checked no earlier than
        // here, yet still before any write.
        if (Status s = checkOperator(dok.toLongLong()); !s)
            return s;
        auto note =
            sql::row(m_conn, QStringLiteral("SELECT Kod FROM PSDok WHERE Kod_Shet = ?"), {dok});
        if (!note)
            return Status::failure(note.error());
        // A first note holds the text alone, without the leading space that joins later additions.
        if (note->isEmpty()) {
            auto kod = sql::insert(
                m_conn, QStringLiteral("PSDok"),
                {{names::field::PSDok::Kod_Shet, dok}, {names::field::PSDok::Ps, text}});
            return Status::from(kod);
        }
        // Joined in the database, so the old text is not read and written back. COALESCE is needed
        // because NULL || text is NULL, which would lose the addition when Ps is empty in that
        // sense.
        return sql::exec(m_conn,
                         QStringLiteral("UPDATE PSDok SET Ps = COALESCE(Ps, '') || ' ' || ? "
                                        "WHERE Kod = ?"),
                         {text, note->value(names::field::PSDok::Kod)});
    });
}

} // namespace kestrel::stock
