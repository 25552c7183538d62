// The payment history of a receipt document, established name TFHistory.
#include "paymenthistorywindow.h"

#include "data/datamodule.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

// Shows the rows of `History` and keeps its own ReceiptRules for the delete. The rules are taken
// by value and moved into the member.
PaymentHistoryWindow::PaymentHistoryWindow(data::TDM_DB &dm, ReceiptRules rules, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_rules(std::move(rules))
{
    setObjectName(QStringLiteral("TFHistory"));
    setWindowTitle(QStringLiteral("История платежа прихода"));
    resize(600, 360);
    auto *layout = new QVBoxLayout(this);
    m_grid = new ui::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->addColumn(QStringLiteral("KOD"), QStringLiteral("Код"), 6);
    m_grid->addColumn(QStringLiteral("DATA"), QStringLiteral("Дата"), 10);
    m_grid->addColumn(QStringLiteral("SUM"), QStringLiteral("Сумма"), 10);
    m_grid->addColumn(QStringLiteral("PS"), QStringLiteral("Содержание"), 30);
    // The grid allows no typing, so in this window a payment changes only through the delete
    // button and the rules behind it.
    m_grid->setReadOnly(true);
    // Grid and deleteCurrent both work on `History`, so the row selected here is the payment that
    // gets deleted.
    m_grid->setDataSource(m_dm.sourceOf(QStringLiteral("History")));
    layout->addWidget(m_grid, 1);
    auto *row = new QHBoxLayout;
    auto *del = new QPushButton(QStringLiteral("Удалить"), this);
    del->setObjectName(QStringLiteral("ButtonDelete"));
    connect(del, &QPushButton::clicked, this, &PaymentHistoryWindow::deleteCurrent);
    row->addWidget(del);
    row->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Выход"), this);
    close->setObjectName(QStringLiteral("ButtonExit"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
}

void PaymentHistoryWindow::deleteCurrent()
{
    engine::Table *h = m_dm.table(QStringLiteral("History"));
    // The order of the tests matters: the question is asked only when there is a row to delete.
    if (!h || h->isEmpty() || !ui::confirm(this, QStringLiteral("Удалить оплату?")))
        return;
    // The delete goes through the rules by payment code, not through the table, because the
    // document's paid sum has to change with it.
    Status s = m_rules.deletePayment(h->fieldByName(QStringLiteral("KOD")).asInteger());
    if (!s) {
        ui::showError(this, s.error());
        // After a failure the views are not re-read.
        return;
    }
    // These views are re-read once the delete has succeeded; one that the data module does not
    // have is skipped.
    for (const char *v : {"History", "HistoryKlient_", "Dok"}) {
        if (engine::Table *t = m_dm.table(QLatin1String(v)))
            (void)t->refresh(); // a stale page only shows the deleted row until the next one
    }
}

} // namespace kestrel::stock
