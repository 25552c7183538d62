#pragma once

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// Sets the delete rules of the sales views on the data module: a client payment (`HistoryP`,
/// `HistoryP_Naklad`) goes with the recomputed paid sum of its invoice, and from `HistoryP`
/// tells the operator "Удалена оплата в накладной №..."; an invoice (`Naklad`) goes only without
/// lines and payments; an account (`Zakaz`) and a request (`PokupSh`) take their lines with them.
/// The program sets them once the data module is created.
void installInvoiceDeleteRules(data::DataModule &dm);

} // namespace kestrel::sales
