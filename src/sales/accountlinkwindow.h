#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::sales {

/// "Привязка счета к № заказа": the current sales invoice and its lines marked with the number
/// of an account (AccountLinks). "Поиск" stops the accounts on the newest account of the typed
/// number; "Ко всему счету" marks the invoice and every line, "К позиции счёта" the current
/// line, the two "Отменить" clear them. The established window name: TFZakaz.
class AccountLinkWindow : public QDialog
{
    Q_OBJECT
public:
    AccountLinkWindow(data::DataModule &dm, QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_search; }
    QPushButton *wholeButton() const { return m_whole; }
    QPushButton *lineButton() const { return m_line; }
    QPushButton *cancelWholeButton() const { return m_cancelWhole; }
    QPushButton *cancelLineButton() const { return m_cancelLine; }

    void search(const QString &text);

private:
    qint64 currentInvoice() const;
    qint64 currentLine() const;
    double chosenNumber() const;
    void refresh();

    data::DataModule &m_dm;
    QLineEdit *m_search;
    ui::DBGrid *m_accounts;
    ui::DBGrid *m_accountLines;
    ui::DBGrid *m_invoiceLines;
    QPushButton *m_whole;
    QPushButton *m_line;
    QPushButton *m_cancelWhole;
    QPushButton *m_cancelLine;
};

} // namespace kestrel::sales
