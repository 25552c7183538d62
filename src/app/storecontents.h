#pragma once

#include "base/result.h"
#include "data/database.h"

namespace kestrel::engine {
class Connection;
}

namespace kestrel::app {

/// What start-up reads of a store before the data module opens its views on it. A store that
/// holds none of its tables (an empty file is one) or whose tables cannot be read is refused
/// with one message naming the file and the reason, in place of one message per view and a
/// program running with them closed. A store that lacks only some tables is left to the data
/// module, which names each view it cannot open.
class StoreContents
{
public:
    [[nodiscard]] static Status check(engine::Connection &c, data::Db db);
};

} // namespace kestrel::app
