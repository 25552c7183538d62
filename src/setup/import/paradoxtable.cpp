/*
 * Reads one Paradox table file through the C library behind paradox.h and hands its rows out as
 * lists of QVariant. ParadoxTable::open checks the raw header bytes before the library sees them,
 * then checks what the library read from them, and works out where each field starts in a record.
 * After that, row reads one record into a buffer shared by all calls and passes each field's part
 * of it to value, which converts it by kind. The library reports errors through onError into
 * m_lastError, from where open and row add the text to their own messages.
 */
#include "paradoxtable.h"

#include "codepage.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

// The library's header declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

namespace kestrel::setup::import {

using namespace Qt::StringLiterals;
using Kind = ParadoxField::Kind;

namespace {

// Days in the files count from 1 January of year 1; the library converts Julian day numbers.
constexpr long kFirstDayJulian = 1721425;
constexpr double kMsPerDay = 86400000.0;

// A code with no case here becomes Unknown instead of an error, so the table still opens;
// unreadFields then names the field and value gives null for it.
Kind kindOf(int code)
{
    switch (code) {
    case pxfAlpha:
        return Kind::Alpha;
    case pxfDate:
        return Kind::Date;
    case pxfShort:
        return Kind::Short;
    case pxfLong:
        return Kind::Long;
    case pxfCurrency:
        return Kind::Currency;
    case pxfNumber:
        return Kind::Number;
    case pxfLogical:
        return Kind::Logical;
    case pxfMemoBLOb:
        return Kind::Memo;
    case pxfBLOb:
        return Kind::Blob;
    case pxfFmtMemoBLOb:
        return Kind::FormattedMemo;
    case pxfOLE:
        return Kind::Ole;
    case pxfGraphic:
        return Kind::Graphic;
    case pxfTime:
        return Kind::Time;
    case pxfTimestamp:
        return Kind::Timestamp;
    case pxfAutoInc:
        return Kind::AutoInc;
    case pxfBCD:
        return Kind::Bcd;
    case pxfBytes:
        return Kind::Bytes;
    default:
        return Kind::Unknown;
    }
}

// Day 1 becomes Julian day 1721426, which is 1 January of year 1. A number the library cannot turn
// into a date must show as an invalid QDate, so callers test isValid before using the result.
QDate dateOfDays(long days)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + kFirstDayJulian, &y, &m, &d);
    return QDate(y, m, d);
}

} // namespace

bool ParadoxField::inBlobFile() const
{
    // These kinds have no case of their own in ParadoxTable::value and come back as null; a new
    // kind kept in the blob file has to be added here for unreadFields to name it.
    return kind == Kind::Memo || kind == Kind::Blob || kind == Kind::FormattedMemo ||
           kind == Kind::Ole || kind == Kind::Graphic;
}

QString kindName(Kind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later without a name.
    switch (kind) {
    case Kind::Alpha:
        return u"alpha"_s;
    case Kind::Date:
        return u"date"_s;
    case Kind::Short:
        return u"short"_s;
    case Kind::Long:
        return u"long"_s;
    case Kind::Currency:
        return u"money"_s;
    case Kind::Number:
        return u"number"_s;
    case Kind::Logical:
        return u"logical"_s;
    case Kind::Memo:
        return u"memo"_s;
    case Kind::Blob:
        return u"binary"_s;
    case Kind::FormattedMemo:
        return u"formatted memo"_s;
    case Kind::Ole:
        return u"OLE"_s;
    case Kind::Graphic:
        return u"graphic"_s;
    case Kind::Time:
        return u"time"_s;
    case Kind::Timestamp:
        return u"timestamp"_s;
    case Kind::AutoInc:
        return u"autoincrement"_s;
    case Kind::Bcd:
        return u"BCD"_s;
    case Kind::Bytes:
        return u"bytes"_s;
    case Kind::Unknown:
        break;
    }
    return u"unknown"_s;
}

void ParadoxTable::onError(px_doc *, int, const char *message, void *self)
{
    // The pointer is the one open gave to PX_new3. It stays good after open returns, because
    // moving the unique_ptr does not move the table it points to. A later message replaces an
    // earlier one.
    static_cast<ParadoxTable *>(self)->m_lastError = QString::fromLocal8Bit(message).trimmed();
}

namespace {
// The fixed part of a table file's header, before the field descriptions.
constexpr int kMinHeaderSize = 0x58;
// The block sizes the format allows, in KiB.
const QList<int> kBlockSizes{1, 2, 3, 4, 8, 16, 32};
} // namespace

