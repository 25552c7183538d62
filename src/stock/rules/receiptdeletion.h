#pragma once

#include "base/result.h"

#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// Deletes a receipt document (`Dok`) that has no lines (`Detail`), together with its supplier
/// payments (`History`), in one `BEGIN IMMEDIATE` transaction whose check reads inside it. A
/// document with lines is refused and nothing changes.
class ReceiptDeletion
{
public:
    enum class Outcome { Deleted, HasLines };

    explicit ReceiptDeletion(engine::Connection &working);

    Result<Outcome> deleteReceipt(qint64 kod);

    /// "В документе имеются строки!" (titled "Информация!").
    static QString hasLinesMessage();

private:
    engine::Connection &m_conn;
};

} // namespace kestrel::stock
