#pragma once

#include "base/result.h"

#include <QList>
#include <QVariantMap>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// The stock cards marked for price tags (`Karta.Key`) in the working database.
class PriceTagMarks
{
public:
    explicit PriceTagMarks(engine::Connection &store);

    /// The marked cards with the fields the tags print (`Kod`, `Kod_Tovar`, `NAME`,
    /// `Cena_Prodag`, `Orig_pak`, `Ci`, `Data`, `sum`), by name.
    Result<QList<QVariantMap>> marked() const;
    /// Clears the marks of the cards `kods` in one transaction: all or none.
    Status clear(const QList<qint64> &kods);
    /// Marks the card `kod` for a price tag, or clears its mark.
    Status setMark(qint64 kod, bool on);

private:
    engine::Connection &m_store;
};

} // namespace kestrel::sales
