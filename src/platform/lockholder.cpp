#include "lockholder.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

namespace kestrel::platform {

namespace {

QString userOf(qint64 pid)
{
    struct stat st = {};
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    if (::stat(dir.constData(), &st) != 0)
        return {};
    if (const passwd *pw = ::getpwuid(st.st_uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(st.st_uid);
}

QString programOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

} // namespace

QString lockHolder(const QString &filePath)
{
    // The kernel lists every file lock of this machine with the holder's process and the
    // file's device and inode; reading the list opens nothing on the file itself, so it cannot
    // disturb the locks this process holds there.
    struct stat st = {};
    if (::stat(QFile::encodeName(filePath).constData(), &st) != 0)
        return {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(st.st_dev), 2, 16, QChar(u'0'))
                             .arg(minor(st.st_dev), 2, 16, QChar(u'0'))
                             .arg(quint64(st.st_ino));
    const qint64 self = ::getpid();
    QSet<qint64> seen;
    QStringList holders;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // "1: POSIX  ADVISORY  WRITE 4711 08:01:123456 1073741824 1073741824"
        const QStringList f = QString::fromLatin1(line).simplified().split(u' ');
        if (f.size() < 6 || f[1] == u"->")
            continue;
        if (f[5].compare(file, Qt::CaseInsensitive) != 0)
            continue;
        const qint64 pid = f[4].toLongLong();
        if (pid <= 0 || pid == self || seen.contains(pid))
            continue;
        seen.insert(pid);
        const QString user = userOf(pid), program = programOf(pid);
        if (!user.isEmpty() || !program.isEmpty())
            holders.append(QStringList{user, program}.join(QStringLiteral(", ")));
    }
    return holders.join(QStringLiteral("; "));
}

} // namespace kestrel::platform
