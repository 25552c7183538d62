#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestrel::engine {
class Connection;
class Table;
} // namespace kestrel::engine

namespace kestrel::sales {

/// The copied header of an account: what "Вставить заголовок" gives another account.
struct AccountHeaderBuffer
{
    double seller = 0;            ///< `Kod_Prodavca`
    double settlementAccount = 0; ///< `N_nakladnoi`, a code of `RS`
    double taxInvoice = 0;        ///< `N_ScetFact`
    double method = 0;            ///< `Met`, the bank-account type
    double number = 0;            ///< `N_SHET` of the account copied (never pasted)
    double curator = 0;           ///< `KodPlatelshika`
};

/// The copied lines of an account, each with the fields "Вставить содержимое счета" writes.
using AccountLinesBuffer = QList<QVariantMap>;

/// Where a pasted header goes: a new account of the client, or the current account.
enum class PasteInto { NewAccount, Current };

/// The goods a line of an account is for, as "Закупка" matches receipt lines against it.
struct PurchaseKey
{
    double category = 0; ///< `Kod_Kateg`
    double goods = 0;    ///< `Kod_Tovar1`
    double pack = 0;     ///< `Orig_pak`
    QString unit;        ///< `Ci`
};

/// The rules of customer accounts (`Zakaz` with its lines `DetZakaz`): a new account numbered
/// within its year, the recalculation of its lines and totals, the discount or markup on every
/// line, copying a header or the lines to another account, and the purchase price of a goods
/// item from its newest receipt.
///
/// Each command is one write transaction of the working store (run again as a whole when it
/// lost against another workstation); what it decides on is read inside it. Values are bound,
/// never written into the statements. The class shows nothing: a refusal is a failed outcome
/// with the text for the operator.
class Accounts
{
public:
    explicit Accounts(engine::Connection &working);

    /// A new account of `client` dated `day` (`Data` and `DateReal`) with `N_SHET` = the year's
    /// largest number + 1; returns its `Kod`.
    Result<qint64> create(double client, const QDate &day = QDate::currentDate());

    /// Recomputes every line (`Sum_Prodag`, `SumSkid`, `SumNo`; a list price of 0 takes the
    /// price with VAT) and the account's totals under its `Oplata`.
    Status recalculate(qint64 account);

    /// "=>": every line's `CenaSkid` := `Cena_Prodagi` × (1 ± `percent` / 100), unrounded;
    /// a percent outside 0 to 100 is refused and changes nothing.
    Status applyPercent(qint64 account, double percent, bool markup);

    /// "Копировать заголовок".
    Result<AccountHeaderBuffer> copyHeader(qint64 account);
    /// "Вставить заголовок": into a new account of `client` (its own number and dates) or into
    /// `current`, which keeps its number. Returns the account written.
    Result<qint64> pasteHeader(const AccountHeaderBuffer &buffer, PasteInto where, double client,
                               qint64 current = 0);
    /// "Копировать содержимое счета": the account's lines in their order.
    Result<AccountLinesBuffer> copyLines(qint64 account);
    /// "Вставить содержимое счета": every buffered line into `account`, with all its buffered
    /// fields but `Data`. All lines or none.
    Status pasteLines(const AccountLinesBuffer &buffer, qint64 account);

    /// "Закупка": the purchase price (`Rashod_Sum_SkladN1`) of the newest receipt line (by
    /// `Data`, then the newest entered) of the same category, goods, pack size and unit; none
    /// when there is no such line.
    Result<std::optional<double>> purchasePrice(const PurchaseKey &key);

    /// "Фильтр по коду поставщика": the lines view shows only the lines of `supplier`
    /// (`Kod_klienta`); without one the filter is off.
    static Status filterBySupplier(engine::Table &lines, std::optional<double> supplier);

    /// The fields "Копировать содержимое счета" keeps of a line.
    static const QStringList &copiedLineFields();
    static QString percentError() { return QStringLiteral("Процент должен быть от 0 до 100!"); }
    static QString missingError() { return QStringLiteral("Счет не найден!"); }

private:
    Status recalculateIn(qint64 account);
    Result<bool> exists(qint64 account);

    engine::Connection &m_conn;
};

} // namespace kestrel::sales
