/*
 * Builds a dBASE table in memory and saves it in one go: a header, one descriptor per column, then
 * fixed-width records. columnFor derives a column from a field definition; write takes such
 * columns and matches each row's values to them by position. Text cells pass through toCp1251, and
 * fromCp1251 maps the same characters back.
 */
#include "dbfwriter.h"

#include <QDate>
#include <QSaveFile>

namespace kestrel::engine {

QByteArray DbfWriter::toCp1251(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // Each UTF-16 unit yields one byte, so the result is as long as the text and a surrogate
        // pair becomes two question marks. The Cyrillic range is shifted as a block: U+042F is
        // 0x1F past U+0410 and becomes 0xDF.
        const char16_t c = ch.unicode();
        if (c < 0x80)
            out += char(c);
        else if (c >= 0x0410 && c <= 0x044F)
            out += char(0xC0 + (c - 0x0410));
        else if (c == 0x0401)
            out += char(0xA8);
        else if (c == 0x0451)
            out += char(0xB8);
        else if (c == 0x2116)
            out += char(0xB9);
        else if (c == 0x00AB)
            out += char(0xAB);
        else if (c == 0x00BB)
            out += char(0xBB);
        else if (c == 0x2014)
            out += char(0x97);
        else if (c == 0x2013)
            out += char(0x96);
        else if (c == 0x00A0)
            out += char(0xA0);
        else
            out += '?';
    }
    return out;
}

QString DbfWriter::fromCp1251(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        // char may be signed, and then bytes from 0x80 up would be negative and fail the range
        // tests below.
        const unsigned char c = static_cast<unsigned char>(b);
        // ASCII, and the guillemets and the no-break space, which keep their code in Unicode.
        if (c < 0x80 || c == 0xAB || c == 0xBB || c == 0xA0)
            out += QChar(c);
        else if (c >= 0xC0)
            out += QChar(char16_t(0x0410 + (c - 0xC0)));
        else if (c == 0xA8)
            out += QChar(char16_t(0x0401));
        else if (c == 0xB8)
            out += QChar(char16_t(0x0451));
        else if (c == 0xB9)
            out += QChar(char16_t(0x2116));
        else if (c == 0x97)
            out += QChar(char16_t(0x2014));
        else if (c == 0x96)
            out += QChar(char16_t(0x2013));
        else
            out += u'?';
    }
    return out;
}

DbfWriter::Column DbfWriter::columnFor(const FieldDef &f)
{
    Column c;
    // Letters outside ASCII are dropped: "Цена_1" becomes "_1", and a wholly Cyrillic name becomes
    // "F". Names that coincide this way are told apart in write.
    for (QChar ch : f.name) {
        if (ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == u'_'))
            c.name += ch.toUpper();
    }
    if (c.name.isEmpty())
        c.name = QStringLiteral("F");
    c.name.truncate(10);
    switch (f.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        c.type = 'N';
        // Eleven places hold the longest 32-bit value, -2147483648, sign included.
        c.length = 11;
        break;
    case FieldType::Float:
        c.type = 'N';
        c.length = 20;
        c.decimals = 4;
        break;
    case FieldType::Money:
        c.type = 'N';
        c.length = 20;
        c.decimals = 2;
        break;
    case FieldType::Bcd:
        c.type = 'N';
        c.length = 20;
        // At most 15 decimals, which leaves four of the 20 places for the sign and whole digits
        // beside the point.
        c.decimals = qBound(0, f.size, 15);
        break;
    case FieldType::Logical:
        c.type = 'L';
        c.length = 1;
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        c.type = 'D';
        c.length = 8;
        break;
    default:
        c.type = 'C';
        // A size of 40 stays 40, 500 is cut to 254, and an unset size takes 254; the length must
        // fit the descriptor's single byte.
        c.length = qBound(1, f.size > 0 ? f.size : 254, 254);
    }
    return c;
}

