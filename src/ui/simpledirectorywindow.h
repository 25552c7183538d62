#pragma once

#include "engine/table.h"
#include "ui/dbnavigator.h"

#include <QDialog>

namespace kestrel::engine {
class DataSource;
}

namespace kestrel::ui {

class DBGrid;

/// The shared simple-directory window: a grid and a navigator over one data source of the
/// data module (units, VAT rates, countries, payment types and the other small directories).
/// The caller gives the source and the caption, shows it modally and destroys it; the window
/// unbinds its controls when it closes, so the shared view is left as the operator left it.
/// The established window name: TFCi.
class SimpleDirectoryWindow : public QDialog
{
    Q_OBJECT
public:
    /// The navigator buttons shown for the payment types, which keep a reduced set.
    static constexpr DBNavigator::Buttons ReducedButtons =
        DBNavigator::First | DBNavigator::Prior | DBNavigator::Next | DBNavigator::Last |
        DBNavigator::Edit | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Refresh;

    SimpleDirectoryWindow(engine::DataSource *source, const QString &caption,
                          QWidget *parent = nullptr);
    ~SimpleDirectoryWindow() override;

    DBGrid *grid() const { return m_grid; }
    DBNavigator *navigator() const { return m_navigator; }

    /// Binds no source any more; a pending edit is posted first.
    void unbind();

protected:
    void done(int result) override;

private:
    DBGrid *m_grid = nullptr;
    DBNavigator *m_navigator = nullptr;
};

/// Shows the simple-directory window over `source` with `caption` and waits for it to close.
void showSimpleDirectory(engine::DataSource *source, const QString &caption, QWidget *parent);

} // namespace kestrel::ui
