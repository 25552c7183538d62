#pragma once

#include "ui/windowopener.h"

namespace kestrel::ui {
class CommandRegistry;
}

namespace kestrel::shell {

/// The program's own opener: shows the window an area registered under the requested name,
/// runs dialogs modally and starts programs detached.
class ProgramWindows : public ui::WindowOpener
{
public:
    explicit ProgramWindows(const ui::CommandRegistry &registry)
        : m_registry(registry)
    {}

    ui::WindowResult open(const ui::WindowRequest &request) override;
    bool has(const QString &name) const override;
    int exec(QDialog &dialog) override;
    Status start(const QString &program, const QStringList &arguments,
                 const QString &workingDirectory) override;

private:
    const ui::CommandRegistry &m_registry;
};

} // namespace kestrel::shell
