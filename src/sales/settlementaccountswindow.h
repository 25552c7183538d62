#pragma once

#include <QDialog>

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class ClickLabel;
class DBGrid;
class DBLookupCombo;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::sales {

/// "Дополнительные расчетные счета фирмы": the firm's extra settlement accounts (the data
/// module's `RS` view) with their bank and account kind. The labels " Банк >" and
/// " Тип счёта >" open the shared simple-directory window over the banks and the account kinds
/// while they are white. The established window name: TFormRS.
class SettlementAccountsWindow : public QDialog
{
    Q_OBJECT
public:
    SettlementAccountsWindow(data::DataModule &dm, QWidget *parent = nullptr);

    ui::DBGrid *grid() const { return m_grid; }
    ui::ClickLabel *bankLabel() const { return m_bankLabel; }
    ui::ClickLabel *kindLabel() const { return m_kindLabel; }

private:
    /// The labels' one click handler: the digit after "L" in the label's name chooses the
    /// directory (1 the banks, 2 the account kinds).
    void openDirectory(ui::ClickLabel *label);

    data::DataModule &m_dm;
    ui::DBGrid *m_grid;
    ui::DBNavigator *m_navigator;
    ui::DBLookupCombo *m_bank;
    ui::DBLookupCombo *m_kind;
    ui::ClickLabel *m_bankLabel;
    ui::ClickLabel *m_kindLabel;
};

} // namespace kestrel::sales
