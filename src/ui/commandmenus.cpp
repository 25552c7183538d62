/*
 * Turns the registry's descriptions into live menus and actions, walking down from the menu bar
 * and then from each pop-up. Actions keep a command's id and look the command up when triggered.
 * Rights are applied twice: refresh() sets the enabled states, and run() checks again with the
 * access string of that moment. Call refresh() after the rights change, since nothing here does it
 * by itself.
 */
#include "commandmenus.h"

#include "messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kestrel::ui {

CommandMenus::CommandMenus(const CommandRegistry &registry, QMenuBar *bar, QWidget *window,
                           Sources sources)
    : m_registry(registry)
    , m_window(window)
    , m_sources(std::move(sources))
{
    build(QString(), bar);
    for (const Menu *popup : registry.popups()) {
        auto *m = new QMenu(popup->title, window);
        m->setObjectName(popup->id);
        m->setEnabled(popup->enabled);
        m_menus.insert(popup->id, m);
        build(popup->id, m);
    }
    refresh();
}

void CommandMenus::build(const QString &menuId, QWidget *into)
{
    // One of the two casts succeeds: the bar at the top level, a menu below it.
    auto *bar = qobject_cast<QMenuBar *>(into);
    auto *menu = qobject_cast<QMenu *>(into);
    const QList<CommandRegistry::Entry> entries = m_registry.entries(menuId);
    for (const CommandRegistry::Entry &e : entries) {
        if (e.menu) {
            auto *sub = new QMenu(e.menu->title, into);
            sub->setObjectName(e.menu->id);
            sub->setEnabled(e.menu->enabled);
            m_menus.insert(e.menu->id, sub);
            bar ? bar->addMenu(sub) : menu->addMenu(sub);
            build(e.menu->id, sub);
            continue;
        }
        const Command &c = *e.command;
        auto *a = new QAction(c.caption, into);
        a->setObjectName(c.id);
        a->setShortcut(c.shortcut);
        // The id is captured rather than `&c`, because a later registration may move the commands
        // in memory.
        const QString id = c.id;
        QObject::connect(a, &QAction::triggered, a, [this, id] {
            if (const Command *command = m_registry.command(id))
                run(*command);
        });
        m_actions.insert(c.id, a);
        into->addAction(a);
    }
}

void CommandMenus::refresh()
{
    const QString access = m_sources.access ? m_sources.access() : QString();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const Command *c = m_registry.command(it.key());
        if (!c || !it.value())
            continue;
        // A Refuse command stays enabled even without rights, so that the click reaches the
        // refusal in run(). With access 3 and the string "110", a Disable command is greyed and a
        // Refuse one is not.
        const bool allowed =
            c->accessRule == AccessRule::Refuse || CommandRegistry::allows(*c, access);
        it.value()->setEnabled(c->enabled && allowed);
    }
}

void CommandMenus::run(const Command &command)
{
    if (!command.run)
        return;
    const QString access = m_sources.access ? m_sources.access() : QString();
    if (!CommandRegistry::allows(command, access)) {
        // A Disable command cannot be reached while refreshed; one reached by a stale state
        // is refused all the same.
        showError(m_window, refusal());
        return;
    }
    command.run(m_sources.context ? m_sources.context() : CommandContext{});
}

// The action must already be built; an unknown id leaves the button unchanged. The click goes
// through trigger(), so the button passes the same rights check as the menu item.
void CommandMenus::bind(QAbstractButton *button, const QString &id)
{
    QAction *a = action(id);
    if (!button || !a)
        return;
    button->setEnabled(a->isEnabled());
    QObject::connect(a, &QAction::changed, button,
                     [button, a] { button->setEnabled(a->isEnabled()); });
    QObject::connect(button, &QAbstractButton::clicked, a, [a] { a->trigger(); });
}

} // namespace kestrel::ui
