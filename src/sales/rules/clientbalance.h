#pragma once

#include "base/result.h"

#include <QDate>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// The balance of a client over both sides of the business, up to a cut-off date: goods
/// received from it less payments made to it, less goods sold to it plus payments received from
/// it. Positive is the firm's debt to the client.
class ClientBalance
{
public:
    explicit ClientBalance(engine::Connection &working);

    /// The balance of client `client` over every row dated up to `cutoff` (inclusive). The four
    /// sums are one statement, so they are read in one snapshot of the store.
    Result<double> balance(qint64 client, const QDate &cutoff);

    /// The text of the box "вкл/выкл баланса по клиенту": "[ " + the rounded balance + " ]".
    static QString text(double balance);
    /// The text while the box is clear or the invoice has no client: "[баланс клиента]".
    static QString idleText();

private:
    engine::Connection &m_conn;
};

} // namespace kestrel::sales
