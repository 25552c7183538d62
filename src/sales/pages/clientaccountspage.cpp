#include "clientaccountspage.h"

#include "sales/clientledgerpage.h"
#include "ui/dbgrid.h"

#include <QLabel>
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
    m_accountTab = new QWidget(tabs);
    auto *accountLayout = new QVBoxLayout(m_accountTab);
    auto *accounts = new ui::DBGrid(m_accountTab);
    accounts->setObjectName(QStringLiteral("DBGridZakaz"));
    accounts->setReadOnly(true);
    m_gridSources.insert(accounts, QStringLiteral("DSZakaz"));
    accountLayout->addWidget(accounts, 1);
    accountLayout->addWidget(
        new QLabel(QStringLiteral(" РЕЖИМЫ ДЛЯ ЗАКАЗОВ : F2/F3 - вкл./выкл. фильтр по поставщику, "
                                  "Ctrl+S/W - Копировать/Вставить заголовок,"),
                   m_accountTab));
    accountLayout->addWidget(
        new QLabel(QStringLiteral("Ctrl+Del/Ctrl+D - Очистить буффер заголовка/содержимого "
                                  "счета, Ctrl+Ins/Ctrl+Z - Копировать/Вставить содержимое"),
                   m_accountTab));
    tabs->addTab(m_accountTab, QStringLiteral("Счет"));
    auto *order = new QWidget(tabs);
    auto *orderLayout = new QVBoxLayout(order);
    auto *orders = new ui::DBGrid(order);
    orders->setObjectName(QStringLiteral("DBGridZakazCar"));
    orders->setReadOnly(true);
    m_gridSources.insert(orders, QStringLiteral("DSZAKAZCAR"));
    orderLayout->addWidget(orders, 1);
    tabs->addTab(order, QStringLiteral("Заказ"));
    layout->addWidget(tabs);
}

} // namespace kestrel::sales
