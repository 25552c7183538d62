/*
 * Turns field values into text and typed text back into values, by field type. Display and edit
 * text share one type switch and differ for numbers: editing drops thousands separators and keeps
 * a Float's full precision. A mask, when given, sets the decimals of numeric fields instead.
 * parseFieldText is the way back; it accepts the spaces and the decimal comma that formatting
 * produces, so a grouped number can be entered as shown.
 */
#include "fieldformat.h"

#include "engine/value.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

namespace kestrel::ui {

using engine::FieldDef;
using engine::FieldType;

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");
const QString TimeFormat = QStringLiteral("hh:mm:ss");

const QLocale &ungrouped()
{
    static const QLocale l = [] {
        QLocale r = displayLocale();
        r.setNumberOptions(QLocale::OmitGroupSeparator);
        return r;
    }();
    return l;
}

QString numberText(const QVariant &value, const FieldDef &def, const QLocale &l, bool forEditing)
{
    switch (def.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return ungrouped().toString(value.toLongLong());
    case FieldType::Money:
        // 1234.5 becomes "1 234,50" in the display locale and "1234,50" when editing.
        return l.toString(value.toDouble(), 'f', 2);
    case FieldType::Float: {
        if (forEditing)
            return ungrouped().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        // A computed quotient would otherwise fill the cell with its fifteen digits.
        QString t = ungrouped().toString(value.toDouble(), 'f', 4);
        // Four decimals are cut back to those that matter: 2.5 goes from "2,5000" to "2,5", and 3
        // from "3,0000" to "3".
        if (t.contains(ungrouped().decimalPoint())) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(ungrouped().decimalPoint()))
                t.chop(1);
        }
        // A small negative such as -0.00001 rounds to "-0,0000" and is stripped to "-0", hence the
        // last check.
        return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
    }
    case FieldType::Bcd: {
        // Exact decimals travel as text with a point; only the separator changes.
        QString t = value.toString();
        // A value that is not text gets the field's own number of decimals: 12.5 with size 4 gives
        // "12.5000" before the separator is swapped.
        if (value.typeId() != QMetaType::QString)
            t = QString::number(value.toDouble(), 'f', def.size);
        return t.replace(u'.', l.decimalPoint());
    }
    default:
        return value.toString();
    }
}

QString text(const QVariant &value, const FieldDef &def, bool forEditing)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        return value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Bcd:
        return numberText(value, def, forEditing ? ungrouped() : displayLocale(), forEditing);
    case FieldType::Logical:
        return value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    case FieldType::Date:
        return value.toDate().toString(DateFormat);
    case FieldType::Time:
        return value.toTime().toString(TimeFormat);
    case FieldType::DateTime:
        return value.toDateTime().toString(DateFormat + u' ' + TimeFormat);
    case FieldType::Graphic:
        return QStringLiteral("(Рисунок)");
    case FieldType::Blob:
        return QStringLiteral("(Данные)");
    }
    return value.toString();
}

// Removes the plain, no-break and narrow no-break space, so a number pasted with grouped thousands
// parses.
QString withoutSpaces(QString t)
{
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return t;
}

} // namespace

QLocale displayLocale()
{
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}

QString displayText(const QVariant &value, const FieldDef &def)
{
    return text(value, def, false);
}

QString displayText(const QVariant &value, const FieldDef &def, const QString &mask)
{
    if (mask.isEmpty() || !isNumericType(def.type) || !value.isValid() || value.isNull())
        return displayText(value, def);
    // The masks of numeric fields: "0" and "#" digits, "." the decimal point, "," grouping.
    // "#.000" shows 0.5 as ",500": a "#" before the point drops a lone zero.
    const qsizetype point = mask.indexOf(u'.');
    // Each character after the point counts as a decimal, "0" or "#" alike: "#,##0.00" gives 2,
    // and a mask without a point gives 0.
    const int decimals = point < 0 ? 0 : int(mask.size() - point - 1);
    const QString whole = point < 0 ? mask : mask.left(point);
    QLocale locale = displayLocale();
    if (!whole.contains(u','))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value.toDouble(), 'f', decimals);
    // Only a zero standing alone before the separator is dropped: under "#.000", 0.5 gives ",500",
    // -0.5 gives "-,500" and 10.5 keeps "10,500". A mask without decimals skips this, so 0 still
    // shows as "0".
    if (!whole.endsWith(u'0') && decimals > 0) {
        const QString zero = QStringLiteral("0") + locale.decimalPoint();
        if (text.startsWith(zero))
            text.remove(0, 1);
        else if (text.startsWith(u'-' + zero))
            text.remove(1, 1);
    }
    return text;
}

