#include "value.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace kestrel::engine {

namespace {
const QString IsoDate = QStringLiteral("yyyy-MM-dd");
const QString IsoTime = QStringLiteral("HH:mm:ss.zzz");
const QString IsoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
// The store's own texts are read by hand: the general date parser is far too slow for
// rows read by the thousand.
int digits(const QString &s, int from, int n)
{
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const int d = s[i].unicode() - '0';
        if (d < 0 || d > 9)
            return -1;
        v = v * 10 + d;
    }
    return v;
}

QDate isoDate(const QString &s)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return QDate::fromString(s.left(10), IsoDate);
    return QDate(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2));
}

QTime isoTime(const QString &s, int at)
{
    if (s.size() < at + 8 || s[at + 2] != u':' || s[at + 5] != u':')
        return QTime::fromString(s.mid(at), Qt::ISODateWithMs);
    int ms = 0;
    if (s.size() >= at + 12 && s[at + 8] == u'.')
        ms = digits(s, at + 9, 3);
    return QTime(digits(s, at, 2), digits(s, at + 3, 2), digits(s, at + 6, 2), qMax(ms, 0));
}
} // namespace

QDate parseDate(const QString &text)
{
    static const QRegularExpression dotted(
        QStringLiteral(R"(^\s*(\d{1,2})[./-](\d{1,2})[./-](\d{2}|\d{4})\s*$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2}))"));
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const auto m = dotted.match(text);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        const int pivot = QDate::currentDate().year() - 50;
        year += (pivot / 100) * 100;
        if (year < pivot)
            year += 100;
    }
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QVariant toStored(const QVariant &v, FieldType t)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
        return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return n;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(qlonglong(std::llround(d))) : QVariant();
    }
    case FieldType::Float:
    case FieldType::Money: {
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = QString(v.toString()).replace(u',', u'.').trimmed().toDouble(&ok);
            return ok ? QVariant(d) : QVariant();
        }
        return v.toDouble();
    }
    case FieldType::Bcd:
        return v.toString().replace(u',', u'.');
    case FieldType::Logical:
        return qlonglong(v.toBool() ? 1 : 0);
    case FieldType::Date: {
        const QDate d = v.typeId() == QMetaType::QDate       ? v.toDate()
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                                                             : parseDate(v.toString());
        return d.isValid() ? QVariant(d.toString(IsoDate)) : QVariant();
    }
    case FieldType::Time: {
        const QTime tm = v.typeId() == QMetaType::QTime ? v.toTime()
                         : v.typeId() == QMetaType::QDateTime
                             ? v.toDateTime().time()
                             : QTime::fromString(v.toString(), Qt::ISODateWithMs);
        return tm.isValid() ? QVariant(tm.toString(IsoTime)) : QVariant();
    }
    case FieldType::DateTime: {
        QDateTime dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                       : v.typeId() == QMetaType::QDate
                           ? v.toDate().startOfDay()
                           : QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt.toString(IsoDateTime)) : QVariant();
    }
    case FieldType::Graphic:
    case FieldType::Blob:
        return v.toByteArray();
    }
    return v;
}

QVariant fromStored(const QVariant &v, FieldType t)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Bcd:
        return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return qlonglong(v.toLongLong());
    case FieldType::Float:
    case FieldType::Money:
        return v.toDouble();
    case FieldType::Logical:
        return v.toLongLong() != 0;
    case FieldType::Date:
        return isoDate(v.toString());
    case FieldType::Time:
        return isoTime(v.toString(), 0);
    case FieldType::DateTime: {
        const QString t = v.toString();
        const QDate d = isoDate(t);
        return t.size() > 11 ? QDateTime(d, isoTime(t, 11)) : d.startOfDay();
    }
    case FieldType::Graphic:
    case FieldType::Blob:
        return v.toByteArray();
    }
    return v;
}

} // namespace kestrel::engine
