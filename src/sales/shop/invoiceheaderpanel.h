#pragma once

#include <QDate>
#include <QFrame>
#include <QHash>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBNavigator;
class ElidingComboBox;
class WindowOpener;
class DBDateEdit;
class DBEdit;
class DBLabel;
} // namespace kestrel::ui

namespace kestrel::sales {
class NumberingWindow;
}

namespace kestrel::sales {

/// The header of the current sales invoice on the "&Магазин" page: its fields, the buttons
/// that create, delete and change it, the number boxes that draw their numbers on entry, the
/// seller and payment lookups and the lock. The buttons ask their questions and open their
/// windows first, then run one command of `sales::InvoiceHeaderCommands` or
/// `sales::DocumentNumbers`, then refresh the views and show what the command answered.
class InvoiceHeaderPanel : public QFrame
{
    Q_OBJECT

public:
    explicit InvoiceHeaderPanel(QWidget *parent = nullptr);

    /// The left column's tax-invoice and order number edits, which belong to the header too
    /// (bound by `attach`).
    void setExtraEdits(ui::DBEdit *taxInvoiceNumber, ui::DBEdit *orderNumber);
    /// The left column's realization date and payment-method code, shown read-only (bound by
    /// `attach`): "Р&еализация до" and the payment lookup change them through their commands.
    void setExtraFields(ui::DBDateEdit *realizationDate, ui::DBEdit *paymentMethod);
    /// Binds to the data module; `windows` opens the windows by name; `lockText` is the page's
    /// lock text.
    void attach(data::DataModule &dm, ui::WindowOpener &windows, QLabel *lockText);

    // The header's commands, as their buttons and keys run them.
    void newInvoice();    ///< "+", F2
    void deleteInvoice(); ///< "-", F3
    void chooseClient();  ///< "Кл&иент"
    void changeDate();    ///< "Да&та"
    void realizationDate();
    void realizationFromDate(); ///< double-click on a date
    void toggleType();          ///< "ПО"
    void sellers();             ///< "Фирм&ы"
    void numbering();           ///< "&№/[]"
    /// Entering a number box draws its number.
    void enterNumberBox(const QString &field);
    void leaveNumberBox(const QString &field);
    void sellerChosen(int index);
    /// "&C": the certificate row shown or put out of sight.
    void toggleCertificateRow();
    /// A search box: `Naklad` positioned on the first invoice with `field` = the typed number.
    void search(const QString &field, const QString &text, bool whole);
    /// The invoice `kod` put into the code search box ("Поиск по коду документа"), which
    /// positions `Naklad` on it (the double-click on an invoice of the client page).
    void searchByCode(qint64 kod);
    void methodChosen(int index);
    /// "в/+": the sales-tax mode turned over and every total rebuilt from the lines.
    void recalculate();

    /// The label routine of the header and of the account and request pages: the digit in
    /// the label's name (1 to 7) chooses the directory, the label's caption becomes the
    /// window's. Empty for a name without one of those digits.
    static QString labelDirectorySource(const QString &labelName);
    /// Opens the shared simple-directory window that `labelDirectorySource` chooses.
    void openLabelDirectory(const QString &labelName, const QString &caption);

    /// A control of the page that changes the invoice (the lines area's "PS/&%") follows the
    /// header's lock as the header's own controls do.
    void followLock(QWidget *control);
    /// A control of the page that needs only a current invoice ("Товарный чек").
    void followList(QWidget *control);

    /// Follows the current invoice: the lock text and the enabled state of every control that
    /// changes it.
    void updateLock();

    /// The controls the lock disables, by objectName.
    QList<QWidget *> lockedControls() const { return m_lockable; }

    /// The navigator over the invoice list ("Панель управления таблицой"), for the page to
    /// place.
    ui::DBNavigator *navigator() const { return m_navigator; }
    /// Where the focus goes after a new invoice and a delete (the page's search target), and
    /// whether the remainders are shown per goods (a new invoice then leaves the focus).
    void setFocusHooks(std::function<void()> focusSearchTarget, std::function<bool()> perGoods);

signals:
    /// The search date picker (tag 1) was set to `date` by the operator: the start of the
    /// working period.
    void periodPicked(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qint64 currentInvoice() const;
    double currentSeller() const;
    /// Refuses, with its message, a locked invoice or one of another operator before a dialog
    /// is shown; the command checks again inside its transaction.
    bool mayChange();
    void refreshViews(qint64 invoiceKod);
    bool done(const QString &refusal);
    void focusSearchTarget();
    void fillLookups();
    /// Sizes the number and search boxes from their font.
    void fitNumberBoxes();

    data::DataModule *m_dm = nullptr;
    ui::WindowOpener *m_windows = nullptr;
    QPointer<QLabel> m_lockText;
    QList<QWidget *> m_lockable;
    QList<QWidget *> m_listButtons; ///< enabled while the list is not empty
    QHash<QString, ui::DBEdit *> m_numberEdits;
    QHash<QString, ui::DBLabel *> m_valueLabels; ///< the header's value boxes by name
    QHash<QString, QLineEdit *> m_searchBoxes;   ///< the searches by name
    ui::DBEdit *m_taxInvoiceNumber = nullptr;    ///< `DBEditSF` of the left column
    ui::DBEdit *m_orderNumber = nullptr;         ///< `DBEditZakaz` of the left column
    ui::DBDateEdit *m_realizationDate = nullptr; ///< `DBDateReal` of the left column
    ui::DBEdit *m_paymentMethod = nullptr;       ///< `DBEditMet` of the left column
    ui::ElidingComboBox *m_seller = nullptr;
    ui::ElidingComboBox *m_method = nullptr;
    bool m_filling = false;
    QList<QWidget *> m_certificateRow;
    bool m_certificateShown = false;
    QDateEdit *m_datePicker = nullptr;
    ui::DBNavigator *m_navigator = nullptr;
    std::function<void()> m_focusSearchTarget;
    std::function<bool()> m_perGoods;
};

} // namespace kestrel::sales
