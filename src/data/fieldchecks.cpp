/*
 * Checks values about to be written against the declared fields of a table, giving either their
 * stored forms or the first refusal; edits are first matched to the list of fields a command may
 * change.
 */
#include "fieldchecks.h"

#include "tables.h"

#include <algorithm>

namespace kestrel::data {

Result<QVariantMap> checkedFields(Db db, const QString &table,
                                  const QList<engine::FieldValue> &values)
{
    const engine::TableDef *def = findTable(db, table);
    if (!def)
        return Result<QVariantMap>::failure(QStringLiteral("Таблица %1 не найдена").arg(table));
    return engine::checkedValues(*def, values);
}

Status checkFields(Db db, const QString &table, const QList<engine::FieldValue> &values)
{
    return Status::from(checkedFields(db, table, values));
}

Result<QVariantMap> checkedEdits(Db db, const QString &table, const QVariantMap &edits,
                                 const QList<EditableField> &editable)
{
    // A single key outside the list refuses the whole set, before any value is checked.
    QList<engine::FieldValue> values;
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const auto rule = std::find_if(editable.cbegin(), editable.cend(), [&](const auto &e) {
            return e.field.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        if (rule == editable.cend())
            return Result<QVariantMap>::failure(
                QStringLiteral("Поле %1 здесь не меняется").arg(it.key()));
        // Passes on the listed spelling of the name, so an edit keyed "sum" under a rule for "Sum"
        // continues as "Sum".
        values.append({rule->field, it.value(), rule->caption, rule->limits});
    }
    return checkedFields(db, table, values);
}

} // namespace kestrel::data
