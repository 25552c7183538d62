#pragma once

#include "base/result.h"
#include "engine/schema.h"

#include <QString>
#include <QStringList>

// The texts the table utility shows and keeps for a table's structure: field type names as
// the structure list and the repository write them, the structure list lines, the option text
// of an index and the size column of the structure printout.
namespace kestrel::dbutil {

/// The field type names of the structure list in the order of the type numbering (0 to 22):
/// "Unknown", "String", "SmallInt", ... "Cursor".
const QStringList &fieldTypeNames();

/// The name the repository keeps for a type: "ft" + the structure list name, with "Smallint"
/// and "Blob" for "SmallInt" and "BLOB" ("ftString", "ftSmallint", "ftBlob").
QString repositoryTypeName(engine::FieldType type);

/// The engine type for a repository type name (trimmed, any case); an empty name is a string.
/// Types the store has no column for are mapped to the nearest one ("ftWord" is an integer,
/// "ftBytes" a binary value, "ftFmtMemo" a memo); "ftUnknown", "ftCursor" and names that are no
/// type at all are refused.
Result<engine::FieldType> fieldTypeFromRepository(const QString &name);

/// One line of the structure list: number, name, type name and, when the size is at least 1,
/// the size, separated by ", " ("3, Name, String, 40").
QString structureLine(int fieldNo, const engine::FieldDef &field);

/// One index as the index list shows it and the repository keeps it.
struct IndexText
{
    QString name;
    QString fields;     ///< field names separated by ";"
    QString expression; ///< always empty: the store has no expression indexes
    QString options;    ///< option names separated by ", " ("ixPrimary, ixUnique")
};

/// The option names of an index in the order "ixPrimary", "ixUnique", "ixDescending",
/// "ixCaseInsensitive", "ixExpression", joined by ", "; empty when it has none.
QString indexOptionText(const engine::IndexDef &index, bool primary = false);

/// Every index of a table: the primary key first (nameless, "ixPrimary, ixUnique") when the
/// table has one, then its named indexes in order.
QList<IndexText> indexTexts(const engine::TableDef &def);

/// The "Размер" column of the structure printout for a repository type name and stored size:
/// the size for strings, the byte width of fixed types, the type name for binary kinds
/// ("Blob"), nothing for an unknown type or a zero.
QString structureSizeText(const QString &repositoryType, double size);

} // namespace kestrel::dbutil
