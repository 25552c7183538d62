/*
 * Draws laid-out documents on images, PDF files and printers. renderToPainter does the drawing for
 * all of them, scaling millimetres by the resolution the target device reports, so a device's
 * resolution must be set before its page is drawn. paintAll walks the pages of a paged device for
 * both exportPdf and printDocument, which differ in how they prepare that device. Printing through
 * the dialog may first copy the chosen pages into a smaller document.
 */
#include "reports/documentrenderer.h"

#include "reports/reportfonts.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace kestrel::reports {

namespace {

QPageLayout pageLayoutFor(const QSizeF &sizeMm)
{
    const bool landscape = sizeMm.width() > sizeMm.height();
    // QPageLayout turns the size itself for landscape, so it must get the upright one: a 297 x 210
    // sheet goes in as 210 x 297 plus Landscape. Passing the wide size would turn it twice.
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

kestrel::Status paintAll(const Document &document, QPagedPaintDevice &device)
{
    if (document.isEmpty())
        return kestrel::Status::failure(QStringLiteral("Документ не содержит ни одной страницы"));
    // The first sheet's layout must be in place before the painter begins, because that opens page
    // one; later layouts are set before newPage() for the same reason. The empty check above also
    // guards this page(0).
    device.setPageLayout(pageLayoutFor(document.page(0).sizeMm));
    QPainter painter;
    if (!painter.begin(&device))
        return kestrel::Status::failure(QStringLiteral("Не удалось начать печать документа"));
    for (int p = 0; p < document.pageCount(); ++p) {
        if (p > 0) {
            device.setPageLayout(pageLayoutFor(document.page(p).sizeMm));
            if (!device.newPage()) {
                painter.end();
                return kestrel::Status::failure(QStringLiteral("Не удалось начать новую страницу"));
            }
        }
        renderToPainter(document, painter, p);
    }
    // Output is completed when painting ends, so a failure can still show up here after every page
    // was drawn.
    if (!painter.end())
        return kestrel::Status::failure(QStringLiteral("Не удалось завершить печать документа"));
    return {};
}

} // namespace

void renderToPainter(const Document &document, QPainter &painter, int page)
{
    if (page < 0 || page >= document.pageCount())
        return;
    reportFontFamily(); // registers the font files before the first text is drawn
    QPaintDevice *device = painter.device();
    // One inch is 25.4 mm: at 600 dpi a millimetre is about 23.6 units and a 210 mm sheet about
    // 4961. The two axes are scaled apart because a device may have different resolutions across
    // and down.
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    auto toDevice = [&](const QRectF &mm) {
        return QRectF(mm.left() * sx, mm.top() * sy, mm.width() * sx, mm.height() * sy);
    };

    // Fonts, pens and hints set below are undone by the matching restore, so the caller's painter
    // keeps its state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const DocumentItem &item : document.page(page).items) {
        switch (item.kind) {
        case DocumentItem::Kind::Text: {
            painter.setFont(item.font);
            painter.setPen(item.color);
            int flags = item.alignment;
            if (item.wordWrap)
                flags |= Qt::TextWordWrap;
            // A little air between the text and the cell's frame lines.
            const QRectF box =
                toDevice(item.rect).adjusted(kTextPaddingMm * sx, 0, -kTextPaddingMm * sx, 0);
            painter.drawText(box, flags, item.text);
            break;
        }
        case DocumentItem::Kind::RichText: {
            const QRectF target =
                toDevice(item.rect).adjusted(kTextPaddingMm * sx, 0, -kTextPaddingMm * sx, 0);
            QTextDocument textDoc;
            // The layout must know the device before it measures the text; otherwise point sizes
            // follow the screen's resolution and the text comes out tiny on a 600 dpi page. Width
            // and target are in device units too. The item's alignment and wordWrap are not used
            // here: the HTML decides its own.
            textDoc.documentLayout()->setPaintDevice(device);
            textDoc.setDefaultFont(item.font);
            // A text document has a margin of its own by default, which would add to the padding
            // already taken off the box.
            textDoc.setDocumentMargin(0);
            textDoc.setHtml(item.text);
            textDoc.setTextWidth(target.width());
            painter.save();
            painter.translate(target.topLeft());
            textDoc.drawContents(&painter, QRectF(0, 0, target.width(), target.height()));
            painter.restore();
            break;
        }
        case DocumentItem::Kind::Line: {
            QPen pen(item.color);
            // Never thinner than one device unit: 0.2 mm is about 0.76 of a pixel at 96 dpi and is
            // raised to 1, while at 600 dpi it is about 4.7.
            pen.setWidthF(std::max(1.0, item.penWidth * sx));
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            const QRectF r = toDevice(item.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case DocumentItem::Kind::Rect: {
            QPen pen(item.color);
            pen.setWidthF(std::max(1.0, item.penWidth * sx));
            // A width of 0 means no outline for a rectangle, unlike a line, which still gets one
            // unit.
            painter.setPen(item.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill, item.fillStyle)
                                                 : QBrush(Qt::NoBrush));
            painter.drawRect(toDevice(item.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case DocumentItem::Kind::Image: {
            const QRectF box = toDevice(item.rect);
            // Fits the picture into the box without distortion and centres it: a 200 x 100 image
            // in a 50 x 50 box becomes 50 x 25, moved down by 12.5.
            QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - size.width()) / 2,
                                box.top() + (box.height() - size.height()) / 2, size.width(),
                                size.height());
            painter.drawImage(target, item.image);
            break;
        }
        }
    }
    painter.restore();
}

QImage renderPageToImage(const Document &document, int page, double dpi)
{
    if (page < 0 || page >= document.pageCount())
        return QImage();
    const int dpm = qRound(dpi / 0.0254);
    // QImage stores whole dots per metre and reports a whole DPI, so the pixel size is worked out
    // from the rounded value that renderToPainter will read back. At 96 dpi that is 3780 dots per
    // metre, 96 again, and 794 x 1123 pixels for a 210 x 297 page.
    const double realDpi = qRound(dpm * 0.0254); // what the image will report as its DPI
    const QSizeF mm = document.page(page).sizeMm;
    QImage image(qRound(mm.width() / 25.4 * realDpi), qRound(mm.height() / 25.4 * realDpi),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderToPainter(document, painter, page);
    painter.end();
    return image;
}

kestrel::Status exportPdf(const Document &document, const QString &fileName)
{
    reportFontFamily();
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Kestrel"));
    writer.setTitle(document.title());
    const kestrel::Status status = paintAll(document, writer);
    if (!status.ok())
        return kestrel::Status::failure(QStringLiteral("Не удалось записать файл ") + fileName +
                                        QStringLiteral(": ") + status.error());
    // Checks that the file is there even when painting reported success; its content is not
    // examined.
    if (!QFileInfo(fileName).exists())
        return kestrel::Status::failure(QStringLiteral("Не удалось записать файл ") + fileName);
    return {};
}

kestrel::Status printDocument(const Document &document, QPrinter &printer)
{
    // Puts the origin at the sheet's corner instead of the printable area's, which is what the
    // document's coordinates are measured from.
    printer.setFullPage(true);
    if (!document.title().isEmpty())
        printer.setDocName(document.title());
    return paintAll(document, printer);
}

bool printDocumentWithDialog(const Document &document, QWidget *parent)
{
    if (document.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    dialog.setMinMax(1, document.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange) {
        // The range is held to the document's pages, and a last page of 0 means up to the end. For
        // 10 pages, a range of 3 to 20 copies indexes 2 to 9. A range starting past the end leaves
        // the part empty, which paintAll refuses, so the result is false.
        const int from = std::max(1, printer.fromPage());
        const int to = std::min(document.pageCount(),
                                printer.toPage() > 0 ? printer.toPage() : document.pageCount());
        Document part;
        part.setTitle(document.title());
        for (int p = from - 1; p < to; ++p)
            part.addPage(document.page(p).sizeMm).items = document.page(p).items;
        return printDocument(part, printer).ok();
    }
    return printDocument(document, printer).ok();
}

} // namespace kestrel::reports
