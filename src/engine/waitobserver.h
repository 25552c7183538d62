#pragma once

#include <QString>

namespace kestrel::engine {

/// What the program shows while a statement waits for another workstation to finish with a
/// store: a busy cursor, a progress line, the offer to try again.
///
/// The engine calls it from the waiting thread and never opens a window itself; the window
/// layer sets one for the process (`Connection::setWaitObserver`). Nothing here may run a
/// statement on the connection that is waiting.
class WaitObserver
{
public:
    virtual ~WaitObserver() = default;
    /// Called about every 100 ms while a statement waits. `holder` says who holds the store
    /// when that can be known (a process of this machine), else it is empty.
    virtual void waiting(qint64 elapsedMs, qint64 boundMs, const QString &holder) = 0;
    /// The wait is over: the statement got its turn or gave up.
    virtual void waitEnded() = 0;
    /// A write could not start within the bound; no transaction is open. True waits once
    /// more for the same bound.
    virtual bool tryAgain(const QString &message) = 0;
};

} // namespace kestrel::engine
