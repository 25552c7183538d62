/*
 * Reads, sets and clears the price tag mark that each stock card carries in its Key column. The
 * marks live in the database, so this class holds only a reference to the connection, which must
 * outlive it. A card returned by marked() is identified by its Kod, the value that clear() and
 * setMark() expect.
 */
#include "sales/papers/pricetagmarks.h"

#include "engine/connection.h"
#include "engine/retriedtransaction.h"
#include "engine/value.h"

namespace kestrel::sales {

PriceTagMarks::PriceTagMarks(engine::Connection &store)
    : m_store(store)
{}

Result<QList<QVariantMap>> PriceTagMarks::marked() const
{
    QStringList columns;
    // Key is quoted because it is an SQL keyword. A card whose Key is NULL is left out, since NULL
    // <> 0 is not true. Kod breaks ties between equal names, which keeps the order of the tags
    // repeatable.
    Result<QList<QVariantList>> rows =
        m_store.select(QStringLiteral("SELECT Kod, Kod_Tovar, NAME, Cena_Prodag, Orig_pak, Ci, "
                                      "Data, Sum AS sum FROM Karta WHERE \"Key\" <> 0 "
                                      "ORDER BY NAME NULLS FIRST, Kod"),
                       {}, &columns);
    if (!rows.ok())
        return Result<QList<QVariantMap>>::failure(rows.error());
    QList<QVariantMap> out;
    out.reserve(rows->size());
    for (const QVariantList &r : *rows) {
        QVariantMap m;
        // Values are paired with column names by position, and the loop stops at the shorter of
        // the two lists.
        for (int i = 0; i < columns.size() && i < r.size(); ++i)
            m.insert(columns.at(i), r.at(i));
        out.append(m);
    }
    return out;
}

Status PriceTagMarks::clear(const QList<qint64> &kods)
{
    if (kods.isEmpty())
        return {};
    // The work may be run again on a retry, so it starts from the first card each time and changes
    // nothing outside the database; setting a mark to 0 twice does no harm.
    return engine::retriedTransaction(m_store, [&] {
        // Bound in chunks well below SQLite's parameter limit; one transaction holds them all.
        constexpr int chunk = 500;
        for (int at = 0; at < kods.size(); at += chunk) {
            // The last chunk takes what is left: 1200 cards go as 500, 500 and 200.
            const int n = std::min<int>(chunk, kods.size() - at);
            QVariantList params;
            params.reserve(n);
            for (int i = 0; i < n; ++i)
                params.append(kods.at(at + i));
            // One placeholder per card, giving "?,?,?" for three; the Kod values themselves are
            // bound and never become part of the SQL text.
            QStringList marks(n, QStringLiteral("?"));
            const Status s =
                m_store.exec(QStringLiteral("UPDATE Karta SET \"Key\" = 0 WHERE Kod IN (") +
                                 marks.join(u',') + u')',
                             params);
            if (!s.ok())
                return s;
        }
        return Status();
    });
}

Status PriceTagMarks::setMark(qint64 kod, bool on)
{
    return m_store.exec(QStringLiteral("UPDATE Karta SET \"Key\" = ? WHERE Kod = ?"),
                        {engine::toStored(on, engine::FieldType::Logical), kod});
}

} // namespace kestrel::sales
