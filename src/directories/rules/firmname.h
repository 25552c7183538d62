#pragma once

#include "base/result.h"
#include "engine/query.h"

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::directories {

/// The firm's name in the sellers directory (`Rekviz` of the reference database, `Vado`): the
/// first seller by code names the firm. The check at start-up asks whether it is missing and,
/// when the operator leaves it so, writes a placeholder through the data module's `REKVIZ`
/// view, which the window shows.
class FirmName
{
public:
    FirmName();
    FirmName(const FirmName &) = delete;
    FirmName &operator=(const FirmName &) = delete;
    ~FirmName();

    /// True when there is no seller or the first one's `NAME` is blank; also when the directory
    /// cannot be read, so the check never passes over an unreadable name. Every call reads the
    /// directory again.
    [[nodiscard]] bool missing();
    /// Writes `name` as the `NAME` of the first seller (the one the last `missing()` read),
    /// appending a seller when there is none. Nothing to do when `rekviz` is not open.
    [[nodiscard]] Status writePlaceholder(engine::Table *rekviz, const QString &name);

private:
    engine::Query m_query;
};

} // namespace kestrel::directories
