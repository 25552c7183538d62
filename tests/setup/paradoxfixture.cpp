/*
 * Builds a Paradox table on disk from field descriptions and rows of variants, using pxlib. The
 * fields are declared first, then each row is packed into a fixed-size buffer, field after field,
 * and appended as one record. A null value leaves its field as zero bytes.
 */
#include "paradoxfixture.h"

#include "setup/import/codepage.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <cstdlib>
#include <cstring>
// The library's header declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

namespace paradoxfixture {

namespace {

// Subtracted from a Julian day number so that 1 January of the year 1, day 1721426, becomes day 1.
constexpr long kFirstDayJulian = 1721425;

long daysOf(const QDate &d)
{
    return PX_GregorianToSdn(d.year(), d.month(), d.day()) - kFirstDayJulian;
}

} // namespace

// Each row needs at least as many values as there are fields, in the same order. False means that
// the file could not be created, a record was not stored, or a non-null value had an unsupported
// field code; after the last two the remaining rows are still written.
bool write(const QString &path, const QList<Field> &fields, const QList<QVariantList> &rows,
           int codepage, bool codepageInHeader)
{
    // An older file of that name is dropped first. The result is ignored because having no such
    // file is the normal case.
    QFile::remove(path);
    pxdoc_t *doc = PX_new();
    // The library owns the field list and frees it with the document.
    auto *list = static_cast<pxfield_t *>(std::calloc(size_t(fields.size()), sizeof(pxfield_t)));
    int recordSize = 0;
    for (int i = 0; i < fields.size(); ++i) {
        // The name is duplicated because the Latin-1 bytes are a temporary that is gone after this
        // statement.
        list[i].px_fname = strdup(fields.at(i).name.toLatin1().constData());
        list[i].px_ftype = char(fields.at(i).code);
        list[i].px_flen = fields.at(i).length;
        list[i].px_fdc = fields.at(i).decimals;
        recordSize += fields.at(i).length;
    }
    if (PX_create_file(doc, list, int(fields.size()), QFile::encodeName(path).constData(),
                       pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    // Affects only the header: with the flag off it holds 0, yet the text below is still encoded
    // in the given code page.
    PX_set_value(doc, "codepage", codepageInHeader ? float(codepage) : 0.0f);
    bool ok = true;
    QByteArray record(recordSize, '\0');
    for (const QVariantList &row : rows) {
        // The buffer is reused, so without this a null field would keep the bytes of the previous
        // row.
        record.fill('\0');
        char *at = record.data();
        for (int i = 0; i < fields.size(); ++i) {
            const Field &f = fields.at(i);
            const QVariant &v = row.at(i);
            // An empty value is a field of zero bytes.
            if (!v.isNull()) {
                switch (f.code) {
                case pxfAlpha: {
                    // The result is unwrapped unchecked, so the text must be representable in the
                    // code page.
                    QByteArray bytes =
                        kestrel::setup::import::Codepage::encode(v.toString(), codepage).value();
                    PX_put_data_alpha(doc, at, f.length, bytes.data());
                    break;
                }
                case pxfBytes: {
                    QByteArray bytes = v.toByteArray();
                    // Cuts or pads the value to exactly the field's length, the number of bytes
                    // handed to the library.
                    bytes.resize(f.length, '\0');
                    PX_put_data_bytes(doc, at, f.length, bytes.data());
                    break;
                }
                case pxfShort:
                    PX_put_data_short(doc, at, f.length, short(v.toLongLong()));
                    break;
                case pxfLong:
                case pxfAutoInc:
                    PX_put_data_long(doc, at, f.length, int(v.toLongLong()));
                    break;
                case pxfNumber:
                case pxfCurrency:
                    PX_put_data_double(doc, at, f.length, v.toDouble());
                    break;
                case pxfLogical:
                    PX_put_data_byte(doc, at, f.length, v.toBool() ? 1 : 0);
                    break;
                case pxfDate:
                    PX_put_data_long(doc, at, f.length, int(daysOf(v.toDate())));
                    break;
                case pxfTime:
                    PX_put_data_long(doc, at, f.length, v.toTime().msecsSinceStartOfDay());
                    break;
                case pxfTimestamp: {
                    // Milliseconds counted on the same day scale: one second into day 2 is 2 ×
                    // 86400000 + 1000 = 172801000. The arithmetic is done in double because such
                    // counts soon outgrow 32 bits.
                    const QDateTime t = v.toDateTime();
                    PX_put_data_double(doc, at, f.length,
                                       double(daysOf(t.date())) * 86400000.0 +
                                           t.time().msecsSinceStartOfDay());
                    break;
                }
                case pxfBCD: {
                    QByteArray digits = v.toString().toLatin1();
                    // Takes decimal digits as text, and the number of decimals where the other
                    // calls pass the field length.
                    PX_put_data_bcd(doc, at, f.decimals, digits.data());
                    break;
                }
                default:
                    ok = false;
                }
            }
            // Moves on for null values too, otherwise later fields would land at the wrong offset.
            at += f.length;
        }
        if (PX_put_record(doc, record.data()) < 0)
            ok = false;
    }
    // The document is closed before it is deleted, since deleting frees the structure that closing
    // works on.
    PX_close(doc);
    PX_delete(doc);
    return ok;
}

} // namespace paradoxfixture
