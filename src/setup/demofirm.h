#pragma once

#include "base/result.h"
#include "engine/connection.h"

#include <QList>

namespace kestrel::setup {

/// Codes of the sample firm's directory rows that its documents refer to.
struct FirmCodes
{
    QList<int> sellers;   ///< `REKVIZ.KOD`, the main firm first
    int retailClient = 0; ///< the counterparty of cash sales over the counter
    QList<int> customers; ///< buyers other than the retail client
    QList<int> suppliers;
    QList<int> categories; ///< `Karteg.KOD` in GoodsCatalogue::categories() order
    QList<int> countries;  ///< `S_Countr.Kod` in GoodsCatalogue::countries() order
};

/// The directory of the sample firm: its two legal entities with their numbering rows, the
/// clients and suppliers with full requisites, the goods categories, the countries and the
/// banks. Made from a fixed seed, so every demo installation is the same firm.
class DemoFirm
{
public:
    /// Fills the directories; `extraCustomers` more buyers are made up beyond the thirty
    /// counterparties of the sample (for the large database).
    static Result<FirmCodes> fill(engine::Connection &vado, engine::Connection &buh,
                                  engine::Connection &account, int extraCustomers);
};

} // namespace kestrel::setup
