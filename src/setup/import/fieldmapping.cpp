/*
 * Matches the columns of a Paradox file to the fields of a model table by name, and converts
 * single values to what a field accepts. The mapping is built once per pair of tables and also
 * lists what does not fit; the conversion refuses a value that would lose digits or text, instead
 * of rounding or cutting it.
 */
#include "fieldmapping.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

namespace kestrel::setup::import {

using namespace Qt::StringLiterals;
using engine::FieldType;

FieldMapping FieldMapping::build(const engine::TableDef &table, const QList<ParadoxField> &fields)
{
    FieldMapping m;
    QList<bool> used(fields.size(), false);
    for (const engine::FieldDef &d : table.fields) {
        int found = -1;
        for (int i = 0; i < fields.size(); ++i) {
            // Case is ignored and the first match wins; a second file column of the same name ends
            // up in `notInModel`.
            if (fields.at(i).name.compare(d.name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        // One entry for each model field, in table order, with -1 for no source; the indexes of
        // `sourceOf` and `table.fields` must stay in step.
        m.sourceOf << found;
        if (found < 0) {
            m.notInFile << d.name;
            continue;
        }
        used[found] = true;
        // Such a field still keeps its index in `sourceOf`, so `unread` has to be consulted as
        // well.
        if (fields.at(found).inBlobFile() || fields.at(found).kind == ParadoxField::Kind::Unknown)
            m.unread << d.name;
    }
    for (int i = 0; i < fields.size(); ++i) {
        if (!used.at(i))
            m.notInModel << fields.at(i).name;
    }
    return m;
}

namespace {

// Accepts 3.0 and refuses 3.5. NaN fails the floor test because it differs from itself; infinity
// passes that test and is stopped by the range.
Result<QVariant> wholeNumber(const QVariant &v, qint64 lo, qint64 hi)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || std::floor(d) != d)
        return Result<QVariant>::failure(u"значение %1 не целое"_s.arg(v.toString()));
    // Has to precede the cast, since converting a double beyond the integer's range is undefined.
    // For a SmallInt 32767 passes and 32768 does not.
    if (d < double(lo) || d > double(hi))
        return Result<QVariant>::failure(u"значение %1 вне диапазона поля"_s.arg(v.toString()));
    return QVariant(qlonglong(d));
}

} // namespace

Result<QVariant> FieldMapping::convert(const QVariant &v, const engine::FieldDef &field)
{
    // Null stays null for every field type, ahead of the type checks that would refuse it.
    if (v.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::String: {
        const QString text = v.toString();
        // A size of 0 means no limit. The length counts UTF-16 units, and a text of six in a field
        // of five is refused, not shortened.
        if (field.size > 0 && text.size() > field.size)
            return Result<QVariant>::failure(u"текст длиннее %1 знаков поля"_s.arg(field.size));
        return QVariant(text);
    }
    case FieldType::Memo:
        return QVariant(v.toString());
    case FieldType::SmallInt:
        return wholeNumber(v, std::numeric_limits<qint16>::min(),
                           std::numeric_limits<qint16>::max());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return wholeNumber(v, std::numeric_limits<qint32>::min(),
                           std::numeric_limits<qint32>::max());
    case FieldType::Float:
    case FieldType::Money: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return Result<QVariant>::failure(u"значение %1 не число"_s.arg(v.toString()));
        return QVariant(d);
    }
    case FieldType::Bcd: {
        // Exact digits stay exact: a BCD value is passed on as its text.
        if (v.typeId() == QMetaType::QString)
            return v;
        // Here `field.size` is the number of decimals, not a length: with size 2 the value 12.5
        // becomes "12.50".
        return QVariant(QString::number(v.toDouble(), 'f', field.size));
    }
    case FieldType::Logical:
        return QVariant(v.toBool());
    case FieldType::Date:
        // A timestamp gives up its time of day; other types, text included, are refused by the
        // next test.
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        if (v.typeId() != QMetaType::QDate)
            return Result<QVariant>::failure(u"значение %1 не дата"_s.arg(v.toString()));
        return v;
    case FieldType::Time:
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().time());
        if (v.typeId() != QMetaType::QTime)
            return Result<QVariant>::failure(u"значение %1 не время"_s.arg(v.toString()));
        return v;
    case FieldType::DateTime:
        // A bare date becomes midnight of that day.
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        if (v.typeId() != QMetaType::QDateTime)
            return Result<QVariant>::failure(u"значение %1 не отметка времени"_s.arg(v.toString()));
        return v;
    case FieldType::Graphic:
    case FieldType::Blob:
        return QVariant(v.toByteArray());
    }
    // The switch has no default, so a field type without a case of its own would get its value
    // back unchanged.
    return v;
}

} // namespace kestrel::setup::import
