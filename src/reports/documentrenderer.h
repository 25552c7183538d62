#pragma once

#include "base/result.h"
#include "reports/document.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace kestrel::reports {

/// Draws one page of a document on any painter: the painter's device resolution turns
/// millimetres into device units, and (0, 0) is the sheet's top-left corner. Preview,
/// printer, PDF and test images all draw through this one function.
void renderToPainter(const Document &document, QPainter &painter, int page);

/// One page as an image at the given resolution, white background.
QImage renderPageToImage(const Document &document, int page, double dpi = 96.0);

/// Writes every page into a PDF file with the report font embedded.
kestrel::Status exportPdf(const Document &document, const QString &fileName);

/// Prints every page on a printer that is already set up (sheet size follows each page).
kestrel::Status printDocument(const Document &document, QPrinter &printer);

/// Lets the user choose the printer and copies, then prints; false when cancelled or failed.
bool printDocumentWithDialog(const Document &document, QWidget *parent = nullptr);

} // namespace kestrel::reports
