#pragma once

#include "schema.h"

#include <QVariant>

namespace kestrel::engine {

/// Conversion between the values callers see (QDate, QTime, QDateTime, double, bool, QString,
/// QByteArray) and what the store keeps (ISO texts for dates and times, 0/1 for logicals).
QVariant toStored(const QVariant &v, FieldType t);
QVariant fromStored(const QVariant &v, FieldType t);

/// Parses a date as users and filter texts write it: "31.12.02", "31.12.2002", "2002-12-31".
/// Two-digit years fall in the hundred years ending 50 years after the current year.
QDate parseDate(const QString &text);

} // namespace kestrel::engine
