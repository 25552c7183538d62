/*
 * Compares an invoice's sum with the limit stored for its seller and shows a message when the sum
 * is higher. `install` hooks the check to posts of the invoice table, while the one-argument
 * `warn` finds the open, non-empty table itself; both end in the two-argument `warn`. A missing
 * table, connection, seller or limit ends the check silently.
 */
#include "cashlimit.h"

#include "data/datamodule.h"
#include "data/datamodulemessages.h"
#include "engine/connection.h"
#include "engine/table.h"

#include <cmath>

namespace kestrel::sales {

using engine::Table;

namespace {

double roundMoney(double v)
{
    // Rounds to two decimals, so 1000.004 becomes 1000.00 and does not exceed a limit of 1000.
    return std::round(v * 100.0) / 100.0;
}

} // namespace

void CashLimit::install(data::DataModule &dm)
{
    dm.setPostWarning(QStringLiteral("Naklad"), [&dm](Table &naklad) { warn(dm, naklad); });
}

void CashLimit::warn(data::DataModule &dm)
{
    if (Table *naklad = dm.table(QStringLiteral("Naklad"));
        naklad && naklad->isActive() && !naklad->isEmpty())
        warn(dm, *naklad);
}

void CashLimit::warn(data::DataModule &dm, Table &naklad)
{
    const QVariant seller = naklad.fieldByName(QStringLiteral("Kod_Prodavca")).value();
    Table *sys = dm.table(QStringLiteral("TableSys"));
    if (!sys || !sys->connection() || seller.isNull())
        return;
    // With several rows for one seller, the one with the lowest `System` decides.
    auto limit = sys->connection()->scalar(
        QStringLiteral("SELECT \"Sum_Kontrol\" FROM \"system\" WHERE \"KOdProdavca\" = ? "
                       "ORDER BY \"System\" LIMIT 1"),
        {seller.toDouble()});
    const double sum = roundMoney(naklad.fieldByName(QStringLiteral("Sum_Prodagi")).asFloat());
    // The comparison is strict: a sum equal to the limit gives no warning.
    if (limit && limit->isValid() && sum > limit->toDouble() && dm.messages())
        dm.messages()->information(QStringLiteral("Будьте внимательны!"),
                                   QStringLiteral("Вы превысили лимит кассы по сумме!"));
}

} // namespace kestrel::sales
