#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kestrel::data {
class DataModule;
struct FilterState;
} // namespace kestrel::data
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::directories {

/// The client directory "Клиенты": a compact list of `Klient_` and the client picker of the
/// whole program. "Выбор" sets the choice flag and closes; the opener then reads `Klient_`'s
/// current row. Searches and the word filter work on the client search of the data module's
/// filter state, which the client page and the filter of `Klient_` share.
/// The established window name: TFKlient.
class ClientDirectory : public QDialog
{
    Q_OBJECT
public:
    explicit ClientDirectory(data::DataModule &dm, QWidget *parent = nullptr);

    bool chosen() const { return m_chosen; }
    /// The word-filter button's caption (the menu item copies it to the client page).
    QString filterCaption() const;

    ui::DBGrid *grid() const { return m_grid; }
    ui::DBNavigator *navigator() const { return m_navigator; }
    QLineEdit *searchEdit() const { return m_search; }
    QPushButton *switchButton() const { return m_switch; }
    QPushButton *filterButton() const { return m_filter; }

    void choose();
    void showDetails();
    void cycleSwitch();
    void toggleFilter();
    /// The search box changed to `text` (typed or set on show).
    void search(const QString &text);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Sets the filter of `Klient_` from the search state; false when it could not.
    bool applyClientFilter();

    data::DataModule &m_dm;
    data::FilterState &m_state;
    engine::Table *m_clients;
    bool m_chosen = false;
    bool m_filterOwn = false;
    bool m_shown = false;
    ui::DBGrid *m_grid;
    ui::DBNavigator *m_navigator;
    QLineEdit *m_search;
    QPushButton *m_switch;
    QPushButton *m_filter;
};

/// Stores a pending edit of a directory view when a field was changed, drops it otherwise,
/// then refreshes the view (the closing rule of the directory windows).
void storeOrDropPending(engine::Table *table, QWidget *parent);

} // namespace kestrel::directories
