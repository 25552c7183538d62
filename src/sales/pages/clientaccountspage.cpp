/*
 * Joins a client ledger, an accounts page and a grid of orders as three tabs and links them. The
 * ledger's request button starts the planning on the accounts tab, whose invoiceOpened signal
 * leaves as the page's own. attach() passes the data module to the first two, while the orders
 * grid is only listed in gridSources().
 */
#include "clientaccountspage.h"

#include "sales/clientledgerpage.h"
#include "sales/pages/accountpage.h"
#include "ui/dbgrid.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrel::sales {

ClientAccountsPage::ClientAccountsPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControlClient"));
    m_ledger = new ClientLedgerPage(tabs);
    tabs->addTab(m_ledger, QStringLiteral("Клиент"));
    m_accountTab = new AccountPage(tabs);
    tabs->addTab(m_accountTab, QStringLiteral("Счет"));
    auto *order = new QWidget(tabs);
    auto *orderLayout = new QVBoxLayout(order);
    auto *orders = new ui::DBGrid(order);
    orders->setObjectName(QStringLiteral("DBGridZakazCar"));
    orders->setReadOnly(true);
    m_gridSources.insert(orders, QStringLiteral("DSZAKAZCAR"));
    orderLayout->addWidget(orders, 1);
    tabs->addTab(order, QStringLiteral("Заказ"));
    // The tabs are all in before the help handler is connected: the first addTab() changes the
    // current tab, and the handler would then run with m_accountTab still null.
    layout->addWidget(tabs);
    // The help lines stand out while "Счет" is shown and are hidden elsewhere.
    connect(tabs, &QTabWidget::currentChanged, this,
            [this, tabs](int) { m_accountTab->showHelp(tabs->currentWidget() == m_accountTab); });
    connect(m_accountTab, &AccountPage::invoiceOpened, this, &ClientAccountsPage::invoiceOpened);
    // The dates are read at the click, so the planning gets the period the ledger shows at that
    // moment.
    connect(m_ledger->requestButton(), &QPushButton::clicked, this,
            [this] { m_accountTab->planPurchase(m_ledger->periodFrom(), m_ledger->periodTo()); });
}

QWidget *ClientAccountsPage::accountTab() const
{
    return m_accountTab;
}

void ClientAccountsPage::attach(data::DataModule &dm, ui::WindowOpener *windows)
{
    m_ledger->attach(dm);
    m_accountTab->attach(dm, windows);
}

} // namespace kestrel::sales
