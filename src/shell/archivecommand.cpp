#include "archivecommand.h"

#include "platform/paths.h"

namespace kestrel::shell {

QString ArchiveCommand::archiveFile(const QString &directory)
{
    return directory + QStringLiteral("\\arx.arj");
}

ArchiveCommand ArchiveCommand::build(const QString &directory, const QString &command,
                                     const QString &program)
{
    ArchiveCommand c;
    c.program = program.trimmed().isEmpty() ? QStringLiteral("arj") : program.trimmed();
    const QString verb =
        command.trimmed() == QLatin1String("a") ? command.trimmed() : QStringLiteral("a");
    // The archiver gets native paths; it expands the mask itself, and on this system "*" is
    // what "*.*" meant on the old one: every file of the directory, subfolders left out.
    const QString native = platform::Paths::map(directory);
    c.arguments = {verb, native + QStringLiteral("/arx.arj"), native + QStringLiteral("/*")};
    c.workingDirectory = directory + u'\\';
    return c;
}

} // namespace kestrel::shell
