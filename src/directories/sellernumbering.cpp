/*
 * Gives a seller its row in `system` by counting the rows with its code and inserting one when
 * there are none. Repeated calls therefore add nothing, and a failed count is returned as an error
 * rather than read as "missing".
 */
#include "sellernumbering.h"

#include "engine/query.h"

namespace kestrel::directories {

Result<bool> SellerNumbering::hasRow(const QString &database, qint64 sellerKod)
{
    engine::Query q(database);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM system WHERE KOdProdavca = :Seller"));
    q.setParam(QStringLiteral("Seller"), double(sellerKod));
    if (Status s = q.open(); !s)
        return Result<bool>::failure(s.error());
    return !q.eof() && q.value(0).toLongLong() > 0;
}

Status SellerNumbering::ensureRow(const QString &database, qint64 sellerKod)
{
    // A code of 0 or below means there is no stored seller to number yet, which is not an error.
    if (sellerKod <= 0)
        return {};
    auto has = hasRow(database, sellerKod);
    if (!has)
        return Status::failure(has.error());
    if (*has)
        return {};
    engine::Query q(database);
    q.setSql(QStringLiteral("INSERT INTO system (KOdProdavca) VALUES (:Seller)"));
    q.setParam(QStringLiteral("Seller"), double(sellerKod));
    return Status::from(q.exec());
}

} // namespace kestrel::directories
