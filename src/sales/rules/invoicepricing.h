#pragma once

#include "sales/rules/salescontext.h"

#include "base/result.h"

#include <QList>

#include <functional>
#include <optional>
#include <utility>

namespace kestrel::sales {

class InvoiceTotals;
struct InvoiceHeader;
struct LineMoney;

/// What a price command leaves for the window to show once it has committed.
struct PriceOutcome
{
    /// Lines whose new sale price is not above the purchase price, while the warning option
    /// "предупреждение о ситуации цена продажи <= цене закупки" is on: the window shows
    /// SalesMessages::belowCost() for them after the commit.
    QList<qint64> belowCostLines;
};

/// Values typed into a line before its re-pricing; what is not given stays as stored.
struct LineEdit
{
    std::optional<double> price;    ///< `CenaSkid` typed into the price box
    std::optional<double> salesTax; ///< `No` edited in the lines grid
    std::optional<double> vat;      ///< `Nds` edited in the lines grid
};

/// Who started the full recalculation: only the "в/+" button itself turns the sales-tax mode
/// over; a print or a payment-method change rebuilds the totals in the mode they have.
enum class RecalcStart { Button, Other };

/// The simple discounts window's apply: a percent, or an amount of the list sum turned into
/// one, as a discount or a markup of every line whose goods are marked for discounts.
struct SimpleDiscount
{
    enum class Mode { Percent, Amount };
    Mode mode = Mode::Percent;
    bool markup = false; ///< "Наценка"; else "Скидка"
    double value = 0;    ///< the percent, or the amount
};

/// The notes window's apply: a new price or a percent for every line, or for the lines of one
/// goods code or one category.
struct NoteDiscount
{
    bool byPrice = false;  ///< "По цене"; else "В процентах"
    double newPrice = 0;   ///< "Цена новая"
    double percent = 0;    ///< 0 to 100
    bool markup = false;   ///< "Наценка"; else "Скидка"
    double filterCode = 0; ///< above 0: only the lines of this code
    bool byCategory = false; ///< the code is a category ("По категории"); else a goods code
};

/// What the recalculation of every invoice did.
struct RecalcAllOutcome
{
    int invoices = 0; ///< invoices recalculated
    int lines = 0;    ///< their lines
    int skipped = 0;  ///< invoices left alone: locked, entered by another operator, in production
    bool stopped = false; ///< the caller stopped it between two committed chunks
};

/// The price and totals commands of the sales invoice: re-pricing a line ("$"), the percent
/// box, the two discount windows, the full recalculation ("в/+"), a payment-method change and
/// the recalculation of every invoice.
///
/// Each command is one transaction of the working database with the reference database
/// attached: it reads the invoice inside the transaction, refuses a locked invoice, one entered
/// by another operator and (where the command says so) one in production, and then writes the
/// lines, the header, the client's total and the journal together or not at all. It shows
/// nothing; warnings come back in the result for the window to show after the commit.
class InvoicePricing
{
public:
    explicit InvoicePricing(SalesContext context);

