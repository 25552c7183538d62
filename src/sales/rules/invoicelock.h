#pragma once

namespace kestrel::engine {
class Table;
}

namespace kestrel::sales {

/// Whether an invoice is locked: an agent commission that took it in (`KodPoruch` above 0)
/// holds it, so neither its header nor its lines change until the commission lets it go.
class InvoiceLock
{
public:
    /// By the invoice's `KodPoruch`.
    [[nodiscard]] static bool isLocked(double commission) { return commission > 0; }
    /// By `KodPoruch` of the current row of an invoice view (`Naklad`).
    [[nodiscard]] static bool isLocked(engine::Table &invoice);
};

} // namespace kestrel::sales
