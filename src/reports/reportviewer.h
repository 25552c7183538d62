#pragma once

#include "base/result.h"
#include "reports/document.h"

#include <QString>
#include <functional>

class QWidget;

namespace kestrel::reports {

/// Where every printed paper goes: the preview window (modal, so the caller continues once
/// it is closed, printed or not) or straight to the default printer as one job.
///
/// Tests and tools replace either end by a hook that receives the document: the preview hook
/// instead of the window, the printer hook instead of the printer.
class ReportViewer
{
public:
    using Hook = std::function<void(const Document &document, QWidget *parent)>;
    using PrinterHook = std::function<Status(const Document &document, int copies)>;

    /// Previews the document; returns when the preview is closed.
    static void show(const Document &document, QWidget *parent);
    /// Sends the document to the default printer as one job of `copies` copies.
    static Status print(const Document &document, int copies, QWidget *parent);

    /// Returns the previous hook; an empty hook brings the preview window back.
    static Hook setHook(Hook hook);
    /// Returns the previous hook; an empty hook brings the default printer back.
    static PrinterHook setPrinterHook(PrinterHook hook);

    /// The folder "Сохранить в PDF..." offers: the one used last, else the home folder.
    static QString lastPdfFolder();
    static void setLastPdfFolder(const QString &folder);
    /// The file the save offers for a document: its title (characters a file name cannot
    /// hold replaced by "_", "Документ" when it has none) + ".pdf" in the last folder used.
    static QString suggestedPdfName(const Document &document);
};

} // namespace kestrel::reports
