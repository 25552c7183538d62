/*
 * Changes the prices, tax rates, tax mode and payment method of invoice lines and carries the
 * resulting differences into the invoice header and the client's total. The work runs in
 * row-locked transactions that may run again, so state built inside one has to be reset there. The
 * price commands supply a preparation, which collects what they need from the store, and an
 * editor, which turns a line into an edit or leaves it alone. Tax mode and payment method go
 * through a full rebuild of the totals instead. The recalculation of all invoices works in chunks,
 * each committed by itself.
 */
#include "invoicepricing.h"

#include "engine/retriedtransaction.h"
#include "invoicetotals.h"
#include "salesmessages.h"

#include "base/moneytext.h"
#include "data/fieldchecks.h"
#include "data/names.h"
#include "data/options.h"
#include "engine/connection.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

namespace kestrel::sales {

using engine::Connection;

namespace {

const QString kPriceLabel = QStringLiteral("Смена цены продажи");
// Journals the recalculation started by a print; the one over all invoices is journalled under
// `kIncomeLabel`, so the two can be told apart.
const QString kRecalcLabel = QStringLiteral("Пересчет НСП");
/// The journal's name for a change of the payment method, which rebuilds the totals too but
/// is the operator's change of the invoice, not a recalculation.
const QString kMethodLabel = QStringLiteral("Смена типа оплаты");
const QString kIncomeLabel = QStringLiteral("Пересчет дохода");

template<typename T> Result<T> fail(const QString &error)
{
    return Result<T>::failure(error);
}

// Sums are kept to the kopeck: a value that rounds to the stored one's kopeck is the stored
// one, so the noise of the last binary digits rewrites nothing.
bool sameKopecks(double a, double b)
{
    // For example 10.001 and 10.004 both round to 10.00 and count as the same, while 10.00 and
    // 10.01 differ.
    return a == b || reports::roundMoney(a) == reports::roundMoney(b);
}

bool sameKopecks(const HeaderTotals &a, const HeaderTotals &b)
{
    // The two lists are compared by position, so `values()` has to give the totals in one fixed
    // order and number; one differing total is enough to make the headers differ.
    const QList<double> x = a.values(), y = b.values();
    for (int i = 0; i < x.size(); ++i) {
        if (!sameKopecks(x[i], y[i]))
            return false;
    }
    return true;
}

// The values typed into a line (or made by a discount command) as the line's fields take
// them: a price not negative and within a sum of money, rates from 0 to 100.
Status checkLineEdit(const LineEdit &edit)
{
    // Only the values present in the edit are collected, so an absent one is neither checked here
    // nor changed later by `repriceLine`. The quoted names go along for each value as the operator
    // knows it.
    QList<engine::FieldValue> typed;
    if (edit.price)
        typed.append({names::field::Rashod::CenaSkid, *edit.price, QStringLiteral("Цена"),
                      engine::ValueLimits::notNegative()});
    if (edit.salesTax)
        typed.append({names::field::Rashod::No, *edit.salesTax, QStringLiteral("НСП, %"),
                      engine::ValueLimits::percent()});
    if (edit.vat)
        typed.append({names::field::Rashod::Nds, *edit.vat, QStringLiteral("НДС, %"),
                      engine::ValueLimits::percent()});
    return data::checkFields(data::Db::Vespera, QStringLiteral("Rashod"), typed);
}

} // namespace

InvoicePricing::InvoicePricing(SalesContext context)
    : m_context(std::move(context))
{}

// Reads the header and applies the refusals in order: a missing invoice, one that may not be
// edited, then, if asked, one in manufacturing. Callers lock the invoice first, so the answer
// still holds when they write. `invoice` is assigned on success alone; after a failure it keeps
// what it had. The payment method change and the recalculation before a print pass false and so
// accept an invoice in manufacturing.
Status InvoicePricing::openInvoice(InvoiceTotals &totals, qint64 invoiceKod,
                                   bool refuseManufacturing, InvoiceHeader &invoice)
{
    auto h = totals.readInvoice(invoiceKod);
    if (!h)
        return Status::failure(h.error());
    if (Status s = totals.checkEditable(*h); !s)
        return s;
    if (refuseManufacturing) {
        auto m = totals.isManufacturing(invoiceKod);
        if (!m)
            return Status::failure(m.error());
        if (*m)
            return Status::failure(SalesMessages::manufacturing());
    }
    invoice = std::move(*h);
    return {};
}

// Applies one edit to one line inside the caller's transaction. The line is written here, but the
// header and the client's total are not: their changes gather in `invoice.totals` and
// `clientDelta`, and the caller writes both once after the last line. A failure halfway leaves
// `line` and `invoice` partly changed in memory, so the caller must give up the whole transaction,
// as `priceLinesIn` does.
Status InvoicePricing::repriceLine(InvoiceTotals &totals, InvoiceHeader &invoice, LineMoney &line,
                                   const LineEdit &edit, bool warn, PriceOutcome &outcome,
                                   double &clientDelta)
{
    if (Status s = checkLineEdit(edit); !s)
        return s;
    // A null `Move_` counts as not sent, through COALESCE. The count must come before the delete
    // below, which removes the line's rows whatever their mark.
    Connection &store = totals.store();
    // A part already sent to another warehouse was priced there: the price may not move
    // under it. Unsent parts carry the old price and go.
    auto moved = store.scalar(QStringLiteral("SELECT COUNT(*) FROM Sklad_R WHERE KodPrihoda = ? "
                                             "AND COALESCE(Move_, 0) <> 0"),
                              {line.kod});
    if (!moved)
        return Status::failure(moved.error());
    if (moved->toLongLong() > 0)
        return Status::failure(SalesMessages::movedForPrice());
    // The parts go for any edit, also one that changes a rate and not the price.
    if (Status s =
            store.exec(QStringLiteral("DELETE FROM Sklad_R WHERE KodPrihoda = ?"), {line.kod});
        !s)
        return s;

    // The share taken out is the one the header holds: the line as stored, before any edit.
    const HeaderTotals before = InvoiceTotals::lineShare(line, invoice.mode);
    // Kept before the edit because `recomputeLine` overwrites the sum. A line going from 100 to 80
    // adds -20 to `clientDelta`.
    const double oldSum = line.sum;
    if (edit.price)
        line.price = *edit.price;
    if (edit.salesTax)
        line.salesTax = *edit.salesTax;
    if (edit.vat)
        line.vat = *edit.vat;
    // The mode must be the one used for `before`: the header swaps one share for the other, and
    // shares taken under different modes would leave a remainder in its totals.
    InvoiceTotals::recomputeLine(line, invoice.mode);
    invoice.totals.replacePriced(before, InvoiceTotals::lineShare(line, invoice.mode));
    if (Status s = totals.writeLine(line); !s)
        return s;
    clientDelta += line.sum - oldSum;
    // A price equal to the cost is reported too: cost 50 with price 50 enters the list, price
    // 50.01 does not. The outcome only names the line; the new price has already been written.
    if (warn && line.cost >= line.price)
        outcome.belowCostLines.append(line.kod);
    return {};
}

Result<PriceOutcome> InvoicePricing::priceLines(qint64 invoiceKod, const LineEditFor &editFor,
                                                const Preparation &before, qint64 onlyLine)
{
    auto store = InvoiceTotals::openStore();
    if (!store)
        return fail<PriceOutcome>(store.error());
    InvoiceTotals totals(**store, m_context);
    return engine::rowLockedTransaction(
        **store, [&] { return priceLinesIn(totals, invoiceKod, editFor, before, onlyLine); });
}

// The body of a price command, inside the caller's transaction. The invoice is locked before
// anything is read, then checked, then prepared, and the lines are read last, so the editor sees
// both current lines and what `before` collected. The outcome and the client's difference are
// local, so a repeated run starts again from nothing. `onlyLine` 0 means all lines of the invoice;
// any other value reads that single line, and the caller has to make sure it belongs to
// `invoiceKod`.
Result<PriceOutcome> InvoicePricing::priceLinesIn(InvoiceTotals &totals, qint64 invoiceKod,
                                                  const LineEditFor &editFor,
                                                  const Preparation &before, qint64 onlyLine)
{
    using R = Result<PriceOutcome>;
    if (Status s = totals.lockInvoice(invoiceKod); !s)
        return fail<PriceOutcome>(s.error());
    InvoiceHeader invoice;
    if (Status s = openInvoice(totals, invoiceKod, true, invoice); !s)
        return fail<PriceOutcome>(s.error());
    if (before) {
        if (Status s = before(totals); !s)
            return fail<PriceOutcome>(s.error());
    }
    // Starts as a successful empty list so that the single line can be appended to it; the other
    // branch replaces the whole result.
    Result<QList<LineMoney>> lines = QList<LineMoney>();
    if (onlyLine != 0) {
        auto one = totals.readLine(onlyLine, nullptr);
        if (!one)
            return fail<PriceOutcome>(one.error());
        lines->append(*one);
    } else {
        lines = totals.readLines(invoiceKod);
        if (!lines)
            return fail<PriceOutcome>(lines.error());
    }
    // Read once before the loop, so all lines of the command follow the same setting.
    const bool warn = data::Options(m_context.catalogueKod).checked(QStringLiteral("CheckBoxSos"));
    // The untouched copy is the "before" side for `writeHeader`; `invoice` itself collects the
    // changes line by line.
    const InvoiceHeader stored = invoice;
    PriceOutcome outcome;
    double clientDelta = 0;
    const int count = int(lines->size());
    for (int i = 0; i < count; ++i) {
        LineMoney &line = (*lines)[i];
        // No edit leaves the line, its warehouse parts and its share in the totals untouched. That
        // differs from an edit without values, which would still pass through `repriceLine`.
        const std::optional<LineEdit> edit = editFor(line);
        if (edit) {
            if (Status s = repriceLine(totals, invoice, line, *edit, warn, outcome, clientDelta);
                !s)
                return fail<PriceOutcome>(s.error());
        }
        // Lines left alone count as well, so the progress reaches `count` even when few are
        // priced. If the transaction runs again, it starts over from 1.
        if (m_progress && onlyLine == 0)
            m_progress(i + 1, count);
    }
    // Each line's old sum out of the client's total and its new one in, as one move.
    if (Status s = totals.adjustClientSales(invoice.client, clientDelta); !s)
        return fail<PriceOutcome>(s.error());
    if (Status s = totals.writeHeader(stored, invoice, kPriceLabel); !s)
        return fail<PriceOutcome>(s.error());
    return R(std::move(outcome));
}

Result<PriceOutcome> InvoicePricing::priceOneLine(qint64 lineKod, const LineEditFor &editFor)
{
    auto store = InvoiceTotals::openStore();
    if (!store)
        return fail<PriceOutcome>(store.error());
    InvoiceTotals totals(**store, m_context);
    return engine::rowLockedTransaction(**store, [&]() -> Result<PriceOutcome> {
        if (Status s = totals.lockInvoiceOfLine(lineKod); !s)
            return fail<PriceOutcome>(s.error());
        qint64 invoiceKod = 0;
        if (auto line = totals.readLine(lineKod, &invoiceKod); !line)
            return fail<PriceOutcome>(line.error());
        return priceLines(invoiceKod, editFor, {}, lineKod);
    });
}

Result<PriceOutcome> InvoicePricing::reprice(qint64 lineKod, const LineEdit &edit)
{
    return priceOneLine(lineKod,
                        [&](const LineMoney &) -> std::optional<LineEdit> { return edit; });
}

// Makes the refusals of `repriceLine` before a price is typed and clears the line's unsent
// warehouse parts. The deletion is committed here, so it stays even if no new price follows. The
// line, the header and the client's total are not changed.
Status InvoicePricing::enterPriceBox(qint64 lineKod)
{
    auto store = InvoiceTotals::openStore();
    if (!store)
        return Status::failure(store.error());
    Connection &c = **store;
    InvoiceTotals totals(c, m_context);
    return engine::rowLockedTransaction(c, [&] {
        if (Status s = totals.lockInvoiceOfLine(lineKod); !s)
            return s;
        qint64 invoiceKod = 0;
        if (auto line = totals.readLine(lineKod, &invoiceKod); !line)
            return Status::failure(line.error());
        InvoiceHeader invoice;
        if (Status s = openInvoice(totals, invoiceKod, true, invoice); !s)
            return s;
        auto moved = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Sklad_R WHERE KodPrihoda = ? "
                                             "AND COALESCE(Move_, 0) <> 0"),
                              {lineKod});
        if (!moved)
            return Status::failure(moved.error());
        if (moved->toLongLong() > 0)
            return Status::failure(SalesMessages::movedForPrice());
        return c.exec(QStringLiteral("DELETE FROM Sklad_R WHERE KodPrihoda = ?"), {lineKod});
    });
}

