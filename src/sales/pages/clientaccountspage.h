#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBGrid;
class WindowOpener;
} // namespace kestrel::ui

namespace kestrel::sales {

class AccountPage;
class ClientLedgerPage;

/// The "Рас&ход - Счета - Заказы" page: the client ledger ("Клиент"), the accounts ("Счет",
/// whose pop-up the main window attaches to `accountTab()`) and the orders ("Заказ").
class ClientAccountsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ClientAccountsPage(QWidget *parent = nullptr);

    /// Binds the ledger and the accounts to the data module.
    void attach(data::DataModule &dm, ui::WindowOpener *windows);

    ClientLedgerPage *ledger() const { return m_ledger; }
    /// The sub-page "Счет", where the main window attaches the copy/paste menu.
    QWidget *accountTab() const;
    AccountPage *accounts() const { return m_accountTab; }
    /// The page's grids that show a data module view as they are, with the view's name.
    const QHash<ui::DBGrid *, QString> &gridSources() const { return m_gridSources; }

Q_SIGNALS:
    /// An invoice was made from an account: the shop page should show invoice `kod`.
    void invoiceOpened(qint64 kod);

private:
    ClientLedgerPage *m_ledger = nullptr;
    AccountPage *m_accountTab = nullptr;
    QHash<ui::DBGrid *, QString> m_gridSources;
};

} // namespace kestrel::sales
