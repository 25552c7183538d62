#pragma once

// What the receipt rules' files share: refusals, the texts of their messages and the set-up of
// the working connection. Private to the rules of this folder.
#include "stocksql.h"

#include "base/result.h"
#include "data/names.h"

#include "engine/connection.h"

#include <QString>

#include <cmath>

namespace kestrel::stock::receipt_detail {

using sql::num;
namespace names = data::names;

template<typename T> Result<T> fail(const QString &text)
{
    return Result<T>::failure(text);
}

template<typename T> Result<T> fail(const Status &s)
{
    return Result<T>::failure(s.error());
}

inline QString fromOtherWarehouse(double kodProdavca, const QString &right)
{
    return QStringLiteral("Документ введен со склада под кодом №") +
           QString::number(qint64(kodProdavca)) + u'\n' + right + u'\n' +
           QStringLiteral("<соответствие кодов названиям см. в справочнике складов>");
}

inline QString otherWarehouseLot(double warehouse)
{
    return QStringLiteral("Партия склада № %1 отправляется через обмен между складами!")
        .arg(qint64(warehouse));
}

inline double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

inline QString generalNumber(double v)
{
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

// Sets up the working connection for a command: the reference database must be attached
// before the transaction opens (the store refuses to attach inside one).
inline Status prepare(engine::Connection &c)
{
    if (c.inTransaction())
        return {};
    return sql::attachReference(c);
}
} // namespace kestrel::stock::receipt_detail
