/*
 * Routes a finished document to the modal preview window or to the printer, unless an installed
 * hook takes it instead. The two hooks and the last PDF folder live in function-local statics, so
 * one value serves the whole process and a hook stays in force until it is replaced. The suggested
 * PDF name joins the cleaned title to that remembered folder.
 */
#include "reports/reportviewer.h"

#include "reports/documentrenderer.h"
#include "reports/reportpreview.h"

#include <QDir>
#include <QPrinter>
#include <QRegularExpression>

namespace kestrel::reports {

namespace {

ReportViewer::Hook &previewHook()
{
    static ReportViewer::Hook h;
    return h;
}

ReportViewer::PrinterHook &printerHook()
{
    static ReportViewer::PrinterHook h;
    return h;
}

QString &pdfFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void ReportViewer::show(const Document &document, QWidget *parent)
{
    if (previewHook()) {
        previewHook()(document, parent);
        return;
    }
    ReportPreview preview(document, parent);
    preview.exec();
}

Status ReportViewer::print(const Document &document, int copies, QWidget *parent)
{
    Q_UNUSED(parent);
    if (printerHook())
        return printerHook()(document, copies);
    QPrinter printer;
    // A count below 1 still prints one copy; the printer hook above receives the count unclamped.
    printer.setCopyCount(std::max(1, copies));
    printer.setDocName(document.title());
    return printDocument(document, printer);
}

ReportViewer::Hook ReportViewer::setHook(Hook h)
{
    // The old hook is moved out before the slot is overwritten, so the caller can put it back
    // later.
    Hook old = std::move(previewHook());
    previewHook() = std::move(h);
    return old;
}

ReportViewer::PrinterHook ReportViewer::setPrinterHook(PrinterHook h)
{
    PrinterHook old = std::move(printerHook());
    printerHook() = std::move(h);
    return old;
}

QString ReportViewer::lastPdfFolder()
{
    return pdfFolder().isEmpty() ? QDir::homePath() : pdfFolder();
}

void ReportViewer::setLastPdfFolder(const QString &folder)
{
    pdfFolder() = folder;
}

QString ReportViewer::suggestedPdfName(const Document &document)
{
    QString name = document.title().trimmed();
    // Each forbidden character turns into its own underscore: "A/B:1" becomes "A_B_1".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("Документ");
    return QDir(lastPdfFolder()).filePath(name + QStringLiteral(".pdf"));
}

} // namespace kestrel::reports
