/*
 * Converts text between Unicode and two Russian code pages by way of UTF-8. Both directions look
 * up the iconv name first, then run the same one-shot conversion and replace its error with a
 * message naming the code page.
 */
#include "codepage.h"

#include <cerrno>
#include <iconv.h>

namespace kestrel::setup::import {

using namespace Qt::StringLiterals;

namespace {

// The one list of supported pages: isKnown, decode and encode all ask it, and null means unknown.
const char *iconvName(int codepage)
{
    switch (codepage) {
    case 866:
        return "CP866";
    case 1251:
        return "CP1251";
    default:
        return nullptr;
    }
}

// Converts through iconv in one call: the values are short, so the output is sized for the
// worst case (four bytes per input byte) up front.
Result<QByteArray> convert(const QByteArray &in, const char *from, const char *to)
{
    // iconv_open takes the target first, the reverse of this function's parameters.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return Result<QByteArray>::failure(
            u"Кодировка не поддерживается: %1"_s.arg(QString::fromLatin1(from)));
    QByteArray out(in.size() * 4 + 4, '\0');
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    // Moves the pointers and lowers both counters. None of the encodings used has a shift state,
    // so no closing call is needed to flush one.
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is tested, so the descriptor is released on failure too.
    iconv_close(cd);
    if (r == size_t(-1))
        return Result<QByteArray>::failure(u"Знак вне кодировки"_s);
    // Cuts off the unused tail: six Cyrillic letters in CP1251 get 28 bytes, fill 12 in UTF-8 and
    // leave 16. Empty input gives an empty array.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

bool Codepage::isKnown(int codepage)
{
    return iconvName(codepage) != nullptr;
}

Result<QString> Codepage::decode(const QByteArray &bytes, int codepage)
{
    const char *name = iconvName(codepage);
    if (!name)
        return Result<QString>::failure(u"Неизвестная кодовая страница %1"_s.arg(codepage));
    auto utf8 = convert(bytes, name, "UTF-8");
    if (!utf8)
        return Result<QString>::failure(u"Текст не читается в кодовой странице %1"_s.arg(codepage));
    return QString::fromUtf8(*utf8);
}

Result<QByteArray> Codepage::encode(const QString &text, int codepage)
{
    const char *name = iconvName(codepage);
    if (!name)
        return Result<QByteArray>::failure(u"Неизвестная кодовая страница %1"_s.arg(codepage));
    auto bytes = convert(text.toUtf8(), "UTF-8", name);
    if (!bytes)
        return Result<QByteArray>::failure(
            u"Текст \"%1\" не записывается в кодовой странице %2"_s.arg(text).arg(codepage));
    return bytes;
}

} // namespace kestrel::setup::import
