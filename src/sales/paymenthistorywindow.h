#pragma once

#include "sales/rules/paymentbook.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::sales {

/// The payments of the current document, "История платежа" (legacy `TAllPlat`; over receipts
/// "История платежа прихода", legacy `TFHistory`): the data module's payment view of the
/// document (`HistoryP` of `Naklad_K`, `History` of `Dok`), the payer of the current payment,
/// "Подробнее" opening the payment window on it and "Удалить".
class PaymentHistoryWindow : public QDialog
{
    Q_OBJECT
public:
    PaymentHistoryWindow(data::DataModule &dm, PaymentBook book, QWidget *parent = nullptr);

    /// "Подробнее": the payment window on the current payment.
    void showDetails();
    /// "Удалить": only the operator who entered the payment may, after the question; the data
    /// module's delete removes it and recomputes the document's paid sum in one transaction.
    void removeCurrent();

private:
    void followRow();

    data::DataModule &m_dm;
    PaymentBook m_book;
    engine::Table *m_payments;
    ui::DBGrid *m_grid;
    ui::DBNavigator *m_navigator;
    QLabel *m_payerName;
    QLabel *m_payerKod;
    QLabel *m_payerType;
    QPushButton *m_details;
    QPushButton *m_remove;
};

} // namespace kestrel::sales
