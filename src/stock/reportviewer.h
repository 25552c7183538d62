#pragma once

#include "reports/document.h"

#include <functional>

class QWidget;

namespace kestrel::stock {

/// Shows a laid-out report in the preview window, modally. Tests replace the window by a
/// hook that receives the document.
class ReportViewer
{
public:
    using Hook = std::function<void(const reports::Document &document, QWidget *parent)>;

    static void show(const reports::Document &document, QWidget *parent);
    /// Returns the previous hook; an empty hook brings the preview window back.
    static Hook setHook(Hook hook);
};

} // namespace kestrel::stock
