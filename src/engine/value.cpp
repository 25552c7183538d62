/*
 * Turns callers' values into the forms the store keeps and back again. storedValue is the strict
 * way in: it gives a reason when a field cannot hold the value, and leaves the types it has not
 * finished itself to toStored, which gives null for a misfit. Both use the same number, logical
 * and date range checks, so a change there affects both. fromStored reads texts back by character
 * position and so depends on the layouts toStored writes.
 */
#include "value.h"

#include "valuecheck.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <limits>
#include <optional>

namespace kestrel::engine {

namespace {
// The fixed widths matter: in IsoDateTime the date fills positions 0 to 9 and the time starts at
// 11, where fromStored looks for it.
const QString IsoDate = QStringLiteral("yyyy-MM-dd");
const QString IsoTime = QStringLiteral("HH:mm:ss.zzz");
const QString IsoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
// The store's own texts are read by hand: the general date parser is far too slow for
// rows read by the thousand.
int digits(const QString &s, int from, int n)
{
    // The caller must have checked that from + n lies within the text. Only ASCII digits count;
    // any other character ends the reading with -1, which no digits can give.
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
    // The length test comes first so that positions 4 and 7 exist. Text of another shape takes the
    // slower Qt parser, and anything after the tenth character is ignored.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return QDate::fromString(s.left(10), IsoDate);
    return QDate(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2));
}

QTime isoTime(const QString &s, int at)
{
    if (s.size() < at + 8 || s[at + 2] != u':' || s[at + 5] != u':')
        return QTime::fromString(s.mid(at), Qt::ISODateWithMs);
    int ms = 0;
    // Milliseconds are optional. If their digits cannot be read, digits gives -1 and qMax makes it
    // 0, so the rest of the time survives.
    if (s.size() >= at + 12 && s[at + 8] == u'.')
        ms = digits(s, at + 9, 3);
    return QTime(digits(s, at, 2), digits(s, at + 3, 2), digits(s, at + 6, 2), qMax(ms, 0));
}
} // namespace

QDate parseDate(const QString &text)
{
    // Static, so each pattern is compiled once. The dotted form is day first and must fill the
    // text; the ISO form has no end anchor, so "2002-12-31 10:00" still gives its date.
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
        // The two digits land in the century of the pivot and move up one if they fall before it.
        // With a current year of 2025 the pivot is 1975: 80 gives 1980, while 02 gives 1902 and
        // then 2002.
        const int pivot = QDate::currentDate().year() - 50;
        year += (pivot / 100) * 100;
        if (year < pivot)
            year += 100;
    }
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

namespace {

const QDate FirstDate(1800, 1, 1);
const QDate LastDate(9999, 12, 31);

// Keeps floating values away from QVariant::toLongLong, which would round 2.7 to 3 and report
// success.
bool isFloating(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Why an integer field cannot hold the value, or empty when it can.
QString integerProblem(const QVariant &v, FieldType t, qlonglong *out)
{
    const qlonglong low = t == FieldType::SmallInt ? -32768 : std::numeric_limits<qlonglong>::min();
    const qlonglong high = t == FieldType::SmallInt ? 32767 : std::numeric_limits<qlonglong>::max();
    bool ok = false;
    qlonglong n = 0;
    if (!isFloating(v)) {
        // Whole numbers in text are tried as integers first: through a double, those above 2^53
        // could lose their last digits.
        n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok)
                                             : v.toLongLong(&ok);
        // An unsigned value too large for the signed type would wrap to a negative number in
        // toLongLong, so it goes on to the double path, whose range test sees its true size.
        if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(high))
            ok = false, n = 0;
    }
    if (!ok) {
        // Text like "12,0" arrives here, gets a dot for its comma and passes as 12; "12,5" is
        // refused below as a fraction.
        const double d = v.typeId() == QMetaType::QString
                             ? QString(v.toString()).replace(u',', u'.').trimmed().toDouble(&ok)
                             : v.toDouble(&ok);
        if (!ok)
            return QStringLiteral("не число");
        if (!std::isfinite(d))
            return QStringLiteral("не конечное число");
        // The range test is made on the double: converting one beyond the 64-bit range is
        // undefined and gave the smallest integer.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return QStringLiteral("вне пределов целого числа");
        if (d != std::trunc(d))
            return QStringLiteral("дробное значение для целого поля");
        n = qlonglong(d);
    }
    // After the checks above only SmallInt can fail here, with 40000 for example. The result is
    // written on success alone.
    if (n < low || n > high)
        return QStringLiteral("вне пределов от %1 до %2").arg(low).arg(high);
    *out = n;
    return {};
}

