#pragma once

#include <QString>

namespace kestrel::ui {

/// A short Russian column title for a field shown without a caption of its own (the small
/// directories, grids that show every field): "KOD" is "Код", "Surname_Fam" is "Фамилия".
/// A name given as "Table.Field" is looked up for that table first ("SprCivil.Name" is "Имя").
/// A field the list does not know keeps its name.
QString fieldCaption(const QString &tableName, const QString &fieldName);

} // namespace kestrel::ui
