#pragma once

#include <QVariantMap>

namespace kestrel::reports {

class Report;

/// Puts the values of a template row (a firm's warranty texts and picture) into the report's
/// elements of the same names: a picture element gets the image its bytes hold, a rich text
/// the text (plain text turned into HTML first), any other element the text. A value the row
/// lacks leaves its element empty, so it prints nothing.
void applyTemplateRow(Report &report, const QVariantMap &row, const QStringList &names);

} // namespace kestrel::reports
