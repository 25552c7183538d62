/*
 * Ties each new seller in `REKVIZ` to a row of `TableSys`. Beginning a seller row reserves a
 * system row with no seller and remembers its `System` number; posting the seller writes its `KOD`
 * there. A pending number of 0 means that nothing is reserved.
 */
#include "sellernumbering.h"

#include "datamodule.h"

#include "engine/table.h"

namespace kestrel::data {

using engine::Table;

void SellerNumbering::install()
{
    Table *rekviz = m_dm.table(QStringLiteral("REKVIZ"));
    if (!rekviz)
        return;
    rekviz->onNewRecord = [this](Table &) { beginRow(); };
    rekviz->beforePost = [this](Table &t) -> Status {
        // Noted before the post so that `afterPost` can tell a new seller from an edited one.
        m_sellerInserting = t.state() == Table::State::Insert;
        return {};
    };
    // The handler already set is kept and runs last, so `install` must come after it is assigned.
    auto refreshes = std::move(rekviz->afterPost);
    rekviz->afterPost = [this, refreshes](Table &t) {
        Table *sys = m_dm.table(QStringLiteral("TableSys"));
        if (m_sellerInserting && m_pendingSystem != 0 && sys && sys->isActive() &&
            sys->locate(QStringLiteral("System"), m_pendingSystem) && sys->edit()) {
            if (sys->fieldByName(QStringLiteral("KOdProdavca"))
                    .setValue(t.fieldByName(QStringLiteral("KOD")).value()) &&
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

void SellerNumbering::beginRow()
{
    Table *sys = m_dm.table(QStringLiteral("TableSys"));
    if (!sys || !sys->isActive())
        return;
    // A reserved row still without a seller is used again, so abandoning a new seller and
    // beginning another adds no second row.
    if (m_pendingSystem != 0 && sys->locate(QStringLiteral("System"), m_pendingSystem) &&
        sys->fieldByName(QStringLiteral("KOdProdavca")).isNull())
        return;
    m_pendingSystem = 0;
    if (!sys->append())
        return;
    // A new row's field is empty already; clearing it only marks the row as changed.
    (void)sys->fieldByName(QStringLiteral("KOdProdavca")).clear();
    if (sys->post())
        m_pendingSystem = sys->fieldByName(QStringLiteral("System")).asInteger();
    else
        sys->cancel();
}

} // namespace kestrel::data