Result<PriceOutcome> InvoicePricing::changeByPercent(qint64 lineKod, double percent, bool increase)
{
    // Written as a negated range so that NaN is refused too; 0 and 100 themselves are accepted.
    if (!(percent >= 0 && percent <= 100))
        return fail<PriceOutcome>(SalesMessages::percentOutOfRange());
    return priceOneLine(lineKod, [&](const LineMoney &l) -> std::optional<LineEdit> {
        LineEdit e;
        // The percent is taken from the list price, not the current one, so repeating the command
        // does not compound: 10 percent entered twice is 10 percent of the list price, not 10 on
        // top of 10.
        e.price = InvoiceTotals::priceFromPercent(l.listPrice, percent, increase);
        return e;
    });
}

// `prepare` fills `percent` and `marked`, and the editor then reads them. Both lambdas hold these
// locals by reference, which works because `priceLines` finishes with the callbacks before this
// method returns.
Result<PriceOutcome> InvoicePricing::applySimpleDiscount(qint64 invoiceKod, const SimpleDiscount &d)
{
    // Made afresh inside the transaction, each time it runs.
    double percent = d.value;
    QSet<qint64> marked;
    auto prepare = [&](InvoiceTotals &totals) -> Status {
        // Resets what an earlier run may have left: in Amount mode `percent` was overwritten by
        // the converted value, and `marked` could still hold goods whose mark has since been
        // removed.
        percent = d.value;
        marked.clear();
        if (d.mode == SimpleDiscount::Mode::Amount) {
            // The amount is converted against the sum stored in the header, read under the
            // invoice's lock, so the percent fits the invoice as it is now. The conversion can
            // itself refuse, and its message is passed on.
            auto list = totals.store().scalar(
                QStringLiteral("SELECT Sum_Prodagi FROM Naklad WHERE Kod = ?"), {invoiceKod});
            if (!list)
                return Status::failure(list.error());
            auto p = InvoiceTotals::percentFromAmount(d.value, list->toDouble());
            if (!p)
                return Status::failure(p.error());
            percent = *p;
        }
        // Checked here rather than at the start because an amount becomes a percent only now. A
        // markup has no upper bound: 150 passes as a markup and is refused as a discount, while -5
        // is refused for both.
        if (percent < 0 || (!d.markup && percent > 100))
            return Status::failure(SalesMessages::percentOutOfRange());
        // Goods marked for discounts (`Tovar.Check`) among the invoice's lines; with none the
        // command would change nothing, which the operator is told.
        const Status read = totals.store().forEach(
            QStringLiteral("SELECT Kod FROM %1.Tovar WHERE COALESCE(\"Check\", 0) <> 0 AND Kod IN "
                           "(SELECT Kod_Tovar1 FROM Rashod WHERE Kod_Nakladnoi = ?)")
                .arg(InvoiceTotals::vado()),
            {invoiceKod}, [&marked](const QVariantList &r) {
                marked.insert(r.value(0).toLongLong());
                return true;
            });
        // A failed read also leaves the set empty, so `read` is tested first; the operator then
        // gets the read error and not the message about unmarked goods.
        if (read && marked.isEmpty())
            return Status::failure(SalesMessages::noGoodsMarkedForDiscount());
        return read;
    };
    return priceLines(
        invoiceKod,
        [&](const LineMoney &l) -> std::optional<LineEdit> {
            // The set holds goods codes, not line codes, so several lines of one marked goods item
            // are all repriced.
            if (!marked.contains(qint64(l.goods)))
                return std::nullopt;
            LineEdit e;
            e.price = InvoiceTotals::priceFromPercent(l.listPrice, percent, d.markup);
            return e;
        },
        prepare);
}

