#pragma once

#include "receiptstate.h"

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// The options of the working database the receipt rules follow (settings window, read by the
/// caller each time it runs a command).
struct ReceiptOptions
{
    bool lastPurchasePrice = false; ///< `CheckBoxCenaPokup`
    bool lastSalePrice = false;     ///< `CheckBoxCenaProdagi`
    bool supplierTotals = false;    ///< `CheckBoxDokSumKlient`: `Klient_.Prihod` follows
    /// `CheckBoxSertif`: certificates belong to the receipt line's lot, so a new line of one
    /// warehouse gets a copy of its goods' latest certificate.
    bool certificatesByLot = false;
    int currentWarehouse = 1; ///< `CurrentWarehouse`
    int operatorKod = 0;      ///< the current user
    bool journal = false;     ///< `CheckBoxGurnal`: header changes go to `Gurnal`
    QString userName;         ///< the current user's name, closing journal entries
};

/// The editable numbers of a receipt line as the line editor holds them when a field is left.
struct LineInput
{
    double origPak = 0;       ///< `Orig_pak`
    double beginKol = 0;      ///< `Begin_kol`
    double purchasePrice = 0; ///< `Rashod_Sum_SkladN1`
    double purchaseSum = 0;   ///< `Sum_SkladN2`
    double salePrice = 0;     ///< `Cena_Prodag`
    double saleSum = 0;       ///< `Sum_SkladN1`
    double cenaPokup = 0;     ///< `Cena_Pokup`
    bool saleSumEdited = false;
    bool purchaseSumEdited = false;
};

/// The line's numbers after the recalculation.
struct LineNumbers
{
    double kolAll = 0, purchasePrice = 0, purchaseSum = 0, salePrice = 0, saleSum = 0,
           cenaPokup = 0, sumAll = 0;
};

/// The outcome of the distribution check of a line.
struct Distribution
{
    enum class State { Exceeded, Left, Distributed, Empty } state = State::Empty;
    double left = 0; ///< quantity not yet distributed
    QString text;    ///< the monitor text or the message to show
};

/// Which payments a document delete may take with it.
enum class PaymentsOnDelete { Keep, DeleteWithDocument };

/// Which lines "Строку в PS" writes.
struct NoteParts
{
    bool quantity = true, price = true, sum = true;
};

/// The changing commands of the goods receipt: documents (`Dok`), their lines (`Detail`), lots
/// (`Sklad`) and the stock cards the lots become, the supplier's running purchase total
/// (`Vado.Klient_.Prihod`), notes and commissions, and the price recalculations.
///
/// Each command is one write transaction of the working connection with the reference
/// database attached (so `Klient_` is written in the same commit), nesting in the caller's
/// when one is open; its checks are read inside it. On a server store a command that loses
/// against another workstation runs again as a whole. A refusal returns the program's own text
/// and changes nothing. The class never shows a window: questions are asked by the caller
/// before the command runs.
///
/// The commands are implemented in files named for what they change: receiptdocuments.cpp
/// (with the payments), receiptlines.cpp (with the note), receiptlots.cpp, receiptprices.cpp and
/// receiptcommissions.cpp; what they share is in receiptrules.cpp, the window's state in
/// receiptstate.cpp.
class ReceiptRules
{
public:
    ReceiptRules(engine::Connection &vespera, ReceiptOptions options);

    const ReceiptOptions &options() const { return m_options; }

