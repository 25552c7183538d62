#pragma once

#include <QString>

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// Who changes a sales document and where: the operator's code checked against the
/// document's `Operator`, the name the journal signs with, the catalogue row whose options
/// apply and the warehouse the journal names. The rule classes take it instead of reading
/// the logged-in user themselves, so they run the same under a window, a tool or a test.
struct SalesContext
{
    qint64 user = 0;      ///< `User.Kod` of the operator at work
    QString userName;     ///< `User.Name`, written into journal entries
    int catalogueKod = 0; ///< catalogue `Kod` of the working database (its options)
    int warehouse = 0;    ///< `CurrentWarehouse`, the journal's `NumSklad`

    /// The operator logged in to the data module and the database it has open.
    static SalesContext of(const data::DataModule &dm);
};

} // namespace kestrel::sales
