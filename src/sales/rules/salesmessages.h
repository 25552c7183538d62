#pragma once

#include <QString>

namespace kestrel::sales {

/// The texts the sales rules refuse and warn with, kept in one place so that the windows and
/// the tests name them instead of copying them.
class SalesMessages
{
public:
    static QString otherOperator();
    static QString manufacturing();
    /// A line of an invoice in production is not returned.
    static QString sentToProduction();
    static QString movedForPrice();
    static QString locked(double commission);
    static QString invoiceMissing();
    static QString lineMissing();
    static QString belowCost();
    static QString belowCostTitle();
    static QString amountNotBelowList();
    static QString percentOutOfRange();
    /// The simple discount found no line whose goods are marked for discounts.
    static QString noGoodsMarkedForDiscount();
    static QString priceNotPositive();
    static QString noNumbering();
    static QString hasGoods();
    static QString movedForClient();
    static QString movedForSeller();
    static QString paymentsFirst();
    /// A text typed where a number belongs: "'abc' не является числом".
    static QString notANumber(const QString &text);
};

} // namespace kestrel::sales
