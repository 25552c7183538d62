/*
 * Works out the money of sales invoice lines and keeps the invoice header totals, the client's
 * running total and the journal in step with it. A line's stored price, quantity and rates first
 * become its sums, then its share of thirteen header totals, and that share is added, taken out or
 * swapped. Operations that change the store follow one order inside a transaction: lock the header
 * row, read line and header, check that the invoice may be edited, write, then journal. The
 * sales-tax mode comes from the header and the payment method's mark from the reference database,
 * and both must be known before a share is computed. Payment-method marks and options are cached
 * in the object after their first lookup.
 */
#include "invoicetotals.h"

#include "engine/retriedtransaction.h"
#include "salesmessages.h"

#include "base/moneytext.h"
#include "data/names.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/value.h"

#include <QDateTime>

#include <iterator>
#include <utility>

namespace kestrel::sales {

using engine::Connection;

namespace {

// Longest text stored in InfoOld and InfoNew, and also the length at which journal() compares the
// old text with the new.
constexpr int kJournalLength = 255;

// The order is a contract: lineFrom() reads these columns by position and readLine() takes the
// invoice code from position 14, the last. A column inserted in the middle would shift values into
// the wrong fields without any error.
const QString kLineColumns = QStringLiteral(
    "Kod, Kol, Cena, SUM_Pokup, Cena_Prodagi, SUM_Prodag, CenaSkid, SumSkid, No, SumNo, Nds, "
    "Met, Kod_Tovar1, Kod_Kateg, Kod_Nakladnoi");

LineMoney lineFrom(const QVariantList &r)
{
    LineMoney l;
    l.kod = r.value(0).toLongLong();
    l.quantity = r.value(1).toDouble();
    l.cost = r.value(2).toDouble();
    l.purchaseSum = r.value(3).toDouble();
    l.listPrice = r.value(4).toDouble();
    l.listSum = r.value(5).toDouble();
    l.price = r.value(6).toDouble();
    l.sum = r.value(7).toDouble();
    l.salesTax = r.value(8).toDouble();
    l.salesTaxSum = r.value(9).toDouble();
    l.vat = r.value(10).toDouble();
    l.method = r.value(11).toDouble();
    l.goods = r.value(12).toDouble();
    l.category = r.value(13).toDouble();
    return l;
}

QString number(const QVariant &v)
{
    // A null gives empty text, so the journal tells "no value" from 0. Fifteen significant digits
    // hide binary rounding noise: 0.1 + 0.2 is written as "0,3", and 1234.5 as "1234,5".
    if (!v.isValid() || v.isNull())
        return {};
    return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
}

QString day(const QVariant &v)
{
    // The stored form is converted back to a date first; a value that yields no valid date is
    // written as empty text.
    const QDate d = engine::fromStored(v, engine::FieldType::Date).toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

bool flag(const QVariant &v)
{
    // Null counts as false and a nonzero number of either sign as true, so both 1 and -1 are read
    // as set.
    return v.isValid() && !v.isNull() && v.toDouble() != 0;
}

// The header row as it will be stored: totals and sales-tax mode over the row read.
QVariantMap storedRow(const InvoiceHeader &h)
{
    // The typed fields override the row as read, because a command changes totals, mode and method
    // but not `row`. The before and after images both pass through here, so journal() compares
    // values built in the same way.
    QVariantMap row = h.row;
    const QStringList &names = HeaderTotals::fieldNames();
    const QList<double> values = h.totals.values();
    for (int i = 0; i < names.size(); ++i)
        row.insert(names[i], values[i]);
    row.insert(names::field::Naklad::Oplata, h.mode.taxOnTop ? 1 : 0);
    row.insert(names::field::Naklad::Met, h.method);
    return row;
}

} // namespace

// ---- HeaderTotals ---------------------------------------------------------------------------

void HeaderTotals::add(const HeaderTotals &s)
{
    // Must cover the same fields as subtract(): a field handled in just one of them would drift
    // each time a line is added and later removed.
    purchaseSum += s.purchaseSum;
    listSum += s.listSum;
    sum += s.sum;
    income += s.income;
    np3Base += s.np3Base;
    np3 += s.np3;
    np5Base += s.np5Base;
    np5 += s.np5;
    vat10 += s.vat10;
    net10 += s.net10;
    vat20 += s.vat20;
    net20 += s.net20;
    noVat += s.noVat;
}

void HeaderTotals::subtract(const HeaderTotals &s)
{
    purchaseSum -= s.purchaseSum;
    listSum -= s.listSum;
    sum -= s.sum;
    income -= s.income;
    np3Base -= s.np3Base;
    np3 -= s.np3;
    np5Base -= s.np5Base;
    np5 -= s.np5;
    vat10 -= s.vat10;
    net10 -= s.net10;
    vat20 -= s.vat20;
    net20 -= s.net20;
    noVat -= s.noVat;
}

void HeaderTotals::replacePriced(const HeaderTotals &o, const HeaderTotals &n)
{
    // Takes a line's old share out and puts the new one in: a total of 500 with a line going from
    // 100 to 90 becomes 490. The purchase and list sums are left out because a new sale price does
    // not move them, which also makes this usable with lines from forEachLineOfBatch(), where
    // those two are 0.
    auto swap = [](double &total, double before, double after) {
        total -= before;
        total += after;
    };
    swap(np3Base, o.np3Base, n.np3Base);
    swap(np3, o.np3, n.np3);
    swap(np5Base, o.np5Base, n.np5Base);
    swap(np5, o.np5, n.np5);
    swap(vat10, o.vat10, n.vat10);
    swap(net10, o.net10, n.net10);
    swap(vat20, o.vat20, n.vat20);
    swap(net20, o.net20, n.net20);
    swap(noVat, o.noVat, n.noVat);
    swap(sum, o.sum, n.sum);
    swap(income, o.income, n.income);
}

const QStringList &HeaderTotals::fieldNames()
{
    // values() and fromValues() follow this same order and are matched to it by index alone.
    // Reordering one without the other two would store sums under the wrong columns.
    static const QStringList names = {
        names::field::Naklad::SUM_Pokupki, names::field::Naklad::Sum_Prodagi,
        names::field::Naklad::SumSkid,     names::field::Naklad::Dohod,
        names::field::Naklad::NP3BazaSUM,  names::field::Naklad::NP3SUM,
        names::field::Naklad::NP5BazaSUM,  names::field::Naklad::NP5SUM,
        names::field::Naklad::NDS10,       names::field::Naklad::SUMN10NDS,
        names::field::Naklad::NDS20,       names::field::Naklad::SUMN20NDS,
        names::field::Naklad::SUM0NDS};
    return names;
}

QList<double> HeaderTotals::values() const
{
    return {purchaseSum, listSum, sum,   income, np3Base, np3,  np5Base,
            np5,         vat10,   net10, vat20,  net20,   noVat};
}

HeaderTotals HeaderTotals::fromValues(const QList<double> &v)
{
    // A list shorter than the thirteen fields leaves the remaining ones as constructed, and extra
    // values are ignored.
    HeaderTotals t;
    double *fields[] = {&t.purchaseSum, &t.listSum, &t.sum,  &t.income, &t.np3Base,
                        &t.np3,         &t.np5Base, &t.np5,  &t.vat10,  &t.net10,
                        &t.vat20,       &t.net20,   &t.noVat};
    for (int i = 0; i < int(std::size(fields)) && i < v.size(); ++i)
        *fields[i] = v[i];
    return t;
}

// ---- arithmetic -----------------------------------------------------------------------------

InvoiceTotals::InvoiceTotals(Connection &store, SalesContext context)
    : m_store(store)
    , m_context(std::move(context))
{}

LineSums InvoiceTotals::lineSums(double price, double quantity, double salesTax, bool taxOnTop)
{
    // With the tax on top, the sum grows by it: 2 pieces at 100 with 5% give a sum of 210 and a
    // tax of 10. With the tax inside, the sum stays 200 and the tax is the part contained in it,
    // 200 / 105 * 5 = 9.52. Nothing is rounded here.
    const double p = price, q = quantity, n = salesTax;
    if (taxOnTop)
        return {q * p * (n * 0.01 + 1), q * p / 100 * n};
    return {q * p, n != 0 ? q * p / (n + 100) * n : 0};
}

VatShare InvoiceTotals::lineVat(const LineMoney &l, const InvoiceMode &mode)
{
    // The split starts from price times quantity, not from the line's sum, so sales tax put on top
    // never enters it. Ordinarily VAT is contained in the price: 120 at 20% gives a VAT of 20 and
    // a net of 100.
    const double p = l.price, q = l.quantity, n = l.salesTax, v = l.vat;
    // Here the price also contains sales tax, which is taken out before the VAT split. For one
    // piece at 105 with 5% sales tax and 20% VAT, `share` is 100 / 105, leaving 100, which splits
    // into a VAT of 16.67 and a net of 83.33. The invoice's method must carry the mark and the
    // line's own method must be 1.
    if (mode.methodMarkT && l.method == 1 && n != 0 && !mode.taxOnTop) {
        const double share = 1 - n / (n + 100);
        return {share * p * q * (1 - 100 / (v + 100)), share * p * 100 / (v + 100) * q};
    }
    return {q * p / (v + 100) * v, p * 100 / (v + 100) * q};
}

double InvoiceTotals::lineIncome(const LineMoney &l)
{
    // Uses quantity times cost instead of the stored purchase sum, so it also works for batch
    // lines that lack that sum. Sales tax on top counts as part of the sum: 210 for 2 pieces
    // costing 70 each gives 70.
    return l.sum - l.quantity * l.cost;
}

HeaderTotals InvoiceTotals::lineShare(const LineMoney &l, const InvoiceMode &mode)
{
    // Reads `sum` and `salesTaxSum` as they stand, so after a change of price, rate or mode
    // recomputeLine() has to run first. Taking out an old share needs the line and the mode as
    // they were when it was added.
    HeaderTotals s;
    s.purchaseSum = l.purchaseSum;
    s.listSum = l.listSum;
    s.sum = l.sum;
    s.income = lineIncome(l);
    // Only the rates 3 and 5 have header totals of their own; a line with another rate still
    // counts in the sum and the income.
    if (l.salesTax == 3) {
        s.np3Base = l.sum;
        s.np3 = l.salesTaxSum;
    } else if (l.salesTax == 5) {
        s.np5Base = l.sum;
        s.np5 = l.salesTaxSum;
    }
    // Rates 10 and 20 are split into VAT and net, while rate 0 puts the whole sum, including sales
    // tax on top, into `noVat`. A line with another rate adds to none of these five totals.
    if (l.vat == 10 || l.vat == 20) {
        const VatShare v = lineVat(l, mode);
        (l.vat == 10 ? s.vat10 : s.vat20) = v.vat;
        (l.vat == 10 ? s.net10 : s.net20) = v.net;
    } else if (l.vat == 0) {
        s.noVat = l.sum;
    }
    return s;
}

void InvoiceTotals::recomputeLine(LineMoney &l, const InvoiceMode &mode)
{
    // Changes the line in memory only; writeLine() has to follow for the sums to be stored.
    const LineSums s = lineSums(l.price, l.quantity, l.salesTax, mode.taxOnTop);
    l.sum = s.sum;
    l.salesTaxSum = s.salesTaxSum;
}

HeaderTotals InvoiceTotals::rebuild(QList<LineMoney> &lines, const InvoiceMode &mode)
{
    // Starts from zero, so the result does not depend on the totals stored before. The lines are
    // changed in place and not written: the caller stores those whose sums moved.
    HeaderTotals t;
    for (LineMoney &l : lines) {
        // The tax sum is cleared on each line, but the sum is recomputed just for rates 3 and 5;
        // other lines keep their stored sum. When the mode turns from on top to inside, 2 pieces
        // at 100 with 5% go from 210 and 10 to 200 and 9.52.
        l.salesTaxSum = 0;
        if (l.salesTax == 3 || l.salesTax == 5)
            recomputeLine(l, mode);
        t.add(lineShare(l, mode));
    }
    return t;
}

double InvoiceTotals::priceFromPercent(double listPrice, double percent, bool increase)
{
    // A list price of 200 lowered by 15 gives 200 * 0.85 = 170. The percent is expected to be
    // within 0 to 100: a decrease above 100 would make the price negative.
    const double factor = increase ? 1 + percent * 0.01 : 1 - percent * 0.01;
    return reports::roundMoney(listPrice * factor);
}

Result<double> InvoiceTotals::percentFromAmount(double amount, double listSum)
{
    // Written as a negated "less than" so that a NaN is refused too. It also refuses a list sum of
    // 0, since 0 is not below 0, which keeps the division below from dividing by zero.
    if (amount < 0 || !(amount < listSum))
        return Result<double>::failure(SalesMessages::amountNotBelowList());
    // An amount of 50 out of a list sum of 400 gives 12.5. Because the percent is rounded, the
    // discount computed from it can differ slightly from the amount typed.
    return reports::roundMoney(amount / (listSum / 100));
}

// ---- the store ------------------------------------------------------------------------------

QString InvoiceTotals::vado()
{
    // One name serves as the alias whose directory is looked up, as the name the database is
    // attached under, and as the prefix of its tables in the SQL here.
    return QStringLiteral("Vado");
}

Result<std::shared_ptr<Connection>> InvoiceTotals::openStore()
{
    using R = Result<std::shared_ptr<Connection>>;
    engine::Session &session = engine::Session::instance();
    auto conn = session.connection(QStringLiteral("Vespera"));
    if (!conn)
        return conn;
    const QString dir = session.resolveDirectory(vado());
    if (dir.isEmpty() || !session.isAliasDefined(vado()))
        return R::failure(QStringLiteral("БД <Vado> не определена"));
    // Attaching is left out when a transaction is already open, so whoever opened it must have
    // attached the reference database beforehand; otherwise the queries on its tables fail.
    if (!(*conn)->inTransaction()) {
        if (Status s = (*conn)->attach(vado(), dir); !s)
            return R::failure(s.error());
    }
    return conn;
}

Status InvoiceTotals::lockInvoice(qint64 invoiceKod)
{
    // The header row is the lock for the whole invoice. It has to be taken before the totals are
    // read, because writeHeader() stores absolute values and would overwrite a change made in
    // between.
    return m_store.lockRows(QStringLiteral("Naklad"), QStringLiteral("Kod = ?"), {invoiceKod});
}

Status InvoiceTotals::lockInvoiceOfLine(qint64 lineKod)
{
    // The invoice is found by the locking query itself, so the caller needs to know just the
    // line's code.
    return m_store.lockRows(
        QStringLiteral("Naklad"),
        QStringLiteral("Kod = (SELECT Kod_Nakladnoi FROM Rashod WHERE Kod = ?)"), {lineKod});
}

Result<InvoiceHeader> InvoiceTotals::readInvoice(qint64 invoiceKod)
{
    using R = Result<InvoiceHeader>;
    // All columns are read because journalText() needs document numbers, dates and parties that
    // have no typed field in the header.
    QStringList columns;
    auto rows = m_store.select(QStringLiteral("SELECT * FROM Naklad WHERE Kod = ?"), {invoiceKod},
                               &columns);
    if (!rows)
        return R::failure(rows.error());
    if (rows->isEmpty())
        return R::failure(SalesMessages::invoiceMissing());
    InvoiceHeader h;
    const QVariantList &r = rows->first();
    for (int i = 0; i < columns.size(); ++i)
        h.row.insert(columns[i], r.value(i));
    auto value = [&h](const char *name) { return h.row.value(QLatin1String(name)).toDouble(); };
    h.kod = invoiceKod;
    h.operatorKod = value("Operator");
    h.commission = value("KodPoruch");
    h.client = value("Kod_Klienta");
    h.method = value("Met");
    h.mode.taxOnTop = flag(h.row.value(names::field::Naklad::Oplata));
    QList<double> totals;
    for (const QString &f : HeaderTotals::fieldNames())
        totals.append(h.row.value(f).toDouble());
    h.totals = HeaderTotals::fromValues(totals);
    // Needs `method` set already, and the reference database attached when the mark is not cached
    // yet.
    auto mark = methodMarkT(h.method);
    if (!mark)
        return R::failure(mark.error());
    h.mode.methodMarkT = *mark;
    return h;
}

Result<QList<InvoiceHeader>> InvoiceTotals::readInvoiceBatch(qint64 after, int count)
{
    using R = Result<QList<InvoiceHeader>>;
    namespace f = names::field::Naklad;
    // These seven columns are read by position in the callback, and the totals follow from
    // `totalsAt` on. `row` receives the date alone, so these headers lack the document fields that
    // journalText() prints.
    QStringList columns = {f::Kod, f::Operator, f::KodPoruch, f::Kod_Klienta,
                           f::Met, f::Oplata,   f::Data};
    const int totalsAt = int(columns.size());
    columns += HeaderTotals::fieldNames();
    QList<InvoiceHeader> headers;
    QList<double> totals;
    // Pages by code: passing the last code of one batch as the next `after` continues without gaps
    // or repeats, even if earlier invoices were changed meanwhile.
    Status s =
        m_store.forEach(QStringLiteral("SELECT %1 FROM Naklad WHERE Kod > ? ORDER BY Kod LIMIT ?")
                            .arg(columns.join(QStringLiteral(", "))),
                        {after, count}, [&](const QVariantList &r) {
                            InvoiceHeader h;
                            h.kod = r.value(0).toLongLong();
                            h.operatorKod = r.value(1).toDouble();
                            h.commission = r.value(2).toDouble();
                            h.client = r.value(3).toDouble();
                            h.method = r.value(4).toDouble();
                            h.mode.taxOnTop = flag(r.value(5));
                            h.row.insert(f::Data, r.value(6));
                            totals.clear();
                            for (int i = totalsAt; i < r.size(); ++i)
                                totals.append(r.value(i).toDouble());
                            h.totals = HeaderTotals::fromValues(totals);
                            headers.append(std::move(h));
                            return true;
                        });
    if (!s)
        return R::failure(s.error());
    // A batch has few payment methods: each method record is read once per batch.
    QHash<double, bool> marks;
    for (InvoiceHeader &h : headers) {
        auto it = marks.constFind(h.method);
        if (it == marks.cend()) {
            auto mark = methodMarkT(h.method);
            if (!mark)
                return R::failure(mark.error());
            it = marks.insert(h.method, *mark);
        }
        h.mode.methodMarkT = *it;
    }
    return headers;
}

Status InvoiceTotals::forEachLineOfBatch(
    qint64 after, qint64 last,
    const std::function<void(qint64, const LineMoney &, const QVariant &)> &f)
{
    // Only what recomputing a line's sums and its priced share needs: every column read costs
    // a value per line, over millions of lines. The purchase and list sums, the goods and the
    // category are left 0.
    return m_store.forEach(
        QStringLiteral("SELECT Kod, Kol, Cena, CenaSkid, SumSkid, No, SumNo, Nds, Met, "
                       "Kod_Nakladnoi, Data FROM Rashod WHERE Kod_Nakladnoi > ? AND "
                       "Kod_Nakladnoi <= ? ORDER BY Kod_Nakladnoi, Kod"),
        {after, last}, [&f](const QVariantList &r) {
            LineMoney l;
            l.kod = r.value(0).toLongLong();
            l.quantity = r.value(1).toDouble();
            l.cost = r.value(2).toDouble();
            l.price = r.value(3).toDouble();
            l.sum = r.value(4).toDouble();
            l.salesTax = r.value(5).toDouble();
            l.salesTaxSum = r.value(6).toDouble();
            l.vat = r.value(7).toDouble();
            l.method = r.value(8).toDouble();
            f(r.value(9).toLongLong(), l, r.value(10));
            return true;
        });
}

Result<QSet<qint64>> InvoiceTotals::manufacturingOfBatch(qint64 after, qint64 last)
{
    // Covers the same range, above `after` up to and including `last`, as forEachLineOfBatch(),
    // and applies the same condition as isManufacturing(), so one query answers for the whole
    // batch. A null Met_Raznoski counts as 0.
    QSet<qint64> kods;
    Status s = m_store.forEach(
        QStringLiteral("SELECT DISTINCT Nakladnaj FROM ProdCust WHERE Nakladnaj > ? AND "
                       "Nakladnaj <= ? AND COALESCE(Met_Raznoski, 0) <> 0"),
        {after, last}, [&kods](const QVariantList &r) {
            kods.insert(r.value(0).toLongLong());
            return true;
        });
    if (!s)
        return Result<QSet<qint64>>::failure(s.error());
    return kods;
}

Result<bool> InvoiceTotals::methodMarkT(double method)
{
    // A mark once read is reused for as long as it stays in this object's cache; a failed lookup
    // is not cached, so the next call asks again.
    if (auto it = m_methodMarks.constFind(method); it != m_methodMarks.cend())
        return *it;
    auto mark =
        m_store.scalar(QStringLiteral("SELECT M FROM %1.Met WHERE Kod = ?").arg(vado()), {method});
    if (!mark)
        return Result<bool>::failure(mark.error());
    const bool t = mark->toString() == u"T";
    m_methodMarks.insert(method, t);
    return t;
}

Result<QList<LineMoney>> InvoiceTotals::readLines(qint64 invoiceKod)
{
    QList<LineMoney> lines;
    Status s =
        m_store.forEach(QStringLiteral("SELECT %1 FROM Rashod WHERE Kod_Nakladnoi = ? ORDER BY Kod")
                            .arg(kLineColumns),
                        {invoiceKod}, [&lines](const QVariantList &r) {
                            lines.append(lineFrom(r));
                            return true;
                        });
    if (!s)
        return Result<QList<LineMoney>>::failure(s.error());
    return lines;
}

Result<LineMoney> InvoiceTotals::readLine(qint64 lineKod, qint64 *invoiceKod)
{
    // `invoiceKod` is optional and is set only when the line was found.
    auto rows = m_store.select(
        QStringLiteral("SELECT %1 FROM Rashod WHERE Kod = ?").arg(kLineColumns), {lineKod});
    if (!rows)
        return Result<LineMoney>::failure(rows.error());
    if (rows->isEmpty())
        return Result<LineMoney>::failure(SalesMessages::lineMissing());
    if (invoiceKod)
        *invoiceKod = rows->first().value(14).toLongLong();
    return lineFrom(rows->first());
}

Status InvoiceTotals::checkEditable(const InvoiceHeader &h) const
{
    // The lock is tested first, so an invoice that is both locked and entered by someone else
    // reports the lock. Production is not tested here; isManufacturing() answers that separately.
    if (h.commission > 0)
        return Status::failure(SalesMessages::locked(h.commission));
    if (h.operatorKod != double(m_context.user))
        return Status::failure(SalesMessages::otherOperator());
    return {};
}

Result<bool> InvoiceTotals::isManufacturing(qint64 invoiceKod)
{
    auto n = m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM ProdCust WHERE Nakladnaj = ? AND "
                                           "COALESCE(Met_Raznoski, 0) <> 0"),
                            {invoiceKod});
    if (!n)
        return Result<bool>::failure(n.error());
    return n->toLongLong() > 0;
}

