#pragma once

#include "base/result.h"

#include <QString>

namespace kestrel::setup {

/// Reads a password that must not stand on the command line, where `ps` shows it to every
/// local user: from a file, or from standard input when the source is "-" (one line of it,
/// or a prompt without echo when it is a terminal).
class PasswordInput
{
public:
    /// The first line of `source` without its line end; `prompt` is shown on a terminal.
    [[nodiscard]] static Result<QString> read(const QString &source, const QString &prompt);

private:
    static Result<QString> readStandardInput(const QString &prompt);
};

} // namespace kestrel::setup
