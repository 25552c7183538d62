/*
 * Derives the page's control flags and the lock text from one test, a commission above 0, so what
 * is disabled and what is shown cannot disagree.
 */
#include "invoicelock.h"

#include "data/names.h"
#include "engine/table.h"

namespace kestrel::sales {

bool InvoiceLock::isLocked(engine::Table &invoice)
{
    return isLocked(invoice.fieldByName(names::field::Naklad::KodPoruch).asFloat());
}

InvoiceControlState InvoiceLock::controls(bool anyInvoice, double commission, bool hasLines)
{
    InvoiceControlState s;
    if (!anyInvoice)
        return s;
    const bool locked = isLocked(commission);
    s.listed = true;
    s.changes = !locked;
    s.lines = !locked && hasLines;
    // Fifteen significant digits print commission 12 as "12", with no decimal tail.
    if (locked)
        s.lockText = QStringLiteral("Код поручения [%1]").arg(QString::number(commission, 'g', 15));
    return s;
}

} // namespace kestrel::sales
