#pragma once

#include "sales/rules/purchaseplanning.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace kestrel::sales {

/// The order window of purchase planning ("Заказ"): the plan as a table whose quantity to order
/// the operator may change, with F2 "Фильтр вкл." (the current row's supplier only), F3
/// "Фильтр выкл.", F4 "Печать заявки" and F5 "Копировать в счет" (the rows shown into a new
/// account of the client, or into the current one). The plan is the window's own: closing it
/// loses nothing stored. The established window name: TFormEditZakaz.
class PurchaseOrderWindow : public QDialog
{
    Q_OBJECT
public:
    /// `client` receives the account; `currentAccount` (0: the client has none) is offered
    /// by the question of F5.
    PurchaseOrderWindow(QList<PlanRow> plan, double client, qint64 currentAccount,
                        QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    /// The rows shown, with the operator's quantities.
    const QList<PlanRow> &shown() const { return m_shown; }
    /// The account F5 wrote, 0 until then.
    qint64 copiedAccount() const { return m_copied; }

    void filterBySupplier(); ///< F2
    void showAll();          ///< F3
    void print();            ///< F4
    void copyToAccount();    ///< F5

    static QString quantityError()
    {
        return QStringLiteral("Количество должно быть числом не меньше 0!");
    }

private:
    void fill();
    void quantityEdited(int row, int column);

    QList<PlanRow> m_plan;
    QList<PlanRow> m_shown;
    double m_client = 0;
    qint64 m_currentAccount = 0;
    qint64 m_copied = 0;
    bool m_filling = false;
    QTableWidget *m_table = nullptr;
    QLabel *m_keys = nullptr;
};

} // namespace kestrel::sales
