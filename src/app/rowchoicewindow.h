#pragma once

#include <QDialog>

namespace kestrel::engine {
class DataSource;
}
namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::app {

// SimpleDirectoryWindow (as a choice window)
/// The generic directory window `SimpleDirectoryWindow` used as a choice: a grid and a navigator
/// over one view of the data module with the caption the caller gives, and "Выбор" and "&Выход".
/// "Выбор" (or Enter or a double click on a row) closes it with the current row of the view chosen;
/// the view stays on that row. The controls are unbound when it closes, a pending edit posted.
class RowChoiceWindow : public QDialog
{
    Q_OBJECT
public:
    RowChoiceWindow(engine::DataSource *source, const QString &caption, QWidget *parent = nullptr);
    ~RowChoiceWindow() override;

    bool chosen() const { return m_chosen; }
    ui::DBGrid *grid() const { return m_grid; }

    void choose();

protected:
    void done(int result) override;

private:
    void unbind();

    ui::DBGrid *m_grid = nullptr;
    ui::DBNavigator *m_navigator = nullptr;
    bool m_chosen = false;
};

} // namespace kestrel::app
