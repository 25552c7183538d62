#pragma once

#include "base/result.h"
#include "platform/shell.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QDialog;
class QWidget;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::ui {

/// What a window opened by name hands back to whoever opened it.
struct WindowResult
{
    bool accepted = false; ///< closed by its choice or OK button
    QString text{};        ///< what it gives back: the typed password, a typed text, a caption
};

/// A window to open by its established name, over the running program's state.
struct WindowRequest
{
    QString window{};               ///< "TFTovar", "TFormPassword": the window's objectName
    QWidget *parent = nullptr;      ///< the window it comes over
    data::DataModule *dm = nullptr; ///< the data module the window binds to
    int catalogueKod = 0;           ///< the working database (`CurrentWarehouse`)
    QVariant argument{};            ///< what this window needs besides: a login mode, a title
};

/// How the main window and the commands open other windows and programs. The program's own
/// opener shows the window an area registered under the requested name; a test puts its own
/// in place to answer without dialogs and to see what was asked for.
class WindowOpener
{
public:
    virtual ~WindowOpener() = default;

    /// Opens the window registered as `request.window` and waits for it. A name that no area
    /// registered answers "not accepted" and shows nothing.
    virtual WindowResult open(const WindowRequest &request) = 0;
    /// Whether an area registered a window under `name`: a button whose window comes with a
    /// later area is shown disabled rather than doing nothing.
    virtual bool has(const QString &name) const
    {
        Q_UNUSED(name);
        return true;
    }
    /// Shows a window the caller built (the shared directory, the about box) modally.
    virtual int exec(QDialog &dialog) = 0;
    /// Starts a program without waiting for it (the verb "open": the calculator, the archiver).
    virtual Status start(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory) = 0;
    /// Runs a program and waits for it (the archiver); fails when it cannot start or ends
    /// with a non-zero exit code, with what it wrote.
    virtual Status run(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory)
    {
        return platform::runAndWait(program, arguments, workingDirectory);
    }
};

} // namespace kestrel::ui
