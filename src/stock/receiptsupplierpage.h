#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBGrid;
class DBLookupCombo;
} // namespace kestrel::ui

namespace kestrel::stock {

/// The "&Клиент" page of the receipt window: the supplier search, the suppliers with their
/// documents and payments, the document's payment method and the payment buttons. The window
/// binds the controls to its commands and states.
class ReceiptSupplierPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptSupplierPage(data::DataModule &dm, QWidget *parent = nullptr);

    /// Shows the payment method `method` in the combo; none when the list has no such code.
    void showMethod(qint64 method);
    /// Shows whether the last search found a supplier: "не найден" beside the search box
    /// when it did not, nothing when it did.
    void showFound(bool found);

    QLabel *seekLabel = nullptr; ///< `LabelSeek`: what the search looks for
    QLineEdit *locate = nullptr; ///< `E_Locate`
    QLabel *notFound = nullptr;  ///< `LabelNotFound`: the search found no supplier
    QPushButton *wordFilter = nullptr;
    QPushButton *supplierCard = nullptr;
    ui::DBLookupCombo *method = nullptr;
    QPushButton *newPayment = nullptr;
    QPushButton *paymentList = nullptr;
    QTabWidget *tabs = nullptr;     ///< `PageControlKlient`: documents or payments
    ui::DBGrid *payments = nullptr; ///< `DBGridHistoryKlient`

Q_SIGNALS:
    /// `LabelSeek` was clicked: the search moves on to the next field.
    void seekLabelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace kestrel::stock
