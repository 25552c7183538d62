#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

// Starting programs and the few file operations the program does outside its tables.
// Paths are program paths and go through Paths::map. Nothing here goes through a shell:
// arguments reach the started program exactly as given.
namespace kestrel::platform {

/// Starts `program` detached with `args`. A program named without a path is looked up on
/// PATH, also without a trailing ".exe" ("arj.exe" runs arj). A document or folder given as
/// the program, without arguments, opens with xdg-open.
Status openDetached(const QString &program, const QStringList &args = {},
                    const QString &workingDirectory = QString());

/// Whether openDetached would find `program` (on PATH, or as an executable file by its path).
bool canStart(const QString &program);

/// Runs `program` (looked up as for openDetached) with `args` and waits until it ends. Fails
/// when it cannot start or ends with a non-zero exit code; the failure carries the last lines
/// the program wrote, which is where a command-line tool explains itself.
Status runAndWait(const QString &program, const QStringList &args = {},
                  const QString &workingDirectory = QString());

/// Copies a file; fails when the target exists, which is never overwritten.
Status copyFileNoOverwrite(const QString &from, const QString &to);

/// Names of the files in `dir` matching a DOS mask ("*.DB", "out??.arj") ignoring case,
/// sorted ignoring case. "*.*" matches every file, as it does in DOS.
QStringList listByMask(const QString &dir, const QString &mask);

Status deleteFile(const QString &path);
/// Deletes a file when it is there: a file that does not exist is already gone, not a failure.
Status removeFileIfExists(const QString &path);

} // namespace kestrel::platform
