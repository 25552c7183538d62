/*
 * Gives a new `REKVIZ` row its numbering row in two steps: `beginRow()` posts a `TableSys` row
 * without a seller and keeps its `System` in `m_pendingSystem`, then the `afterPost` hook writes
 * the seller's `KOD` into it. A nonzero `m_pendingSystem` means a row still waiting for its
 * seller.
 */
#include "newsellernumbering.h"

#include "datamodule.h"

#include "data/names.h"
#include "engine/table.h"

namespace kestrel::data {

using engine::Table;

void NewSellerNumbering::install()
{
    Table *rekviz = m_dm.table(names::view::REKVIZ);
    if (!rekviz)
        return;
    rekviz->onNewRecord = [this](Table &) { beginRow(); };
    rekviz->beforePost = [this](Table &t) -> Status {
        // Noted before the post, while the state still tells an insert from an edit; `afterPost`
        // relies on it.
        m_sellerInserting = t.state() == Table::State::Insert;
        return {};
    };
    auto refreshes = std::move(rekviz->afterPost);
    rekviz->afterPost = [this, refreshes](Table &t) {
        Table *sys = m_dm.table(names::view::TableSys);
        if (m_sellerInserting && m_pendingSystem != 0 && sys && sys->isActive() &&
            sys->locate(names::field::system::System, m_pendingSystem) && sys->edit()) {
            // The number is cleared only once the link is stored, so after a failure `beginRow()`
            // can offer the row again.
            if (sys->fieldByName(names::field::system::KOdProdavca)
                    .setValue(t.fieldByName(names::field::REKVIZ::KOD).value()) &&
                sys->post())
                m_pendingSystem = 0;
            else
                sys->cancel();
        }
        m_sellerInserting = false;
        if (refreshes)
            refreshes(t);
    };
}

void NewSellerNumbering::beginRow()
{
    Table *sys = m_dm.table(names::view::TableSys);
    if (!sys || !sys->isActive())
        return;
    if (m_pendingSystem != 0 && sys->locate(names::field::system::System, m_pendingSystem) &&
        sys->fieldByName(names::field::system::KOdProdavca).isNull())
        return;
    m_pendingSystem = 0;
    if (!sys->append())
        return;
    // A new row's field is empty already; clearing it only marks the row as changed.
    (void)sys->fieldByName(names::field::system::KOdProdavca).clear();
    if (sys->post())
        m_pendingSystem = sys->fieldByName(names::field::system::System).asInteger();
    else
        sys->cancel();
}

} // namespace kestrel::data
