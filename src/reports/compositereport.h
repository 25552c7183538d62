#pragma once

#include "reports/document.h"

#include <QString>

#include <vector>

namespace kestrel::reports {

class Report;

/// Several reports printed as one: their pages follow one another in one preview and one
/// print job (an invoice followed by the tare turnover, three copies of one invoice).
/// The reports are not owned; each keeps its own page numbering.
class CompositeReport
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    /// Adds a report `copies` times; every copy is laid out afresh from the first row.
    void add(Report &report, int copies = 1);
    int count() const { return static_cast<int>(m_reports.size()); }

    Document layout();

private:
    QString m_title;
    std::vector<Report *> m_reports;
};

} // namespace kestrel::reports