Status InvoiceTotals::writeLine(const LineMoney &l)
{
    // Stores the price, the rates and the sums derived from them. Quantity, cost, list price and
    // method are not written, so changing them in the LineMoney has no effect on the row.
    return m_store.exec(QStringLiteral("UPDATE Rashod SET CenaSkid = ?, SumSkid = ?, SumNo = ?, "
                                       "No = ?, Nds = ? WHERE Kod = ?"),
                        {l.price, l.sum, l.salesTaxSum, l.salesTax, l.vat, l.kod});
}

Status InvoiceTotals::writeHeader(const InvoiceHeader &before, const InvoiceHeader &after,
                                  const QString &journalLabel)
{
    // Each `sets` entry must be appended together with its parameter, since the placeholders are
    // matched by position; the invoice code comes last, for the WHERE clause.
    QStringList sets;
    QVariantList params;
    const QStringList &names = HeaderTotals::fieldNames();
    const QList<double> values = after.totals.values();
    for (int i = 0; i < names.size(); ++i) {
        sets.append(names[i] + QStringLiteral(" = ?"));
        params.append(values[i]);
    }
    sets.append(QStringLiteral("Oplata = ?"));
    params.append(after.mode.taxOnTop ? 1 : 0);
    sets.append(QStringLiteral("Met = ?"));
    params.append(after.method);
    params.append(after.kod);
    if (Status s = m_store.exec(QStringLiteral("UPDATE Naklad SET %1 WHERE Kod = ?")
                                    .arg(sets.join(QStringLiteral(", "))),
                                params);
        !s)
        return s;
    // Journalled after the update on the same connection, so inside a transaction a failed entry
    // lets the caller undo the header change with it.
    return journal(storedRow(before), storedRow(after), journalLabel);
}