Result<PriceOutcome> InvoicePricing::applyNoteDiscount(qint64 invoiceKod, const NoteDiscount &d)
{
    // Stricter than the check of a single line edit, which lets a price of 0 through: here 0, a
    // negative price and NaN are refused.
    if (d.byPrice && !(d.newPrice > 0))
        return fail<PriceOutcome>(SalesMessages::priceNotPositive());
    if (d.byPrice) {
        // Checked before the store is opened, and under the name of the new price; `repriceLine`
        // checks the value again for each line under its general name.
        if (Status s = data::checkFields(
                data::Db::Vespera, QStringLiteral("Rashod"),
                {{names::field::Rashod::CenaSkid, d.newPrice, QStringLiteral("Цена новая")}});
            !s)
            return fail<PriceOutcome>(s.error());
    }
    if (!d.byPrice && !(d.percent >= 0 && d.percent <= 100))
        return fail<PriceOutcome>(SalesMessages::percentOutOfRange());
    // The lines of one goods code or one category: the code is a bound value of a predicate
    // on one of two fixed fields, never filter text.
    QSet<qint64> chosen;
    auto choose = [&](InvoiceTotals &totals) -> Status {
        chosen.clear(); // made afresh inside the transaction, each time it runs
        // Without a filter code `chosen` stays empty, and the editor below tests the code before
        // the set, so all lines are priced. With a code that matches nothing the same empty set
        // means that no line is.
        if (!(d.filterCode > 0))
            return {};
        const QString field =
            d.byCategory ? names::field::Rashod::Kod_Kateg : names::field::Rashod::Kod_Tovar1;
        return totals.store().forEach(
            QStringLiteral("SELECT Kod FROM Rashod WHERE Kod_Nakladnoi = ? AND %1 = ?").arg(field),
            {invoiceKod, d.filterCode}, [&chosen](const QVariantList &r) {
                chosen.insert(r.value(0).toLongLong());
                return true;
            });
    };
    return priceLines(
        invoiceKod,
        [&](const LineMoney &l) -> std::optional<LineEdit> {
            if (d.filterCode > 0 && !chosen.contains(l.kod))
                return std::nullopt;
            LineEdit e;
            // A new price is given alike to all chosen lines, and `percent` and `markup` are then
            // not read. Otherwise each line gets its own price from its list price.
            e.price = d.byPrice ? d.newPrice
                                : InvoiceTotals::priceFromPercent(l.listPrice, d.percent, d.markup);
            return e;
        },
        choose);
}

