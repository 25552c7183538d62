#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// One returnable tare item of a client's turnover: the balance before the period, what the
/// client brought back (receipts) and what it took away (sales) in the period.
struct TareBalance
{
    QString name;
    double opening = 0;  ///< `KolOst`: receipts before the period less sales before it
    double received = 0; ///< `DT`
    double issued = 0;   ///< `KT`
    double closing() const { return opening + received - issued; }
};

/// The tare turnover of one client: goods marked as returnable tare (`Tovar."Min"` = 1) moved
/// by the client's receipt documents (`Dok`/`Detail`) and sales invoices (`Naklad`/`Rashod`).
///
/// The four sums (receipts and sales before the period, receipts and sales in it) are read
/// by one statement, so they come from one snapshot of the store, and are returned as the
/// rows of this one run. There is no shared scratch table that another workstation could
/// empty while this one reads it.
class TareTurnover
{
public:
    /// `store` is the working database with the reference database attached under `vado`.
    TareTurnover(engine::Connection &store, QString vado);

    /// How the statement finds the tare among the client's lines; both give the same rows.
    enum class Plan {
        Auto,    ///< by the number of the client's invoices
        ByGoods, ///< the client's lines summed per goods, then the tare among those goods:
                 ///< quick for a client of a few hundred invoices
        ByTare   ///< the tare goods gathered first and each line tested against them: one
                 ///< scan of the goods, quick for the retail client's hundreds of thousands
                 ///< of lines
    };

    /// Per tare item, by name, items with an empty name left out; `begin` <= `end`.
    Result<QList<TareBalance>> forClient(qint64 client, const QDate &begin, const QDate &end,
                                         Plan plan = Plan::Auto) const;

private:
    engine::Connection &m_store;
    QString m_vado;
};

} // namespace kestrel::sales
