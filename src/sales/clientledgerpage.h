#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBGrid;
class DBLabel;
} // namespace kestrel::ui

namespace kestrel::sales {

/// The sub-page "Клиент" of the page "Рас&ход - Счета - Заказы": the client directory, the
/// client's invoices with their lines and the payments received from it, and the commands
/// that record payments ("Новая оплата", "Оплачено", "В С Е"). The main window places it and
/// binds it once the data module is open.
class ClientLedgerPage : public QWidget
{
    Q_OBJECT
public:
    explicit ClientLedgerPage(QWidget *parent = nullptr);

    void attach(data::DataModule &dm);

    /// "Оплачено": the current invoice paid in cash, when it qualifies.
    void payCurrentInCash();
    /// "В С Е": ticks "Фильтр по дате" and pays every qualifying invoice of the list.
    void payAllInCash();
    /// "Новая оплата": the payment window on a new payment of the current invoice.
    void newPayment();
    /// "Список оплат": the payments of the current invoice.
    void showPayments();
    /// "от клиента>>" / "<<от накладной".
    void switchDirection();
    /// "Фильтр по дате" ticked or cleared.
    void applyDateFilter(bool on);
    /// A double-click on a payment of the client: its invoice on the page "Накладные".
    void showPaymentInvoice();
    /// "&РЕЗЕРВЫ": the lots reserved for the current client's accounts, in preview.
    void printReserves();

    QPushButton *directionButton() const { return m_direction; }
    /// `Button28`: the word filter, whose caption follows the client directory's.
    QPushButton *wordFilterButton() const { return m_wordFilter; }
    QCheckBox *dateFilterBox() const { return m_dateFilter; }
    QPushButton *reservesButton() const { return m_reserves; }
    ui::DBGrid *invoiceGrid() const { return m_invoices; }
    /// ">>>ЗАЯВКА<<<": purchase planning over the period of "C" and "по".
    QPushButton *requestButton() const { return m_request; }
    QDate periodFrom() const;
    QDate periodTo() const;

Q_SIGNALS:
    /// A period picker changed: `tag` 1 is the start, 2 the end.
    void periodChanged(int tag, const QDate &date);
    /// A double-click on an invoice: the shop page should show invoice `kod`.
    void invoiceOpened(qint64 kod);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTools();
    QWidget *buildTopPanel();
    QWidget *buildBottomPanel();
    void followPayments();
    void cycleSearch();
    void search(const QString &text);
    void toggleWordFilter();
    void periodPicked(QDateEdit *picker, const QDate &date);
    void refreshAfterPayment();
    bool currentInvoice(qint64 *kod, qint64 *client) const;

    data::DataModule *m_dm = nullptr;
    engine::Table *m_clients = nullptr;
    engine::Table *m_invoiceView = nullptr;
    bool m_invoicesLead = false;
    QList<ui::DBLabel *> m_labels;
    ui::DBGrid *m_clientGrid;
    ui::DBGrid *m_invoices;
    ui::DBGrid *m_lines;
    ui::DBGrid *m_linesOnly;
    ui::DBGrid *m_clientPayments;
    QTabWidget *m_pages;
    QTabWidget *m_invoicePages;
    QPushButton *m_about;
    QPushButton *m_reserves;
    QPushButton *m_searchSwitch;
    QLineEdit *m_searchBox;
    QPushButton *m_wordFilter;
    QPushButton *m_newPayment;
    QPushButton *m_paymentList;
    QPushButton *m_direction;
    QPushButton *m_paid;
    QPushButton *m_payAll;
    QPushButton *m_request = nullptr;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QCheckBox *m_dateFilter;
    QComboBox *m_method;
};

} // namespace kestrel::sales