// Recomputes all lines under `after.mode` and sets the header totals from them, instead of moving
// the totals by differences as `repriceLine` does. The caller must set the new mode, and any new
// method on the lines, beforehand.
Status InvoicePricing::rebuildLines(InvoiceTotals &totals, QList<LineMoney> &lines,
                                    InvoiceHeader &after)
{
    // `rebuild` changes the lines in place, so the stored sums have to be copied first. Lines
    // whose two sums are unchanged are skipped even if their mode or method is new; this is why
    // the callers update `Oplata` and `Met` with statements of their own.
    const QList<LineMoney> stored = lines;
    after.totals = InvoiceTotals::rebuild(lines, after.mode);
    for (int i = 0; i < lines.size(); ++i) {
        // A line whose sums came out as stored needs no write.
        if (lines[i].sum == stored[i].sum && lines[i].salesTaxSum == stored[i].salesTaxSum)
            continue;
        if (Status s = totals.writeLine(lines[i]); !s)
            return s;
    }
    return {};
}

Status InvoicePricing::recalculate(qint64 invoiceKod, RecalcStart start)
{
    auto store = InvoiceTotals::openStore();
    if (!store)
        return Status::failure(store.error());
    InvoiceTotals totals(**store, m_context);
    return engine::rowLockedTransaction(**store,
                                        [&] { return recalculateIn(totals, invoiceKod, start); });
}

