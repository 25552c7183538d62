#include "invoiceposting.h"

#include "engine/retriedtransaction.h"
#include "salesmessages.h"

#include "engine/connection.h"

#include <QHash>
#include <QStringList>

#include <utility>

namespace kestrel::sales {

namespace {

template<typename T> Result<T> fail(const QString &text)
{
    return Result<T>::failure(text);
}

stock::WriteOffOptions withOperator(stock::WriteOffOptions options, const SalesContext &context)
{
    options.operatorKod = int(context.user);
    // Every write-off here runs after checkInvoice, which refuses a manufacturing invoice.
    options.invoiceChecked = true;
    return options;
}

} // namespace

InvoicePosting::InvoicePosting(engine::Connection &store, SalesContext context,
                               stock::WriteOffOptions options)
    : m_store(store)
    , m_totals(store, context)
    , m_cards(store, withOperator(std::move(options), context))
{}

Status InvoicePosting::lockCards(const QString &where, const QVariantList &params)
{
    return m_store.lockRows(QStringLiteral("Karta"), where, params);
}

Status InvoicePosting::openForWriteOff(qint64 invoice, const QString &cards,
                                       const QVariantList &params)
{
    // The invoice first and then its cards, in every command: two commands never wait for
    // each other's locks the other way round.
    if (Status s = m_totals.lockInvoice(invoice); !s)
        return s;
    if (Status s = lockCards(cards, params); !s)
        return s;
    return checkInvoice(invoice);
}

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

Status InvoicePosting::mayWriteOff(qint64 invoice)
{
    return checkInvoice(invoice);
}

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
    if (Status s = m_totals.writeIn(*line, invoice); !s)
        return fail<qint64>(s.error());
    return line;
}

Result<qint64> InvoicePosting::writeOff(qint64 invoice, qint64 card, double quantity,
                                        double packages)
{
    return engine::rowLockedTransaction(m_store, [&]() -> Result<qint64> {
        if (Status s = openForWriteOff(invoice, QStringLiteral("Kod = ?"), {card}); !s)
            return fail<qint64>(s.error());
        return take(invoice, {card, quantity, packages});
    });
}

Result<qint64> InvoicePosting::writeOffWholeCard(qint64 invoice, qint64 card)
{
    return engine::rowLockedTransaction(m_store, [&]() -> Result<qint64> {
        if (Status s = openForWriteOff(invoice, QStringLiteral("Kod = ?"), {card}); !s)
            return fail<qint64>(s.error());
        // The remainder is read in the same transaction that takes it, so it is still whole.
        auto places = m_cards.places(card);
        if (!places)
            return fail<qint64>(places.error());
        return take(invoice, {card, places->remainder(), 0});
    });
}

Result<QList<qint64>> InvoicePosting::writeOffGoods(qint64 invoice, qint64 goods, double quantity)
{
    using Lines = QList<qint64>;
    return engine::rowLockedTransaction(m_store, [&]() -> Result<Lines> {
        if (Status s = openForWriteOff(invoice, QStringLiteral("Kod_Tovar = ?"), {double(goods)});
            !s)
            return fail<Lines>(s.error());
        if (!(quantity > 0))
            return fail<Lines>(stock::StockCards::quantityError());
        auto lines = m_cards.writeOffGoods(invoice, goods, quantity);
        if (!lines)
            return lines;
        for (qint64 line : *lines) {
            if (Status s = m_totals.writeIn(line, invoice); !s)
                return fail<Lines>(s.error());
        }
        return lines;
    });
}

