#pragma once

#include "sales/rules/accounts.h"

#include <QWidget>

#include <functional>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class ClickLabel;
class DBGrid;
class DBLabel;
class DBLookupCombo;
class DBMemo;
class DBNavigator;
class WindowOpener;
} // namespace kestrel::ui

namespace kestrel::sales {

/// The sub-page "Счет" of "Рас&ход - Счета - Заказы": the accounts of the client chosen on
/// "Клиент" with their header, the lines of the current account with its totals, and the
/// commands on them (recalculation, discount or markup, goods added from the directory, the
/// copy buffers of the pop-up menu, and "Документ", which writes the account off stock into a
/// new sales invoice). The rules are `Accounts` and `AccountInvoice`; the page binds controls
/// to the data module's views and calls them.
class PurchaseOrderWindow;

class AccountPage : public QWidget
{
    Q_OBJECT
public:
    explicit AccountPage(QWidget *parent = nullptr);

    void attach(data::DataModule &dm, ui::WindowOpener *windows);
    /// The page under `w` (the main window or a widget of the page), or nullptr: the pop-up
    /// commands reach the page they act on through it.
    static AccountPage *of(QWidget *w);

    // The pop-up menu's commands.
    void copyHeader();
    void pasteHeader();
    void clearHeaderBuffer();
    void copyLines();
    void pasteLines();
    void clearLinesBuffer();
    void filterBySupplier(bool on);

    /// The recalculation button.
    void recalculate();
    /// "=>": the discount or markup of the box on every line.
    void applyPercent();
    /// "+": goods from the directory.
    void addGoods();
    /// "Документ".
    void makeInvoice();
    /// ">>>ЗАЯВКА<<<" over the period `from` to `to`: the plan, then the order window, whose
    /// F5 writes the client's account.
    void planPurchase(const QDate &from, const QDate &to);
    /// Opens the order window; the page and tests replace it to answer the window.
    void setOrderWindowRunner(std::function<void(PurchaseOrderWindow &)> runner)
    {
        m_orderWindowRunner = std::move(runner);
    }
    /// "Отчет =>" and a kind chosen in the list: the paper of the kind for the account.
    void printKind();
    /// Shows or hides the help lines (blue on light green while the sub-page is shown).
    void showHelp(bool on);

    ui::DBGrid *accountGrid() const { return m_accounts; }
    ui::DBGrid *lineGrid() const { return m_lines; }
    QPushButton *documentButton() const { return m_document; }
    QPushButton *reportButton() const { return m_report; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *percentButton() const { return m_percentApply; }
    QLineEdit *percentBox() const { return m_percent; }
    QPushButton *percentSwitch() const { return m_percentMode; }
    QCheckBox *editLinesBox() const { return m_editLines; }
    QCheckBox *purchasePriceBox() const { return m_purchasePrice; }
    QWidget *headerPanel() const { return m_headerPanel; }
    bool hasHeaderBuffer() const { return m_headerBuffer.has_value(); }
    bool hasLinesBuffer() const { return !m_linesBuffer.isEmpty(); }

Q_SIGNALS:
    /// "Документ" made invoice `kod`: the shop page should show it.
    void invoiceOpened(qint64 kod);
    /// The title row of the accounts grid was clicked: the copy/paste menu opens there.
    void menuRequested(const QPoint &globalPos);

private:
    QWidget *buildHeader();
    QWidget *buildTotals();
    void chooseDirectory(const QString &source, const QString &caption);
    void chooseNote();
    void chooseClient(const QString &field);
    void updateEnabling();
    void updateMenuItems();
    /// Reads the account and its lines again, keeping the current account.
    void refreshViews();
    qint64 currentAccount() const;
    double currentClient() const;
    /// `Kod` of the shop page's current invoice, 0 when the list is empty.
    qint64 currentShopInvoice() const;

    std::function<void(PurchaseOrderWindow &)> m_orderWindowRunner;
    data::DataModule *m_dm = nullptr;
    ui::WindowOpener *m_windows = nullptr;
    engine::Table *m_accountView = nullptr;
    engine::Table *m_lineView = nullptr;
    std::optional<AccountHeaderBuffer> m_headerBuffer;
    AccountLinesBuffer m_linesBuffer;

    ui::DBGrid *m_accounts;
    ui::DBGrid *m_lines;
    QWidget *m_headerPanel = nullptr;
    QList<ui::DBLookupCombo *> m_lookups;
    QList<ui::DBLabel *> m_labels;
    ui::DBNavigator *m_accountNavigator = nullptr;
    ui::DBNavigator *m_lineNavigator = nullptr;
    ui::DBMemo *m_headerMemo = nullptr;
    ui::DBMemo *m_noteMemo = nullptr;
    QPushButton *m_settlementAccounts = nullptr;
    QCheckBox *m_fraction = nullptr;
    QPushButton *m_document = nullptr;
    QPushButton *m_request = nullptr;
    QPushButton *m_shipper = nullptr;
    QPushButton *m_consignee = nullptr;
    QPushButton *m_recalculate = nullptr;
    QComboBox *m_kinds = nullptr;
    QPushButton *m_report = nullptr;
    QPushButton *m_add = nullptr;
    QLineEdit *m_percent = nullptr;
    QPushButton *m_percentMode = nullptr;
    QPushButton *m_percentApply = nullptr;
    QCheckBox *m_bigDigits = nullptr;
    QCheckBox *m_editLines = nullptr;
    QCheckBox *m_purchasePrice = nullptr;
    QList<QLabel *> m_help;
};

} // namespace kestrel::sales
