#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// The quantities and sums of a stock card's two places and opening balances, as the card
/// rules change them.
struct CardPlaces
{
    double cenaPokup = 0;
    double kolN1 = 0, sumN1 = 0, kolN2 = 0, sumN2 = 0;
    double rashodKolN1 = 0, rashodSumN1 = 0, rashodKolN2 = 0, rashodSumN2 = 0;
    double ostKolN1 = 0, ostSumN1 = 0, ostKolN2 = 0, ostSumN2 = 0;
    double beginKolN1 = 0, beginSumN1 = 0, beginKolN2 = 0, beginSumN2 = 0;
    bool old = false;

    /// The card's remainder `Kol`.
    double remainder() const { return ostKolN1 + ostKolN2; }
};

/// What the automatic write-off and the sales side need to know of the invoice setting.
struct WriteOffOptions
{
    bool markLastQuantity = false;                    ///< `CheckBoxMetEndKol`
    QString lastQuantityMark = QStringLiteral("[X]"); ///< `EditMetEndKol`
    int operatorKod = 0;                              ///< the current user, stamped on new lines
    /// The caller refused a manufacturing invoice itself, in the same transaction and by a
    /// wider condition, before writing off into it: the write-off need not ask again.
    bool invoiceChecked = false;
};

/// The rules by which stock cards (`Karta` of the working database) change: creation from a
/// sent lot, write-off into a sales line and its return, the folding of legacy places,
/// remainder transfer, clean-up and price corrections.
///
/// Every command runs in one write transaction of the working connection, nesting in the
/// caller's when one is open (the invoice side adds its totals to the same commit), and makes
/// its checks inside it: two workstations can never both take the last units of a card. On a
/// server store a command that loses against another workstation runs again as a whole; the
/// write-offs lock their cards first and queue instead. A refusal returns the program's own
/// text and leaves every table as it was. The class never shows a window.
class StockCards
{
public:
    explicit StockCards(engine::Connection &vespera, WriteOffOptions options = {});

    /// Moves the first place and the opening balances into the working place and revalues the
    /// sums at `Cena_Pokup`; clears `Old`.
    static void foldLegacyPlaces(CardPlaces &card);
    /// A write-off of `quantity` from the folded card.
    static void takeFrom(CardPlaces &card, double quantity);
    /// The return of `quantity` to the folded card.
    static void giveBack(CardPlaces &card, double quantity);

    /// The card's quantities as stored; a failure when there is no such card.
    Result<CardPlaces> places(qint64 card);

    /// Creates the card of a lot (`Sklad.Kod`) from the lot and its receipt line; returns the
    /// card code. The caller has checked the lot (see ReceiptRules::lotSend).
    Result<qint64> createCard(qint64 lot);

    /// Writes `quantity` of a card off into a new sales line of the invoice (`Naklad.Kod`);
    /// `packages` is stored in `PAK` when the quantity was given in packages. Returns the line.
    Result<qint64> writeOff(qint64 invoice, qint64 card, double quantity, double packages = 0);
    /// Writes `quantity` of goods `goods` off over its cards in stock order (category, name,
    /// card code): all lines or none. Returns the new lines.
    Result<QList<qint64>> writeOffGoods(qint64 invoice, qint64 goods, double quantity);
    /// Returns a sales line to its card and deletes the line. The invoice totals are the
    /// caller's, in the same transaction.
    Status returnLine(qint64 line);

    /// Moves the card's remainder into a new card (remainder transfer); returns the new card.
    Result<qint64> transferRemainder(qint64 card);
    /// Zeroes a remainder below one unit and five rubles.
    Status cleanUp(qint64 card);
    /// True when the accounting price may still be changed: not a legacy card and nothing
    /// written off.
    static bool accountingPriceEditable(const CardPlaces &card);
    /// Sets `Cena_Pokup` and revalues the card's sums at it.
    Status setAccountingPrice(qint64 card, double price);
    /// Gives the card another goods item of the directory (`Vado.Tovar.Kod`).
    Status replaceGoods(qint64 card, qint64 goods);

    /// The fields of the card window that are free to edit (VAT, unit, package, dates, tax
    /// mark, purchase price, order, country, customs number, article); other fields refused.
    Status editDetails(qint64 card, const QVariantMap &fields);

    /// The remainder of goods over all its cards.
    Result<double> goodsRemainder(qint64 goods);

    static QString quantityError() { return QStringLiteral("Ошибка в кол-ве товара!"); }
    static QString notFoundError() { return QStringLiteral("Товар не найден на складе!"); }

private:
    Status storePlaces(qint64 card, const CardPlaces &p);
    /// Locks the cards whose `field` holds `value` for the rest of the transaction (the
    /// commands that take from cards run with row locks).
    Status lockCards(const QString &field, const QVariant &value);
    Result<bool> usedByManufacturing(qint64 invoice);

    engine::Connection &m_conn;
    WriteOffOptions m_options;
};

} // namespace kestrel::stock
