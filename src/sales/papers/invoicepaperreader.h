#pragma once

#include "base/result.h"
#include "sales/papers/invoicepaper.h"

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// Gathers the papers' InvoicePaper from the data module's views as the main window has
/// them positioned: the current `Naklad` row, its `Rashod` lines (read by page, the window's
/// cursor stays), the buyer, consignee and consignor views, the payment type, the seller's
/// requisites, the postscript and the footer text.
class InvoicePaperReader
{
public:
    explicit InvoicePaperReader(data::DataModule &dm);
    /// The current invoice; fails with a message when no invoice is selected.
    Result<InvoicePaper> current() const;

private:
    data::DataModule &m_dm;
};

} // namespace kestrel::sales
