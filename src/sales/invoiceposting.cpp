/*
 * Moves goods from stock cards to an invoice and back, keeping the cards (m_cards) and the
 * invoice's money (m_totals) in step on one store. The write-off and return methods open a
 * transaction, check the invoice, do the work and commit last, so an error returns before the
 * commit. take and giveBack handle one line each without a transaction of their own and must be
 * called inside one.
 */
#include "invoiceposting.h"

#include "salesmessages.h"

#include "engine/connection.h"

#include <utility>

namespace kestrel::sales {

using engine::Transaction;

namespace {

template<typename T> Result<T> fail(const QString &text)
{
    return Result<T>::failure(text);
}

// Overrides whatever operator the caller put in the options, so the cards work under the same user
// as the totals.
stock::WriteOffOptions withOperator(stock::WriteOffOptions options, const SalesContext &context)
{
    options.operatorKod = int(context.user);
    return options;
}

} // namespace

InvoicePosting::InvoicePosting(engine::Connection &store, SalesContext context,
                               stock::WriteOffOptions options)
    : m_store(store)
    , m_totals(store, context)
    , m_cards(store, withOperator(std::move(options), context))
{}

// The editable check comes first, so an invoice that fails it and is also in manufacturing reports
// the former. An empty Status means the invoice may be changed.
Status InvoicePosting::checkInvoice(qint64 invoice)
{
    auto header = m_totals.readInvoice(invoice);
    if (!header)
        return Status::failure(header.error());
    if (Status s = m_totals.checkEditable(*header); !s)
        return s;
    auto busy = m_totals.isManufacturing(invoice);
    if (!busy)
        return Status::failure(busy.error());
    if (*busy)
        return Status::failure(SalesMessages::manufacturing());
    return {};
}

// Only answers the question, outside a transaction. The write-off methods repeat the check inside
// theirs, as the answer may be out of date by then.
Status InvoicePosting::mayWriteOff(qint64 invoice)
{
    return checkInvoice(invoice);
}

// Runs the same checks but words the manufacturing refusal for a return. The case is recognised by
// comparing error texts, so checkInvoice must keep passing that message on unchanged.
Status InvoicePosting::mayReturn(qint64 invoice)
{
    const Status s = checkInvoice(invoice);
    if (!s && s.error() == SalesMessages::manufacturing())
        return Status::failure(SalesMessages::sentToProduction());
    return s;
}

Result<qint64> InvoicePosting::take(qint64 invoice, const CardTake &t)
{
    // NaN fails the comparison too: only a positive quantity is ever written.
    if (!(t.quantity > 0))
        return fail<qint64>(stock::StockCards::quantityError());
    // The card rules re-read the card and refuse a quantity above its remainder.
    auto line = m_cards.writeOff(invoice, t.card, t.quantity, t.packages);
    if (!line)
        return line;
    // The line exists by now but its money is not yet in the totals. Both steps belong to the
    // caller's transaction, so a failure here must keep the caller from committing.
    if (Status s = m_totals.writeIn(*line); !s)
        return fail<qint64>(s.error());
    return line;
}

Result<qint64> InvoicePosting::writeOff(qint64 invoice, qint64 card, double quantity,
                                        double packages)
{
    Transaction tx(m_store);
    if (!tx.status())
        return fail<qint64>(tx.status().error());
    if (Status s = checkInvoice(invoice); !s)
        return fail<qint64>(s.error());
    auto line = take(invoice, {card, quantity, packages});
    if (!line)
        return line;
    if (Status s = tx.commit(); !s)
        return fail<qint64>(s.error());
    return line;
}

Result<qint64> InvoicePosting::writeOffWholeCard(qint64 invoice, qint64 card)
{
    Transaction tx(m_store);
    if (!tx.status())
        return fail<qint64>(tx.status().error());
    if (Status s = checkInvoice(invoice); !s)
        return fail<qint64>(s.error());
    // The remainder is read in the same transaction that takes it, so it is still whole.
    auto places = m_cards.places(card);
    if (!places)
        return fail<qint64>(places.error());
    // A card with 7.5 left gives a line of 7.5. One with 0 left is refused by take, which accepts
    // only quantities above zero.
    auto line = take(invoice, {card, places->remainder(), 0});
    if (!line)
        return line;
    if (Status s = tx.commit(); !s)
        return fail<qint64>(s.error());
    return line;
}

Result<QList<qint64>> InvoicePosting::writeOffGoods(qint64 invoice, qint64 goods, double quantity)
{
    using Lines = QList<qint64>;
    Transaction tx(m_store);
    if (!tx.status())
        return fail<Lines>(tx.status().error());
    if (Status s = checkInvoice(invoice); !s)
        return fail<Lines>(s.error());
    // This path does not go through take, so it needs its own test; like the one there, it also
    // rejects NaN.
    if (!(quantity > 0))
        return fail<Lines>(stock::StockCards::quantityError());
    auto lines = m_cards.writeOffGoods(invoice, goods, quantity);
    if (!lines)
        return lines;
    // One request can produce several lines, and each has to be entered into the totals
    // separately.
    for (qint64 line : *lines) {
        if (Status s = m_totals.writeIn(line); !s)
            return fail<Lines>(s.error());
    }
    if (Status s = tx.commit(); !s)
        return fail<Lines>(s.error());
    return lines;
}

// All or nothing: the first refused take ends the call before the commit. If a card holds 10 and
// is listed twice with 6, the second take finds 4 left and the whole call fails. An empty list
// commits and returns no lines.
Result<QList<qint64>> InvoicePosting::writeOffCards(qint64 invoice, const QList<CardTake> &takes)
{
    using Lines = QList<qint64>;
    Transaction tx(m_store);
    if (!tx.status())
        return fail<Lines>(tx.status().error());
    if (Status s = checkInvoice(invoice); !s)
        return fail<Lines>(s.error());
    Lines lines;
    for (const CardTake &t : takes) {
        auto line = take(invoice, t);
        if (!line)
            return fail<Lines>(line.error());
        lines.append(*line);
    }
    if (Status s = tx.commit(); !s)
        return fail<Lines>(s.error());
    return lines;
}

Status InvoicePosting::giveBack(qint64 line)
{
    qint64 invoice = 0;
    // The line is read before the card rules delete it: its sums are what the header and the
    // client's total give back.
    auto money = m_totals.readLine(line, &invoice);
    if (!money)
        return Status::failure(money.error());
    auto header = m_totals.readInvoice(invoice);
    if (!header)
        return Status::failure(header.error());
    if (Status s = m_totals.checkEditable(*header); !s)
        return s;
    // The card rules refuse a line of a manufacturing invoice or one sent on to other
    // warehouses, give the quantity back to the card and delete the line.
    if (Status s = m_cards.returnLine(line); !s)
        return s;
    // The old header is kept beside the changed copy because writeHeader takes both. What is
    // subtracted is the line's share under the invoice's mode, whereas the client's total below
    // loses the line's full sum.
    InvoiceHeader after = *header;
    after.totals.subtract(InvoiceTotals::lineShare(*money, header->mode));
    if (Status s = m_totals.writeHeader(*header, after, QStringLiteral("Удаление товара")); !s)
        return s;
    return m_totals.adjustClientSales(header->client, -money->sum);
}

Status InvoicePosting::returnLine(qint64 line)
{
    Transaction tx(m_store);
    if (!tx.status())
        return tx.status();
    if (Status s = giveBack(line); !s)
        return s;
    return tx.commit();
}

Status InvoicePosting::returnAll(qint64 invoice)
{
    Transaction tx(m_store);
    if (!tx.status())
        return tx.status();
    auto header = m_totals.readInvoice(invoice);
    if (!header)
        return Status::failure(header.error());
    // giveBack checks this too, but for an invoice without lines it never runs, and this is then
    // the only check.
    if (Status s = m_totals.checkEditable(*header); !s)
        return s;
    auto lines = m_totals.readLines(invoice);
    if (!lines)
        return Status::failure(lines.error());
    // giveBack reads the header afresh for each line, so the subtractions build on one another.
    // With a total of 300 and shares of 100 and 200, the header goes to 200 and then to 0.
    for (const LineMoney &l : *lines) {
        if (Status s = giveBack(l.kod); !s)
            return s;
    }
    return tx.commit();
}

} // namespace kestrel::sales