Status DbfWriter::write(const QString &path, const QList<Column> &columnsIn,
                        const QList<QVariantList> &rows)
{
    QList<Column> columns = columnsIn;
    // Field names must be unique within 10 characters.
    for (int i = 0; i < columns.size(); ++i) {
        // Suffixes are put on the original name, so they replace each other instead of piling up.
        // Each new name is compared from the first column again, as it may clash with one already
        // passed: F, F, F becomes F, F1, F2, and a second DESCRIPTIO becomes DESCRIPTI1.
        QString base = columns[i].name;
        int n = 1;
        for (int j = 0; j < i; ++j) {
            if (columns[j].name == columns[i].name) {
                const QString suffix = QString::number(n++);
                columns[i].name = base.left(10 - suffix.size()) + suffix;
                j = -1;
            }
        }
    }
    // The extra byte is the deletion mark before each record. Columns of 20 and 8 bytes give
    // records of 29 bytes and a header of 32 + 64 + 1 = 97.
    int recordLength = 1;
    for (const Column &c : columns)
        recordLength += c.length;
    const int headerLength = 32 + 32 * int(columns.size()) + 1;

    QByteArray out;
    out.reserve(headerLength + recordLength * rows.size() + 1);
    const QDate today = QDate::currentDate();
    QByteArray head(32, '\0');
    head[0] = 0x03;
    head[1] = char(today.year() - 1900);
    head[2] = char(today.month());
    head[3] = char(today.day());
    // Numbers are stored low byte first: 300 rows give 0x2C, 0x01, 0, 0.
    const quint32 count = quint32(rows.size());
    for (int i = 0; i < 4; ++i)
        head[4 + i] = char((count >> (8 * i)) & 0xff);
    head[8] = char(headerLength & 0xff);
    head[9] = char((headerLength >> 8) & 0xff);
    head[10] = char(recordLength & 0xff);
    head[11] = char((recordLength >> 8) & 0xff);
    head[29] = char(0xC9); // code page: Cyrillic Windows
    out += head;
    for (const Column &c : columns) {
        QByteArray d(32, '\0');
        // Ten characters at most leave the eleventh byte zero, which ends the name.
        const QByteArray name = c.name.toLatin1().left(10);
        for (int i = 0; i < name.size(); ++i)
            d[i] = name[i];
        d[11] = c.type;
        d[16] = char(c.length);
        d[17] = char(c.decimals);
        out += d;
    }
    out += char(0x0D);

    for (const QVariantList &row : rows) {
        // A blank marks the record as not deleted.
        out += ' ';
        for (int i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            // A row shorter than the column list yields invalid values here, which are written as
            // nulls.
            const QVariant v = row.value(i);
            QByteArray cell;
            switch (c.type) {
            case 'N':
                if (!v.isNull()) {
                    // A number too wide for its column becomes asterisks, since cut digits would
                    // read as another number. A null stays blank, and 12.5 with two decimals is
                    // right-aligned as 12.50.
                    cell = QByteArray::number(v.toDouble(), 'f', c.decimals);
                    if (cell.size() > c.length)
                        cell = QByteArray(c.length, '*');
                }
                cell = QByteArray(c.length - cell.size(), ' ') + cell;
                break;
            case 'D': {
                const QDate d =
                    v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
                cell = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                   : QByteArray(8, ' ');
                break;
            }
            case 'L':
                cell = v.isNull() ? "?" : v.toBool() ? "T" : "F";
                break;
            default:
                // Cut after encoding, where one byte is one character, so the cut never splits a
                // character.
                cell = toCp1251(v.toString()).left(c.length);
                cell += QByteArray(c.length - cell.size(), ' ');
            }
            out += cell;
        }
    }
    out += char(0x1A);

    // QSaveFile replaces the target on commit, so a failed write leaves an earlier file at this
    // path untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        return Status::failure(QStringLiteral("Не удается записать файл %1").arg(path));
    return {};
}

} // namespace kestrel::engine
