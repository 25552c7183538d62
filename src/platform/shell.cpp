/*
 * Starts external programs and handles single files for the rest of the application, reporting
 * failures as a Status with a Russian message. Paths are turned into native ones by Paths::map
 * before use, while a bare program name is searched for on PATH. The three functions that deal
 * with programs share the same two helpers for telling a path from a name and for the search. No
 * state is kept between calls, so they may come in any order.
 */
#include "platform/shell.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace kestrel::platform {

namespace {

// A colon in second place marks a drive, so "C:calc.exe" is a path even without a separator.
bool looksLikePath(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
           (name.size() >= 2 && name.at(1) == QLatin1Char(':'));
}

QString findProgram(const QString &name)
{
    // The full name goes first, so a real "arj.exe" on PATH wins over "arj". Only the ending is
    // matched ignoring case: "ARJ.EXE" is retried as "ARJ", not "arj".
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty() && name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        found = QStandardPaths::findExecutable(name.chopped(4));
    return found;
}

// Expects `program` already resolved; `shownName` serves only the message. Success means the
// program was launched, not that it did its work.
Status start(const QString &program, const QStringList &args, const QString &workingDirectory,
             const QString &shownName)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    // With no directory given, the child inherits the current directory of this process.
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(Paths::map(workingDirectory));
    // A program that reads its input gets end of file at once instead of waiting for keys nobody
    // will type.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return Status::failure(QStringLiteral("Не удалось запустить программу ") + shownName);
    return Status();
}

// Builds the expression character by character, escaping all but the two wildcards: "*.DB" becomes
// ".*\.DB", where the dot is a plain dot.
QRegularExpression maskExpression(const QString &mask)
{
    QString pattern;
    for (const QChar c : mask) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the mask cover the whole name, so "*.DB" takes "a.db" but not "a.db1". The
    // dot option lets a wildcard match a line break, which a Linux file name may contain.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

Status openDetached(const QString &program, const QStringList &args,
                    const QString &workingDirectory)
{
    const QString name = program.trimmed();
    if (name.isEmpty())
        return Status::failure(QStringLiteral("Не указана программа для запуска"));

    if (looksLikePath(name)) {
        const QString mapped = Paths::map(name);
        const QFileInfo info(mapped);
        if (!info.exists())
            return Status::failure(QStringLiteral("Не найден файл ") + mapped);
        // Folders normally carry the execute right too, so without isFile() a folder would be run
        // instead of opened.
        if (info.isFile() && info.isExecutable())
            return start(mapped, args, workingDirectory, mapped);
        // From here the target is a document or folder, and xdg-open is handed that one path,
        // leaving no place for arguments.
        if (!args.isEmpty())
            return Status::failure(QStringLiteral("Файл не является программой: ") + mapped);
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return Status::failure(QStringLiteral("Не найдена программа xdg-open для открытия ") +
                                   mapped);
        return start(opener, {mapped}, workingDirectory, mapped);
    }

    const QString found = findProgram(name);
    if (found.isEmpty())
        return Status::failure(QStringLiteral("Не найдена программа ") + name);
    return start(found, args, workingDirectory, name);
}

bool canStart(const QString &program)
{
    const QString name = program.trimmed();
    if (name.isEmpty())
        return false;
    if (looksLikePath(name)) {
        // Stricter than openDetached: an existing document or folder gives false here, although
        // openDetached would open it.
        const QFileInfo info(Paths::map(name));
        return info.isFile() && info.isExecutable();
    }
    return !findProgram(name).isEmpty();
}

Status runAndWait(const QString &program, const QStringList &args, const QString &workingDirectory)
{
    const QString name = program.trimmed();
    if (name.isEmpty())
        return Status::failure(QStringLiteral("Не указана программа для запуска"));
    const QString found = looksLikePath(name) ? Paths::map(name) : findProgram(name);
    if (found.isEmpty() || !QFileInfo(found).isExecutable())
        return Status::failure(QStringLiteral("Не найдена программа ") + name);
    QProcess process;
    process.setProgram(found);
    process.setArguments(args);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(Paths::map(workingDirectory));
    process.setStandardInputFile(QProcess::nullDevice());
    // Error output joins normal output, so the readAll() below sees both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted())
        return Status::failure(QStringLiteral("Не удалось запустить программу ") + name +
                               QStringLiteral(": ") + process.errorString());
    // -1 lifts the default limit of 30 seconds. The calling thread is blocked until the program
    // ends, however long that takes.
    process.waitForFinished(-1);
    // Tested before the exit code, which means something only after a normal exit.
    if (process.exitStatus() != QProcess::NormalExit)
        return Status::failure(QStringLiteral("Программа ") + name +
                               QStringLiteral(" завершилась аварийно"));
    if (process.exitCode() != 0) {
        // The tail of what it wrote: the reason, without pages of progress lines.
        QStringList lines =
            QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &l : lines)
            l = l.trimmed();
        // Lines that held only spaces are empty after trimming and would otherwise use up places
        // in the tail.
        lines.removeAll(QString());
        // Keeps the last three lines: of 5, mid(2) leaves 3; of 2, max(0, -1) gives 0 and both
        // stay.
        const QString tail = lines.mid(std::max(0, int(lines.size()) - 3)).join(QLatin1Char(' '));
        return Status::failure(QStringLiteral("Программа ") + name +
                               QStringLiteral(" завершилась с кодом ") +
                               QString::number(process.exitCode()) +
                               (tail.isEmpty() ? QString() : QStringLiteral(": ") + tail));
    }
    return Status();
}

