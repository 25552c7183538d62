/*
 * Grants shared or exclusive opens of a table through one process-wide map of held locks, keyed by
 * a string that each TableLock object keeps. An acquire first gives up what the object held and
 * then looks in the map: an existing entry settles the request inside this process, and a missing
 * one sends it to a lock file or to the server's advisory lock. Release uses the same key, and the
 * last shared holder drops the real lock.
 */
#include "tablelock.h"

#include "pgconnection.h"

#include "platform/filemodes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kestrel::engine {

namespace {

// One real lock and the number of views in this process sharing it. Either `fd` or `server` is
// set, depending on which acquire made the entry; `shared` stays 0 for an exclusive hold.
struct Held
{
    // Weak, so an entry does not keep its connection alive. Once the connection is gone, release()
    // finds no server and no descriptor and just drops the entry.
    std::weak_ptr<Connection> server; ///< the server store holding the advisory lock
    QString table;
    int fd = -1;
    int shared = 0;
    bool exclusive = false;
};

QHash<QString, Held> &heldLocks()
{
    static QHash<QString, Held> locks;
    return locks;
}

QString busyText(const QString &table)
{
    return QStringLiteral("Таблица %1 открыта другим пользователем в монопольном режиме или "
                          "используется (повторите позже)")
        .arg(table);
}

} // namespace

Status TableLock::prepareDirectory(const QString &directory)
{
    const QString lockDir = QDir(directory).filePath(QStringLiteral(".kestrel-locks"));
    if (!platform::FileModes::makeDataDirectory(lockDir) || !QFileInfo(lockDir).isWritable())
        return Status::failure(
            QStringLiteral("не удается создать каталог блокировок %1").arg(lockDir));
    return {};
}

Status TableLock::acquire(const QString &directory, const QString &table, bool exclusive)
{
    // Dropping the earlier hold first means that a failure further down leaves this object holding
    // nothing.
    release();
    const QString lockDir = QDir(directory).filePath(QStringLiteral(".kestrel-locks"));
    if (Status s = prepareDirectory(directory); !s)
        return Status::failure(
            QStringLiteral("Не удается открыть таблицу %1: %2").arg(table, s.error()));
    // Lower case gives "Orders" and "ORDERS" one lock file and one map entry.
    const QString path = QDir(lockDir).filePath(table.toLower() + QStringLiteral(".lock"));
    auto &locks = heldLocks();
    auto it = locks.find(path);
    // flock belongs to the open file, so a second open in this process would compete with the
    // first like a stranger's. The map decides instead: shared joins shared, and any pairing with
    // an exclusive hold is refused.
    if (it != locks.end()) {
        if (exclusive || it->exclusive)
            return Status::failure(busyText(table));
        ++it->shared;
        m_key = path;
        return {};
    }
    // Must be asked before the open, which creates the file; only a new file has its group and
    // mode set.
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0)
        return Status::failure(
            QStringLiteral("Не удается открыть таблицу %1: нет доступа к каталогу %2 (%3)")
                .arg(table, lockDir, QString::fromLocal8Bit(std::strerror(errno))));
    if (!existed)
        platform::FileModes::shareWithGroup(path);
    // LOCK_NB makes a conflict fail at once instead of blocking the caller.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return Status::failure(busyText(table));
    }
    Held h;
    h.fd = fd;
    h.exclusive = exclusive;
    h.shared = exclusive ? 0 : 1;
    locks.insert(path, h);
    m_key = path;
    return {};
}

Status TableLock::acquire(const std::shared_ptr<Connection> &store, const QString &table,
                          bool exclusive)
{
    auto *server = dynamic_cast<PgConnection *>(store.get());
    // A store that is not a PgConnection is locked through files in its directory.
    if (!server)
        return acquire(store->directory(), table, exclusive);
    release();
    const QString key = store->directory() + u'#' + table.toLower();
    auto &locks = heldLocks();
    auto it = locks.find(key);
    if (it != locks.end()) {
        if (exclusive || it->exclusive)
            return Status::failure(busyText(table));
        ++it->shared;
        m_key = key;
        return {};
    }
    // An empty result is a failed request with its own error text; a false value inside it means
    // the lock was not granted, which is reported as busy.
    auto got = server->tryTableLock(table, exclusive);
    if (!got)
        return Status::failure(
            QStringLiteral("Не удается открыть таблицу %1: %2").arg(table, got.error()));
    if (!*got)
        return Status::failure(busyText(table));
    Held h;
    h.server = store;
    h.table = table;
    h.exclusive = exclusive;
    h.shared = exclusive ? 0 : 1;
    locks.insert(key, h);
    m_key = key;
    return {};
}

void TableLock::release()
{
    if (m_key.isEmpty())
        return;
    auto &locks = heldLocks();
    auto it = locks.find(m_key);
    if (it != locks.end()) {
        // With two shared holders the count goes from 2 to 1 and the lock stays; the next release
        // brings it to 0 and falls through to the unlock. An exclusive hold skips the count.
        if (!it->exclusive && --it->shared > 0) {
            m_key.clear();
            return;
        }
        if (auto server = it->server.lock()) {
            // The cast holds because `server` is set only after acquire has seen a PgConnection.
            static_cast<PgConnection *>(server.get())->releaseTableLock(it->table, it->exclusive);
        } else if (it->fd >= 0) {
            ::flock(it->fd, LOCK_UN);
            ::close(it->fd);
        }
        locks.erase(it);
    }
    m_key.clear();
}

} // namespace kestrel::engine
