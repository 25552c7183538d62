// The receipt rules of lots: sending a lot to its warehouse (its stock card) and taking it
// back, for one lot, a line or a whole document.
#include "receiptrules.h"
#include "receiptrulesdetail.h"

#include "stockcards.h"
#include "stocksql.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

using namespace receipt_detail;

namespace {
// The lots of a receipt line and the lines of a receipt document, in the order they were made.
const QString kLotsOfLine =
    QStringLiteral("SELECT Kod FROM Sklad WHERE KodPrihoda = ? ORDER BY Kod");
// eachCode takes the code of each row from a column named Kod, so a query handed to it has to
// select one under that name.
const QString kLinesOfDocument =
    QStringLiteral("SELECT Kod FROM Detail WHERE Nakladnaj = ? ORDER BY Kod");
// The lot's columns are renamed because d.* brings the line's own Kod and Sklad into the same row.
// After that, LotSklad is the warehouse of the lot and Sklad the one on the line. The inner join
// also means that a lot whose line is gone gives no row, which callers report as a lot not found.
const QString kLotSql = QStringLiteral(
    "SELECT s.Kod AS LotKod, s.Kol AS LotKol, s.CenaProdag AS LotPrice, s.Sklad AS LotSklad, "
    "s.Move_ AS LotMove, (SELECT COUNT(*) FROM Sklad x WHERE x.KodPrihoda = d.Kod) AS LotCount, "
    "d.* FROM Sklad s JOIN Detail d ON d.Kod = s.KodPrihoda WHERE s.Kod = ?");

} // namespace

// Goes through all the conditions without stopping at the first, so the user sees the whole list
// in one message. It reads only the map it is given, which has to be shaped like a row of kLotSql.
QStringList ReceiptRules::lotProblems(const QVariantMap &r)
{
    QStringList out;
    auto zero = [&](const QString &f) { return num(r, f) == 0; };
    // A text of spaces only counts as missing, the same as NULL.
    auto empty = [&](const QString &f) {
        const QVariant v = r.value(f);
        return v.isNull() || v.toString().trimmed().isEmpty();
    };
    // Written as a negated comparison so that a negative number is refused together with zero.
    if (!(num(r, names::field::Detail::Sklad) > 0))
        out << QStringLiteral("№ склада");
    if (zero(names::field::Detail::Kod))
        out << QStringLiteral("КОД строки!");
    if (!r.value(names::field::Detail::Old).toBool())
        out << QStringLiteral("Разнесите товар по складам!");
    if (zero(names::field::Detail::Kod_Tovar))
        out << QStringLiteral("КОД ТОВАРА!");
    if (zero(names::field::Detail::Kod_Kategorii))
        out << QStringLiteral("КОД категории товара!");
    if (zero(names::field::Detail::Nakladnaj))
        out << QStringLiteral("КОД накладной!");
    if (zero(names::field::Detail::Kod_Postavshika))
        out << QStringLiteral("КОД поставщика!");
    if (empty(names::field::Detail::Data))
        out << QStringLiteral("Дата строки!");
    if (empty(names::field::Detail::NAME))
        out << QStringLiteral("Наименование товара!");
    if (zero(names::field::Detail::Cena_Pokup))
        out << QStringLiteral("Цена покупки=0!");
    if (zero(names::field::Detail::Kol_All))
        out << QStringLiteral("Количество товара=0");
    if (zero(names::field::Detail::Sum_All))
        out << QStringLiteral("Сумма товара=0");
    if (empty(names::field::Detail::Ci))
        out << QStringLiteral("Отсутствует ед.изм. строки!");
    // LotPrice and LotKol are aliases made by kLotSql. A plain row of Detail does not have them.
    if (zero(QStringLiteral("LotPrice")))
        out << QStringLiteral("Нет Цены в строке склада!");
    if (zero(QStringLiteral("LotKol")))
        out << QStringLiteral("Нет Количества в строке склада!");
    return out;
}

// Counts lots whether sent or not. The check matters because sendLine and returnLine succeed
// quietly on a line that has no lots.
Status ReceiptRules::checkLineHasLots(qint64 line)
{
    auto n = sql::number(m_conn, QStringLiteral("SELECT COUNT(*) FROM Sklad WHERE KodPrihoda = ?"),
                         {double(line)});
    if (!n)
        return Status::failure(n.error());
    return *n > 0 ? Status() : Status::failure(QStringLiteral("Сделайте разноску по складам!"));
}

