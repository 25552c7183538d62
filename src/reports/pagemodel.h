#pragma once

#include "reports/document.h"

#include <QString>

namespace kestrel::reports {

/// The page model of a laid-out document as text: what each page carries, one line per
/// item, so that two layouts can be compared line by line (golden documents).
///
///   page 1 210.0x297.0
///   1 text 10.0 10.0 190.0 8.0 | DejaVu Sans 13 b | C | Расход товара
///   1 line 10.0 34.0 190.0 0.0 | w0.2
///
/// A line gives the page, the kind (text, rich, line, rect, image), the box in millimetres to
/// 0.1 (left, top, width, height; a line's box runs from its start to its end), then for
/// texts the font (family, points, b/i/u), the alignment and the text (rich text as plain
/// text; line breaks written "\n"). A colour other than black is added. Items of a page are
/// listed top to bottom, then left to right, so the order of declaration does not matter;
/// everything drawn does.
QString pageModelText(const Document &document);

} // namespace kestrel::reports
