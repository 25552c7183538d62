#pragma once

#include <QtGlobal>

namespace kestrel::data {

class DataModule;

/// The numbering row (`TableSys`) a new seller (`REKVIZ`) gets at once. The seller has no key
/// until it is stored, so the row is linked to it when the seller is posted; a seller abandoned
/// before that leaves its row to the next new seller rather than one more empty row.
class NewSellerNumbering
{
public:
    explicit NewSellerNumbering(DataModule &dm)
        : m_dm(dm)
    {}
    /// Sets the hooks of `REKVIZ`; its refreshes must be in place already, the link going
    /// before them.
    void install();

private:
    void beginRow();
    DataModule &m_dm;
    qint64 m_pendingSystem = 0; ///< `System` of the numbering row made for a seller being entered
    bool m_sellerInserting = false;
};

} // namespace kestrel::data