// A logical from what callers hand in: a bool, the numbers 0 and 1, or the words for them.
std::optional<bool> logicalOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        static const QStringList yes{QStringLiteral("1"), QStringLiteral("true"),
                                     QStringLiteral("да")};
        static const QStringList no{QStringLiteral("0"), QStringLiteral("false"),
                                    QStringLiteral("нет")};
        const QString word = v.toString().trimmed().toLower();
        if (yes.contains(word))
            return true;
        if (no.contains(word))
            return false;
        return std::nullopt;
    }
    default: {
        // Numbers must equal 0 or 1 exactly: 2 and 0.5 give no answer, nor does a type that has no
        // number form.
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok && (d == 0 || d == 1))
            return d == 1;
        return std::nullopt;
    }
    }
}

// The largest sum of money kept to the kopeck: a double holds whole kopecks exactly up to
// 2^53 of them, about 9e13 rubles; a sum beyond a round 1e13 is a typing slip, not money.
constexpr double kMoneyLimit = 1e13;

QString floatProblem(const QVariant &v, FieldType t, double *out)
{
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString
                         ? QString(v.toString()).replace(u',', u'.').trimmed().toDouble(&ok)
                         : v.toDouble(&ok);
    if (!ok)
        return QStringLiteral("не число");
    if (!std::isfinite(d))
        return QStringLiteral("не конечное число");
    // The limit itself is refused: 9999999999999.99 passes, 1e13 does not. Float has no such
    // bound.
    if (t == FieldType::Money && std::fabs(d) >= kMoneyLimit)
        return QStringLiteral("сумма вне пределов ±10 000 000 000 000");
    *out = d;
    return {};
}

} // namespace

Result<QVariant> storedValue(const QVariant &v, const FieldDef &f, const QString &caption)
{
    using R = Result<QVariant>;
    if (!v.isValid() || v.isNull())
        return QVariant();
    auto refuse = [&](const QString &why) {
        return R::failure(valueRefusal(v, caption.isEmpty() ? f.name : caption, why));
    };
    switch (f.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // Blank text clears a number field; without this test integerProblem would refuse it as
        // not a number.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        qlonglong n = 0;
        if (const QString why = integerProblem(v, f.type, &n); !why.isEmpty())
            return refuse(why);
        return QVariant(n);
    }
    case FieldType::Float:
    case FieldType::Money: {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        double d = 0;
        if (const QString why = floatProblem(v, f.type, &d); !why.isEmpty())
            return refuse(why);
        return QVariant(d);
    }
    case FieldType::Logical: {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        // Checked here only to give a telling message; toStored below does the conversion to 0 or
        // 1.
        if (!logicalOf(v))
            return refuse(QStringLiteral("логическое поле принимает только Да/Нет (1/0)"));
        break;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        // Only the range is judged here. What cannot be read as a date stays invalid, passes this
        // test and is left to toStored.
        const QDate d = v.typeId() == QMetaType::QDate       ? v.toDate()
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                        : v.typeId() == QMetaType::QString   ? parseDate(v.toString())
                                                             : QDate();
        if (d.isValid() && (d < FirstDate || d > LastDate))
            return refuse(QStringLiteral("дата вне пределов от 01.01.1800 до 31.12.9999"));
        break;
    }
    default:
        break;
    }
    const QVariant stored = toStored(v, f.type);
    // Null input has already returned, so null now means the conversion failed. Empty text is let
    // through: it clears a date or time.
    if (stored.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return refuse(QStringLiteral("неверное значение"));
    return stored;
}

// The null given for a misfit carries no reason, and callers build on it: Table::whereSql turns a
// null key into a condition that matches no row.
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
        qlonglong n = 0;
        return integerProblem(v, t, &n).isEmpty() ? QVariant(n) : QVariant();
    }
    case FieldType::Float:
    case FieldType::Money: {
        double d = 0;
        return floatProblem(v, t, &d).isEmpty() ? QVariant(d) : QVariant();
    }
    case FieldType::Bcd:
        // Bcd remains text, so digits handed in as text do not pass through a double and lose
        // precision.
        return v.toString().replace(u',', u'.');
    case FieldType::Logical: {
        const std::optional<bool> b = logicalOf(v);
        return b ? QVariant(qlonglong(*b ? 1 : 0)) : QVariant();
    }
    case FieldType::Date: {
        const QDate d = v.typeId() == QMetaType::QDate       ? v.toDate()
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                                                             : parseDate(v.toString());
        return d.isValid() && d >= FirstDate && d <= LastDate ? QVariant(d.toString(IsoDate))
                                                              : QVariant();
    }
    case FieldType::Time: {
        // Milliseconds are always written, so "10:30" is kept as "10:30:00.000".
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
        return dt.isValid() && dt.date() >= FirstDate && dt.date() <= LastDate
                   ? QVariant(dt.toString(IsoDateTime))
                   : QVariant();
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
        const QString text = v.toString();
        const QDate d = isoDate(text);
        // More than 11 characters means a time follows the date and one separator, which may be
        // any character. A date alone, 10 characters long, reads as the start of that day.
        return text.size() > 11 ? QDateTime(d, isoTime(text, 11)) : d.startOfDay();
    }
    case FieldType::Graphic:
    case FieldType::Blob:
        return v.toByteArray();
    }
    return v;
}

} // namespace kestrel::engine
