#pragma once

#include "commandregistry.h"

#include <QHash>
#include <QPointer>

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;

namespace kestrel::ui {

/// The menus and actions one window builds from a registry: each menu a `QMenu` and each
/// command a `QAction`, named by their ids, in the registry's order. Running a command reads
/// the user's access string first (a `Refuse` command answers with the refusal), then calls
/// the command with the window's current context.
class CommandMenus
{
public:
    /// Where the commands get their context and the user's access string at the moment they
    /// run or their state is refreshed.
    struct Sources
    {
        std::function<CommandContext()> context;
        std::function<QString()> access;
    };

    /// Builds the bar's menus into `bar` and the pop-ups as menus owned by `window`.
    CommandMenus(const CommandRegistry &registry, QMenuBar *bar, QWidget *window, Sources sources);

    QMenu *menu(const QString &id) const { return m_menus.value(id); }
    QAction *action(const QString &id) const { return m_actions.value(id); }

    /// Enables each command as registered and as the current user's access string allows.
    void refresh();
    /// Lets a button of a page run command `id` and follow its enabled state.
    void bind(QAbstractButton *button, const QString &id);

    static QString refusal()
    {
        return QStringLiteral("У Вас отсутствуют права доступа к этому модулю!");
    }

private:
    void build(const QString &menuId, QWidget *into);
    void run(const Command &command);

    const CommandRegistry &m_registry;
    QWidget *m_window;
    Sources m_sources;
    QHash<QString, QPointer<QMenu>> m_menus;
    QHash<QString, QPointer<QAction>> m_actions;
};

} // namespace kestrel::ui
