#pragma once

#include "base/result.h"

#include <QVariant>

namespace kestrel::sales {

/// Finds invoices of the working database (`Vespera`) by what their lines carry.
class InvoiceLookup
{
public:
    /// The code (`Naklad.Kod`) of the first invoice with a line of lot `lot` (`Rashod.KodPrihoda`,
    /// the receipt line the goods came from, which the sticker names); a null value when no
    /// invoice took the lot.
    [[nodiscard]] static Result<QVariant> invoiceOfLot(double lot);
};

} // namespace kestrel::sales