Status InvoiceTotals::journal(const QVariantMap &before, const QVariantMap &after,
                              const QString &journalLabel)
{
    // An empty label means the command is not journalled, and the option can turn the journal off;
    // both count as success.
    if (journalLabel.isEmpty())
        return {};
    if (!option(QStringLiteral("CheckBoxGurnal")))
        return {};
    const QString prefix = journalLabel + QStringLiteral(" * ");
    // The old text is cut before the comparison, so the new one is cut to the same length there.
    // The user name is appended only afterwards: included earlier, it would make unchanged
    // documents look changed.
    const QString oldText = QString(prefix + journalText(before)).left(kJournalLength);
    const QString core = prefix + journalText(after);
    // The entry is kept only when the document text changed, as the data module keeps its own.
    if (core.left(kJournalLength) == oldText)
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    const QVariant date = engine::toStored(now.date(), engine::FieldType::Date);
    const QVariant time = engine::toStored(now.time(), engine::FieldType::Time);
    return m_store.exec(
        QStringLiteral("INSERT INTO %1.Gurnal (InfoOld, DateTimeOpen, TimeOpen, TipOper, "
                       "KodSystem, KodOperator, NumSklad, InfoNew, DateTimeClose, TimeClose) "
                       "VALUES (?, ?, ?, 1, 1, 1, ?, ?, ?, ?)")
            .arg(vado()),
        {oldText, date, time, m_context.warehouse,
         QString(core + QStringLiteral(" [") + m_context.userName + u']').left(kJournalLength),
         date, time});
}

