#pragma once

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// Sets the delete rules of the receipt views on the data module: a supplier payment
/// (`History`) goes with the recomputed paid sum of its document; a receipt document (`Dok`)
/// goes only without lines, and takes its payments with it. The program sets them once the
/// data module is created.
void installReceiptDeleteRules(data::DataModule &dm);

} // namespace kestrel::stock