// Serves two starts. The button flips the tax mode, so pressing it twice returns to the first
// mode, and it refuses an invoice in manufacturing. A print keeps the mode, accepts such an
// invoice, and ends successfully without change when a commission holds it.
Status InvoicePricing::recalculateIn(InvoiceTotals &totals, qint64 invoiceKod, RecalcStart start)
{
    if (Status s = totals.lockInvoice(invoiceKod); !s)
        return s;
    const bool button = start == RecalcStart::Button;
    auto stored = totals.readInvoice(invoiceKod);
    if (!stored)
        return Status::failure(stored.error());
    // A print of a locked invoice keeps its totals: nothing may change them any more.
    if (!button && stored->commission > 0)
        return {};
    InvoiceHeader invoice;
    if (Status s = openInvoice(totals, invoiceKod, button, invoice); !s)
        return s;
    auto lines = totals.readLines(invoiceKod);
    if (!lines)
        return Status::failure(lines.error());
    // `invoice` stays as stored: the journal and the client's difference below need both states. A
    // sum going from 1000 to 1050 moves the client's total by 50.
    InvoiceHeader after = invoice;
    if (button)
        after.mode.taxOnTop = !invoice.mode.taxOnTop;
    if (Status s = rebuildLines(totals, *lines, after); !s)
        return s;
    if (button) {
        // Done for all lines in one statement, since `rebuildLines` may have left some unwritten.
        if (Status s = totals.store().exec(
                QStringLiteral("UPDATE Rashod SET Oplata = ? WHERE Kod_Nakladnoi = ?"),
                {after.mode.taxOnTop ? 1 : 0, invoiceKod});
            !s)
            return s;
    }
    if (Status s = totals.writeHeader(invoice, after, button ? QString() : kRecalcLabel); !s)
        return s;
    // The invoice's old sum out of the client's total and its new one in, as one move.
    return totals.adjustClientSales(invoice.client, after.totals.sum - invoice.totals.sum);
}