bool InvoiceTotals::option(const QString &control)
{
    // The option is looked up once per control and then answered from the cache, so a setting
    // changed later is not noticed through this object.
    auto it = m_options.constFind(control);
    if (it == m_options.cend())
        it = m_options.insert(control, data::Options(m_context.catalogueKod).checked(control));
    return *it;
}

Status InvoiceTotals::adjustClientSales(double client, double amount)
{
    // `amount` is a difference, positive for a sale added and negative for one removed. Client 0
    // means the invoice has none to update.
    if (client == 0 || amount == 0)
        return {};
    if (!option(QStringLiteral("CheckBoxNakladSumKlient")))
        return {};
    // The addition is done by the database, so the current total need not be read first, and a
    // null total starts from 0.
    return m_store.exec(
        QStringLiteral("UPDATE %1.Klient_ SET Rashod = COALESCE(Rashod, 0) + ? WHERE Kod = ?")
            .arg(vado()),
        {amount, client});
}

Status InvoiceTotals::writeIn(qint64 lineKod)
{
    // The lambda may run again after a conflict. writeInOnce() rereads line and header each time,
    // so a repeat starts from stored values and not from those of the failed attempt. The 0 says
    // that no invoice is locked yet.
    return engine::rowLockedTransaction(m_store, [&] { return writeInOnce(lineKod, 0); });
}