Result<QList<qint64>>
InvoicePosting::writeOffGoodsList(qint64 invoice, const QList<GoodsTake> &takes,
                                  const std::function<QString(const QList<qint64> &)> &shortage)
{
    using Lines = QList<qint64>;
    // The goods in the order they came, each with its whole quantity.
    QList<qint64> order;
    QHash<qint64, double> need;
    for (const GoodsTake &t : takes) {
        if (!need.contains(t.goods))
            order.append(t.goods);
        need[t.goods] += t.quantity;
    }
    QVariantList goods;
    for (qint64 g : std::as_const(order))
        goods.append(double(g));
    const QString where = QStringLiteral("Kod_Tovar IN (%1)")
                              .arg(QStringList(goods.size(), QStringLiteral("?")).join(u','));
    return engine::rowLockedTransaction(m_store, [&]() -> Result<Lines> {
        if (Status s =
                openForWriteOff(invoice, goods.isEmpty() ? QStringLiteral("1=0") : where, goods);
            !s)
            return fail<Lines>(s.error());
        // Every remainder is read under the cards' locks before anything is taken, so the
        // refusal names every short goods item at once.
        QList<qint64> shortGoods;
        for (qint64 g : std::as_const(order)) {
            if (!(need.value(g) > 0))
                return fail<Lines>(stock::StockCards::quantityError());
            auto have = m_cards.goodsRemainder(g);
            if (!have)
                return fail<Lines>(have.error());
            if (*have < need.value(g) - 1e-9)
                shortGoods.append(g);
        }
        if (!shortGoods.isEmpty())
            return fail<Lines>(shortage(shortGoods));
        Lines lines;
        for (qint64 g : std::as_const(order)) {
            auto taken = m_cards.writeOffGoods(invoice, g, need.value(g));
            if (!taken)
                return fail<Lines>(taken.error());
            for (qint64 line : std::as_const(*taken)) {
                if (Status s = m_totals.writeIn(line, invoice); !s)
                    return fail<Lines>(s.error());
            }
            lines += *taken;
        }
        return lines;
    });
}

Result<QList<qint64>> InvoicePosting::writeOffCards(qint64 invoice, const QList<CardTake> &takes)
{
    using Lines = QList<qint64>;
    // The cards are locked in one statement, in the order the store finds them rather than the
    // order they came in; two commands that still lock the other way round are a deadlock the
    // server breaks, and the loser runs again.
    QVariantList cards;
    for (const CardTake &t : takes)
        cards.append(t.card);
    const QString where = QStringLiteral("Kod IN (%1)")
                              .arg(QStringList(cards.size(), QStringLiteral("?")).join(u','));
    return engine::rowLockedTransaction(m_store, [&]() -> Result<Lines> {
        if (Status s =
                openForWriteOff(invoice, cards.isEmpty() ? QStringLiteral("1=0") : where, cards);
            !s)
            return fail<Lines>(s.error());
        Lines lines;
        for (const CardTake &t : takes) {
            auto line = take(invoice, t);
            if (!line)
                return fail<Lines>(line.error());
            lines.append(*line);
        }
        return lines;
    });
}

Status InvoicePosting::giveBack(qint64 line)
{
    if (Status s = m_totals.lockInvoiceOfLine(line); !s)
        return s;
    if (Status s =
            lockCards(QStringLiteral("Kod = (SELECT Kod_Tovar FROM Rashod WHERE Kod = ?)"), {line});
        !s)
        return s;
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
    InvoiceHeader after = *header;
    after.totals.subtract(InvoiceTotals::lineShare(*money, header->mode));
    if (Status s = m_totals.writeHeader(*header, after, QStringLiteral("Удаление товара")); !s)
        return s;
    return m_totals.adjustClientSales(header->client, -money->sum);
}

Status InvoicePosting::returnLine(qint64 line)
{
    return engine::rowLockedTransaction(m_store, [&] { return giveBack(line); });
}

Status InvoicePosting::returnAll(qint64 invoice)
{
    return engine::rowLockedTransaction(m_store, [&] {
        if (Status s = m_totals.lockInvoice(invoice); !s)
            return s;
        if (Status s = lockCards(
                QStringLiteral("Kod IN (SELECT Kod_Tovar FROM Rashod WHERE Kod_Nakladnoi = ?)"),
                {invoice});
            !s)
            return s;
        auto header = m_totals.readInvoice(invoice);
        if (!header)
            return Status::failure(header.error());
        if (Status s = m_totals.checkEditable(*header); !s)
            return s;
        auto lines = m_totals.readLines(invoice);
        if (!lines)
            return Status::failure(lines.error());
        for (const LineMoney &l : *lines) {
            if (Status s = giveBack(l.kod); !s)
                return s;
        }
        return Status();
    });
}

} // namespace kestrel::sales
