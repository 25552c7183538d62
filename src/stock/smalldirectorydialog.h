#pragma once

#include <QDialog>

namespace kestrel::engine {
class DataSource;
}

namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::stock {

/// The small directory window: a grid and a navigator over one short list (ownership forms,
/// goods categories), shown modally with the caption its opener gives. It is unbound and
/// destroyed when it closes.
class SmallDirectoryDialog : public QDialog
{
    Q_OBJECT
public:
    SmallDirectoryDialog(engine::DataSource *source, const QString &caption,
                         QWidget *parent = nullptr);

    ui::DBGrid *grid() const { return m_grid; }
    ui::DBNavigator *navigator() const { return m_navigator; }

private:
    ui::DBGrid *m_grid;
    ui::DBNavigator *m_navigator;
};

/// Shows the small directory window over `source` and waits for it to close.
void showSmallDirectory(engine::DataSource *source, const QString &caption, QWidget *parent);

} // namespace kestrel::stock
