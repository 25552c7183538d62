/*
 * Collects menus, commands and window functions by id and answers lookups over them. Registration
 * never fails loudly: a rejected entry leaves a line in `m_problems`, which `problems()` returns
 * with the undeclared menus it finds. `entries()` merges sub-menus and commands into one ordered
 * list, relying on the serial number each accepted id got. `CommandContext::open` passes a
 * command's surroundings to the window opener.
 */
#include "commandregistry.h"

#include <algorithm>

namespace kestrel::ui {

// Without an opener the answer is a default `WindowResult`.
WindowResult CommandContext::open(const QString &window, const QVariant &argument) const
{
    if (!windows)
        return {};
    WindowRequest request;
    request.window = window;
    request.parent = parent;
    request.dm = dm;
    request.catalogueKod = catalogueKod;
    request.argument = argument;
    return windows->open(request);
}

// Menus and commands share one set of ids, since `m_serials` is keyed by id alone.
bool CommandRegistry::taken(const QString &id) const
{
    return menu(id) || command(id);
}

void CommandRegistry::addMenu(Menu menu)
{
    if (menu.id.isEmpty() || taken(menu.id)) {
        m_problems << QStringLiteral("menu id taken or empty: ") + menu.id;
        return;
    }
    // The size before insertion is the next serial: 0, 1, 2 across menus and commands. This must
    // precede the move, which may empty `menu.id`.
    m_serials.insert(menu.id, int(m_serials.size()));
    m_menus.append(std::move(menu));
}

void CommandRegistry::addCommand(Command command)
{
    if (command.id.isEmpty() || taken(command.id)) {
        m_problems << QStringLiteral("command id taken or empty: ") + command.id;
        return;
    }
    m_serials.insert(command.id, int(m_serials.size()));
    m_commands.append(std::move(command));
}

void CommandRegistry::addPlaceholder(const QString &id, const QString &menu, int order,
                                     const QString &caption, const QKeySequence &shortcut)
{
    addCommand({.id = id,
                .menu = menu,
                .order = order,
                .caption = caption,
                .shortcut = shortcut,
                .enabled = false});
}

void CommandRegistry::addWindow(const QString &name, WindowFunction open)
{
    if (name.isEmpty() || m_windows.contains(name) || !open) {
        m_problems << QStringLiteral("window registered twice or without a function: ") + name;
        return;
    }
    m_windows.insert(name, std::move(open));
}

const Menu *CommandRegistry::menu(const QString &id) const
{
    for (const Menu &m : m_menus) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

const Command *CommandRegistry::command(const QString &id) const
{
    for (const Command &c : m_commands) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

// An unknown name gives an empty function, so test the result before calling it.
WindowFunction CommandRegistry::window(const QString &name) const
{
    return m_windows.value(name);
}

QStringList CommandRegistry::windowNames() const
{
    // Hash keys come in no fixed order.
    QStringList names = m_windows.keys();
    names.sort();
    return names;
}

QList<CommandRegistry::Entry> CommandRegistry::entries(const QString &id) const
{
    struct Placed
    {
        int order;
        Entry entry;
    };
    QList<Placed> placed;
    for (const Menu &m : m_menus) {
        // Pop-ups may have an empty parent, which would otherwise match the menu bar's empty id.
        if (!m.popup && m.parent == id)
            placed.append({m.order, {&m, nullptr}});
    }
    for (const Command &c : m_commands) {
        if (c.menu == id)
            placed.append({c.order, {nullptr, &c}});
    }
    // Sub-menus were gathered before commands, so equal places fall back to the order of
    // registration across both.
    auto registered = [this](const Entry &e) {
        return m_serials.value(e.menu ? e.menu->id : e.command->id);
    };
    // Serials are distinct, so no ties remain for the unstable sort: at equal `order`, a command
    // with serial 2 precedes a sub-menu with serial 4.
    std::sort(placed.begin(), placed.end(), [&](const Placed &a, const Placed &b) {
        if (a.order != b.order)
            return a.order < b.order;
        return registered(a.entry) < registered(b.entry);
    });
    QList<Entry> result;
    result.reserve(placed.size());
    for (const Placed &p : std::as_const(placed))
        result.append(p.entry);
    return result;
}

QList<const Menu *> CommandRegistry::popups() const
{
    QList<const Menu *> result;
    for (const Menu &m : m_menus) {
        if (m.popup)
            result.append(&m);
    }
    return result;
}

// Parents are checked here rather than on adding, so a command may be registered before its menu.
QStringList CommandRegistry::problems() const
{
    QStringList result = m_problems;
    for (const Menu &m : m_menus) {
        if (!m.parent.isEmpty() && !menu(m.parent))
            result << QStringLiteral("menu %1 in an undeclared menu %2").arg(m.id, m.parent);
    }
    for (const Command &c : m_commands) {
        if (!c.menu.isEmpty() && !menu(c.menu))
            result << QStringLiteral("command %1 in an undeclared menu %2").arg(c.id, c.menu);
    }
    return result;
}

// Positions count from 1: with `access` 3, "110" refuses, while "11" is too short and allows.
bool CommandRegistry::allows(const Command &command, const QString &access)
{
    if (command.access <= 0 || command.access > access.size())
        return true;
    return access.at(command.access - 1) != u'0';
}

} // namespace kestrel::ui
