/*
 * Shows a purchase plan in a table, lets the operator change the quantities to order and copies
 * the visible rows into an account. Two lists carry the state: m_plan holds every row, m_shown the
 * rows in the table, and table row i is always m_shown[i]. F2 and F3 rebuild m_shown from m_plan
 * and refill the table, while an edit is written to both lists so that neither step loses it. F5
 * hands m_shown to PurchasePlanning and closes the dialog on success.
 */
#include "purchaseorderwindow.h"

#include "sales/rules/invoicetotals.h"

#include "engine/connection.h"
#include "ui/messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kestrel::sales {

namespace {

// The order must match both the header labels in the constructor and the cell array in fill().
// ColumnCount stays last, since its value, 12, is the number of columns.
enum Column {
    Goods,
    Name,
    Category,
    Unit,
    Remainder,
    Sold,
    Liquidity,
    Price,
    Supplier,
    SupplierName,
    PurchaseDate,
    ToOrder,
    ColumnCount
};

// Uses the Russian locale whatever the user's own is, so 2.5 reads "2,50"; quantityEdited accepts
// that comma.
QString number(double v)
{
    return QLocale(QLocale::Russian).toString(v, 'f', 2);
}

} // namespace

// m_shown is copied from the member m_plan, not from the parameter, which has been moved from by
// then. This relies on m_plan being declared before m_shown in the class.
PurchaseOrderWindow::PurchaseOrderWindow(QList<PlanRow> plan, double client, qint64 currentAccount,
                                         QWidget *parent)
    : QDialog(parent)
    , m_plan(std::move(plan))
    , m_shown(m_plan)
    , m_client(client)
    , m_currentAccount(currentAccount)
{
    setObjectName(QStringLiteral("FormEditZakaz"));
    setWindowTitle(QStringLiteral("Заказ"));
    resize(1000, 500);
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("DBGridEditZakaz"));
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Категория"),
         QStringLiteral("Ед.изм."), QStringLiteral("Остаток"), QStringLiteral("Расход"),
         QStringLiteral("Ликвид."), QStringLiteral("Цена закупки"), QStringLiteral("Код пост."),
         QStringLiteral("Поставщик"), QStringLiteral("Дата закупки"), QStringLiteral("Заказ")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every column as wide as its title or values, the name taking what is left.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);
    m_keys = new QLabel(QStringLiteral("F2 Фильтр вкл.   F3 Фильтр выкл.   F4 Печать заявки   "
                                       "F5 Копировать в счет"),
                        this);
    m_keys->setObjectName(QStringLiteral("LabelKeys"));
    layout->addWidget(m_keys);
    // Pairs each key with the method it runs; a new key needs an entry here and its words in the
    // label above.
    const std::pair<Qt::Key, void (PurchaseOrderWindow::*)()> keys[] = {
        {Qt::Key_F2, &PurchaseOrderWindow::filterBySupplier},
        {Qt::Key_F3, &PurchaseOrderWindow::showAll},
        {Qt::Key_F4, &PurchaseOrderWindow::print},
        {Qt::Key_F5, &PurchaseOrderWindow::copyToAccount}};
    for (const auto &[key, slot] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The keys work wherever the focus is inside this window.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    }
    connect(m_table, &QTableWidget::cellChanged, this, &PurchaseOrderWindow::quantityEdited);
    fill();
}

void PurchaseOrderWindow::fill()
{
    // Each setItem below emits cellChanged, which would enter quantityEdited as if the operator
    // had typed. The flag keeps it out until the table is filled.
    m_filling = true;
    m_table->setRowCount(int(m_shown.size()));
    for (int i = 0; i < m_shown.size(); ++i) {
        // Rows are addressed by position from here on, so letting the table sort itself would
        // break the match with m_shown.
        const PlanRow &r = m_shown.at(i);
        const QString cells[ColumnCount] = {
            QString::number(r.goods),
            r.name,
            QString::number(r.category),
            r.unit,
            number(r.remainder),
            number(r.sold),
            number(r.liquidity),
            number(r.purchasePrice),
            QString::number(r.supplier),
            r.supplierName,
            r.purchaseDate.isValid() ? r.purchaseDate.toString(QStringLiteral("dd.MM.yyyy"))
                                     : QString(),
            number(r.toOrder)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Only the quantity to order stays editable.
            if (c != ToOrder)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(i, c, item);
        }
    }
    m_filling = false;
}

void PurchaseOrderWindow::quantityEdited(int row, int column)
{
    // Ignores the table's own filling, other columns and positions outside the shown rows.
    if (m_filling || column != ToOrder || row < 0 || row >= m_shown.size())
        return;
    QString text = m_table->item(row, column)->text().trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    PlanRow &shownRow = m_shown[row];
    if (!ok || !std::isfinite(v) || v < 0) {
        ui::showError(this, quantityError());
        // Putting the old quantity back emits cellChanged again, so the flag is raised around it.
        m_filling = true;
        m_table->item(row, column)->setText(number(shownRow.toOrder));
        m_filling = false;
        return;
    }
    // F5 copies from m_shown, so the quantity has to be here as well as in the plan. The cell
    // keeps the text as typed until the next fill.
    shownRow.toOrder = v;
    // The whole plan keeps the quantity, so that F3 shows it again.
    for (PlanRow &r : m_plan)
        if (r.goods == shownRow.goods)
            r.toOrder = v;
}

void PurchaseOrderWindow::filterBySupplier()
{
    // The current row is -1 when no cell is current, and F2 then does nothing.
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_shown.size())
        return;
    // Filters the whole plan rather than the shown rows, with the supplier taken from the row
    // before the list is replaced.
    m_shown = PurchasePlanning::ofSupplier(m_plan, m_shown.at(row).supplier);
    fill();
}

void PurchaseOrderWindow::showAll()
{
    m_shown = m_plan;
    fill();
}

void PurchaseOrderWindow::print()
{
    ui::showInfo(this, QStringLiteral("Форма \"Заявка\" пока не печатается"));
}

void PurchaseOrderWindow::copyToAccount()
{
    if (m_shown.isEmpty())
        return;
    // With no current account the question is skipped and a new one is made. Otherwise "Да" means
    // a new account and "Нет" the current one.
    const bool intoNew = m_currentAccount == 0 ||
                         ui::confirm(this, QStringLiteral("Вставить в новый[Да] - текущий[Нет]"));
    auto store = InvoiceTotals::openStore();
    if (!ui::succeeded(this, Status::from(store)))
        return;
    // Only the shown rows go into the account: after F2 that is one supplier's part of the plan.
    // Account 0 asks for a new one.
    auto written =
        PurchasePlanning(**store).copyToAccount(m_shown, m_client, intoNew ? 0 : m_currentAccount);
    if (!ui::succeeded(this, Status::from(written)))
        return;
    // Kept before the dialog closes, so the caller can read copiedAccount(); after a failure it
    // stays 0 and the window remains open.
    m_copied = *written;
    accept();
}

} // namespace kestrel::sales
