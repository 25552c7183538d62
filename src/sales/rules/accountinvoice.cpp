/*
 * Turns the lines of an account into write-offs on a sales invoice. checkCurrentInvoice and
 * checkStock only read and can refuse early, while writeOff reads the lines again and does the
 * writing in one transaction. All refusals for missing stock are worded by shortage, so the early
 * check and the write give the same text.
 */
#include "accountinvoice.h"

#include "invoiceposting.h"
#include "salesmessages.h"

#include "engine/connection.h"
#include "engine/retriedtransaction.h"
#include "stock/stockrules.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <utility>

namespace kestrel::sales {

AccountInvoice::AccountInvoice(engine::Connection &store, SalesContext context)
    : m_store(store)
    , m_context(std::move(context))
{}

// An account without lines is a failure here, so on success callers have at least one line.
// Sorting by Kod fixes the order of the write-offs and of the refusal text.
Result<QList<AccountInvoice::Line>> AccountInvoice::lines(qint64 account)
{
    using R = Result<QList<Line>>;
    auto rows = m_store.select(QStringLiteral("SELECT Kod_Tovar1, Kol, Name FROM DetZakaz "
                                              "WHERE Kod_Nakladnoi = ? ORDER BY Kod"),
                               {double(account)});
    if (!rows)
        return R::failure(rows.error());
    QList<Line> out;
    for (const QVariantList &r : std::as_const(*rows))
        out.append({r.value(0).toLongLong(), r.value(1).toDouble(), r.value(2).toString()});
    if (out.isEmpty())
        return R::failure(noLinesError());
    return out;
}

QString AccountInvoice::shortage(const QList<Line> &lines, const QList<qint64> &shortGoods)
{
    const QSet<qint64> isShort(shortGoods.cbegin(), shortGoods.cend());
    QStringList named;
    for (const Line &l : lines) {
        if (!isShort.contains(l.goods))
            continue;
        // The same goods on two lines with the same name is reported once; with two different
        // names, each is reported.
        const QString text = QStringLiteral("Недостаточно компонента ") + l.name +
                             QStringLiteral("с кодом ") + QString::number(l.goods);
        if (!named.contains(text))
            named.append(text);
    }
    return named.join(u'\n');
}

Status AccountInvoice::checkCurrentInvoice(qint64 invoice)
{
    if (invoice == 0)
        return {};
    auto rows = m_store.select(
        QStringLiteral("SELECT KodPoruch, Operator FROM Naklad WHERE Kod = ?"), {invoice});
    if (!rows)
        return Status::failure(rows.error());
    // An invoice that no longer exists is no reason to refuse, just like code 0.
    if (rows->isEmpty())
        return {};
    const QVariantList &r = rows->first();
    // A NULL converts to 0 and so counts as not held. This test comes first, so a held invoice of
    // another operator gets the locked message.
    if (r.value(0).toDouble() > 0)
        return Status::failure(lockedCurrentError());
    if (r.value(1).toDouble() != double(m_context.user))
        return Status::failure(SalesMessages::otherOperator());
    return {};
}

Status AccountInvoice::checkStock(qint64 account)
{
    auto all = lines(account);
    if (!all)
        return Status::failure(all.error());
    // Quantities are summed per goods: lines of 3 and 4 against a remainder of 5 each fit alone,
    // but 7 doesn't. The list keeps the order of first appearance, which a hash would lose.
    QList<qint64> order;
    QHash<qint64, double> need;
    for (const Line &l : std::as_const(*all)) {
        if (!need.contains(l.goods))
            order.append(l.goods);
        need[l.goods] += l.quantity;
    }
    stock::StockCards cards(m_store);
    QList<qint64> shortGoods;
    for (qint64 g : std::as_const(order)) {
        auto have = cards.goodsRemainder(g);
        if (!have)
            return Status::failure(have.error());
        // The tolerance absorbs rounding in the sum: 0.1 + 0.2 is slightly more than 0.3 and must
        // not count as short of a remainder of 0.3.
        if (*have < need.value(g) - 1e-9)
            shortGoods.append(g);
    }
    if (!shortGoods.isEmpty())
        return Status::failure(shortage(*all, shortGoods));
    return {};
}

Result<QList<qint64>> AccountInvoice::writeOff(qint64 account, qint64 invoice)
{
    using R = Result<QList<qint64>>;
    return engine::rowLockedTransaction(m_store, [&]() -> R {
        // The lines are read inside the transaction that writes them off.
        auto all = lines(account);
        if (!all)
            return R::failure(all.error());
        // One take per account line, not summed as in checkStock.
        QList<GoodsTake> takes;
        for (const Line &l : std::as_const(*all))
            takes.append({l.goods, l.quantity});
        InvoicePosting posting(m_store, m_context);
        // The callback holds this list by reference and uses it only during the call below, to
        // name the goods that posting finds short.
        const QList<Line> named = *all;
        return posting.writeOffGoodsList(
            invoice, takes, [&named](const QList<qint64> &g) { return shortage(named, g); });
    });
}

} // namespace kestrel::sales