Result<std::unique_ptr<ParadoxTable>> ParadoxTable::open(const QString &path, int fallbackCodepage)
{
    using R = Result<std::unique_ptr<ParadoxTable>>;
    const QString name = QFileInfo(path).fileName();
    std::unique_ptr<ParadoxTable> t(new ParadoxTable);
    t->m_path = path;
    // Opened by us with "rb", so nothing the library does can write to the old file.
    t->m_file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!t->m_file)
        return R::failure(u"Таблица %1 не открывается для чтения"_s.arg(path));
    // The library reads the header without looking at the file's length: on a file cut inside
    // its header it works on what the buffers held before and may count blocks for ever. The
    // header's own size (the word at 2) and block size (the byte at 5) are read here first.
    {
        QFile raw(path);
        const QByteArray start = raw.open(QIODevice::ReadOnly) ? raw.read(6) : QByteArray();
        // The size is stored low byte first: bytes 0x00 and 0x08 give 2048. A file shorter than
        // six bytes gives 0, which the minimum size below refuses.
        const int headerSize = start.size() == 6 ? (quint8(start[2]) | (quint8(start[3]) << 8)) : 0;
        if (headerSize < kMinHeaderSize || raw.size() < headerSize ||
            !kBlockSizes.contains(int(quint8(start[5]))))
            return R::failure(u"Таблица %1 повреждена: заголовок обрезан или неверен"_s.arg(name));
    }
    // The null arguments leave memory handling to the library's defaults. From here on a failed
    // return needs no cleanup of its own, since destroying `t` releases both the document and the
    // file.
    t->m_doc = PX_new3(&ParadoxTable::onError, nullptr, nullptr, nullptr, t.get());
    if (!t->m_doc || PX_open_fp(t->m_doc, t->m_file) < 0) {
        return R::failure(u"Таблица %1 повреждена или не является таблицей Paradox%2"_s.arg(
            name, t->m_lastError.isEmpty() ? QString() : u" ("_s + t->m_lastError + u')'));
    }
    const pxhead_t *head = t->m_doc->px_head;
    if (head->px_encryption != 0)
        return R::failure(u"Таблица %1 защищена паролем"_s.arg(name));
    // Other files of the format, such as indexes, share the header layout and may open without
    // complaint, so the type is checked separately.
    if (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB)
        return R::failure(u"Файл %1 не является таблицей данных"_s.arg(name));
    // The library trusts the header's block size; a damaged one would read records from the
    // wrong places, so it is checked against the sizes the format allows and the file's length.
    const qint64 blockBytes = qint64(head->px_maxtablesize) * 1024;
    // With a 2048-byte header and three blocks of 4 KiB the file must hold at least 2048 + 12288 =
    // 14336 bytes. The sum is done in 64 bits so that large block counts do not overflow.
    if (!kBlockSizes.contains(head->px_maxtablesize) ||
        qint64(head->px_headersize) + qint64(head->px_fileblocks) * blockBytes >
            QFileInfo(path).size())
        return R::failure(
            u"Таблица %1 повреждена: неверный размер блока или файл обрезан"_s.arg(name));
    // The header's code page wins when Codepage knows it; the caller's fallback covers a missing
    // or unknown one, and codepageFromHeader tells the two cases apart.
    t->m_codepageFromHeader = Codepage::isKnown(head->px_doscodepage);
    t->m_codepage = t->m_codepageFromHeader ? head->px_doscodepage : fallbackCodepage;
    const int n = PX_get_num_fields(t->m_doc);
    const pxfield_t *fields = PX_get_fields(t->m_doc);
    int offset = 0;
    // Fields lie in the record one after another in header order, so lengths 10, 4 and 8 give
    // offsets 0, 10 and 14 and a record of 22 bytes. m_fields and m_offsets must stay the same
    // length, as row walks them by one index.
    for (int i = 0; i < n; ++i) {
        ParadoxField f;
        f.name = QString::fromLatin1(fields[i].px_fname);
        f.code = static_cast<unsigned char>(fields[i].px_ftype);
        f.kind = kindOf(f.code);
        f.length = fields[i].px_flen;
        f.decimals = fields[i].px_fdc;
        t->m_fields << f;
        t->m_offsets << offset;
        offset += f.length;
    }
    // row lets the library write a whole record into m_record, so the buffer sized from this sum
    // has to match the library's own record size exactly.
    if (offset != PX_get_recordsize(t->m_doc) || offset <= 0)
        return R::failure(u"Таблица %1 повреждена: поля не сходятся с длиной записи"_s.arg(name));
    t->m_record.resize(offset);
    return R(std::move(t));
}

ParadoxTable::~ParadoxTable()
{
    // The document works on m_file, so it is closed and deleted before the file. Either pointer
    // may still be null when open gave up early.
    if (m_doc) {
        PX_close(m_doc);
        PX_delete(m_doc);
    }
    if (m_file)
        std::fclose(m_file);
}

int ParadoxTable::rowCount() const
{
    return PX_get_num_records(m_doc);
}

QStringList ParadoxTable::unreadFields() const
{
    QStringList names;
    for (const ParadoxField &f : m_fields) {
        if (f.inBlobFile() || f.kind == Kind::Unknown)
            names << f.name;
    }
    return names;
}

