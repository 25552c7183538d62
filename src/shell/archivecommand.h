#pragma once

#include <QString>
#include <QStringList>

namespace kestrel::shell {

/// The archiver call that packs a database directory into "arx.arj" inside it: the program,
/// its arguments one by one and the working directory. It is started without a shell, so a
/// directory name is one argument whatever it holds.
struct ArchiveCommand
{
    QString program;
    QStringList arguments;
    QString workingDirectory;

    /// The archive file of a database directory, as a program path.
    static QString archiveFile(const QString &directory);
    /// `command` and `program` as the settings hold them; a command other than "a" becomes
    /// "a", an empty program the default archiver "arj".
    static ArchiveCommand build(const QString &directory, const QString &command,
                                const QString &program);
};

} // namespace kestrel::shell
