#pragma once

#include "engine/table.h"
#include "ui/dbnavigator.h"

#include <QDialog>

namespace kestrel::engine {
class DataSource;
}

namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::sales {

/// The shared simple-directory window: a grid and a navigator over one data source of the
/// data module (units, VAT rates, countries, payment types and the other small directories).
/// The caller gives the source and the caption, shows it modally and destroys it; the window
/// unbinds its controls when it closes, so the shared view is left as the operator left it.
class TFCi : public QDialog
{
    Q_OBJECT
public:
    /// The navigator buttons shown for the payment types, which keep a reduced set.
    static constexpr ui::DBNavigator::Buttons ReducedButtons =
        ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
        ui::DBNavigator::Last | ui::DBNavigator::Edit | ui::DBNavigator::Post |
        ui::DBNavigator::Cancel | ui::DBNavigator::Refresh;

    TFCi(engine::DataSource *source, const QString &caption, QWidget *parent = nullptr);
    ~TFCi() override;

    ui::DBGrid *grid() const { return m_grid; }
    ui::DBNavigator *navigator() const { return m_navigator; }

    /// Binds no source any more; a pending edit is posted first.
    void unbind();

protected:
    void done(int result) override;

private:
    ui::DBGrid *m_grid = nullptr;
    ui::DBNavigator *m_navigator = nullptr;
};

} // namespace kestrel::sales
