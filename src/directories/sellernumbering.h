#pragma once

#include "base/result.h"

namespace kestrel::directories {

/// Every seller has its numbering row in `system`. A seller stored without one gets it here,
/// with `KOdProdavca` = the seller's code, once the seller has its code.
class SellerNumbering
{
public:
    /// True when a numbering row of the seller exists in `database`.
    static Result<bool> hasRow(const QString &database, qint64 sellerKod);
    /// Adds the numbering row when it is missing.
    static Status ensureRow(const QString &database, qint64 sellerKod);
};

} // namespace kestrel::directories
