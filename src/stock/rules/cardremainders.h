#pragma once

#include "base/result.h"

#include <QList>
#include <QVariantMap>

namespace kestrel::stock {

/// Remainders on the stock cards as the production of goods reads them (the queries `QueryOk`
/// and `QueryAtom` of the data model).
class CardRemainders
{
public:
    /// The summed remainder of every card of goods `goodsKod`, 0 without a card.
    static Result<double> ofGoods(double goodsKod);
    /// For production order `orderKod` the remainders of its batch components on the cards
    /// (`NameMolekula`, `NAME_Karta`, `KartaOstatok_Kol`), only those with stock.
    static Result<QList<QVariantMap>> ofComponents(double orderKod);
};

} // namespace kestrel::stock
