/*
 * Connects deletion in the payment and document views with the services that carry it out. Each
 * rule reads the code from the view's current row, runs the service on that view's own connection
 * and passes a failure on with its text.
 */
#include "receiptdeleterules.h"

#include "receiptdeletion.h"
#include "supplierpayments.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/table.h"

namespace kestrel::stock {

namespace names = data::names;

using engine::Table;

namespace {

Result<QString> notOpen(const Table &t)
{
    return Result<QString>::failure(QStringLiteral("Таблица %1 не открыта").arg(t.storedName()));
}

} // namespace

void installReceiptDeleteRules(data::DataModule &dm)
{
    // The data module is held by reference so that the operator's code is read at the moment of
    // deletion, not when the rule is set. It must outlive the rule.
    dm.setDeleteRule(names::view::History, [&dm](Table &t) -> Result<QString> {
        auto conn = t.connection();
        if (!conn)
            return notOpen(t);
        auto gone = SupplierPayments(*conn).deletePayment(
            t.fieldByName(names::field::History::KOD).asInteger(),
            dm.workSession().userKod().toLongLong());
        if (!gone)
            return Result<QString>::failure(gone.error());
        return QString();
    });
    dm.setDeleteRule(names::view::Dok, [](Table &t) -> Result<QString> {
        auto conn = t.connection();
        if (!conn)
            return notOpen(t);
        auto out =
            ReceiptDeletion(*conn).deleteReceipt(t.fieldByName(names::field::Dok::Kod).asInteger());
        if (!out)
            return Result<QString>::failure(out.error());
        // A document with lines comes back as an ordinary outcome, not as an error. Without this
        // step the refusal would be reported as a completed deletion.
        if (*out == ReceiptDeletion::Outcome::HasLines)
            return Result<QString>::failure(ReceiptDeletion::hasLinesMessage());
        return QString();
    });
}

} // namespace kestrel::stock
