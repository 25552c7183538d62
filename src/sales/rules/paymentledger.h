#pragma once

#include "base/result.h"
#include "sales/rules/paymentbook.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// A payment as the payment window fills it in. `kod` 0 is a payment not yet stored.
struct PaymentDraft
{
    qint64 kod = 0;      ///< `KOD`
    qint64 document = 0; ///< `KOD_SHETA`
    qint64 payer = 0;    ///< `KOD_PLAT`
    QDate date;          ///< `DATA`
    double sum = 0;      ///< `SUM`
    QString note;        ///< `PS`
    qint64 type = 0;     ///< `TipPlat`
    qint64 firm = 0;     ///< `Firm`
};

/// A document as the payment window shows it above the payment.
struct DocumentToPay
{
    QString number;   ///< `N_nakladnoi`
    double paid = 0;  ///< `Payment`: the sum of its payments
    double total = 0; ///< the sum to pay (PaymentBook::documentSum)
};

/// What posting a payment stored.
struct PostedPayment
{
    qint64 kod = 0;  ///< the payment's `KOD`; 0 when nothing was stored
    double paid = 0; ///< the document's `Payment` afterwards
};

/// Records payments of one payment book and keeps the document's `Payment` equal to the sum of
/// its payments; reads a payment and its document for the payment window (one statement each,
/// no transaction). Each command is one write transaction of the working store with its checks
/// read inside it, so two workstations pressing the same button give one payment; a command
/// that lost against another workstation runs again as a whole.
/// Shows nothing: callers tell the operator after the command returned.
class PaymentLedger
{
public:
    PaymentLedger(engine::Connection &working, PaymentBook book);

    /// "Оплачено": pays document `kod` in cash, in full, dated like the document, when it has
    /// no payment yet and its `Met` is 1. True when a payment was stored; false (nothing changed)
    /// for a document already paid, paid otherwise or gone. A document another operator entered
    /// is refused (SalesMessages::otherOperator).
    Result<bool> payInCash(qint64 kod, qint64 user);
    /// "В С Е": `payInCash` on every listed document in one transaction, all or none; returns
    /// how many were paid.
    Result<int> payAllInCash(const QList<qint64> &kods, qint64 user);

    /// Stores the payment the window filled in (a new one is inserted with `Operator` := `user`
    /// and `TIME` now, an existing one updated) and sets the document's `Payment` to the sum of
    /// its payments. A new payment of 0 is never stored: nothing changes and `kod` comes back 0.
    /// A document another operator entered is refused (SalesMessages::otherOperator), the one
    /// an existing payment is moved from included.
    Result<PostedPayment> post(const PaymentDraft &draft, qint64 user);

    /// "$": sets document `kod`'s `Payment` to the sum of its payments and returns it.
    Result<double> recomputePaid(qint64 kod);

    /// The stored payment `kod`, as the payment window edits it; a failure when another
    /// workstation has deleted it.
    Result<PaymentDraft> stored(qint64 kod);
    /// Document `kod` with its paid sum and its sum to pay; nothing for a document gone.
    Result<std::optional<DocumentToPay>> document(qint64 kod);

    /// Whether `user` may delete payment `kod`: only the operator who entered it may.
    Result<bool> mayDelete(qint64 kod, qint64 user);
    /// "У Вас нет прав удаления оплаты, введенной другим оператором!"
    static QString notYoursMessage();

private:
    /// Locks document `kod` until the transaction ends: every command of the ledger takes this
    /// lock before it reads the document or its payments (Connection::lockRows).
    Status lockDocument(qint64 kod);
    /// Refuses document `kod` when another operator entered it (SalesMessages::otherOperator);
    /// read after the document's lock, inside the command's transaction.
    Status checkOperator(qint64 kod, qint64 user);
    /// "Оплачено" on one document inside the caller's transaction.
    Result<bool> payOne(qint64 kod, qint64 user);
    /// The draft's sum (finite, not negative), note (the field's length) and date (the date
    /// field's range), as the payment table's fields take them.
    Status checkDraft(const PaymentDraft &draft);
    /// The insert or update of `post` inside the caller's transaction.
    Result<PostedPayment> store(const PaymentDraft &draft, qint64 user);

    engine::Connection &m_conn;
    PaymentBook m_book;
};

} // namespace kestrel::sales
