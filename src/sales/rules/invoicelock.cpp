#include "invoicelock.h"

#include "engine/table.h"

namespace kestrel::sales {

bool InvoiceLock::isLocked(engine::Table &invoice)
{
    return isLocked(invoice.fieldByName(QStringLiteral("KodPoruch")).asFloat());
}

} // namespace kestrel::sales
