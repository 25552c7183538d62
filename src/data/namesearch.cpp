/*
 * Finds a name by its beginning in up to six `locate` calls, first as typed and then behind each
 * opening quote in turn.
 */
#include "data/namesearch.h"

namespace kestrel::data {

namespace {

const QString &openingQuotes()
{
    static const QString quotes = QStringLiteral("\"«'„“");
    return quotes;
}

} // namespace

bool locateNamePrefix(engine::Table &table, const QString &field, const QString &text,
                      engine::Table::LocateOptions options)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return false;
    options |= engine::Table::PartialKey;
    if (table.locate(field, typed, options))
        return true;
    if (openingQuotes().contains(typed.front()))
        return false; // the operator typed the quote: the name must have it
    // The order of the quotes decides, not the order of rows: for `Прод` a name in `"` is found
    // before one in `«`, wherever they stand.
    for (const QChar quote : openingQuotes()) {
        if (table.locate(field, QString(QString(quote) + typed), options))
            return true;
    }
    return false;
}

} // namespace kestrel::data
