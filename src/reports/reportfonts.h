#pragma once

#include <QFont>
#include <QString>

namespace kestrel::reports {

/// The family every report prints in. The DejaVu Sans files are registered with the
/// application once (when a QGuiApplication exists), so PDF files embed a font that holds
/// Cyrillic whatever fonts the workstation has.
QString reportFontFamily();

/// A report font of the given size in points.
QFont reportFont(double points = 9.0, bool bold = false);

} // namespace kestrel::reports
