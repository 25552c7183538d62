/*
 * Builds one INSERT over a table's whole field list at construction and keeps the current row
 * beside it, one stored-form value per field. The setters fill that row in any order; insert sends
 * it and starts again from the defaults, so a value set for one row does not carry over to the
 * next.
 */
#include "rowinserter.h"

#include "engine/filterexpression.h"
#include "engine/value.h"

#include <QStringList>

namespace kestrel::setup {

using engine::FieldType;

RowInserter::RowInserter(engine::Connection &connection, const engine::TableDef &table)
    : m_conn(connection)
    , m_def(table)
{
    QStringList columns;
    QStringList marks;
    for (const engine::FieldDef &f : m_def.fields) {
        columns << engine::quoteIdentifier(f.name);
        marks << QStringLiteral("?");
        switch (f.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Money:
        case FieldType::Logical:
            m_defaults << QVariant(qlonglong(0));
            break;
        default:
            m_defaults << QVariant();
        }
    }
    m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(engine::quoteIdentifier(m_def.name), columns.join(u','), marks.join(u','));
    m_row = m_defaults;
}

bool RowInserter::set(const QString &field, const QVariant &value)
{
    const int i = column(field);
    if (i < 0)
        return false;
    set(i, value);
    return true;
}

// The position must be that of a field of the table; only the overload by name turns an unknown
// field into false.
void RowInserter::set(int column, const QVariant &value)
{
    m_row[column] = engine::toStored(value, m_def.fields.at(column).type);
}

Result<qint64> RowInserter::insert()
{
    auto r = m_conn.insert(m_sql, m_row);
    // Reset before the result is looked at, so a failed row leaves no values behind either.
    m_row = m_defaults;
    if (!r)
        return Result<qint64>::failure(
            QStringLiteral("Ошибка записи в таблицу %1: %2").arg(m_def.name, r.error()));
    return r;
}

} // namespace kestrel::setup
