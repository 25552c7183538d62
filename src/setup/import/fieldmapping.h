#pragma once

#include "paradoxtable.h"

#include "base/result.h"
#include "engine/schema.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace kestrel::setup::import {

/// Which field of a table file fills which declared field: matched by name, any letter case.
/// What does not match on either side is listed, so the report names it instead of dropping
/// it silently.
struct FieldMapping
{
    QList<int> sourceOf;    ///< per declared field, the file's field index or -1
    QStringList notInModel; ///< file fields the declared table lacks
    QStringList notInFile;  ///< declared fields the file lacks
    QStringList unread;     ///< matched fields whose values this version does not read

    static FieldMapping build(const engine::TableDef &table, const QList<ParadoxField> &fields);

    /// The file's value `v` in the declared field's form (as RowInserter::set takes it);
    /// fails with the refusal's reason when it does not fit the field.
    static Result<QVariant> convert(const QVariant &v, const engine::FieldDef &field);
};

} // namespace kestrel::setup::import
