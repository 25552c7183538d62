/*
 * Copies the current goods row into a new order line and posts it, for one row or for a list of
 * bookmarks. Both methods work through the data module's shared tables, so the cursor of `Tovar`
 * decides what is added, and `addGoods` moves it before each call.
 */
#include "orderlines.h"

#include "accounts.h"

#include "data/datamodule.h"
#include "data/rowcopy.h"
#include "engine/table.h"

namespace kestrel::sales {

using engine::Table;

Status OrderLines::addCurrentGoods()
{
    Table *line = m_dm.table(QStringLiteral("DetZakaz"));
    Table *tovar = m_dm.table(QStringLiteral("Tovar"));
    if (!line || !tovar || !tovar->isActive() || tovar->isEmpty())
        return Status::failure(QStringLiteral("Нет товара для добавления в счет"));
    if (Status s = line->append(); !s)
        return s;
    // In each pair the order line's field comes first and the goods field it is filled from
    // second.
    Status filled = data::copyFields(*line, *tovar,
                                     {{"NAME", "Name"},
                                      {"Kod_Tovar1", "Kod"},
                                      {"Kod_Kateg", "Kateg_Tovara"},
                                      {"NDS", "NDS"},
                                      {"Ci", "Ed_Izm"},
                                      {"Orig_Pak", "In_Pack"}});
    if (filled && m_dm.controlState().purchasePriceOnOrder && line->connection()) {
        // The newest receipt line of the same goods, package and unit gives the price.
        auto price =
            Accounts(*line->connection())
                .purchasePrice({tovar->fieldByName(QStringLiteral("Kateg_Tovara")).asFloat(),
                                tovar->fieldByName(QStringLiteral("Kod")).asFloat(),
                                tovar->fieldByName(QStringLiteral("In_Pack")).asFloat(),
                                tovar->fieldByName(QStringLiteral("Ed_Izm")).asString()});
        // A failed lookup is kept in `filled` so that it leaves through the cancel below; when no
        // price is found, `CenaSkid` is not set here.
        if (!price)
            filled = Status::failure(price.error());
        else if (price->has_value())
            filled = line->fieldByName(QStringLiteral("CenaSkid")).setValue(**price);
    }
    if (Status s = filled ? line->post() : filled; !s) {
        line->cancel();
        return s;
    }
    return {};
}

Status OrderLines::addGoods(const QList<engine::Bookmark> &rows)
{
    Table *tovar = m_dm.table(QStringLiteral("Tovar"));
    if (!tovar)
        return {};
    for (const engine::Bookmark &b : rows) {
        // A bookmark that can't be reached is skipped, not reported. A failed add ends the loop,
        // and lines posted before it are not undone here.
        if (!tovar->gotoBookmark(b))
            continue;
        if (Status s = addCurrentGoods(); !s)
            return s;
    }
    return {};
}

} // namespace kestrel::sales
