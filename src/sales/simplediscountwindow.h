#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// The simple discounts window (`TFormSkid`, "С К И Д К И / Н А Д Б А В К И"): the current
/// invoice's four sums, a box for a percent or an amount, the switches "Скидка"/"Наценка" and
/// "В процентах"/"На сумму", and "Применить =>", which re-prices every line whose goods are
/// marked for discounts in one command of `InvoicePricing`.
class SimpleDiscountWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SimpleDiscountWindow(data::DataModule &dm, QWidget *parent = nullptr);

    /// "Применить =>".
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modeChanged();

    data::DataModule &m_dm;
    QCheckBox *m_markup = nullptr;
    QCheckBox *m_amount = nullptr;
    QGroupBox *m_boxFrame = nullptr;
    QLineEdit *m_value = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace kestrel::sales