Status InvoiceTotals::writeIn(qint64 lineKod, qint64 invoiceKod)
{
    return engine::rowLockedTransaction(m_store, [&] { return writeInOnce(lineKod, invoiceKod); });
}

Status InvoiceTotals::writeInOnce(qint64 lineKod, qint64 lockedInvoice)
{
    // The caller that names the line's invoice holds its lock; the line's own invoice is
    // locked again only when it turns out to be another.
    if (lockedInvoice == 0) {
        if (Status s = lockInvoiceOfLine(lineKod); !s)
            return s;
    }
    // The line must already be stored with its price, quantity and rates, and its share must not
    // be in the header yet: a second call for the same line would add it twice.
    qint64 invoiceKod = 0;
    auto line = readLine(lineKod, &invoiceKod);
    if (!line)
        return Status::failure(line.error());
    if (lockedInvoice != 0 && invoiceKod != lockedInvoice) {
        if (Status s = lockInvoice(invoiceKod); !s)
            return s;
    }
    auto invoice = readInvoice(invoiceKod);
    if (!invoice)
        return Status::failure(invoice.error());
    if (Status s = checkEditable(*invoice); !s)
        return s;
    recomputeLine(*line, invoice->mode);
    if (Status s = writeLine(*line); !s)
        return s;
    // The header as read is kept for the journal's old text while the copy takes the new totals.
    // With a stored sum of 1000, a line of 2 at 100 with 5% on top makes it 1210, and the client's
    // total grows by 210.
    InvoiceHeader after = *invoice;
    after.totals.add(lineShare(*line, invoice->mode));
    if (Status s = writeHeader(*invoice, after, QStringLiteral("Добавление товара")); !s)
        return s;
    return adjustClientSales(invoice->client, line->sum);
}

