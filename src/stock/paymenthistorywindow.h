#pragma once

#include "receiptrules.h"

#include <QDialog>

namespace kestrel::data {
class TDM_DB;
}
namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::stock {

/// The payment history of a receipt document (`TFHistory`): its payments to the supplier,
/// and the delete of one, which recomputes the document's paid sum in the same commit.
class PaymentHistoryWindow : public QDialog
{
    Q_OBJECT
public:
    PaymentHistoryWindow(data::TDM_DB &dm, ReceiptRules rules, QWidget *parent = nullptr);

    void deleteCurrent();

private:
    data::TDM_DB &m_dm;
    ReceiptRules m_rules;
    ui::DBGrid *m_grid;
};

} // namespace kestrel::stock
