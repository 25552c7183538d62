/*
 * Translates between the field types of a table definition and the column type names a store
 * declares, and looks up fields by name. sqlTypeName and fieldFromSqlType are a pair: a type name
 * written by the first must be recognised by the second, so a new field type needs a branch in
 * both. The declared name alone does not tell AutoInc from Integer, so the way back also needs to
 * know whether the column is the primary key. The names from fieldTypeName are a separate set for
 * display and are not parsed here.
 */
#include "schema.h"

#include <QRegularExpression>

namespace kestrel::engine {

// The pointer leads into `fields`, so it holds only while this definition lives and its list is
// unchanged; an unknown name gives null.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[i];
}

// Letter case is ignored and the first match wins; -1 means no such field, which `field` turns
// into null.
int TableDef::fieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString sqlTypeName(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::String:
        // A size of zero or less is declared as 255, so such a field reads back with size 255.
        return QStringLiteral("VARCHAR(%1)").arg(f.size > 0 ? f.size : 255);
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("DOUBLE PRECISION");
    // The store gives a column the affinity its type name implies: "DOUBLE" keeps money a
    // floating number (a plain "MONEY" would turn 1705.0 into the integer 1705, and SQL
    // division of it would then drop the kopecks).
    case FieldType::Money:
        return QStringLiteral("MONEY DOUBLE");
    case FieldType::Bcd:
        // Here `size` is the number of decimals, not the length: size 4 gives NUMERIC(32,4).
        return QStringLiteral("NUMERIC(32,%1)").arg(f.size);
    case FieldType::Logical:
        return QStringLiteral("BOOLEAN");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Time:
        return QStringLiteral("TIME");
    case FieldType::DateTime:
        return QStringLiteral("TIMESTAMP");
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Graphic:
        return QStringLiteral("GRAPHIC");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

FieldDef fieldFromSqlType(const QString &name, const QString &declaredType, bool primaryKey)
{
    // Only names with a bracketed size match; "DOUBLE PRECISION" does not and is compared whole.
    // "NUMERIC(32,4)" gives the base NUMERIC, n1 = 32 and n2 = 4; without a second number n2 stays
    // 0.
    static const QRegularExpression sized(
        QStringLiteral(R"(^(\w+(?: \w+)?)\s*\((\d+)(?:\s*,\s*(\d+))?\)$)"));
    const QString t = declaredType.trimmed().toUpper();
    // A type name that no branch below recognises leaves the field a String of size 0.
    FieldDef f{name, FieldType::String, 0};
    QString base = t;
    int n1 = 0, n2 = 0;
    if (const auto m = sized.match(t); m.hasMatch()) {
        base = m.captured(1);
        n1 = m.captured(2).toInt();
        n2 = m.captured(3).toInt();
    }
    if (base == u"VARCHAR") {
        f.type = FieldType::String;
        f.size = n1;
    } else if (base == u"SMALLINT") {
        f.type = FieldType::SmallInt;
    } else if (base == u"INTEGER") {
        f.type = primaryKey ? FieldType::AutoInc : FieldType::Integer;
    } else if (base == u"DOUBLE PRECISION" || base == u"REAL" || base == u"FLOAT") {
        f.type = FieldType::Float;
    } else if (base == u"MONEY" || base == u"MONEY DOUBLE") {
        f.type = FieldType::Money;
    } else if (base == u"NUMERIC") {
        f.type = FieldType::Bcd;
        f.size = n2;
    } else if (base == u"BOOLEAN") {
        f.type = FieldType::Logical;
    } else if (base == u"DATE") {
        f.type = FieldType::Date;
    } else if (base == u"TIME") {
        f.type = FieldType::Time;
    } else if (base == u"TIMESTAMP") {
        f.type = FieldType::DateTime;
    } else if (base == u"TEXT") {
        f.type = FieldType::Memo;
    } else if (base == u"GRAPHIC") {
        f.type = FieldType::Graphic;
    } else if (base == u"BLOB") {
        f.type = FieldType::Blob;
    }
    return f;
}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Money:
        return QStringLiteral("Currency");
    case FieldType::Bcd:
        return QStringLiteral("BCD");
    case FieldType::Logical:
        return QStringLiteral("Boolean");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Graphic:
        return QStringLiteral("Graphic");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    }
    return {};
}

} // namespace kestrel::engine
