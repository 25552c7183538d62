#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace kestrel::engine {
class Table;
struct TableDef;
} // namespace kestrel::engine

namespace kestrel::sales {

/// The expression filter of the invoice list: the builder's text made into a filter of the
/// engine's grammar and set on `Naklad`. Values are always bound by the engine; nothing of the
/// text becomes SQL but operators and the names of `Naklad`'s fields.
class InvoiceListFilter
{
public:
    /// The builder's ready entries ("[ фильтры ]").
    static QStringList readyEntries();
    /// The names of the table's fields in order, as the builder's field list shows them.
    static QStringList fieldNames(const engine::TableDef &table);
    /// The builder's text as the engine reads it: the blanks the "'" button leaves inside
    /// quotes trimmed, and the ready entries' "NZakaz" and "KodKlient" read as `N_Zakaz` and
    /// `Kod_Klienta`.
    static QString normalized(const QString &builderText);
    /// Sets the expression on `naklad` (an empty text clears it). A text that does not parse
    /// is answered with the parser's message and leaves the expression filter off.
    static Status apply(engine::Table &naklad, const QString &builderText);
};

} // namespace kestrel::sales
