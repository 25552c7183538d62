#pragma once

#include "ui/windowopener.h"

#include <QDialog>
#include <QHash>

#include <functional>

namespace kestrel::test {

/// The main window's opener in tests: records what was opened and answers from the test's
/// table, so that no window of another area is shown. A window without an answer of its
/// own is taken as closed with its choice button and no text.
class FakeWindows : public ui::WindowOpener
{
public:
    ui::WindowResult open(const ui::WindowRequest &request) override
    {
        m_opened << request.window;
        m_requests << request;
        const auto answer = m_answers.value(request.window);
        return answer ? answer(request) : ui::WindowResult{true, {}};
    }
    int exec(QDialog &dialog) override
    {
        m_shownDialogs << dialog.objectName();
        return m_exec ? m_exec(dialog) : int(QDialog::Rejected);
    }
    Status start(const QString &program, const QStringList &arguments,
                 const QString &workingDirectory) override
    {
        return m_start ? m_start(program, arguments, workingDirectory) : Status();
    }
    Status run(const QString &program, const QStringList &arguments,
               const QString &workingDirectory) override
    {
        if (!m_run)
            return WindowOpener::run(program, arguments, workingDirectory);
        return m_run(program, arguments, workingDirectory);
    }

    QHash<QString, std::function<ui::WindowResult(const ui::WindowRequest &)>> m_answers;
    std::function<int(QDialog &)> m_exec;
    std::function<Status(const QString &, const QStringList &, const QString &)> m_start;
    /// Empty: the real program is run and waited for.
    std::function<Status(const QString &, const QStringList &, const QString &)> m_run;
    QStringList m_opened;
    QList<ui::WindowRequest> m_requests;
    QStringList m_shownDialogs;
};

} // namespace kestrel::test