Status InvoicePricing::changePaymentMethod(qint64 invoiceKod, double method)
{
    auto store = InvoiceTotals::openStore();
    if (!store)
        return Status::failure(store.error());
    InvoiceTotals totals(**store, m_context);
    return engine::rowLockedTransaction(
        **store, [&] { return changePaymentMethodIn(totals, invoiceKod, method); });
}

// The method is checked for range and then for its presence in `Vado.Met` before the first write,
// so a wrong code is refused with its own message. As in the other commands, the lock comes before
// the header is read.
Status InvoicePricing::changePaymentMethodIn(InvoiceTotals &totals, qint64 invoiceKod,
                                             double method)
{
    if (Status s = totals.lockInvoice(invoiceKod); !s)
        return s;
    InvoiceHeader invoice;
    if (Status s = openInvoice(totals, invoiceKod, false, invoice); !s)
        return s;
    if (Status s =
            data::checkFields(data::Db::Vespera, QStringLiteral("Naklad"),
                              {{names::field::Naklad::Met, method, QStringLiteral("Вид оплаты"),
                                engine::ValueLimits::notNegative()}});
        !s)
        return s;
    if (Status s =
            engine::checkReference(totals.store(), QStringLiteral("Vado.Met"),
                                   QStringLiteral("Kod"), method, QStringLiteral("Вид оплаты"));
        !s)
        return s;
    auto lines = totals.readLines(invoiceKod);
    if (!lines)
        return Status::failure(lines.error());
    // Read for the new method, because the mode in `invoice` still carries the mark of the old
    // one; `rebuildLines` must see the new mark.
    auto mark = totals.methodMarkT(method);
    if (!mark)
        return Status::failure(mark.error());
    InvoiceHeader after = invoice;
    after.method = method;
    after.mode.methodMarkT = *mark;
    Connection &c = totals.store();
    // An invoice without lines changes its method in the header alone. Its totals are not rebuilt,
    // so the difference given to the client's total at the end is 0.
    if (!lines->isEmpty()) {
        if (Status s = c.exec(QStringLiteral("UPDATE Rashod SET Met = ? WHERE Kod_Nakladnoi = ?"),
                              {method, invoiceKod});
            !s)
            return s;
        if (method != 1) {
            if (Status s = c.exec(QStringLiteral("UPDATE Naklad SET Payment = 0 WHERE Kod = ?"),
                                  {invoiceKod});
                !s)
                return s;
        }
        // The method decides the VAT rule of cash lines: the totals follow at once.
        for (LineMoney &l : *lines)
            l.method = method;
        if (Status s = rebuildLines(totals, *lines, after); !s)
            return s;
    }
    if (Status s = totals.writeHeader(invoice, after, kMethodLabel); !s)
        return s;
    // The invoice's old sum out of the client's total and its new one in, as one move.
    return totals.adjustClientSales(invoice.client, after.totals.sum - invoice.totals.sum);
}

