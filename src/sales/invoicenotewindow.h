#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class WindowOpener;
}

namespace kestrel::sales {

/// The notes window of the current invoice (`TFormPS`, "Примечание к счету"): its note in `PS`
/// (made on opening when the invoice has none), the consignee and the shipper with the buttons
/// that choose them, the invoice's sums, and the price controls whose "Применить =>" re-prices
/// every line, or the lines of one goods code or category, in one command of `InvoicePricing`.
class InvoiceNoteWindow : public QDialog
{
    Q_OBJECT

public:
    /// `windows` opens the client directory and the order link; it may be null.
    InvoiceNoteWindow(data::DataModule &dm, ui::WindowOpener *windows, QWidget *parent = nullptr);

    /// "Применить =>".
    void apply();
    /// "Грузополучатель<=" (`consignee`) and "Грузоотправитель=>".
    void chooseParty(bool consignee);
    /// "№ Заказа": the order link of the invoice.
    void orderLink();

    void done(int result) override;

private:
    void modeChanged();
    /// The buttons that change the invoice follow the lock, as the line controls do.
    void updateLock();
    /// Refuses a locked invoice or one of another operator before a window is opened; the
    /// command checks again inside its transaction.
    bool mayChange();

    data::DataModule &m_dm;
    ui::WindowOpener *m_windows = nullptr;
    qint64 m_invoice = 0;
    QSpinBox *m_percent = nullptr;
    QCheckBox *m_markup = nullptr;
    QCheckBox *m_byPrice = nullptr;
    QLineEdit *m_newPrice = nullptr;
    QSpinBox *m_code = nullptr;
    QCheckBox *m_byCategory = nullptr;
    QProgressBar *m_progress = nullptr;
    QList<QWidget *> m_lineButtons;
};

} // namespace kestrel::sales
