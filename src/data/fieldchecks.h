#pragma once

#include "data/database.h"

#include "base/result.h"
#include "engine/valuecheck.h"

namespace kestrel::data {

/// `engine::checkedValues` against the declared fields of `table` in database `db`: what a
/// service is about to write, checked by the same rules a table post keeps. The stored forms
/// by field name, or the first refusal (a Russian message naming the field by its caption).
Result<QVariantMap> checkedFields(Db db, const QString &table,
                                  const QList<engine::FieldValue> &values);

/// The same as a plain outcome, for a command that writes the values as it has them.
Status checkFields(Db db, const QString &table, const QList<engine::FieldValue> &values);

/// A field a command lets the operator edit: its caption and the domain's limits.
struct EditableField
{
    QString field;
    QString caption;
    engine::ValueLimits limits = {};
};

/// The edits of a command that changes only the fields `editable` lists: each value checked as
/// `checkedFields` does, in the store's form by field name; a field not in the list is refused
/// ("Поле … здесь не меняется").
Result<QVariantMap> checkedEdits(Db db, const QString &table, const QVariantMap &edits,
                                 const QList<EditableField> &editable);

} // namespace kestrel::data
