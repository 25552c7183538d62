#pragma once

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::sales {

/// What the shop page lets the operator do with the current invoice, from whether there is
/// one, the commission that may hold it and whether it has lines.
struct InvoiceControlState
{
    /// The header controls and buttons that change the invoice, its print buttons and
    /// "PS/&%": a current invoice that no commission holds.
    bool changes = false;
    /// What needs only a current invoice ("Товарный чек", the searches, "Фирм&ы").
    bool listed = false;
    /// The line controls (the lines grid, the price box, "$", "-", the percentage boxes and
    /// the notes window's line buttons): an open invoice with lines.
    bool lines = false;
    /// "Код поручения [N]" while a commission holds the invoice, else empty.
    QString lockText;
};

/// Whether an invoice is locked: an agent commission that took it in (`KodPoruch` above 0)
/// holds it, so neither its header nor its lines change until the commission lets it go.
class InvoiceLock
{
public:
    /// By the invoice's `KodPoruch`.
    [[nodiscard]] static bool isLocked(double commission) { return commission > 0; }
    /// By `KodPoruch` of the current row of an invoice view (`Naklad`).
    [[nodiscard]] static bool isLocked(engine::Table &invoice);
    /// The controls' state for an invoice (`anyInvoice` false: the list is empty, and the
    /// other two are not read).
    [[nodiscard]] static InvoiceControlState controls(bool anyInvoice, double commission,
                                                      bool hasLines);
};

} // namespace kestrel::sales
