#pragma once

#include "base/result.h"

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// Deletes a customer account (`Zakaz`) together with its lines (`DetZakaz`), and a purchase
/// request (`PokupSh`) together with its lines (`ZDetail`): each in one write transaction
/// (run again as a whole when it lost against another workstation), so a failure keeps the
/// header and every line.
class AccountDeletion
{
public:
    explicit AccountDeletion(engine::Connection &working);

    /// True when the account was deleted, false when it no longer existed.
    Result<bool> deleteAccount(qint64 kod);
    /// True when the request was deleted, false when it no longer existed.
    Result<bool> deleteRequest(qint64 kod);

private:
    Result<bool> deleteWithLines(const QString &header, const QString &lines, qint64 kod);

    engine::Connection &m_conn;
};

} // namespace kestrel::sales
