#pragma once

namespace kestrel::data {
class TDM_DB;
}

namespace kestrel::directories {

/// Makes sure `Klient_` shows the ownership form `t` (a lookup of `Tip` in `S_Tip`); left as
/// it is when the data module already provides it.
void ensureClientFields(data::TDM_DB &dm);

} // namespace kestrel::directories
