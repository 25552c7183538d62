#include "receiptdeleterules.h"

#include "receiptdeletion.h"
#include "supplierpayments.h"

#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/table.h"

namespace kestrel::stock {

using engine::Table;

namespace {

Result<QString> notOpen(const Table &t)
{
    return Result<QString>::failure(QStringLiteral("Таблица %1 не открыта").arg(t.storedName()));
}

} // namespace

void installReceiptDeleteRules(data::DataModule &dm)
{
    dm.setDeleteRule(QStringLiteral("History"), [](Table &t) -> Result<QString> {
        auto conn = t.connection();
        if (!conn)
            return notOpen(t);
        auto gone =
            SupplierPayments(*conn).deletePayment(t.fieldByName(QStringLiteral("KOD")).asInteger());
        if (!gone)
            return Result<QString>::failure(gone.error());
        return QString();
    });
    dm.setDeleteRule(QStringLiteral("Dok"), [](Table &t) -> Result<QString> {
        auto conn = t.connection();
        if (!conn)
            return notOpen(t);
        auto out =
            ReceiptDeletion(*conn).deleteReceipt(t.fieldByName(QStringLiteral("Kod")).asInteger());
        if (!out)
            return Result<QString>::failure(out.error());
        if (*out == ReceiptDeletion::Outcome::HasLines)
            return Result<QString>::failure(ReceiptDeletion::hasLinesMessage());
        return QString();
    });
}

} // namespace kestrel::stock
