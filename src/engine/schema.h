#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel::engine {

/// Field types a table can hold. Every type has an empty (null) value.
enum class FieldType {
    String,   ///< text of at most `size` characters
    SmallInt, ///< 16-bit integer
    Integer,  ///< 32-bit integer
    AutoInc,  ///< integer numbered by the engine on insert; always the primary key
    Float,    ///< double-precision number
    Money,    ///< double-precision number shown as currency
    Bcd,      ///< exact decimal with `size` digits after the point, exchanged as text
    Logical,  ///< boolean
    Date,
    Time,
    DateTime,
    Memo,    ///< unbounded text
    Graphic, ///< stored picture
    Blob,    ///< any other binary value
};

/// True for the field types that hold numbers.
constexpr bool isNumericType(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Bcd:
        return true;
    default:
        return false;
    }
}

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; ///< characters for String, decimals for Bcd, else 0
    bool required = false;
};

struct IndexDef
{
    QString name;       ///< the index name callers order by ("KodKlient")
    QStringList fields; ///< fields in key order
    bool unique = false;
    bool caseInsensitive = false;
    bool descending = false;
};

/// The structure of one table: fields in order, primary key fields and named secondary indexes.
struct TableDef
{
    QString name; ///< table name without extension ("Klient_")
    QList<FieldDef> fields;
    QStringList primaryKey; ///< usually the auto-increment field alone
    QList<IndexDef> indexes;
    /// Text fields searched for a part of their text (`Connection::contains`): the store keeps
    /// a search index over each, which its own triggers or index keep up to date.
    QStringList searched = {};

    const FieldDef *field(const QString &fieldName) const;
    int fieldIndex(const QString &fieldName) const;
};

/// Short constructors so that table definitions read like the data model.
namespace def {
// clang-format off
inline FieldDef str(const QString &n, int size) { return {n, FieldType::String, size}; }
inline FieldDef smallint(const QString &n) { return {n, FieldType::SmallInt}; }
inline FieldDef integer(const QString &n) { return {n, FieldType::Integer}; }
inline FieldDef autoinc(const QString &n) { return {n, FieldType::AutoInc}; }
inline FieldDef flt(const QString &n) { return {n, FieldType::Float}; }
inline FieldDef money(const QString &n) { return {n, FieldType::Money}; }
inline FieldDef bcd(const QString &n, int decimals) { return {n, FieldType::Bcd, decimals}; }
inline FieldDef logical(const QString &n) { return {n, FieldType::Logical}; }
inline FieldDef date(const QString &n) { return {n, FieldType::Date}; }
inline FieldDef time(const QString &n) { return {n, FieldType::Time}; }
inline FieldDef datetime(const QString &n) { return {n, FieldType::DateTime}; }
inline FieldDef memo(const QString &n) { return {n, FieldType::Memo}; }
inline FieldDef graphic(const QString &n) { return {n, FieldType::Graphic}; }
inline FieldDef blob(const QString &n) { return {n, FieldType::Blob}; }
// clang-format on
inline IndexDef index(const QString &n, const QStringList &fields, bool caseInsensitive = false)
{
    return {n, fields, false, caseInsensitive, false};
}
} // namespace def

/// The type names the store declares columns with, and back.
QString sqlTypeName(const FieldDef &f);
FieldDef fieldFromSqlType(const QString &name, const QString &declaredType, bool primaryKey);
QString fieldTypeName(FieldType t); ///< the type's name in structure lists ("String", "Float", ...)

} // namespace kestrel::engine
