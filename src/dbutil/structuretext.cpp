/*
 * Converts table structures between the engine's types and the texts kept in the repository or
 * shown in lists and printouts. Field types go out through `repositoryTypeName` and come back
 * through `fieldTypeFromRepository`, which accepts more names than the engine has types, so a
 * round trip can change the name. Index texts are built from a table definition, with the primary
 * key turned into an ordinary entry. The functions share no mutable state and can be called in any
 * order.
 */
#include "structuretext.h"

namespace kestrel::dbutil {

using engine::FieldType;

// The position in the list is the type number, so entries must not be sorted, inserted or removed:
// "Unknown" is 0 and "Cursor" is 22.
const QStringList &fieldTypeNames()
{
    static const QStringList names = {
        QStringLiteral("Unknown"),     QStringLiteral("String"),     QStringLiteral("SmallInt"),
        QStringLiteral("Integer"),     QStringLiteral("Word"),       QStringLiteral("Boolean"),
        QStringLiteral("Float"),       QStringLiteral("Currency"),   QStringLiteral("BCD"),
        QStringLiteral("Date"),        QStringLiteral("Time"),       QStringLiteral("DateTime"),
        QStringLiteral("Bytes"),       QStringLiteral("VarBytes"),   QStringLiteral("AutoInc"),
        QStringLiteral("BLOB"),        QStringLiteral("Memo"),       QStringLiteral("Graphic"),
        QStringLiteral("FmtMemo"),     QStringLiteral("ParadoxOle"), QStringLiteral("DBaseOle"),
        QStringLiteral("TypedBinary"), QStringLiteral("Cursor"),
    };
    return names;
}

// Only the names whose repository spelling differs from the engine's get a case of their own; the
// rest take the "ft" prefix unchanged.
QString repositoryTypeName(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
        return QStringLiteral("ftSmallint");
    case FieldType::Blob:
        return QStringLiteral("ftBlob");
    default:
        return QStringLiteral("ft") + engine::fieldTypeName(type);
    }
}

// Several names share one engine type, so the original is lost: "ftWord" becomes Integer, which
// `repositoryTypeName` does not write back as "ftWord".
Result<FieldType> fieldTypeFromRepository(const QString &name)
{
    const QString t = name.trimmed().toLower();
    if (t.isEmpty())
        return FieldType::String;
    // The keys must be in lower case, because they are compared with the lowered name; a key such
    // as "ftBlob" would never match.
    static const QList<QPair<QString, FieldType>> known = {
        {QStringLiteral("ftstring"), FieldType::String},
        {QStringLiteral("ftsmallint"), FieldType::SmallInt},
        {QStringLiteral("ftinteger"), FieldType::Integer},
        {QStringLiteral("ftword"), FieldType::Integer},
        {QStringLiteral("ftboolean"), FieldType::Logical},
        {QStringLiteral("ftfloat"), FieldType::Float},
        {QStringLiteral("ftcurrency"), FieldType::Money},
        {QStringLiteral("ftbcd"), FieldType::Bcd},
        {QStringLiteral("ftdate"), FieldType::Date},
        {QStringLiteral("fttime"), FieldType::Time},
        {QStringLiteral("ftdatetime"), FieldType::DateTime},
        {QStringLiteral("ftbytes"), FieldType::Blob},
        {QStringLiteral("ftvarbytes"), FieldType::Blob},
        {QStringLiteral("ftautoinc"), FieldType::AutoInc},
        {QStringLiteral("ftblob"), FieldType::Blob},
        {QStringLiteral("ftmemo"), FieldType::Memo},
        {QStringLiteral("ftgraphic"), FieldType::Graphic},
        {QStringLiteral("ftfmtmemo"), FieldType::Memo},
        {QStringLiteral("ftparadoxole"), FieldType::Blob},
        {QStringLiteral("ftdbaseole"), FieldType::Blob},
        {QStringLiteral("fttypedbinary"), FieldType::Blob},
    };
    for (const auto &k : known) {
        if (k.first == t)
            return k.second;
    }
    // The message quotes the name trimmed but in its original case, so the user can find it in the
    // repository.
    return Result<FieldType>::failure(
        QStringLiteral("Тип поля «%1» не поддерживается").arg(name.trimmed()));
}

// A field with size 0 ends after its type name, without a trailing separator.
QString structureLine(int fieldNo, const engine::FieldDef &field)
{
    QStringList parts{QString::number(fieldNo), field.name, engine::fieldTypeName(field.type)};
    if (field.size >= 1)
        parts.append(QString::number(field.size));
    return parts.join(QStringLiteral(", "));
}

QString indexOptionText(const engine::IndexDef &index, bool primary)
{
    QStringList names;
    if (primary)
        names.append(QStringLiteral("ixPrimary"));
    // A primary key counts as unique whatever `index.unique` holds, which lets `indexTexts` pass a
    // definition with only its fields filled in.
    if (index.unique || primary)
        names.append(QStringLiteral("ixUnique"));
    if (index.descending)
        names.append(QStringLiteral("ixDescending"));
    if (index.caseInsensitive)
        names.append(QStringLiteral("ixCaseInsensitive"));
    return names.join(QStringLiteral(", "));
}

QList<IndexText> indexTexts(const engine::TableDef &def)
{
    QList<IndexText> list;
    // A table without a key gets no primary entry, so the first item may be a named index. Key
    // fields A and B give the text "A;B".
    if (!def.primaryKey.isEmpty()) {
        engine::IndexDef primary;
        primary.fields = def.primaryKey;
        list.append(
            {QString(), def.primaryKey.join(u';'), QString(), indexOptionText(primary, true)});
    }
    for (const engine::IndexDef &ix : def.indexes)
        list.append({ix.name, ix.fields.join(u';'), QString(), indexOptionText(ix)});
    return list;
}

// Works on the repository name rather than the engine type, so "ftWord" gives 4 and "ftInteger" 8
// although both load as Integer. The stored size matters only for strings.
QString structureSizeText(const QString &repositoryType, double size)
{
    const QString t = repositoryType.trimmed().toLower();
    QString text;
    // Fifteen significant digits keep large whole sizes out of exponent form: 1234567 stays as it
    // is, where the default six would give "1.23457e+06".
    if (t == u"ftstring")
        text = QString::number(size, 'g', 15);
    else if (t == u"ftsmallint")
        text = QStringLiteral("2");
    else if (t == u"ftinteger" || t == u"ftfloat" || t == u"ftcurrency" || t == u"ftbcd")
        text = QStringLiteral("8");
    else if (t == u"ftword" || t == u"ftdate" || t == u"fttime" || t == u"ftdatetime" ||
             t == u"ftautoinc")
        text = QStringLiteral("4");
    else if (t == u"ftboolean" || t == u"ftbytes" || t == u"ftvarbytes")
        text = QStringLiteral("1");
    else if (t == u"ftmemo" || t == u"ftgraphic")
        text = QStringLiteral("11");
    else if (t == u"ftblob")
        text = QStringLiteral("Blob");
    else if (t == u"ftfmtmemo")
        text = QStringLiteral("FmtMemo");
    else if (t == u"ftparadoxole")
        text = QStringLiteral("ParadoxOle");
    else if (t == u"ftdbaseole")
        text = QStringLiteral("DBaseOle");
    else if (t == u"fttypedbinary")
        text = QStringLiteral("TypedBinary");
    else if (t == u"ftcursor")
        text = QStringLiteral("Cursor");
    // Only a string of size 0 can produce "0" here; an unmatched type leaves `text` empty already.
    return text == u"0" ? QString() : text;
}

} // namespace kestrel::dbutil