QString editText(const QVariant &value, const FieldDef &def)
{
    return text(value, def, true);
}

QString editText(const QVariant &value, const FieldDef &def, const QString &mask)
{
    if (mask.isEmpty() || !isNumericType(def.type) || !value.isValid() || value.isNull())
        return editText(value, def);
    // Only the number of decimals is taken from the mask. Grouping and the dropped zero are for
    // display: under "#,##0.00", 1234.5 is edited as "1234,50".
    const qsizetype point = mask.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(mask.size() - point - 1);
    return ungrouped().toString(value.toDouble(), 'f', decimals);
}

bool isEditableType(FieldType t)
{
    return t != FieldType::AutoInc && t != FieldType::Graphic && t != FieldType::Blob;
}

Result<QVariant> parseFieldText(const QString &typed, const FieldDef &def)
{
    const QString t = typed.trimmed();
    // Blank input is no error: it yields an invalid QVariant, which stands for an empty field,
    // whatever the type.
    if (t.isEmpty())
        return QVariant();

    if (isNumericType(def.type)) {
        const auto bad = [&] {
            return Result<QVariant>::failure(QStringLiteral("Неправильное число: ") + typed);
        };
        QString n = withoutSpaces(t);
        n.replace(u',', u'.');
        bool ok = false;
        if (def.type == FieldType::Float || def.type == FieldType::Money ||
            def.type == FieldType::Bcd) {
            const double d = QLocale::c().toDouble(n, &ok);
            // The parser also takes words such as "inf" and "nan"; the finite check refuses them.
            if (!ok || !std::isfinite(d))
                return bad();
            // The double only proves the text is a number. The digits themselves are returned as
            // text, so none are lost to binary rounding.
            if (def.type == FieldType::Bcd)
                return QVariant(n.startsWith(u'+') ? n.mid(1) : n);
            return QVariant(d);
        }
        const qlonglong i = QLocale::c().toLongLong(n, &ok);
        if (!ok)
            return bad();
        // Parsing in 64 bits lets an oversized number be refused instead of wrapping when
        // narrowed: a SmallInt takes -32768 to 32767, so 40000 fails.
        const qlonglong lo = def.type == FieldType::SmallInt ? std::numeric_limits<qint16>::min()
                                                             : std::numeric_limits<qint32>::min();
        const qlonglong hi = def.type == FieldType::SmallInt ? std::numeric_limits<qint16>::max()
                                                             : std::numeric_limits<qint32>::max();
        if (i < lo || i > hi)
            return bad();
        return QVariant(int(i));
    }

    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        // The untrimmed text is returned, so leading and trailing spaces survive.
        return QVariant(typed);
    case FieldType::Logical: {
        const QString l = t.toLower();
        if (l == u"да" || l == u"true" || l == u"1")
            return QVariant(true);
        if (l == u"нет" || l == u"false" || l == u"0")
            return QVariant(false);
        return Result<QVariant>::failure(QStringLiteral("Неправильное значение: ") + typed);
    }
    case FieldType::Date: {
        const QDate d = engine::parseDate(t);
        if (!d.isValid())
            return Result<QVariant>::failure(QStringLiteral("Неправильная дата: ") + typed);
        return QVariant(d);
    }
    case FieldType::Time: {
        // The longer pattern goes first; "9:05" fails it and matches the second, with zero
        // seconds.
        for (const char *f : {"h:mm:ss", "h:mm"}) {
            const QTime tm = QTime::fromString(t, QLatin1String(f));
            if (tm.isValid())
                return QVariant(tm);
        }
        return Result<QVariant>::failure(QStringLiteral("Неправильное время: ") + typed);
    }
    case FieldType::DateTime: {
        const int space = t.indexOf(u' ');
        const QDate d = engine::parseDate(space < 0 ? t : t.left(space));
        // A date alone means midnight. With a space, the first one splits the text, and the rest
        // must be a time with or without seconds, else the whole entry is refused.
        QTime tm(0, 0);
        if (space >= 0) {
            const QString rest = t.mid(space + 1).trimmed();
            tm = QTime::fromString(rest, QStringLiteral("h:mm:ss"));
            if (!tm.isValid())
                tm = QTime::fromString(rest, QStringLiteral("h:mm"));
        }
        if (!d.isValid() || !tm.isValid())
            return Result<QVariant>::failure(QStringLiteral("Неправильная дата: ") + typed);
        return QVariant(QDateTime(d, tm));
    }
    // Graphic and Blob values have no typed form and end here.
    default:
        return Result<QVariant>::failure(QStringLiteral("Это поле нельзя изменить: ") + def.name);
    }
}

} // namespace kestrel::ui