// Goes through the invoices in order of code, resuming after the last code of each committed
// chunk. Chunks already committed stay when a later one fails, and the failure is then returned in
// place of the counts.
Result<RecalcAllOutcome>
InvoicePricing::recalculateAll(const std::function<void(int, int)> &progress, int invoicesPerCommit,
                               const std::function<bool()> &stop)
{
    using R = Result<RecalcAllOutcome>;
    auto store = InvoiceTotals::openStore();
    if (!store)
        return fail<RecalcAllOutcome>(store.error());
    Connection &c = **store;
    InvoiceTotals totals(c, m_context);
    // Serves the progress alone. The loop ends on an empty chunk, so invoices added or removed
    // meanwhile do not upset it.
    auto count = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Naklad"));
    if (!count)
        return fail<RecalcAllOutcome>(count.error());
    const int all = int(count->toLongLong());
    RecalcAllOutcome outcome;
    qint64 last = std::numeric_limits<qint64>::min();
    int done = 0;
    // A size of 0 would ask for no invoices, and the first empty chunk would end the run with
    // nothing done.
    const int chunk = std::max(1, invoicesPerCommit);
    for (;;) {
        // What a chunk did counts only once it committed: a chunk run again starts afresh.
        auto part =
            engine::rowLockedTransaction(c, [&] { return recalculateChunk(totals, last, chunk); });
        if (!part)
            return fail<RecalcAllOutcome>(part.error());
        // With 250 invoices in chunks of 100 the chunks see 100, 100 and 50, and a fourth sees
        // none and ends the loop.
        if (part->seen == 0)
            break;
        last = part->last;
        done += part->seen;
        outcome.invoices += part->done.invoices;
        outcome.lines += part->done.lines;
        outcome.skipped += part->done.skipped;
        if (progress)
            progress(done, all);
        // Asked between chunks, after the commit, so a stopped run has kept all the work it
        // counts.
        if (stop && stop()) {
            outcome.stopped = true;
            break;
        }
    }
    return R(outcome);
}

