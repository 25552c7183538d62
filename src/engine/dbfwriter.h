#pragma once

#include "base/result.h"
#include "schema.h"

#include <QFile>
#include <QList>
#include <QVariant>

namespace kestrel::engine {

/// Writes a dBase III table (.dbf) that spreadsheets open: character, numeric, date and
/// logical fields, texts in the Cyrillic Windows code page.
class DbfWriter
{
public:
    struct Column
    {
        QString name;    ///< at most 10 characters, made ASCII
        char type = 'C'; ///< C, N, D or L
        int length = 0;
        int decimals = 0;
    };

    static Column columnFor(const FieldDef &f);

    Status write(const QString &path, const QList<Column> &columns,
                 const QList<QVariantList> &rows);

    /// Encodes text in the Cyrillic Windows code page (characters outside it become '?').
    static QByteArray toCp1251(const QString &text);
    static QString fromCp1251(const QByteArray &bytes);
};

} // namespace kestrel::engine
