#pragma once

#include "base/result.h"
#include "engine/connection.h"
#include "engine/schema.h"

#include <QVariantList>

namespace kestrel::setup {

/// Appends rows to one table through one prepared INSERT over all its fields.
///
/// A row starts with every number at 0, every logical false and every other field empty, so
/// sums over the filled tables never meet an empty quantity. `set` takes values as callers see
/// them (QDate, QTime, bool, double, QString) and converts them by the field's type;
/// `setStored` takes values already in the store's form, for the bulk generator's hot loops.
/// It runs inside whatever transaction the caller holds open on the connection.
class RowInserter
{
public:
    RowInserter(engine::Connection &connection, const engine::TableDef &table);

    /// The position of a field (any letter case); -1 when the table has none.
    int column(const QString &field) const { return m_def.fieldIndex(field); }

    /// Sets a field of the current row; false when the table has no such field.
    bool set(const QString &field, const QVariant &value);
    void set(int column, const QVariant &value);
    void setStored(int column, const QVariant &storedValue) { m_row[column] = storedValue; }

    /// Writes the current row and starts the next one from the defaults; gives the row's key.
    Result<qint64> insert();

    const engine::TableDef &table() const { return m_def; }

private:
    engine::Connection &m_conn;
    engine::TableDef m_def;
    QString m_sql;
    QVariantList m_defaults;
    QVariantList m_row;
};

} // namespace kestrel::setup
