#pragma once

class QWidget;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// "Пересчет расхода" (Сервис / Управление БД): asked for with "Подтверждение" and the
/// supervisor password, then every line of every invoice re-priced by
/// `InvoicePricing::recalculateAll`, a progress dialog counting the invoices as they are
/// committed (its "Отмена" stops after the chunk in hand). Ends with what was done, or the error
/// that stopped it (the invoices committed before it stay recalculated).
void recalculateAllInvoices(data::DataModule &dm, QWidget *parent);

/// "Пересчитать доход и суммы всех накладных?"
const char *recalculationQuestion();

} // namespace kestrel::sales
