#pragma once

#include "base/result.h"
#include "connection.h"

#include <type_traits>
#include <utility>

namespace kestrel::engine {

/// Runs `work` (returning a Status or a Result) as one write transaction of `store`: begun
/// before it, committed after it when it succeeded, rolled back otherwise, and run again as a
/// whole when it lost against another workstation (Connection::retrying). Inside a transaction
/// already open it is only a part of that one, run once.
///
/// `work` may therefore run more than once: it reads what it decides on inside the transaction,
/// keeps what it builds in its own locals (or clears it first), and shows nothing; the caller
/// tells the operator once the command returned.
template<typename Work>
auto retriedTransaction(Connection &store, Work &&work,
                        Connection::Isolation isolation = Connection::Isolation::Serializable)
{
    using Outcome = std::invoke_result_t<Work &>;
    return store.retrying([&]() -> Outcome {
        Transaction tx(store, isolation);
        if (!tx.status())
            return Outcome::failure(tx.status().error());
        Outcome out = work();
        if (!out)
            return out;
        if (Status s = tx.commit(); !s)
            return Outcome::failure(s.error());
        return out;
    });
}

/// `retriedTransaction` for a command that locks the rows it relies on in its own SQL
/// (Connection::lockRows, a conditional `UPDATE`, the `UPDATE` of a counter) before it reads them:
/// on the server it then waits for another workstation holding one of them instead of failing
/// against it, and reads what that one committed.
template<typename Work> auto rowLockedTransaction(Connection &store, Work &&work)
{
    return retriedTransaction(store, std::forward<Work>(work), Connection::Isolation::RowLocks);
}

} // namespace kestrel::engine
