#pragma once

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// Makes sure the goods view shows its derived fields: the discount mark `Skid` and the
/// lookups `Ed_IzmL` (unit in `TovarCI`) and `NDSL` (rate in `Tovar_NDS`). Fields the data
/// module already provides are left as they are.
void ensureGoodsFields(data::DataModule &dm);

} // namespace kestrel::stock