Status InvoiceTotals::returnLine(qint64 lineKod)
{
    return engine::rowLockedTransaction(m_store, [&] { return returnLineOnce(lineKod); });
}

Status InvoiceTotals::returnLineOnce(qint64 lineKod)
{
    if (Status s = lockInvoiceOfLine(lineKod); !s)
        return s;
    qint64 invoiceKod = 0;
    auto line = readLine(lineKod, &invoiceKod);
    if (!line)
        return Status::failure(line.error());
    auto invoice = readInvoice(invoiceKod);
    if (!invoice)
        return Status::failure(invoice.error());
    if (Status s = checkEditable(*invoice); !s)
        return s;
    // The share is built from the sums stored in the line, without recomputing them, so what
    // leaves the header is what the line holds: a line stored with a sum of 210 takes 210 from
    // both the header and the client.
    InvoiceHeader after = *invoice;
    after.totals.subtract(lineShare(*line, invoice->mode));
    if (Status s = writeHeader(*invoice, after, QStringLiteral("Удаление товара")); !s)
        return s;
    if (Status s = adjustClientSales(invoice->client, -line->sum); !s)
        return s;
    // The row goes last, after its sums have been used; a failure in an earlier step returns
    // before anything is deleted.
    return m_store.exec(QStringLiteral("DELETE FROM Rashod WHERE Kod = ?"), {lineKod});
}