    // ---- documents --------------------------------------------------------------------------
    /// A new document of the supplier dated `date`; `number` (when not empty) is the supplier's
    /// document number. Returns `Dok.Kod`.
    Result<qint64> newDocument(qint64 supplier, const QDate &date, const QString &number = {});
    /// The number of payments of a document (asked before a delete).
    Result<int> paymentCount(qint64 dok);
    /// Deletes a document without lines, together with its payments when allowed; a document
    /// with payments is refused under `Keep`.
    Status deleteDocument(qint64 dok, PaymentsOnDelete payments);
    /// The document date or the creation date, copied into every line.
    Status setDate(qint64 dok, const QDate &date);
    Status setCreateDate(qint64 dok, const QDate &date);
    /// The supplier's document number as typed; an empty text changes nothing.
    Status setNumber(qint64 dok, const QString &text);
    /// Moves the document to another supplier with its purchase sum.
    Status changeSupplier(qint64 dok, qint64 newSupplier);
    /// The payment method of the document (`Dok.Met`, a `Met` code).
    Status setPaymentMethod(qint64 dok, qint64 method);
    /// "Текущего документа": the document sums rebuilt from its lines.
    Status recalculateDocument(qint64 dok);
    /// The supplier-side twin of the invoice's client total: `Prihod` += delta when the option
    /// is on.
    Status adjustSupplierPurchases(qint64 supplier, double delta);

    /// A payment to the supplier: the `History` row and the document's paid sum in one
    /// commit. A sum of 0 is refused, so no empty payment is ever kept.
    Result<qint64> addPayment(qint64 dok, const QDate &date, double sum, const QString &text);
    /// Deletes a payment and recomputes its document's paid sum.
    Status deletePayment(qint64 payment);
    /// The editable texts of a line (article, sales-tax mark, customs number, country, dates,
    /// order number) by field name; other fields are refused.
    Status setLineDetails(qint64 line, const QVariantMap &fields);

    // ---- lines ------------------------------------------------------------------------------
    /// A new line of goods `goods` with last-receipt prices and its lots (one per warehouse of
    /// the catalogue when `allWarehouses`, else one for the current warehouse). Returns
    /// `Detail.Kod`.
    Result<qint64> insertDetail(qint64 dok, qint64 goods, bool allWarehouses);
    /// The certificate of the goods that closes last (`Sertif`, by `Date_Close`), copied for
    /// the receipt line `line` (`Kod_Prihod`); nothing when the goods have none. Part of
    /// insertDetail for one warehouse with `certificatesByLot`.
    Status copyLatestCertificate(qint64 line, qint64 goods);
    /// The recalculation run when a field of the line editor is left.
    Result<LineNumbers> recalculateLine(qint64 line, const LineInput &input);
    /// Deletes a line whose lots are not sent, with its lots.
    Status deleteLine(qint64 line);
    /// The distribution check after a lot is saved; a distributed line is marked and every
    /// lot of it sent.
    Result<Distribution> checkDistribution(qint64 line);
    /// Clears the distributed mark of a line without sent lots.
    Status undistribute(qint64 line);
    /// "Строку в PS": the line as text appended to the document's note.
    Status lineToNote(qint64 line, const NoteParts &parts);
    /// The document's note (`PSDok.Ps`); a document without one gets its row.
    Result<QString> note(qint64 dok);
    Status setNote(qint64 dok, const QString &text);
    static QString noteText(const QString &name, double kolAll, double price, double sum,
                            const NoteParts &parts);

    // ---- lots -------------------------------------------------------------------------------
    /// Refuses a line that has no lots yet ("Сделайте разноску по складам!"): "Склад (.)" and
    /// "База (.)" have nothing to send or take back until the line is distributed.
    Status checkLineHasLots(qint64 line);
    /// Sends a lot of the current warehouse: creates its card. Returns the card code, or 0 when
    /// the line is not distributed yet (nothing happens then).
    Result<qint64> lotSend(qint64 lot);
    /// Takes a sent lot back: deletes its card when nothing was written off it.
    Status lotReturn(qint64 lot);
    /// "Склады (...)" and "Приход (...)": every lot of a line; "Склады" and "Приход": every line
    /// of a document. All or none.
    Status sendLine(qint64 line);
    Status returnLine(qint64 line);
    Status sendDocument(qint64 dok);
    Status returnDocument(qint64 dok);
    /// The texts of the failing conditions of a lot, in the order the message lists them.
    static QStringList lotProblems(const QVariantMap &lineAndLot);

