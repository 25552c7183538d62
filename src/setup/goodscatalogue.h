#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel::setup {

/// One goods item as the sample firm sells it.
struct GoodsItem
{
    QString name;
    QString unit;       ///< a `CI.Name`
    int category = 0;   ///< position in GoodsCatalogue::categories(), from 0
    double vat = 20;    ///< percent
    double cost = 0;    ///< purchase price per unit
    double markup = 25; ///< percent over the purchase price
    double inPack = 1;  ///< units per package
    QString maker;
    int country = 1; ///< position in GoodsCatalogue::countries(), from 1
};

/// The goods of the sample firm: a wholesale and retail shop of groceries and household goods
/// in twelve categories. The small catalogue is a fixed list of some three hundred items; the
/// large one repeats it under different makers' brands with their own article numbers.
class GoodsCatalogue
{
public:
    static QStringList categories();
    static QStringList countries();
    /// The fixed list of the sample firm.
    static QList<GoodsItem> standard();
    /// `count` items: the standard list first, then brand variants of it with prices varied
    /// by the deterministic `seed`.
    static QList<GoodsItem> large(int count, quint32 seed);
};

} // namespace kestrel::setup
