#pragma once

#include "base/result.h"
#include "engine/connection.h"

#include <QDate>

#include <type_traits>

namespace kestrel::data::accountnumbers {

// The numbering of customer accounts (`Zakaz.N_SHET`): the numbers restart every calendar
// year, and a new account takes the largest number of its year + 1. The number is read in the
// same write transaction that inserts the account, so two workstations never draw one number:
// the file store holds its write lock for the whole transaction, and on the server the
// serializable transaction that lost against another new account is run again.

/// The number a new account dated `day` gets, read inside the caller's transaction.
Result<double> next(engine::Connection &c, const QDate &day);

/// How many times a new account is tried before the operator is told: every new account of
/// every workstation reads the same largest number, so on a busy server several lose at once.
inline constexpr int kAttempts = 60;

/// Runs `work` (a Status or a Result) as one serializable write transaction of `store`, run
/// again as a whole after a conflict, at most kAttempts times; inside an open transaction it is
/// a part of that one.
template<typename Work> auto numberedTransaction(engine::Connection &store, Work &&work)
{
    using Outcome = std::invoke_result_t<Work &>;
    return store.retrying(
        [&]() -> Outcome {
            engine::Transaction tx(store, engine::Connection::Isolation::Serializable);
            if (!tx.status())
                return Outcome::failure(tx.status().error());
            Outcome out = work();
            if (!out)
                return out;
            if (Status s = tx.commit(); !s)
                return Outcome::failure(s.error());
            return out;
        },
        kAttempts);
}

} // namespace kestrel::data::accountnumbers
