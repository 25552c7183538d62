#include "platform/singleinstance.h"

#include "platform/filemodes.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrel::platform {

namespace {

const QByteArray kRaiseMessage = QByteArrayLiteral("raise\n");

QString userId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return QString::fromLocal8Bit(
        QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8));
#endif
}

// Socket names end up in a sockaddr_un path, so keep them short and plain.
QString instanceName(const QString &applicationId)
{
    QString id;
    for (const QChar c : applicationId) {
        const bool plain =
            c.unicode() < 128 && (c.isLetterOrNumber() || QStringLiteral("+-_.").contains(c));
        id += plain ? c : QLatin1Char('_');
    }
    const QByteArray rootHash =
        QCryptographicHash::hash(Paths::dataRoot().toUtf8(), QCryptographicHash::Sha1).toHex();
    return id.left(48) + QLatin1Char('-') + userId() + QLatin1Char('-') +
           QString::fromLatin1(rootHash.left(12));
}

// A directory only this user may write to: in a shared temporary directory another local
// user could make the lock file first and so keep the program from ever starting.
bool isPrivateDirectory(const QString &dir)
{
#ifdef Q_OS_UNIX
    struct stat st = {};
    return !dir.isEmpty() && ::stat(QFile::encodeName(dir).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
#else
    return QFileInfo(dir).isDir();
#endif
}

} // namespace

QString SingleInstance::lockDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateDirectory(runtime))
        return runtime;
    const QString root = Paths::dataRoot();
    FileModes::makeDataDirectory(root);
    return root;
}

SingleInstance::SingleInstance(const QString &applicationId, QObject *parent)
    : QObject(parent)
    , m_name(instanceName(applicationId))
    , m_lock(lockDirectory() + QLatin1Char('/') + m_name + QStringLiteral(".lock"))
{
    // The socket goes beside the lock where its path fits the socket address; a plain name
    // lives in the temporary directory.
    const QString socketPath =
        lockDirectory() + QLatin1Char('/') + m_name + QStringLiteral(".sock");
    if (QFile::encodeName(socketPath).size() < 100)
        m_socket = socketPath;
    else
        m_socket = m_name;
    // Only a lock whose process is gone is stale; a long-running copy keeps its lock.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isPrimary()
{
    if (m_decided)
        return m_primary;
    m_decided = true;

    if (m_lock.tryLock(0)) {
        m_primary = true;
        listen();
    } else if (m_lock.error() == QLockFile::LockFailedError) {
        m_primary = false;
        sendRaise();
    } else {
        // The lock cannot be made at all (no temp dir, no rights): run unguarded rather
        // than refuse to start.
        qWarning("single-instance lock %s unavailable", qPrintable(m_name));
        m_primary = true;
    }
    return m_primary;
}

void SingleInstance::listen()
{
    // We hold the lock, so a socket under our name is left over from a crashed copy.
    QLocalServer::removeServer(m_socket);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (!m_server->listen(m_socket))
        qWarning("single-instance server %s: %s", qPrintable(m_name),
                 qPrintable(m_server->errorString()));
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kRaiseMessage)
                    emit raiseRequested();
            }
        });
    }
}

void SingleInstance::sendRaise()
{
    // The first copy may be between taking the lock and listening; give it a moment.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_socket);
        if (socket.waitForConnected(500)) {
            socket.write(kRaiseMessage);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return;
        }
        QThread::msleep(100);
    }
    qWarning("single-instance server %s does not answer", qPrintable(m_name));
}

} // namespace kestrel::platform
