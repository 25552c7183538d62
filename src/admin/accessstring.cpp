/*
 * Builds and reads 1-based access strings, each operation returning a new string and leaving its
 * argument untouched.
 */
#include "accessstring.h"

#include <QStringList>

namespace kestrel::admin {

QString AccessString::setAt(const QString &access, int n, QChar c)
{
    if (n < 1 || n > length)
        return access;
    QString head = access.left(n - 1);
    if (head.size() < n - 1)
        head += QString(n - 1 - head.size(), u'0');
    // With "11", n = 5 and c = "1", the head becomes "1100" and the result "11001"; nothing is
    // added after n.
    const QString result = head + c + access.mid(n, length - n);
    return result.left(length);
}

QString AccessString::fullAccess(const QString &access)
{
    QString s = access;
    s.replace(u'0', u'1');
    return s;
}

QString AccessString::readOnly(const QString &access)
{
    QString s = access;
    s.replace(u'1', u'0');
    return s;
}

bool AccessString::isAt(const QString &access, int n, QChar c)
{
    return n >= 1 && n <= access.size() && access.at(n - 1) == c;
}

QString AccessString::block(const QString &access)
{
    // mid() past the end gives an empty string, so a short string still yields five lines.
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines << access.mid(i * 51, 51);
    return lines.join(u'\n');
}

} // namespace kestrel::admin