    // ---- prices -----------------------------------------------------------------------------
    /// "Редактирование цены закупки": the line's purchase price, then the recalculation.
    Result<LineNumbers> setPurchasePrice(qint64 line, double price);
    /// "Текущую" of the control window: a sales line or a card takes the new purchase price.
    Status setSalesLinePrice(qint64 rashod, double price);
    Status setCardPrice(qint64 card, double price);
    /// "Пересчет нового прихода=>расхода": sales lines written off a lot of a line take the
    /// line's purchase price; "старого": lines named by the receipt line itself, for lines
    /// without lots. Returns the number of sales lines changed. One transaction, walked
    /// supplier by supplier (by name): `progress` hears each supplier's name before its lines
    /// are done, for the window's caption.
    using SupplierProgress = std::function<void(const QString &supplier)>;
    Result<int> recalculateSalesFromLots(const SupplierProgress &progress = {});
    Result<int> recalculateSalesFromLines(const SupplierProgress &progress = {});

    // ---- commissions ------------------------------------------------------------------------
    /// A new commission of `principal` (`REKVIZ.KOD`, the firm the agent works for, which the
    /// commission list follows) dated now; returns `PorucDok.Kod`. Without a principal it is
    /// refused ("Выберите принципала поручения!") and nothing is written.
    Result<qint64> newCommission(qint64 principal);
    /// Deletes a commission that holds no documents ("В поручении имеются накладные!").
    Status deleteCommission(qint64 commission);
    Status setCommissionAgent(qint64 commission, qint64 agent);
    /// The commission a document is in, 0 for none.
    Result<qint64> commissionOf(qint64 dok);
    /// Puts the document into the commission (moving it out of another one).
    Status addToCommission(qint64 dok, qint64 commission);
    Status removeFromCommission(qint64 dok);
    /// "Добавить все": every document dated within `from`..`to` (all when either is invalid)
    /// into the commission; those already in it stay. All or none.
    Status addAllToCommission(qint64 commission, const QDate &from, const QDate &to);
    /// "Удалить все": every document of the commission out of it. All or none.
    Status removeAllFromCommission(qint64 commission);

    // ---- the window's state ------------------------------------------------------------------
    /// What may be done with the current document and line: which commands are open, whether
    /// the line editor and the payment method may be edited, what the monitor shows.
    static ReceiptState state(const ReceiptDocumentFacts &dok, const ReceiptLineFacts &line);

    static QString otherOperatorError()
    {
        return QStringLiteral("Документ введен другим оператором!");
    }

private:
    Status checkOperator(qint64 dok);
    /// `checkOperator` on the document of line `line` ("Строка документа не найдена!" when gone).
    Status checkLineOperator(qint64 line);
    /// Runs `step` on every `Kod` that `query` lists for `key`, in one transaction: one refusal
    /// leaves none of them done.
    Status eachCode(const QString &query, qint64 key, const std::function<Status(qint64)> &step);
    /// The sales-line price update `update` (bound to one supplier's code) for every supplier.
    Result<int> recalculateSales(const QString &update, const SupplierProgress &progress);
    Status addToDocument(qint64 dok, double sumAll, double saleSum, double purchaseSum);
    Result<qint64> supplierOf(qint64 dok);
    /// The document as the journal keeps it ("Код док.приход.=…"), read inside the command.
    Result<QString> journalText(qint64 dok);
    /// With the journal on, an entry `label` from the text `before` to the document's text now,
    /// in the command's transaction; kept only when the text changed.
    Status journal(const QString &label, const Result<QString> &before, qint64 dok);
    /// `change` in one transaction, run only for the operator who entered document `dok`.
    Status byOperator(qint64 dok, const std::function<Status()> &change);
    /// One header edit of document `dok` by the operator who entered it: `change` runs in one
    /// transaction between the document's journal text before and the entry `label` after.
    Status editHeader(qint64 dok, const QString &label, const std::function<Status()> &change);

    engine::Connection &m_conn;
    ReceiptOptions m_options;
};

} // namespace kestrel::stock
