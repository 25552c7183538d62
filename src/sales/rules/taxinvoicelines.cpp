/*
 * Picks the query behind a tax invoice's lines. For a sale the keys come from the current row of
 * `Naklad`, so the caller must position that table first; a commission is passed by its code.
 */
#include "taxinvoicelines.h"

#include "data/datamodule.h"
#include "engine/table.h"

namespace kestrel::sales {

using engine::Table;

Result<QList<data::TaxInvoiceLine>> TaxInvoiceLines::ofCurrentInvoice(data::DataModule &dm)
{
    Table *naklad = dm.table(QStringLiteral("Naklad"));
    // Having no invoice is a success with an empty list, not a failure.
    if (!naklad || !naklad->isActive() || naklad->isEmpty())
        return QList<data::TaxInvoiceLine>();
    Table *sys = dm.table(QStringLiteral("system"));
    // A missing, closed or empty `system` counts as the option switched off.
    const bool fromSum = sys && sys->isActive() && !sys->isEmpty() &&
                         sys->fieldByName(QStringLiteral("Installations")).asBool();
    return data::queryRashod(int(naklad->fieldByName(QStringLiteral("Kod")).asInteger()),
                             naklad->fieldByName(QStringLiteral("Oplata")).asBool(), fromSum);
}

Result<QList<data::TaxInvoiceLine>> TaxInvoiceLines::ofCommission(qint64 kodPoruch)
{
    return data::queryPoruch(kodPoruch);
}

} // namespace kestrel::sales
