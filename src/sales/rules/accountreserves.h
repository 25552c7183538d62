#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// One group of lots reserved for one of a client's accounts.
struct ReserveLine
{
    double account = 0; ///< the account number the lots are reserved for
    double category = 0;
    QString code;    ///< the goods code
    QString article; ///< `Artikul`
    QString name;
    QString unit;
    QDate until; ///< the account's realisation date
    double quantity = 0;
    double purchasePrice = 0, salePrice = 0;
    double purchaseSum = 0, saleSum = 0; ///< each rounded to the kopeck
};

/// The reservation list of a client: every lot still in stock and reserved for one of the
/// client's accounts, grouped by account, category, prices, unit, date, name, code and article.
struct ClientReserves
{
    QString client; ///< the client's name
    QList<ReserveLine> lines;
    double purchaseSum = 0, saleSum = 0; ///< added from the rounded lines
};

/// Reads the reservation list of a client. `working` holds the lots and the accounts,
/// `reference` the clients.
class AccountReserves
{
public:
    AccountReserves(engine::Connection &working, engine::Connection &reference);
    Result<ClientReserves> read(double client);

private:
    engine::Connection &m_working;
    engine::Connection &m_reference;
};

} // namespace kestrel::sales
