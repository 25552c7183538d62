/*
 * Keeps one pointer per copy and, in layout(), runs the reports in the order added and joins their
 * pages; an added report must outlive the last layout() call.
 */
#include "reports/compositereport.h"

#include "reports/report.h"

namespace kestrel::reports {

void CompositeReport::add(Report &report, int copies)
{
    for (int i = 0; i < copies; ++i)
        m_reports.push_back(&report);
}

Document CompositeReport::layout()
{
    Document all;
    all.setTitle(m_title);
    for (Report *report : m_reports)
        all.append(report->layout());
    return all;
}

} // namespace kestrel::reports
