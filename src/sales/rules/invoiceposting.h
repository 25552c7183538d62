#pragma once

#include "sales/rules/invoicetotals.h"
#include "sales/rules/salescontext.h"

#include "base/result.h"
#include "stock/stockrules.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// One card and the quantity to write off from it.
struct CardTake
{
    qint64 card = 0;
    double quantity = 0;
    double packages = 0; ///< stored in `PAK` when the quantity was given in packages
};

/// A quantity of one goods item to write off over its cards.
struct GoodsTake
{
    qint64 goods = 0; ///< `Kod_Tovar` of the cards
    double quantity = 0;
};

/// The commands that move goods between stock cards and the lines of a sales invoice: a
/// write-off from a card, from all of a card, of a goods quantity over its cards, of several
/// cards at once, and the return of one line or of every line.
///
/// Each command is one write transaction of the working store with the reference database
/// attached (see InvoiceTotals::openStore()), so the card, the line, the header totals, the
/// client's total and the journal are committed together or not at all. The checks are read
/// inside that transaction: the lock, the operator, the manufacturing mark and the card's
/// remainder, so two workstations can never both take the last units of a card; a command that
/// lost against another workstation runs again as a whole. On the server a command locks the
/// invoice and then the cards it takes from or gives back to before it reads them, and waits
/// for another workstation holding them. The quantity is the window's to ask
/// before the command; the class shows nothing and returns every refusal as the text for the
/// user.
class InvoicePosting
{
public:
    /// `options` is the invoice setting of the last-quantity mark; its operator is taken from
    /// the context.
    InvoicePosting(engine::Connection &store, SalesContext context,
                   stock::WriteOffOptions options = {});

    /// The refusals of a write-off read before any command, so that a window refuses before it
    /// asks for a quantity: a locked invoice, another operator's, one in production. The
    /// commands read them again inside their transactions.
    Status mayWriteOff(qint64 invoice);
    /// The same before a return asks its question; an invoice in production answers
    /// SalesMessages::sentToProduction().
    Status mayReturn(qint64 invoice);

    /// Writes `quantity` of a card off into a new line of the invoice; returns the line.
    Result<qint64> writeOff(qint64 invoice, qint64 card, double quantity, double packages = 0);
    /// Writes the card's whole remainder off into a new line; returns the line.
    Result<qint64> writeOffWholeCard(qint64 invoice, qint64 card);
    /// Writes `quantity` of goods off over its cards in stock order: all lines or none.
    Result<QList<qint64>> writeOffGoods(qint64 invoice, qint64 goods, double quantity);
    /// Writes several goods off at once, each over its cards in stock order: all lines or none.
    /// Every goods item's quantity (summed when it comes more than once) is checked against
    /// its remainder before anything is written; when any falls short nothing is written and
    /// the refusal is `shortage` of the short goods, in the order they came.
    Result<QList<qint64>>
    writeOffGoodsList(qint64 invoice, const QList<GoodsTake> &takes,
                      const std::function<QString(const QList<qint64> &shortGoods)> &shortage);
    /// Writes several cards off at once, one line each: all lines or none.
    Result<QList<qint64>> writeOffCards(qint64 invoice, const QList<CardTake> &takes);

    /// Returns a line to its card and deletes it, taking its share out of the header and its
    /// sum out of the client's total.
    Status returnLine(qint64 line);
    /// Returns every line of the invoice: all or none.
    Status returnAll(qint64 invoice);

private:
    /// Locks the cards of the store that `where` chooses (Connection::lockRows).
    Status lockCards(const QString &where, const QVariantList &params);
    /// The start of a write-off: the invoice locked, then the cards `cards` chooses, then the
    /// invoice checked.
    Status openForWriteOff(qint64 invoice, const QString &cards, const QVariantList &params);
    /// The refusals every command reads inside its transaction: a missing, locked or another
    /// operator's invoice, and one used by manufacturing.
    Status checkInvoice(qint64 invoice);
    /// A write-off inside the caller's transaction, the invoice already checked.
    Result<qint64> take(qint64 invoice, const CardTake &t);
    /// A return inside the caller's transaction.
    Status giveBack(qint64 line);

    engine::Connection &m_store;
    InvoiceTotals m_totals;
    stock::StockCards m_cards;
};

} // namespace kestrel::sales
