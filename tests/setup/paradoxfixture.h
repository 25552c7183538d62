#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// Writes small table files with the table library's own writer, so the tests read files made
// by an independent implementation of the format and need none from elsewhere.
namespace paradoxfixture {

struct Field
{
    QString name;
    int code;         // the library's type code (pxfAlpha, pxfDate, ...)
    int length;       // bytes in the record
    int decimals = 0; // BCD only
};

// Writes `rows` (values as the reader gives them: QString, double, qlonglong, bool, QDate,
// QTime, QDateTime, QString digits for BCD, QByteArray; null for empty) into `path`, alpha in
// `codepage`, which the header names unless `codepageInHeader` is false. False when the
// library refuses.
bool write(const QString &path, const QList<Field> &fields, const QList<QVariantList> &rows,
           int codepage, bool codepageInHeader = true);

} // namespace paradoxfixture
