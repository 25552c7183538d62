#include "filemodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::platform::FileModes {

void restrictNewFiles()
{
    ::umask(007);
}

void shareWithGroup(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat dir = {};
    const QByteArray parent = QFile::encodeName(QFileInfo(file).absolutePath());
    // Only a group the owner belongs to can be given; otherwise the file keeps its own, which
    // a set-group-id directory has already made the directory's.
    if (::stat(parent.constData(), &dir) == 0)
        (void)::chown(path.constData(), uid_t(-1), dir.st_gid);
    ::chmod(path.constData(), 0660);
}

void makePrivate(const QString &file)
{
    ::chmod(QFile::encodeName(file).constData(), 0600);
}

bool makeDataDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    QStringList missing;
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo(at).exists()) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    for (const QString &dir : std::as_const(missing)) {
        if (!QDir().mkdir(dir) && !QFileInfo(dir).isDir())
            return false;
        ::chmod(QFile::encodeName(dir).constData(), 02770);
    }
    return QFileInfo(path).isDir();
}

} // namespace kestrel::platform::FileModes
