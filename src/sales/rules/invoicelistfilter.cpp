/*
 * Turns the text of the filter builder into an expression for the invoice table and applies it.
 * `readyEntries` and `fieldNames` supply what the builder offers, `normalized` rewrites the text,
 * and `apply` passes the result to the table and clears the filter if it is refused.
 */
#include "invoicelistfilter.h"

#include "data/names.h"
#include "engine/schema.h"
#include "engine/table.h"

namespace kestrel::sales {

// Entries that end in "=" are beginnings for the operator to complete. `NZakaz` and `KodKlient`
// need `normalized` to become field names.
QStringList InvoiceListFilter::readyEntries()
{
    return {QStringLiteral("Data>='01.01.02' and Data<='31.01.02'"),
            QStringLiteral("Data='01.01.02'"),
            QStringLiteral("Data>='01.01.02'"),
            QStringLiteral("Data<='01.01.02'"),
            QStringLiteral("NZakaz="),
            QStringLiteral("KodKlient="),
            QStringLiteral("Met=")};
}

QStringList InvoiceListFilter::fieldNames(const engine::TableDef &table)
{
    QStringList names;
    for (const engine::FieldDef &f : table.fields)
        names.append(f.name);
    return names;
}

// Walks the text once, treating quoted text, words and other characters separately, so an alias
// inside quotes is left alone.
QString InvoiceListFilter::normalized(const QString &text)
{
    // Names the ready entries use that are no field of the invoice.
    static const QList<QPair<QString, QString>> aliases = {
        {QStringLiteral("NZakaz"), names::field::Naklad::N_Zakaz},
        {QStringLiteral("KodKlient"), names::field::Naklad::Kod_Klienta}};
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\'') {
            // A quoted text up to its closing quote ('' inside stays a quote).
            int j = i + 1;
            QString inner;
            bool closed = false;
            while (j < text.size()) {
                if (text[j] == u'\'') {
                    // The doubled quote is kept doubled for the parser: 'a''b' comes out as
                    // 'a''b', not cut off after a.
                    if (j + 1 < text.size() && text[j + 1] == u'\'') {
                        inner += QStringLiteral("''");
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                inner += text[j++];
            }
            if (!closed) {
                // Left for the parser to refuse with its own message.
                out += text.mid(i);
                break;
            }
            // Outer spaces go, so ' 01.01.02 ' is compared as '01.01.02'.
            out += u'\'' + inner.trimmed() + u'\'';
            i = j + 1;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            int j = i + 1;
            while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            QString word = text.mid(i, j - i);
            // Whole words are compared regardless of case: nzakaz=5 is rewritten, NZakaz2=5 is
            // not.
            for (const auto &[alias, field] : aliases) {
                if (word.compare(alias, Qt::CaseInsensitive) == 0)
                    word = field;
            }
            out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out.trimmed();
}

// Returns the first refusal even after clearing succeeds, so the caller can show why the text was
// rejected; if clearing fails, that error is returned instead.
Status InvoiceListFilter::apply(engine::Table &naklad, const QString &builderText)
{
    const Status s = naklad.setFilter(normalized(builderText));
    if (s)
        return s;
    // The refused text leaves no expression behind.
    if (Status off = naklad.setFilter(QString()); !off)
        return off;
    return s;
}

} // namespace kestrel::sales
