/*
 * Maps paths written with drive letters and backslashes to absolute paths under one data root.
 * map() splits the text, resolves dots without climbing above the drive's root, and then walks
 * down from dataRoot(), taking the on-disk spelling of each name for as long as the names exist.
 * isDirectory() applies the same mapping before it asks the file system.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace kestrel::platform {

namespace {

bool isDriveSpec(const QString &path)
{
    // isLetter() also accepts letters of other alphabets, so the code limit restricts drives to
    // ASCII.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

QString stripTrailingSeparators(QString path)
{
    // The size test keeps "/" itself from becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The spelling of `name` inside `dir` as it is on disk; `found` tells whether it exists.
QString matchOnDisk(const QString &dir, const QString &name, bool *found)
{
    // An exact match wins, which matters where "Data" and "data" both exist, and it saves listing
    // the directory.
    if (QFileInfo::exists(dir + QLatin1Char('/') + name)) {
        *found = true;
        return name;
    }
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return entry;
        }
    }
    *found = false;
    return name;
}

} // namespace

QString Paths::dataRoot()
{
    QString root = qEnvironmentVariable("KESTREL_ROOT");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/kestrel");
    // A relative KESTREL_ROOT is resolved against the working directory.
    root = QDir::cleanPath(QDir(root).absolutePath());
    QDir().mkpath(root);
    return root;
}

QString Paths::map(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // A path starting with "/" is already native: only trailing slashes are cut, with no case
    // matching and no dot handling.
    if (path.startsWith(QLatin1Char('/')))
        return stripTrailingSeparators(path);

    QString rest = path;
    QStringList components;
    qsizetype floor = 0; // components below this index are the drive's root
    if (isDriveSpec(path)) {
        const QChar letter = path.at(0).toLower();
        rest = path.mid(2);
        // Drive C is the data root itself and another drive is a lower-case folder in it, so
        // "D:\Data" leads to "d/Data" under the root. The floor of 1 protects that folder from
        // "..".
        if (letter != QLatin1Char('c')) {
            components << QString(letter);
            floor = 1;
        }
    }

    const QStringList parts =
        rest.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // For "D:\a\..\..\b" the first ".." removes "a", the second finds only "d" and does
            // nothing, and the result is "d/b".
            if (components.size() > floor)
                components.removeLast();
            continue;
        }
        components << part;
    }

    QString result = dataRoot();
    bool onDisk = true;
    for (const QString &component : std::as_const(components)) {
        // After the first name that does not exist, the rest are kept as written, since there is
        // no directory left to search. This lets a path to a new file be mapped too.
        const QString name = onDisk ? matchOnDisk(result, component, &onDisk) : component;
        result += QLatin1Char('/') + name;
    }
    return result;
}

bool Paths::isDirectory(const QString &path)
{
    const QString mapped = map(path);
    return !mapped.isEmpty() && QFileInfo(mapped).isDir();
}

} // namespace kestrel::platform