// The result 0 means success with no card made, both for a line not distributed and for a lot
// already sent. That lets sendLine pass over lots sent earlier, while a real refusal stops the
// whole walk.
Result<qint64> ReceiptRules::lotSend(qint64 lot)
{
    return engine::retriedTransaction(m_conn, [&]() -> Result<qint64> {
        auto r = sql::row(m_conn, kLotSql, {lot});
        if (!r)
            return fail<qint64>(r.error());
        if (r->isEmpty())
            return fail<qint64>(QStringLiteral("Строка склада не найдена!"));
        if (!r->value(names::field::Detail::Old).toBool())
            return qint64(0);
        // Tested before the sent mark, so a lot of another warehouse is refused even when it has
        // already been sent.
        if (int(num(*r, "LotSklad")) != m_options.currentWarehouse)
            return fail<qint64>(otherWarehouseLot(num(*r, "LotSklad")));
        if (r->value(QStringLiteral("LotMove")).toBool())
            return qint64(0);
        const QStringList problems = lotProblems(*r);
        if (!problems.isEmpty())
            return fail<qint64>(QStringLiteral("Ошибка параметров товара:\n") +
                                problems.join(u'\n'));
        // After the lot's own problems: a line without a document is told as such above.
        if (Status s = checkOperator(qint64(num(*r, names::field::Detail::Nakladnaj))); !s)
            return fail<qint64>(s);
        // The card and the mark below belong to one transaction: if setting the mark fails, the
        // new card is undone with it.
        StockCards cards(m_conn);
        auto card = cards.createCard(lot);
        if (!card)
            return card;
        // This mark is what makes a second lotSend return 0 and what lotReturn requires before it
        // looks for a card.
        if (Status s = sql::update(m_conn, QStringLiteral("Sklad"), lot,
                                   {{names::field::Sklad::Move_, 1}});
            !s)
            return fail<qint64>(s);
        return card;
    });
}

// Undoes lotSend: finds the card made from the lot, makes sure its quantities are still those of
// the lot, then clears the mark and deletes the card.
Status ReceiptRules::lotReturn(qint64 lot)
{
    return engine::retriedTransaction(m_conn, [&]() -> Status {
        auto r = sql::row(m_conn, kLotSql, {lot});
        if (!r)
            return Status::failure(r.error());
        if (r->isEmpty())
            return Status::failure(QStringLiteral("Строка склада не найдена!"));
        if (Status s = checkOperator(qint64(num(*r, names::field::Detail::Nakladnaj))); !s)
            return s;
        if (int(num(*r, "LotSklad")) != m_options.currentWarehouse)
            return Status::failure(otherWarehouseLot(num(*r, "LotSklad")));
        // A lot that was not sent counts as returned, so returnLine can go through a line where
        // only some lots were sent.
        if (!r->value(QStringLiteral("LotMove")).toBool())
            return {};
        // KodPrihoda in Karta holds the code of the lot, while in Sklad the same name holds the
        // code of the line. Both warehouse columns are added up, with NULL taken as 0, so it does
        // not matter which of them the goods went into.
        auto card =
            sql::row(m_conn,
                     QStringLiteral("SELECT Kod, COALESCE(Ostatok_Kol_SkladN1, 0) + "
                                    "COALESCE(Ostatok_Kol_SkladN2, 0) AS Ost, "
                                    "COALESCE(Kol_SkladN1, 0) + COALESCE(Kol_SkladN2, 0) AS "
                                    "Got FROM Karta WHERE KodPrihoda = ?"),
                     {double(lot)});
        if (!card)
            return Status::failure(card.error());
        if (card->isEmpty())
            return Status::failure(QStringLiteral("Товар удален во время регалментных работ!"));
        // The quantity received and the quantity left must both equal the lot. For a lot of 10, a
        // card with 10 received and 10 left passes; after 3 are written off, 7 are left and the
        // return is refused.
        const double kol = num(*r, "LotKol");
        // Checked inside the transaction: a sale on another workstation cannot slip in between.
        if (num(*card, "Ost") != kol || num(*card, "Got") != kol)
            return Status::failure(
                QStringLiteral("Товар уже отпускался со склада! Произведите возврат из расхода!"));
        if (Status s = sql::update(m_conn, QStringLiteral("Sklad"), lot,
                                   {{names::field::Sklad::Move_, 0}});
            !s)
            return s;
        // Deletes by the card's own code, so the row removed is the one whose quantities were just
        // compared.
        return sql::exec(m_conn, QStringLiteral("DELETE FROM Karta WHERE Kod = ?"),
                         {card->value(names::field::Karta::Kod)});
    });
}

// The card code from lotSend is dropped here, since eachCode needs only success or failure.
Status ReceiptRules::sendLine(qint64 line)
{
    return eachCode(kLotsOfLine, line, [this](qint64 lot) { return Status::from(lotSend(lot)); });
}

Status ReceiptRules::returnLine(qint64 line)
{
    return eachCode(kLotsOfLine, line, [this](qint64 lot) { return lotReturn(lot); });
}

// The operator is checked by lotSend for each lot it is about to send, not once for the document.
// A document without lines therefore succeeds with nothing done.
Status ReceiptRules::sendDocument(qint64 dok)
{
    return eachCode(kLinesOfDocument, dok, [this](qint64 line) { return sendLine(line); });
}

// Here the operator is checked before the walk, so another operator is refused even if the
// document has no lots. lotReturn repeats the check for each lot because it can also be called
// alone.
Status ReceiptRules::returnDocument(qint64 dok)
{
    return byOperator(dok, [&] {
        return eachCode(kLinesOfDocument, dok, [this](qint64 line) { return returnLine(line); });
    });
}

} // namespace kestrel::stock
