/*
 * Moves values between current rows by field name, passing on the first refusal when copying and
 * giving an empty value when there is no row to read.
 */
#include "rowcopy.h"

#include "engine/table.h"

namespace kestrel::data {

Status copyFields(engine::Table &to, engine::Table &from,
                  const QList<QPair<const char *, const char *>> &pairs)
{
    for (const auto &[target, source] : pairs) {
        // Fields set before a refusal keep their new values.
        if (Status s = to.fieldByName(QLatin1String(target))
                           .setValue(from.fieldByName(QLatin1String(source)).value());
            !s)
            return s;
    }
    return {};
}

QVariant currentValue(engine::Table *t, const char *field)
{
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    return t->fieldByName(QLatin1String(field)).value();
}

} // namespace kestrel::data
