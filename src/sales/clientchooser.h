#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::sales {

/// The client chooser "Клиенты" (legacy `TFormKlient`) over `Klient_S`, used wherever a client
/// is picked: "Выбор" closes with the current client chosen, "&Выход" without. The search box
/// is cleared each time it is shown; closing refreshes `Klient_S`.
class ClientChooser : public QDialog
{
    Q_OBJECT
public:
    explicit ClientChooser(data::DataModule &dm, QWidget *parent = nullptr);

    /// Opens the chooser and returns the chosen client's `Kod`, none when it was closed.
    static std::optional<qint64> pick(data::DataModule &dm, QWidget *parent);

    bool chosen() const { return m_chosen; }
    /// `Klient_S.Kod` of the current row; 0 when there is none.
    qint64 currentKod() const;

    void choose();
    void cycleSwitch();
    void search(const QString &text);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    engine::Table *m_clients;
    bool m_chosen = false;
    ui::DBGrid *m_grid;
    ui::DBNavigator *m_navigator;
    QLineEdit *m_search;
    QPushButton *m_switch;
};

} // namespace kestrel::sales