    /// Heard by the commands over many lines (the discount windows) after each line: the
    /// lines done and their count. It runs inside the open transaction, so it may move a
    /// progress bar but must neither ask nor show a message; a transaction run again after a
    /// conflict with another workstation tells the lines from the first again.
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    /// "$": the line's share taken out of the header as stored, the typed values stored, its
    /// sale sums recomputed and its new share added; unsent dispatch records of the line are
    /// deleted and a sent one refuses the command.
    Result<PriceOutcome> reprice(qint64 lineKod, const LineEdit &edit = {});
    /// Entering the line price box: a locked invoice, one entered by another operator and one
    /// in production are refused; then the line's unsent dispatch records are deleted, while a
    /// sent one refuses and deletes none, so the price typed next can be stored.
    Status enterPriceBox(qint64 lineKod);
    /// The percent box: `CenaSkid` := the list price raised or lowered by `percent` (0 to 100),
    /// rounded to kopecks, then "$".
    Result<PriceOutcome> changeByPercent(qint64 lineKod, double percent, bool increase);
    /// "в/+": every total zeroed and rebuilt from the lines; `RecalcStart::Button` turns the
    /// sales-tax mode over first and is not journalled, any other start is ("Пересчет НСП").
    /// Any other start leaves a locked invoice as it is and succeeds, so its papers still print.
    Status recalculate(qint64 invoiceKod, RecalcStart start);
    /// The simple discounts window's "Применить =>".
    Result<PriceOutcome> applySimpleDiscount(qint64 invoiceKod, const SimpleDiscount &discount);
    /// The notes window's "Применить =>".
    Result<PriceOutcome> applyNoteDiscount(qint64 invoiceKod, const NoteDiscount &discount);
    /// The payment method of the invoice and its lines; a method other than 1 clears `Payment`
    /// of an invoice with lines; the totals are rebuilt as "в/+" without turning the mode over.
    Status changePaymentMethod(qint64 invoiceKod, double method);
    /// "Пересчет расхода": "$" on every line of every invoice (journalled "Пересчет дохода",
    /// without the price warning and without touching dispatch records, the price being kept)
    /// and every line's `Data` := its invoice's. Commits every `invoicesPerCommit` whole
    /// invoices; `progress` hears the invoices done and their count after each commit, and
    /// then `stop` is asked whether to go on: true leaves the invoices not reached as they were,
    /// every chunk before whole.
    Result<RecalcAllOutcome> recalculateAll(const std::function<void(int, int)> &progress = {},
                                            int invoicesPerCommit = 500,
                                            const std::function<bool()> &stop = {});

private:
    using LineEditFor = std::function<std::optional<LineEdit>(const LineMoney &)>;
    using Preparation = std::function<Status(InvoiceTotals &)>;
    /// One transaction re-pricing the lines `editFor` gives an edit for: every line of the
    /// invoice, or only `onlyLine` when it is not 0. `before` runs first inside it (and again
    /// when the transaction runs again).
    Result<PriceOutcome> priceLines(qint64 invoiceKod, const LineEditFor &editFor,
                                    const Preparation &before = {}, qint64 onlyLine = 0);
    Result<PriceOutcome> priceLinesIn(InvoiceTotals &totals, qint64 invoiceKod,
                                      const LineEditFor &editFor, const Preparation &before,
                                      qint64 onlyLine);
    /// `priceLines` of one line, its invoice read in the same transaction.
    Result<PriceOutcome> priceOneLine(qint64 lineKod, const LineEditFor &editFor);
    /// `recalculate` and `changePaymentMethod` inside the caller's transaction.
    Status recalculateIn(InvoiceTotals &totals, qint64 invoiceKod, RecalcStart start);
    Status changePaymentMethodIn(InvoiceTotals &totals, qint64 invoiceKod, double method);
    /// What one transaction of `recalculateAll` did.
    struct RecalcChunk
    {
        RecalcAllOutcome done;
        int seen = 0;    ///< invoices read, recalculated or skipped
        qint64 last = 0; ///< the last of them
    };
    /// Up to `chunk` invoices after `after` in code order, inside the caller's transaction.
    Result<RecalcChunk> recalculateChunk(InvoiceTotals &totals, qint64 after, int chunk);
    Status repriceLine(InvoiceTotals &totals, InvoiceHeader &invoice, LineMoney &line,
                       const LineEdit &edit, bool warn, PriceOutcome &outcome, double &clientDelta);
    /// "в/+" over lines read: the totals of `after` rebuilt, the lines whose sums moved stored.
    Status rebuildLines(InvoiceTotals &totals, QList<LineMoney> &lines, InvoiceHeader &after);
    Status openInvoice(InvoiceTotals &totals, qint64 invoiceKod, bool refuseManufacturing,
                       InvoiceHeader &invoice);

    SalesContext m_context;
    std::function<void(int, int)> m_progress;
};

} // namespace kestrel::sales
