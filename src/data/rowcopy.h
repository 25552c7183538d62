#pragma once

#include "base/result.h"

#include <QList>
#include <QPair>
#include <QVariant>

namespace kestrel::engine {
class Table;
}

namespace kestrel::data {

/// Sets each target field of the current row of `to` from the source field of the current row
/// of `from` (pairs of target and source names); the first that does not take its value stops.
[[nodiscard]] Status copyFields(engine::Table &to, engine::Table &from,
                                const QList<QPair<const char *, const char *>> &pairs);
/// The value of `field` in the current row of `t`; empty when `t` is missing, closed or empty.
QVariant currentValue(engine::Table *t, const char *field);

} // namespace kestrel::data
