#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::sales {

class ClientLedgerPage;

/// The "Рас&ход - Счета - Заказы" page: the client ledger ("Клиент"), the accounts ("Счет",
/// whose pop-up the main window attaches to `accountTab()`) and the orders ("Заказ").
class ClientAccountsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ClientAccountsPage(QWidget *parent = nullptr);

    ClientLedgerPage *ledger() const { return m_ledger; }
    QWidget *accountTab() const { return m_accountTab; }
    /// The page's grids that show a data module view as they are, with the view's name.
    const QHash<ui::DBGrid *, QString> &gridSources() const { return m_gridSources; }

private:
    ClientLedgerPage *m_ledger = nullptr;
    QWidget *m_accountTab = nullptr;
    QHash<ui::DBGrid *, QString> m_gridSources;
};

} // namespace kestrel::sales
