#pragma once

namespace kestrel::data {
class DataModule;
}

namespace kestrel::directories {

/// Makes sure `Klient_` shows the ownership form `t` (a lookup of `Tip` in `S_Tip`); left as
/// it is when the data module already provides it.
void ensureClientFields(data::DataModule &dm);

} // namespace kestrel::directories
