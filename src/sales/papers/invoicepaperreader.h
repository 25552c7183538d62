#pragma once

#include "base/result.h"
#include "sales/papers/invoicepaper.h"

namespace kestrel::data {
class TDM_DB;
}

namespace kestrel::sales {

/// Gathers the papers' InvoicePaper from the data module's views as the main window has
/// them positioned: the current `Naklad` row, its `Rashod` lines (read by page, the window's
/// cursor stays), the buyer, consignee and consignor views, the payment type, the seller's
/// requisites, the postscript and the footer text.
class InvoicePaperReader
{
public:
    explicit InvoicePaperReader(data::TDM_DB &dm);
    /// The current invoice; fails with a message when no invoice is selected.
    Result<InvoicePaper> current() const;

private:
    data::TDM_DB &m_dm;
};

} // namespace kestrel::sales