// Recalculates up to `chunk` invoices with codes above `after`, inside the caller's transaction.
// The result is built locally and returned, so a repeated run does not count an invoice twice.
Result<InvoicePricing::RecalcChunk> InvoicePricing::recalculateChunk(InvoiceTotals &totals,
                                                                     qint64 after, int chunk)
{
    using R = Result<RecalcChunk>;
    Connection &c = totals.store();
    // The chunk's invoices are locked together before anything of them is read, then read in
    // three statements (headers, lines, production orders) rather than several per invoice.
    if (Status s = c.lockRows(
            QStringLiteral("Naklad"),
            QStringLiteral("Kod IN (SELECT Kod FROM Naklad WHERE Kod > ? ORDER BY Kod LIMIT ?)"),
            {after, chunk});
        !s)
        return R::failure(s.error());
    auto headers = totals.readInvoiceBatch(after, chunk);
    if (!headers)
        return R::failure(headers.error());
    RecalcChunk part;
    if (headers->isEmpty())
        return part;
    // The codes above `after` up to `last` bound the two batch reads that follow, so they cover
    // the same invoices as the headers.
    const qint64 last = headers->last().kod;
    auto manufacturing = totals.manufacturingOfBatch(after, last);
    if (!manufacturing)
        return R::failure(manufacturing.error());

    struct InvoiceLines
    {
        QList<LineMoney> lines;
        bool datesDiffer = false; ///< a line's `Data` is not its invoice's
    };
    // Maps an invoice code to its index in `headers`, which is also its index in `linesOf`, so
    // lines can be sorted into their invoices in whatever order they arrive.
    QHash<qint64, int> position;
    for (int i = 0; i < headers->size(); ++i)
        position.insert(headers->at(i).kod, i);
    QList<InvoiceLines> linesOf(headers->size());
    if (Status s = totals.forEachLineOfBatch(
            after, last,
            [&](qint64 invoiceKod, const LineMoney &line, const QVariant &date) {
                const auto at = position.constFind(invoiceKod);
                // A line whose invoice is not among the headers read is passed over.
                if (at == position.cend())
                    return;
                InvoiceLines &of = linesOf[*at];
                of.lines.append(line);
                if (date != headers->at(*at).row.value(names::field::Naklad::Data))
                    of.datesDiffer = true;
            });
        !s)
        return R::failure(s.error());

    // Each client's total moves once per chunk, by the sum of its invoices' moves.
    QMap<double, double> clientDeltas;
    for (int i = 0; i < headers->size(); ++i) {
        const InvoiceHeader &h = headers->at(i);
        // Set before the skip below: a refused invoice must advance the position too, or a chunk
        // of refused ones would give the caller no new place to resume from.
        part.last = h.kod;
        ++part.seen;
        // What "$" refuses it refuses here too, for the whole invoice and in silence.
        if (manufacturing->contains(h.kod) || !totals.checkEditable(h)) {
            ++part.done.skipped;
            continue;
        }
        QList<LineMoney> &lines = linesOf[i].lines;
        // The header moves by the differences of changed lines and is not summed afresh, so an
        // invoice whose lines all come out as stored keeps its totals exactly.
        HeaderTotals recalculated = h.totals;
        double clientDelta = 0;
        for (LineMoney &l : lines) {
            const LineMoney stored = l;
            InvoiceTotals::recomputeLine(l, h.mode);
            // A line whose sums come out as stored to the kopeck is left as it is, and so is
            // its share in the header and the client's total.
            if (sameKopecks(l.sum, stored.sum) && sameKopecks(l.salesTaxSum, stored.salesTaxSum))
                continue;
            recalculated.replacePriced(InvoiceTotals::lineShare(stored, h.mode),
                                       InvoiceTotals::lineShare(l, h.mode));
            clientDelta += l.sum - stored.sum;
            if (Status s = totals.writeLine(l); !s)
                return R::failure(s.error());
        }
        if (linesOf[i].datesDiffer) {
            const QVariant date = h.row.value(names::field::Naklad::Data);
            // IS NOT treats null as a value, so a line without a date is updated too, where <>
            // would pass it over.
            if (Status s = c.exec(QStringLiteral("UPDATE Rashod SET Data = ? WHERE "
                                                 "Kod_Nakladnoi = ? AND Data IS NOT ?"),
                                  {date, h.kod, date});
                !s)
                return R::failure(s.error());
        }
        if (!sameKopecks(recalculated, h.totals)) {
            // The journal keeps the whole invoice text: the row is read for the few written.
            auto stored = totals.readInvoice(h.kod);
            if (!stored)
                return R::failure(stored.error());
            InvoiceHeader written = *stored;
            written.totals = recalculated;
            if (Status s = totals.writeHeader(*stored, written, kIncomeLabel); !s)
                return R::failure(s.error());
        }
        // Differences within an invoice may cancel out, +5 on one line and -5 on another; the
        // client's total then needs no move.
        if (clientDelta != 0)
            clientDeltas[h.client] += clientDelta;
        ++part.done.invoices;
        // Counts all lines of the invoice, including those left as stored.
        part.done.lines += int(lines.size());
    }
    // QMap iterates in ascending key order, so the clients are updated in the same order in each
    // chunk, whatever order their invoices came in.
    for (auto it = clientDeltas.cbegin(); it != clientDeltas.cend(); ++it) {
        if (Status s = totals.adjustClientSales(it.key(), it.value()); !s)
            return R::failure(s.error());
    }
    return part;
}

} // namespace kestrel::sales
