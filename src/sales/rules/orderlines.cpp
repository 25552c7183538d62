#include "orderlines.h"

#include "data/datamodule.h"
#include "data/rowcopy.h"
#include "engine/query.h"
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
    Status filled = data::copyFields(*line, *tovar,
                                     {{"NAME", "Name"},
                                      {"Kod_Tovar1", "Kod"},
                                      {"Kod_Kateg", "Kateg_Tovara"},
                                      {"NDS", "NDS"},
                                      {"Ci", "Ed_Izm"},
                                      {"Orig_Pak", "In_Pack"}});
    if (filled && m_dm.controlState().purchasePriceOnOrder) {
        // The newest receipt line of the same goods, package and unit gives the price.
        engine::Query q(QStringLiteral("Vespera"));
        q.setSql(QStringLiteral(
            "SELECT Rashod_Sum_SkladN1 FROM Detail WHERE Kod_Kategorii = :Kod_Kategorii_ "
            "AND Kod_Tovar = :Kod_Tovar_ AND Orig_pak = :Orig_pak_ AND Ci = :Ci_ "
            "ORDER BY Kod DESC"));
        q.setParam(QStringLiteral("Kod_Kategorii_"),
                   tovar->fieldByName(QStringLiteral("Kateg_Tovara")).asFloat());
        q.setParam(QStringLiteral("Kod_Tovar_"),
                   tovar->fieldByName(QStringLiteral("Kod")).asFloat());
        q.setParam(QStringLiteral("Orig_pak_"),
                   tovar->fieldByName(QStringLiteral("In_Pack")).asFloat());
        q.setParam(QStringLiteral("Ci_"), tovar->fieldByName(QStringLiteral("Ed_Izm")).asString());
        if (Status s = q.open(); s && q.recordCount() > 0)
            filled = line->fieldByName(QStringLiteral("CenaSkid")).setValue(q.value(0));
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
        if (!tovar->gotoBookmark(b))
            continue;
        if (Status s = addCurrentGoods(); !s)
            return s;
    }
    return {};
}

} // namespace kestrel::sales
