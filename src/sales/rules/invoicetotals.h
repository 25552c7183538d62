#pragma once

#include "sales/rules/salescontext.h"

#include "base/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <QSet>

#include <functional>
#include <memory>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// The money fields of one sales line (`Rashod`) as the totals rules read and write them.
struct LineMoney
{
    qint64 kod = 0;
    double quantity = 0;    ///< `Kol`
    double cost = 0;        ///< `Cena`, the card's purchase price the income is counted from
    double purchaseSum = 0; ///< `SUM_Pokup`
    double listPrice = 0;   ///< `Cena_Prodagi`
    double listSum = 0;     ///< `SUM_Prodag`
    double price = 0;       ///< `CenaSkid`, the sale price after discount or markup
    double sum = 0;         ///< `SumSkid`, the sale sum
    double salesTax = 0;    ///< `No`, sales-tax percent
    double salesTaxSum = 0; ///< `SumNo`
    double vat = 0;         ///< `Nds`, VAT percent
    double method = 0;      ///< `Met`, the payment method copied from the invoice
    double goods = 0;       ///< `Kod_Tovar1`
    double category = 0;    ///< `Kod_Kateg`
};

/// What an invoice header decides about the arithmetic of its lines.
struct InvoiceMode
{
    bool taxOnTop = false;    ///< `Oplata`: the sales tax is added on top of the price
    bool methodMarkT = false; ///< the invoice's payment method record has `M` = "T"
};

/// The running totals of an invoice header (`Naklad`), and the share one line has in them.
struct HeaderTotals
{
    double purchaseSum = 0; ///< `SUM_Pokupki`
    double listSum = 0;     ///< `Sum_Prodagi`
    double sum = 0;         ///< `SumSkid`
    double income = 0;      ///< `Dohod`
    double np3Base = 0;     ///< `NP3BazaSUM`
    double np3 = 0;         ///< `NP3SUM`
    double np5Base = 0;     ///< `NP5BazaSUM`
    double np5 = 0;         ///< `NP5SUM`
    double vat10 = 0;       ///< `NDS10`
    double net10 = 0;       ///< `SUMN10NDS`
    double vat20 = 0;       ///< `NDS20`
    double net20 = 0;       ///< `SUMN20NDS`
    double noVat = 0;       ///< `SUM0NDS`

    void add(const HeaderTotals &share);
    void subtract(const HeaderTotals &share);
    /// Swaps a line's old share for its new one in every total a price change moves; the
    /// purchase and list sums do not depend on the sale price and stay as they are.
    void replacePriced(const HeaderTotals &oldShare, const HeaderTotals &newShare);

    /// The header field names in the order of `values()`.
    static const QStringList &fieldNames();
    QList<double> values() const;
    static HeaderTotals fromValues(const QList<double> &values);
};

/// A sales line's sale sum and sales-tax sum.
struct LineSums
{
    double sum = 0;         ///< `SumSkid`
    double salesTaxSum = 0; ///< `SumNo`
};

/// A line's VAT and the sum without it.
struct VatShare
{
    double vat = 0;
    double net = 0;
};

/// An invoice header as the totals rules need it: the checks' fields, the mode of its lines,
/// its totals and the whole stored row (the journal writes it out).
struct InvoiceHeader
{
    qint64 kod = 0;
    double operatorKod = 0; ///< `Operator`
    double commission = 0;  ///< `KodPoruch`; above 0 the invoice is locked
    double client = 0;      ///< `Kod_Klienta`
    double method = 0;      ///< `Met`
    InvoiceMode mode;
    HeaderTotals totals;
    QVariantMap row; ///< every stored field by name, as read
};

/// The money rules of a sales invoice: the line sums with the sales tax added or included,
/// the VAT split, the income, every header total and the client's running sales total.
///
/// The arithmetic is static and reads no table. An instance works on the store of the working
/// database (`Vespera`) with the reference database attached as `Vado`, inside the caller's
/// transaction when one is open, else in its own (run again as a whole when it lost against
/// another workstation): writing a line in and returning it keep the header and the client
/// total in step, so a write-off or a return made elsewhere can nest them in its own
/// transaction. Sums are never rounded; a price made from a percentage is rounded to kopecks.
/// It shows nothing: every refusal is a failed `Status` with the text for the user.
class InvoiceTotals
{
public:
    InvoiceTotals(engine::Connection &store, SalesContext context);

    // ---- arithmetic -----------------------------------------------------------------------
    /// The sale sums of `quantity` at `price` with the sales-tax percent `salesTax`: added on
    /// top (`taxOnTop`) or included in the price.
    static LineSums lineSums(double price, double quantity, double salesTax, bool taxOnTop);
    /// The line's VAT and net sum as the header counts them: the included sales tax is taken
    /// out of the price first only when the method record has `M` = "T", the line's `Met` is 1,
    /// its `No` is not 0 and the tax is included; every other line is split plainly.
    static VatShare lineVat(const LineMoney &line, const InvoiceMode &mode);
    /// `SumSkid` − `Kol` × `Cena`.
    static double lineIncome(const LineMoney &line);
    /// Everything the line adds to the header: the sales-tax totals by `No` 3 or 5, the VAT
    /// totals by `Nds` 10 or 20, `SUM0NDS` for `Nds` 0, the sums and the income. Rates are
    /// compared exactly; any other rate adds to none of its totals.
    static HeaderTotals lineShare(const LineMoney &line, const InvoiceMode &mode);
    /// Recomputes the line's `SumSkid` and `SumNo` from its price, quantity and `No`.
    static void recomputeLine(LineMoney &line, const InvoiceMode &mode);
    /// The full recalculation of the lines in memory: each `SumNo` := 0, lines with `No` 3 or
    /// 5 recomputed in the mode, the others keeping their `SumSkid`; returns the new totals.
    static HeaderTotals rebuild(QList<LineMoney> &lines, const InvoiceMode &mode);
    /// `listPrice` × (1 ± `percent` / 100), rounded to kopecks.
    static double priceFromPercent(double listPrice, double percent, bool increase);
    /// The percent of an amount of the list sum, rounded to kopecks; an amount that is not
    /// below the list sum, or below zero, is refused.
    static Result<double> percentFromAmount(double amount, double listSum);

