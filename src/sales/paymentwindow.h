#pragma once

#include "sales/rules/paymentbook.h"
#include "sales/rules/paymentledger.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// The payment window "Плательщик" (legacy `TFPlat`; over receipts, where the receipt window
/// opens it with `PaymentBook::receipts()`, "Плательщик по приходу", legacy `TFPlatPrihod`).
/// It edits a draft of one payment, new or stored; nothing is written until "$" or "&Выход".
/// Both post it with the document's paid sum in one transaction (a new payment of 0 is
/// dropped, so closing an untouched new payment leaves no row) and show the payment's code and
/// the paid sum at once; "$" then recomputes the paid sum from the stored payments.
class PaymentWindow : public QDialog
{
    Q_OBJECT
public:
    PaymentWindow(data::DataModule &dm, PaymentBook book, PaymentDraft draft,
                  QWidget *parent = nullptr);

    /// A new payment of document `document` from `payer`, dated today.
    static PaymentDraft newDraft(qint64 document, qint64 payer);
    /// The stored payment `kod` of the book, as the window edits it.
    static Result<PaymentDraft> storedDraft(const PaymentBook &book, qint64 kod);

    const PaymentDraft &draft() const { return m_draft; }
    /// What the last "&Выход" stored (kod 0 when nothing).
    const PostedPayment &posted() const { return m_posted; }

    void setPayer(qint64 kod);
    void setDate(const QDate &date);
    void pickDate();
    void pickPayer();
    /// "$": posts the draft, then recomputes the document's paid sum.
    void recompute();
    /// "&Выход": posts the draft and closes; a failure is shown and the window stays.
    void postAndClose();

private:
    void showDocument();
    void showPayer();
    /// Posts the draft and shows what was stored; false (with a message) when it failed.
    bool postDraft();
    /// Copies the edits into the draft; false (with a message) for a sum that is not a number.
    bool readEdits();

    data::DataModule &m_dm;
    PaymentBook m_book;
    PaymentDraft m_draft;
    PostedPayment m_posted;
    QLabel *m_payerKod;
    QLabel *m_payerName;
    QLabel *m_payerType;
    QLabel *m_date;
    QLabel *m_kod;
    QLabel *m_document;
    QLabel *m_number;
    QLabel *m_paid;
    QLabel *m_total;
    QLabel *m_balance;
    QLineEdit *m_sum;
    QLineEdit *m_note;
    QComboBox *m_type;
    QComboBox *m_firm;
};

} // namespace kestrel::sales
