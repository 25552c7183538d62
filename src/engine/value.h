#pragma once

#include "base/result.h"
#include "schema.h"

#include <QVariant>

namespace kestrel::engine {

/// Conversion between the values callers see (QDate, QTime, QDateTime, double, bool, QString,
/// QByteArray) and what the store keeps (ISO texts for dates and times, 0/1 for logicals).
/// A value the type cannot hold becomes null; `storedValue` says why instead.
/// Logicals are strict: "maybe", 2 or "нет" never become 1.
QVariant toStored(const QVariant &v, FieldType t);

/// The stored form of a value for a field, or a message naming the field when the field
/// cannot hold it: not a number or infinite, outside the integer's range, a sum of money of
/// 1e13 or more, a fraction for an
/// integer field, a date outside 01.01.1800…31.12.9999, a text that is not of the type.
/// Nothing is ever stored as something else.
/// `caption` names the field in the message (its name when empty); engine/valuecheck.h adds the
/// field's length and the domain's limits.
Result<QVariant> storedValue(const QVariant &v, const FieldDef &f, const QString &caption = {});
QVariant fromStored(const QVariant &v, FieldType t);

/// Parses a date as users and filter texts write it: "31.12.02", "31.12.2002", "2002-12-31".
/// Two-digit years fall in the hundred years ending 50 years after the current year.
QDate parseDate(const QString &text);

} // namespace kestrel::engine
