#pragma once

#include "windowopener.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel::ui {

/// What a command works with when it runs: the main window as the parent of what it opens,
/// the data module, the working database and the opener of windows.
struct CommandContext
{
    QWidget *parent = nullptr;
    data::DataModule *dm = nullptr;
    int catalogueKod = 0; ///< `CurrentWarehouse`
    WindowOpener *windows = nullptr;

    /// Opens the window registered as `window` over this context.
    WindowResult open(const QString &window, const QVariant &argument = {}) const;
};

/// How a command treats a user whose access string has "0" at the command's position.
enum class AccessRule {
    Disable, ///< the command is greyed out for that user
    Refuse, ///< the command stays enabled and answers "У Вас отсутствуют права доступа к
            ///< этому модулю!"
};

/// A menu of the skeleton: a menu of the menu bar, a sub-menu, or a pop-up menu of a page.
struct Menu
{
    QString id{};     ///< its objectName, unique among menus and commands: "MenuService"
    QString parent{}; ///< the menu it opens from; empty for the menu bar and for pop-ups
    int order = 0;    ///< its place among the parent's entries, ascending
    QString title{};  ///< "Сервис"
    bool enabled = true;
    bool popup = false; ///< a pop-up menu of a page rather than a menu of the bar
};

/// A command placed in a menu: one menu item with its caption, key and rights, and what it
/// does. An item whose window is not part of the program yet is registered without `run`
/// and disabled (CommandRegistry::addPlaceholder), so that the menus read as they will.
struct Command
{
    QString id{};      ///< the action's objectName, unique: "NTovar"
    QString menu{};    ///< the menu that holds it: "MenuDirectories"; empty for the menu bar
    int order = 0;     ///< its place among the menu's entries, ascending
    QString caption{}; ///< "Товар"
    QKeySequence shortcut{};
    int access = 0; ///< module position in the user's access string (1 to 255); 0 for all
    AccessRule accessRule = AccessRule::Disable;
    bool enabled = true;
    std::function<void(const CommandContext &)> run{};
};

/// Opens one registered window and answers as the window did.
using WindowFunction = std::function<WindowResult(const WindowRequest &)>;

/// The commands, menus and windows the areas of the program register, by id. The main window
/// declares the skeleton (the menus of the bar and the pop-ups of its pages); each area adds
/// its own sub-menus, commands and the windows they open, so that the main window need not
/// know them. The registry only holds descriptions; `CommandMenus` builds the actions.
///
/// Entries of one menu are ordered by `order`; equal places keep the order of registration.
/// A duplicate id or a command in a menu nobody declared is kept out and listed in
/// `problems()`, which the program's test checks. Pointers it hands out stay valid until the
/// next registration; register everything before building menus.
class CommandRegistry
{
public:
    void addMenu(Menu menu);
    void addCommand(Command command);
    /// Adds a placeholder: an item that stands disabled in its menu, with no `run`, until its
    /// window or service is part of the program.
    void addPlaceholder(const QString &id, const QString &menu, int order, const QString &caption,
                        const QKeySequence &shortcut = {});
    /// Registers how the window `name` is opened (`WindowOpener::open` looks it up).
    void addWindow(const QString &name, WindowFunction open);

    const Menu *menu(const QString &id) const;
    const Command *command(const QString &id) const;
    WindowFunction window(const QString &name) const;
    /// The names of every window registered, sorted: what the program can open by name.
    QStringList windowNames() const;

    /// One entry of a menu: a sub-menu or a command.
    struct Entry
    {
        const Menu *menu = nullptr;
        const Command *command = nullptr;
    };
    /// The entries of menu `id` (empty: the menu bar) in their order. Pop-ups are not entries
    /// of the bar.
    QList<Entry> entries(const QString &id) const;
    /// The pop-up menus, in the order they were declared.
    QList<const Menu *> popups() const;

    /// Duplicate ids and commands or menus whose menu was never declared.
    QStringList problems() const;

    /// True when the access string allows the command: it has no position, or the string has
    /// no "0" there (a shorter string allows).
    static bool allows(const Command &command, const QString &access);

private:
    bool taken(const QString &id) const;

    QList<Menu> m_menus;
    QList<Command> m_commands;
    QHash<QString, int> m_serials; ///< order of registration, by id
    QHash<QString, WindowFunction> m_windows;
    QStringList m_problems;
};

} // namespace kestrel::ui
