#pragma once

#include "engine/datasource.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace kestrel::ui {

/// A row of buttons that move through and edit the table of a data source: first, prior,
/// next, last, insert, delete, edit, post, cancel, refresh. Buttons are enabled by the
/// table's state; delete asks "Удалить запись?" first; engine errors are shown with the
/// engine's text. Each button is named for tests and settings ("nbFirst", "nbPost", ...).
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button {
        First = 0x001,
        Prior = 0x002,
        Next = 0x004,
        Last = 0x008,
        Insert = 0x010,
        Delete = 0x020,
        Edit = 0x040,
        Post = 0x080,
        Cancel = 0x100,
        Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    Q_FLAG(Buttons)
    static constexpr Buttons AllButtons = Buttons(0x3ff);

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source);
    engine::DataSource *dataSource() const { return m_source; }

    void setVisibleButtons(Buttons buttons);
    Buttons visibleButtons() const { return m_visible; }
    QToolButton *button(Button b) const { return m_buttons.value(b); }

    /// Off: delete without asking (default on).
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    void setFlat(bool on);

    /// Does what the button does, as if it were clicked (nothing when it is disabled).
    void click(Button b);

Q_SIGNALS:
    /// A button's action ran (also when the engine refused it).
    void clicked(DBNavigator::Button button);

private:
    void updateButtons();
    bool act(Button b);

    QPointer<engine::DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QMap<Button, QToolButton *> m_buttons;
    Buttons m_visible = AllButtons;
    bool m_confirmDelete = true;
};

} // namespace kestrel::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(kestrel::ui::DBNavigator::Buttons)