Status copyFileNoOverwrite(const QString &from, const QString &to)
{
    const QString source = Paths::map(from);
    const QString target = Paths::map(to);
    if (!QFileInfo(source).isFile())
        return Status::failure(QStringLiteral("Не найден файл ") + source);
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("Файл ") + target +
                               QStringLiteral(" уже существует, копирование отменено"));
    QFile file(source);
    // QFile::copy writes a temporary file and renames it without replacing, so a target
    // that appears meanwhile is not overwritten either.
    if (!file.copy(target))
        return Status::failure(QStringLiteral("Не удалось скопировать файл ") + source +
                               QStringLiteral(" в ") + target + QStringLiteral(": ") +
                               file.errorString());
    return Status();
}

QStringList listByMask(const QString &dir, const QString &mask)
{
    const QString mapped = Paths::map(dir);
    // QDir takes an empty path as the current directory, so without this an empty `dir` would list
    // unrelated files.
    if (mapped.isEmpty())
        return {};
    // Taken literally, "*.*" demands a dot and would miss "README". Other masks keep their dots as
    // written.
    const QString effective = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    const QRegularExpression expression = maskExpression(effective);
    QStringList result;
    // Hidden brings in names that start with a dot; subfolders are left out.
    const QStringList entries = QDir(mapped).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (expression.match(entry).hasMatch())
            result << entry;
    }
    // Names equal but for case fall back to an exact comparison, so "A.db" comes before "a.db"
    // every time.
    std::sort(result.begin(), result.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return result;
}

Status deleteFile(const QString &path)
{
    const QString mapped = Paths::map(path);
    const QFileInfo info(mapped);
    // exists() follows a link, so one whose target is gone looks missing; isSymLink() keeps it
    // deletable.
    if (!info.exists() && !info.isSymLink())
        return Status::failure(QStringLiteral("Не найден файл ") + mapped);
    // A link to a folder passes, because remove() takes away the link and leaves the folder alone.
    if (info.isDir() && !info.isSymLink())
        return Status::failure(QStringLiteral("Не удалось удалить ") + mapped +
                               QStringLiteral(": это папка, а не файл"));
    QFile file(mapped);
    if (!file.remove())
        return Status::failure(QStringLiteral("Не удалось удалить файл ") + mapped +
                               QStringLiteral(": ") + file.errorString());
    return Status();
}

Status removeFileIfExists(const QString &path)
{
    // The same presence test as in deleteFile, so only absence turns into success; a folder or a
    // failed removal is still reported.
    const QFileInfo info(Paths::map(path));
    if (!info.exists() && !info.isSymLink())
        return Status();
    return deleteFile(path);
}

} // namespace kestrel::platform
