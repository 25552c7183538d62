#pragma once

#include "base/result.h"
#include "engine/schema.h"

#include <QLocale>
#include <QVariant>

namespace kestrel::ui {

/// How bound controls show and read field values: dates as dd.MM.yyyy, money with two decimals
/// and a decimal comma, numbers with a comma, all in the Russian locale. Users may type either
/// a comma or a point.

/// The locale of every displayed value.
QLocale displayLocale();

/// The text a grid cell or a label shows (money grouped by thousands: "1 234,50").
QString displayText(const QVariant &value, const engine::FieldDef &def);
/// The same by a display format mask of the view ("#.000": three decimals, no leading zero);
/// an empty mask, or a mask on a field that is not a number, shows by the type as above.
QString displayText(const QVariant &value, const engine::FieldDef &def, const QString &mask);
/// The text an edit box starts from: like the display but without thousands separators, so
/// that it reads back unchanged.
QString editText(const QVariant &value, const engine::FieldDef &def);
/// The same by the view's display format mask: a number shown whole (a code) is typed whole,
/// a number shown with decimals is typed with as many.
QString editText(const QVariant &value, const engine::FieldDef &def, const QString &mask);
/// Reads what a user typed into a value for the field; an empty text is the empty value.
/// A text that is not a value of the field's type gives a Russian message
/// ("Неправильное число: 12,3,4").
Result<QVariant> parseFieldText(const QString &text, const engine::FieldDef &def);

/// True for the field types typed as numbers.
using engine::isNumericType;
/// True for the field types a user can change by typing or ticking.
bool isEditableType(engine::FieldType t);

} // namespace kestrel::ui
