// A second workstation for the concurrency tests: posts rows, writes off a shared card, or
// holds a table exclusively, in its own process.
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

#include <unistd.h>

using namespace kestrel::engine;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4)
        return 2;
    const QString cmd = a[1], dir = a[2];
    const int n = a[3].toInt();
    if (cmd == "post") {
        Table t;
        t.setDatabaseName(dir);
        t.setTableName("Tovar.DB");
        if (!t.open())
            return 3;
        int failed = 0;
        for (int i = 0; i < n; ++i) {
            if (!t.append() ||
                !t.fieldByName("Name").setValue(
                    QString("p%1-%2").arg(QCoreApplication::applicationPid()).arg(i)) ||
                !t.post()) {
                t.cancel();
                ++failed;
            }
        }
        std::printf("%d\n", failed);
        return 0;
    }
    if (cmd == "writeoff") {
        // Takes one unit off card 1 and writes a line, in one transaction, n times; the
        // remainder is checked inside the transaction.
        auto conn = *Session::instance().connection(dir);
        int done = 0;
        for (int i = 0; i < n; ++i) {
            Transaction tx(*conn);
            if (!tx.status())
                continue;
            auto kol = conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1");
            if (!kol || kol->toDouble() < 1)
                continue;
            // A failed statement leaves the transaction to roll back when it goes out of scope.
            if (!conn->exec("UPDATE Tovar SET Kol=Kol-1 WHERE Kod=1") ||
                !conn->exec("INSERT INTO Tovar (Name, Kateg, Kol) VALUES ('line', 9, 1)"))
                continue;
            if (tx.commit())
                ++done;
        }
        std::printf("%d\n", done);
        return 0;
    }
    if (cmd == "acked") {
        // n write-offs of one unit from card 1, each acknowledged on stdout once its commit
        // returned: a line is written only with its card decrement, and never below zero.
        auto conn = *Session::instance().connection(dir);
        const QString me = QString::number(QCoreApplication::applicationPid());
        int refused = 0, failed = 0;
        for (int i = 0; i < n; ++i) {
            Transaction tx(*conn);
            if (!tx.status()) {
                ++failed;
                continue;
            }
            auto kol = conn->scalar("SELECT Kol FROM Tovar WHERE Kod=1");
            if (!kol || kol->toDouble() < 1) {
                ++refused;
                continue;
            }
            if (!conn->exec("UPDATE Tovar SET Kol=Kol-1 WHERE Kod=1") ||
                !conn->exec("INSERT INTO Tovar (Name, Kateg, Kol) VALUES (?, 9, 1)",
                            {QVariant(me + u'-' + QString::number(i))})) {
                ++failed;
                continue;
            }
            if (!tx.commit()) {
                ++failed;
                continue;
            }
            std::printf("a %s-%d\n", qPrintable(me), i);
            std::fflush(stdout);
        }
        std::printf("done %d %d\n", refused, failed);
        return 0;
    }
    if (cmd == "draw") {
        // n write-offs of one unit, each from one of three cards in turn, each with a number
        // drawn from the shared counter, in one transaction run again on a conflict. The card
        // is locked by its conditional update, the counter by its UPDATE … RETURNING. Prints
        // "a <line> <number>" for every acknowledged commit, then "done <refused> <failed>".
        // Eight writers on a busy machine may queue longer for a file store's write lock than
        // a workstation's bound; what is tested here is that nothing is lost.
        Session::instance().options().busyTimeoutMs = 120000;
        auto conn = *Session::instance().connection(dir);
        const QString me = QString::number(QCoreApplication::applicationPid());
        int refused = 0, failed = 0;
        for (int i = 0; i < n; ++i) {
            const int card = 1 + (i + int(QCoreApplication::applicationPid())) % 3;
            const QString line = me + u'-' + QString::number(i);
            bool empty = false;
            qlonglong number = 0;
            const kestrel::Status s = conn->retrying([&]() -> kestrel::Status {
                empty = false;
                Transaction tx(*conn, Connection::Isolation::RowLocks);
                if (!tx.status())
                    return tx.status();
                auto taken =
                    conn->write("UPDATE Tovar SET Kol=Kol-1 WHERE Kod=? AND Kol>=1", {card});
                if (!taken)
                    return kestrel::Status::failure(taken.error());
                if (*taken == 0) {
                    empty = true;
                    return {}; // nothing written; the transaction rolls back with its scope
                }
                auto drawn = conn->scalar("UPDATE Numbers SET N=N+1 WHERE Id=1 RETURNING N");
                if (!drawn)
                    return kestrel::Status::failure(drawn.error());
                number = drawn->toLongLong();
                if (kestrel::Status w =
                        conn->exec("INSERT INTO Lines (Name, Card, Num) VALUES (?,?,?)",
                                   {QVariant(line), card, number});
                    !w)
                    return w;
                return tx.commit();
            });
            if (!s) {
                ++failed;
                std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            } else if (empty) {
                ++refused;
            } else {
                std::printf("a %s %lld\n", qPrintable(line), number);
                std::fflush(stdout);
            }
        }
        std::printf("done %d %d\n", refused, failed);
        return 0;
    }
    if (cmd == "openas") {
        // Opens the table as an ordinary user would (the superuser drops to that user id
        // first) and prints what the engine said.
        if (::geteuid() == 0 && (::setgid(gid_t(n)) != 0 || ::setuid(uid_t(n)) != 0))
            return 5;
        Table t;
        t.setDatabaseName(dir);
        t.setTableName("Tovar.DB");
        const kestrel::Status s = t.open();
        std::printf("%s\n", s ? "ok" : s.error().toUtf8().constData());
        return 0;
    }
    if (cmd == "lockall") {
        // Keeps everyone out of the store for n ms, readers too, as a long commit does.
        auto conn = *Session::instance().connection(dir);
        if (!conn->exec("BEGIN EXCLUSIVE")) {
            std::printf("busy\n");
            return 0;
        }
        std::printf("held\n");
        std::fflush(stdout);
        QThread::msleep(n);
        return conn->exec("COMMIT") ? 0 : 4;
    }
    if (cmd == "lockwrite") {
        // Holds the store's write lock for n ms, as a long write of another workstation.
        auto conn = *Session::instance().connection(dir);
        Transaction tx(*conn);
        if (!tx.status()) {
            std::printf("busy\n");
            return 0;
        }
        std::printf("held\n");
        std::fflush(stdout);
        QThread::msleep(n);
        return tx.commit() ? 0 : 4;
    }
    if (cmd == "hold") {
        Table t;
        t.setDatabaseName(dir);
        t.setTableName("Tovar.DB");
        t.setExclusive(true);
        if (!t.open()) {
            std::printf("refused\n");
            return 0;
        }
        std::printf("held\n");
        std::fflush(stdout);
        QThread::msleep(n);
        return 0;
    }
    return 2;
}
