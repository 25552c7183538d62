/*
 * Checks values against a field's type, length and numeric limits, and words the refusals.
 * checkedValues looks up each field in the table and passes it to checkedValue, which converts
 * with storedValue first and tests the stored form afterwards. checkReference stands apart: it
 * asks the store whether a key exists.
 */
#include "valuecheck.h"

#include "connection.h"
#include "value.h"

#include <cmath>

namespace kestrel::engine {

namespace {

// A refusal shows the value as typed, but never a page of it.
constexpr int kShownChars = 40;

// Fifteen significant digits show a limit of 0.1 as 0.1, without a double's trailing noise.
QString number(double d)
{
    return QString::number(d, 'g', 15);
}

// Why the domain refuses the number, or empty when it allows it.
QString limitProblem(double d, const ValueLimits &limits)
{
    if (limits.min && d < *limits.min)
        return QStringLiteral("должно быть не меньше %1").arg(number(*limits.min));
    if (limits.max && d > *limits.max)
        return QStringLiteral("должно быть не больше %1").arg(number(*limits.max));
    // Zero always passes this test. With a smallest of 0.01, 0.004 is refused and 0.01 is allowed.
    if (d != 0 && std::fabs(d) < limits.smallest)
        return QStringLiteral("слишком малое значение (меньше %1)").arg(number(limits.smallest));
    return {};
}

} // namespace

QString valueRefusal(const QVariant &v, const QString &caption, const QString &why)
{
    QString shown = v.toString();
    if (shown.size() > kShownChars)
        shown = shown.left(kShownChars) + QStringLiteral("…");
    // The three texts go in by one arg call, so a "%2" inside the typed value is not taken for a
    // place to fill.
    return QStringLiteral("Значение «%1» не подходит для поля «%2»: %3").arg(shown, caption, why);
}

Result<QVariant> checkedValue(const FieldDef &f, const QVariant &v, const QString &caption,
                              const ValueLimits &limits)
{
    using R = Result<QVariant>;
    const QString name = caption.isEmpty() ? f.name : caption;
    // Null returns before the limits are tested, so a minimum does not make a field required.
    auto stored = storedValue(v, f, name);
    if (!stored || stored->isNull())
        return stored;
    if (f.type == FieldType::String && f.size > 0 && stored->toString().size() > f.size)
        return R::failure(valueRefusal(v, name, QStringLiteral("длиннее %1 символов").arg(f.size)));
    if (isNumericType(f.type)) {
        const double d = stored->toDouble();
        if (const QString why = limitProblem(d, limits); !why.isEmpty())
            return R::failure(valueRefusal(v, name, why));
    }
    return stored;
}

Result<QVariantMap> checkedValues(const TableDef &table, const QList<FieldValue> &values)
{
    using R = Result<QVariantMap>;
    QVariantMap out;
    for (const FieldValue &fv : values) {
        const FieldDef *f = table.field(fv.field);
        if (!f)
            return R::failure(QStringLiteral("В таблице %1 нет поля %2").arg(table.name, fv.field));
        auto v = checkedValue(*f, fv.value, fv.caption, fv.limits);
        if (!v)
            return R::failure(v.error());
        // Kept under the definition's own name; if a field is given twice, the later value wins.
        out.insert(f->name, *v);
    }
    return out;
}

Status checkReference(Connection &c, const QString &table, const QString &keyField,
                      const QVariant &key, const QString &caption)
{
    // An empty reference is allowed and costs no query.
    if (!key.isValid() || key.isNull())
        return {};
    auto found = c.scalar(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"%2\" = ?").arg(table, keyField), {key});
    if (!found)
        return Status::failure(found.error());
    if (found->toLongLong() == 0)
        return Status::failure(valueRefusal(key, caption, QStringLiteral("такой записи нет")));
    return {};
}

} // namespace kestrel::engine
