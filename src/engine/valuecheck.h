#pragma once

#include "base/result.h"
#include "schema.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace kestrel::engine {

class Connection;

/// What the domain allows in a field beyond what its type can hold: a price is not negative,
/// a rate is a percent, a quantity is not a speck of 1e-300.
struct ValueLimits
{
    std::optional<double> min; ///< the smallest number allowed
    std::optional<double> max; ///< the largest number allowed
    /// A number other than 0 whose size is below this is refused (0: any size).
    double smallest = 0;

    /// The least amount of goods a document counts: a thousandth of a gram of a kilogram
    /// item is far below what any scale weighs; 1e-300 is noise, not a quantity.
    static constexpr double kSmallestQuantity = 1e-6;

    /// Not below 0; `smallest` as above.
    static ValueLimits notNegative(double smallest = 0) { return {0.0, std::nullopt, smallest}; }
    /// A percent: 0 to 100.
    static ValueLimits percent() { return {0.0, 100.0, 0}; }
    /// A quantity of goods: not negative, and not below `kSmallestQuantity` unless 0.
    static ValueLimits quantity() { return notNegative(kSmallestQuantity); }
    static ValueLimits between(double low, double high) { return {low, high, 0}; }
};

/// A value meant for one field of a table, with the caption the operator knows the field by.
struct FieldValue
{
    QString field;           ///< the stored name
    QVariant value;          ///< as the caller has it (typed text, number, date, logical)
    QString caption = {};    ///< shown in a refusal; empty: the field's name
    ValueLimits limits = {}; ///< the domain's own limits
};

/// The one check of a value before it is written into a field, by a table post or by a
/// service's statement: what the field's type holds (storedValue: finite numbers, the integer's
/// range, whole numbers for integer fields, dates from 01.01.1800 to 31.12.9999, logicals as
/// true/false, 1/0 or "Да"/"Нет"), at most the field's length of text, then the domain's
/// limits. Returns the value in the store's form, or a Russian message naming the field by
/// `caption` (its name when empty); nothing is ever stored as something else.
Result<QVariant> checkedValue(const FieldDef &f, const QVariant &v, const QString &caption = {},
                              const ValueLimits &limits = {});

/// `checkedValue` of every value against the fields of `table`: the stored forms by field name,
/// or the first refusal. A field the table does not have is refused too.
Result<QVariantMap> checkedValues(const TableDef &table, const QList<FieldValue> &values);

/// Refuses a reference to a row that does not exist: no row of `table` has `keyField` =
/// `key`. Read through `c`, so inside the command's write transaction the row cannot go
/// before the command commits. An empty key refers to nothing and passes.
Status checkReference(Connection &c, const QString &table, const QString &keyField,
                      const QVariant &key, const QString &caption);

/// "Значение «…» не подходит для поля «…»: …", the value cut short when long.
QString valueRefusal(const QVariant &v, const QString &caption, const QString &why);

} // namespace kestrel::engine