    // ---- the store --------------------------------------------------------------------------
    /// The schema name the reference database is attached under.
    static QString vado();
    /// The shared connection of the working database with the reference database attached,
    /// ready for commands that change both in one transaction. Attaching is impossible inside
    /// a transaction, so this is called before one begins.
    static Result<std::shared_ptr<engine::Connection>> openStore();

    /// Locks the invoice's header row until the transaction ends. Every command on an invoice
    /// takes this lock before it reads anything of the invoice and runs with row locks
    /// (engine::rowLockedTransaction): on the server, commands on one invoice then run one after
    /// the other, each reading what the one before it committed, as under the file store's write
    /// lock. A missing invoice locks nothing; the reads after it tell.
    Status lockInvoice(qint64 invoiceKod);
    /// The same for the invoice line `lineKod` belongs to.
    Status lockInvoiceOfLine(qint64 lineKod);

    Result<InvoiceHeader> readInvoice(qint64 invoiceKod);
    /// Up to `count` invoices after `after` in code order, with the checks' fields, the mode
    /// and the totals but without the stored row (`row` holds only `Data`): a batch over many
    /// invoices reads the whole row of the few it changes.
    Result<QList<InvoiceHeader>> readInvoiceBatch(qint64 after, int count);
    /// The lines of the invoices with codes in (`after`, `last`], in invoice and line order,
    /// each with its invoice's code and its own `Data`; only the fields that recomputing the
    /// sums and the priced share read are filled (`replacePriced` ignores the rest).
    Status forEachLineOfBatch(
        qint64 after, qint64 last,
        const std::function<void(qint64 invoiceKod, const LineMoney &, const QVariant &date)> &f);
    /// The invoices with codes in (`after`, `last`] a marked production order was made from.
    Result<QSet<qint64>> manufacturingOfBatch(qint64 after, qint64 last);
    Result<QList<LineMoney>> readLines(qint64 invoiceKod);
    /// One line and the code of its invoice.
    Result<LineMoney> readLine(qint64 lineKod, qint64 *invoiceKod);
    /// True when the payment method record `method` has `M` = "T".
    Result<bool> methodMarkT(double method);
    /// Refuses a locked invoice (`KodPoruch` > 0) and one entered by another operator.
    Status checkEditable(const InvoiceHeader &invoice) const;
    /// True when a production order made from the invoice is marked (`Met_Raznoski`).
    Result<bool> isManufacturing(qint64 invoiceKod);

    /// Stores the line's price, rates and sums.
    Status writeLine(const LineMoney &line);
    /// Stores the header's totals and sales-tax mode; with a label the change is journalled
    /// (before and after) when the journal option is on and the invoice text changed.
    Status writeHeader(const InvoiceHeader &before, const InvoiceHeader &after,
                       const QString &journalLabel);
    /// Journals an invoice change from its stored row before to its row after, under `label`,
    /// when the journal option is on and the invoice text changed.
    Status journal(const QVariantMap &before, const QVariantMap &after, const QString &label);
    /// Moves the client's `Rashod` by `amount` when the sales option "отражать суммы в
    /// справочнике клиентов/поставщиков" is on and the client code is not 0.
    Status adjustClientSales(double client, double amount);

    /// A line just written into an invoice (its card already reduced): its sale sums from its
    /// price, its share added to the header (journalled "Добавление товара"), its sum to the
    /// client's total. Like every command here it locks the invoice first.
    Status writeIn(qint64 lineKod);
    /// `writeIn` of a line the caller has just written into `invoiceKod`, whose row it has
    /// locked already in the same transaction.
    Status writeIn(qint64 lineKod, qint64 invoiceKod);
    /// A line being returned (its card already given back): its share taken out of the header
    /// (journalled "Удаление товара"), its sum out of the client's total, and the line deleted.
    Status returnLine(qint64 lineKod);

    /// The invoice text the journal keeps, from a stored row.
    static QString journalText(const QVariantMap &row);

    const SalesContext &context() const { return m_context; }
    engine::Connection &store() { return m_store; }

private:
    /// An option of the working database, read once for the life of this instance (one
    /// command), so a batch over many invoices does not read the settings for each.
    bool option(const QString &control);
    /// `writeIn` and `returnLine` inside the caller's transaction.
    Status writeInOnce(qint64 lineKod, qint64 lockedInvoice);
    Status returnLineOnce(qint64 lineKod);

    engine::Connection &m_store;
    SalesContext m_context;
    QHash<QString, bool> m_options;
    /// Whether a payment method is marked "T", read once per method for the same reason.
    QHash<double, bool> m_methodMarks;
};

} // namespace kestrel::sales
