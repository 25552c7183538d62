#pragma once

#include "base/result.h"
#include "schema.h"

#include <QVariantList>

namespace kestrel::engine {

/// A filter text ("Kol>0", "data<='31.12.02'", "(Name='Ива*') and not Legal") turned into an
/// SQL condition over a table's columns with every value bound.
///
/// Field names must be fields of the table; values are literals (quoted texts, numbers,
/// TRUE/FALSE, NULL). Either side of a comparison may be a field, a literal or arithmetic of
/// them with "+ - * /" and brackets ("Sum_Prodagi - SumSkid > 100", "Kol > Orig_pak"). A
/// literal compared with a field alone is bound by the field's type: a text compared with a
/// date field is read as a date. "=" with a text ending in "*" matches by prefix. Nothing of the
/// text ever becomes SQL except the operators and the field names checked against the table.
struct FilterSql
{
    QString sql;
    QVariantList params;
};

Result<FilterSql> parseFilter(const QString &text, const TableDef &table);

/// Quotes an identifier for SQL.
QString quoteIdentifier(const QString &name);
/// Escapes `%`, `_` and the escape character for a LIKE pattern with ESCAPE '\'.
QString escapeLike(const QString &text);

} // namespace kestrel::engine
