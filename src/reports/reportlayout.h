#pragma once

#include "reports/document.h"

#include <memory>

namespace kestrel::reports {

class Report;

/// Lays one report out into a Document: walks the source once, places bands page by page,
/// keeps the sums of groups, pages and the report, and fills in the page count when the
/// last page is known. Used by Report::layout(); one object serves one layout.
class ReportLayout
{
public:
    explicit ReportLayout(Report &report);
    ~ReportLayout();
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    Document run();
    /// Whether the report's progress stopped the run (its document is then incomplete).
    bool stopped() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kestrel::reports
