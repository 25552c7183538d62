#pragma once

#include "sales/rules/salescontext.h"

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// What a new invoice starts with.
struct NewInvoice
{
    double seller = 0;  ///< `Kod_Prodavca`; its numbering record gives the default client
    bool legal = false; ///< "&Да" of the numbering window, used when the record exists
};

/// The new invoice, and whether the window must run the client choice at once (the seller's
/// numbering record exists and names no default client).
struct NewInvoiceOutcome
{
    qint64 kod = 0;
    bool chooseClient = false;
};

/// One payment of an invoice, as the refusal to delete it lists them.
struct InvoicePayment
{
    QDate date;
    double sum = 0;
    QString note; ///< `PS`, trimmed
};

/// The outcome of a delete: done, or refused because the invoice has payments (listed for the
/// information window, with the invoice's `Payment`).
struct DeleteOutcome
{
    bool deleted = false;
    QList<InvoicePayment> payments;
    double invoicePayment = 0;
};

/// Which date "Да&та" changes.
enum class InvoiceDate { Data, CreateDate };

/// The header commands of the sales invoice: a new invoice, its delete, the client, the
/// dates, the document type, the seller and the receipt-order number copied into the lines.
///
/// Each command is one transaction of the working store with the reference store attached:
/// it reads the invoice inside the transaction, refuses a locked invoice (`KodPoruch` > 0) and
/// one entered by another operator, writes the header, its lines, the client's total and the
/// journal together or not at all, and shows nothing. A command that lost against another
/// workstation runs again as a whole.
class InvoiceHeaderCommands
{
public:
    explicit InvoiceHeaderCommands(SalesContext context);

    /// "+": a header of today with zero payment and sales taxes, the operator, the seller's
    /// default client when there is one, external when `legal` and the record exists.
    Result<NewInvoiceOutcome> create(const NewInvoice &invoice);
    /// "-": refused with SalesMessages::hasGoods() while the invoice has lines; with payments
    /// it is kept and the payments come back; otherwise its sum leaves the client's total and
    /// the header is deleted.
    Result<DeleteOutcome> remove(qint64 invoiceKod);
    /// "Кл&иент" after the choice: the sum out of the old client's total, the client and the
    /// consignee set on the header and the client on every line, the sum into the new client's
    /// total; journalled "Смена клиента". A line forwarded to another warehouse refuses it.
    Status changeClient(qint64 invoiceKod, double client);
    /// "Кл&иент" before the client directory opens: refuses a locked invoice, one of another
    /// operator and one with a line forwarded to another warehouse, so that the operator is
    /// not asked to choose a client the change would refuse. Changes nothing.
    Status mayChangeClient(qint64 invoiceKod);
    /// "Да&та": the date on the header and every line; `Data` also on the production order
    /// made from the invoice. Journalled "Смена даты расхода" or "Смена даты создания расхода".
    Status changeDate(qint64 invoiceKod, InvoiceDate which, const QDate &date);
    /// "Р&еализация до", and the double-click on a date (`DateReal` := `Data`, `date` invalid).
    Status changeRealizationDate(qint64 invoiceKod, const QDate &date);
    /// "ПО": `Legal` turned over on the header and every line; journalled "Смена статуса".
    Status toggleType(qint64 invoiceKod);
    /// The payment method: the lines follow and the totals are rebuilt (InvoicePricing).
    Status changePaymentMethod(qint64 invoiceKod, double method);
    /// The seller lookup and "Фирм&ы": the dispatch records of the invoice's lines are walked;
    /// a record moved to another warehouse refuses the change and deletes none, the others are
    /// deleted; the seller is set on the header and every line.
    Status changeSeller(qint64 invoiceKod, double seller);
    /// "Фирм&ы" before the sellers directory opens: a line forwarded to another warehouse
    /// refuses it (and keeps the directory closed); otherwise the dispatch records of the
    /// invoice's lines are deleted, as a change of seller needs. A locked invoice or one of
    /// another operator keeps its dispatch records: the directory opens all the same, since
    /// it is a directory of every seller and changes no invoice.
    Status prepareSellersDirectory(qint64 invoiceKod);
    /// Leaving the receipt-order box: `N_nakladnoi` into every line's `N_Nakladnoi`.
    Status copyReceiptNumberToLines(qint64 invoiceKod);
    /// The notes window's "Грузополучатель<=": `Kod_GruzPol` := `client`.
    Status changeConsignee(qint64 invoiceKod, double client);
    /// The notes window's "Грузоотправитель=>": `Kod_GruzOut` := `client`.
    Status changeShipper(qint64 invoiceKod, double client);
    /// The note row of the invoice in `PS`, made when it has none; returns its `Kod`. Any
    /// operator may open an invoice's note, so this checks neither the lock nor the operator.
    Result<qint64> ensureNote(qint64 invoiceKod);

private:
    /// The bodies of `create` and `ensureNote`, inside the caller's transaction.
    Result<NewInvoiceOutcome> createIn(engine::Connection &c, const NewInvoice &invoice);
    Result<qint64> ensureNoteIn(engine::Connection &c, qint64 invoiceKod);

    SalesContext m_context;
};

} // namespace kestrel::sales