QString InvoiceTotals::journalText(const QVariantMap &r)
{
    // The same text the data module journals for an edit of the invoice view.
    auto v = [&r](const char *name) { return r.value(QLatin1String(name)); };
    return QStringLiteral("Код док.расх.=") + number(v("Kod")) + QStringLiteral(" * №с/ф=") +
           number(v("N_SHET")) + QStringLiteral(" * №накл=") + number(v("N_nakladnoi")) +
           QStringLiteral(" * ДАТА=") + day(v("Data")) + QStringLiteral(" * СУММА=") +
           number(v("SumSkid")) + QStringLiteral(" * СУММАЗАКУП=") + number(v("SUM_Pokupki")) +
           QStringLiteral(" * Клиент=") + number(v("Kod_Klienta")) + QStringLiteral(" * Фирма=") +
           number(v("Kod_Prodavca")) + QStringLiteral(" * ДатаРеал=") + day(v("DateReal")) +
           QStringLiteral(" * №счета=") + number(v("N_Zakaz")) + QStringLiteral(" * Статус=") +
           (flag(v("Legal")) ? QStringLiteral("ВНЕШ") : QStringLiteral("ВНУТР")) +
           QStringLiteral(" * НСП+/в=") +
           (flag(v("Oplata")) ? QStringLiteral("+НСП") : QStringLiteral("в.т.ч.НСП")) +
           QStringLiteral(" * ТипОпл=") + number(v("Met"));
}

} // namespace kestrel::sales
