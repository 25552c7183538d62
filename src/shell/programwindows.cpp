/*
 * Looks windows up by name in the command registry it was given and passes modal dialogs and
 * program starts on to Qt and the platform layer.
 */
#include "programwindows.h"

#include "platform/shell.h"
#include "ui/commandregistry.h"

#include <QDialog>

namespace kestrel::shell {

ui::WindowResult ProgramWindows::open(const ui::WindowRequest &request)
{
    const ui::WindowFunction window = m_registry.window(request.window);
    // An unknown name gives an empty result and no error; has() tells the two cases apart.
    return window ? window(request) : ui::WindowResult{};
}

bool ProgramWindows::has(const QString &name) const
{
    return bool(m_registry.window(name));
}

int ProgramWindows::exec(QDialog &dialog)
{
    return dialog.exec();
}

Status ProgramWindows::start(const QString &program, const QStringList &arguments,
                             const QString &workingDirectory)
{
    return platform::openDetached(program, arguments, workingDirectory);
}

} // namespace kestrel::shell
