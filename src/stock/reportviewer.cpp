/*
 * Sends a laid-out report to the installed hook or, when none is set, to a modal preview.
 */
#include "reportviewer.h"

#include "reports/reportpreview.h"

namespace kestrel::stock {

namespace {

ReportViewer::Hook &hook()
{
    // One hook for the whole process, built empty on first use.
    static ReportViewer::Hook h;
    return h;
}

} // namespace

void ReportViewer::show(const reports::Document &document, QWidget *parent)
{
    if (hook()) {
        hook()(document, parent);
        return;
    }
    reports::ReportPreview preview(document, parent);
    preview.exec();
}

ReportViewer::Hook ReportViewer::setHook(Hook h)
{
    Hook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

} // namespace kestrel::stock