Result<QVariantList> ParadoxTable::row(int index)
{
    const QString name = QFileInfo(m_path).fileName();
    // Cleared first so that a failure here does not quote a message left from an earlier call.
    m_lastError.clear();
    // The record overwrites the previous one in m_record. The values returned earlier are not
    // affected, because value copies the data out. Messages count records from 1, so index 0 is
    // reported as record 1.
    if (!PX_get_record(m_doc, index, m_record.data()))
        return Result<QVariantList>::failure(
            u"Таблица %1 повреждена: запись %2 не читается%3"_s.arg(name).arg(index + 1).arg(
                m_lastError.isEmpty() ? QString() : u" ("_s + m_lastError + u')'));
    QVariantList values;
    values.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        auto v = value(m_fields.at(i), m_record.data() + m_offsets.at(i));
        if (!v)
            return Result<QVariantList>::failure(u"Таблица %1, запись %2, поле %3: %4"_s.arg(
                name, QString::number(index + 1), m_fields.at(i).name, v.error()));
        values << *v;
    }
    return values;
}

Result<QVariant> ParadoxTable::value(const ParadoxField &f, char *data)
{
    // A field of zero bytes is empty whatever its type; the library's getters do not all say so.
    bool allZero = true;
    // This runs before the switch and so holds for all kinds: a bytes field made of zeros also
    // comes back as null, not as an array of zeros.
    for (int i = 0; i < f.length && allZero; ++i)
        allZero = data[i] == 0;
    if (allZero)
        return QVariant();
    switch (f.kind) {
    case Kind::Alpha: {
        char *text = nullptr;
        const int r = PX_get_data_alpha(m_doc, data, f.length, &text);
        if (r <= 0 || !text)
            return QVariant();
        // The copy ends at the first zero byte. The library allocated the text, so it goes back
        // through the document's own free function, and that happens before decoding, which may
        // return early.
        const QByteArray bytes(text);
        m_doc->free(m_doc, text);
        auto decoded = Codepage::decode(bytes, m_codepage);
        if (!decoded)
            return Result<QVariant>::failure(decoded.error());
        return decoded->isEmpty() ? QVariant() : QVariant(*decoded);
    }
    case Kind::Bytes: {
        char *bytes = nullptr;
        if (PX_get_data_bytes(m_doc, data, f.length, &bytes) <= 0 || !bytes)
            return QVariant();
        // Built with the full field length, unlike alpha text, so zero bytes inside the value are
        // kept.
        QByteArray copy(bytes, f.length);
        m_doc->free(m_doc, bytes);
        return QVariant(copy);
    }
    case Kind::Short: {
        short v = 0;
        // Short, long and auto-increment values are all widened to qlonglong, so callers meet one
        // integer type. A getter result of zero or less gives null.
        return PX_get_data_short(m_doc, data, f.length, &v) > 0 ? QVariant(qlonglong(v))
                                                                : QVariant();
    }
    case Kind::Long:
    case Kind::AutoInc: {
        long v = 0;
        return PX_get_data_long(m_doc, data, f.length, &v) > 0 ? QVariant(qlonglong(v))
                                                               : QVariant();
    }
    case Kind::Number:
    case Kind::Currency: {
        double v = 0;
        return PX_get_data_double(m_doc, data, f.length, &v) > 0 ? QVariant(v) : QVariant();
    }
    case Kind::Logical: {
        char v = 0;
        return PX_get_data_byte(m_doc, data, f.length, &v) > 0 ? QVariant(v != 0) : QVariant();
    }
    case Kind::Date: {
        long days = 0;
        if (PX_get_data_long(m_doc, data, f.length, &days) <= 0)
            return QVariant();
        const QDate d = dateOfDays(days);
        if (!d.isValid())
            return Result<QVariant>::failure(u"неверная дата"_s);
        return QVariant(d);
    }
    case Kind::Time: {
        long ms = 0;
        if (PX_get_data_long(m_doc, data, f.length, &ms) <= 0)
            return QVariant();
        // The valid range is 0 to 86399999 milliseconds; 45000000 gives 12:30:00.
        if (ms < 0 || ms >= long(kMsPerDay))
            return Result<QVariant>::failure(u"неверное время"_s);
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    case Kind::Timestamp: {
        double ms = 0;
        if (PX_get_data_double(m_doc, data, f.length, &ms) <= 0)
            return QVariant();
        // Whole days and the rest of the day are split apart: 176400000 ms is 2 days and 3600000
        // ms, that is 2 January of year 1 at 01:00. A negative value leaves a negative rest and is
        // refused below.
        const auto days = long(ms / kMsPerDay);
        const QDate d = dateOfDays(days);
        const double rest = ms - double(days) * kMsPerDay;
        if (!d.isValid() || rest < 0 || rest >= kMsPerDay)
            return Result<QVariant>::failure(u"неверная отметка времени"_s);
        return QVariant(QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(rest))));
    }
    case Kind::Bcd: {
        char *text = nullptr;
        if (PX_get_data_bcd(m_doc, reinterpret_cast<unsigned char *>(data), f.decimals, &text) <=
                0 ||
            !text)
            return QVariant();
        // Kept as text, since a double could not hold all the digits of a long decimal exactly.
        const QString digits = QString::fromLatin1(text);
        m_doc->free(m_doc, text);
        return QVariant(digits);
    }
    default:
        // Values in the blob file are not read in this version (see unreadFields).
        return QVariant();
    }
}

} // namespace kestrel::setup::import
