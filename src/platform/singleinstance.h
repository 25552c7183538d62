#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace kestrel::platform {

/// Makes sure one copy of the program runs per user and data root.
///
/// The first copy holds a lock file where only its user can write (the user's runtime
/// directory, else the data root) and listens on a local socket; a later copy finds the lock taken,
/// asks the first copy to raise its window and must then end without opening anything. A lock or
/// socket left behind by a copy that crashed is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// `applicationId` names the program ("Kestrel-2003+XP-single-instance"); the user and
    /// the data root are added, so other users and other installations run their own copy.
    explicit SingleInstance(const QString &applicationId, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// True for the first copy. For a later copy it sends the raise request and returns
    /// false. The answer is decided on the first call and kept.
    bool isPrimary();

    /// The name of the lock and of the local socket.
    QString serverName() const { return m_name; }
    /// The lock file's path.
    QString lockFilePath() const { return m_lock.fileName(); }
    /// Where the lock lives: the user's runtime directory when it is the user's own, else the
    /// data root.
    static QString lockDirectory();

signals:
    /// Another copy was started and asks this one to come to the front.
    void raiseRequested();

private:
    void listen();
    void sendRaise();
    void acceptConnections();

    QString m_name;
    QString m_socket;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    bool m_decided = false;
    bool m_primary = false;
};

} // namespace kestrel::platform
