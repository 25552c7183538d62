#pragma once

#include "base/result.h"

#include <QList>
#include <QString>

namespace kestrel::reports {

class Document;
struct DocumentItem;

/// A text item of a laid-out page that does not fit its box: printed, its end would run into
/// the next item or off the cell, and the reader would see it cut.
struct TextOverflow
{
    int page = 0;         ///< from 0
    QString text;         ///< the item's text
    double neededMm = 0;  ///< the width (or, wrapped, the height) the text takes
    double boxMm = 0;     ///< what its box gives
    bool wrapped = false; ///< the item wraps, and its lines do not fit the box's height
};

/// The room a plain text item needs in its box, measured with the item's own font as the
/// renderer draws it (the cell's padding taken off both sides).
class TextFit
{
public:
    /// Whether `item` (a plain, visible text) fits its box; `overflow` receives the figures
    /// when it does not.
    static bool fits(const DocumentItem &item, TextOverflow *overflow = nullptr);
    /// Every visible text item of `document` that does not fit its box. White text (hidden
    /// for the print) and rich text are left out.
    static QList<TextOverflow> overflows(const Document &document);
    /// Fails with one line per text item that does not fit.
    static Status check(const Document &document);
};

} // namespace kestrel::reports
