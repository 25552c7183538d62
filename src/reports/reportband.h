#pragma once

#include "reports/reportelement.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace kestrel::reports {

class ReportSource;

/// A horizontal strip of a report that prints as a whole: the title, a page header, the
/// column header, one detail row, a child of another band, a group header or footer, the
/// summary or a page footer. A band holds its elements and decides whether it prints.
class ReportBand
{
public:
    enum class Type {
        Title,
        PageHeader,
        ColumnHeader,
        GroupHeader,
        Detail,
        Child,
        GroupFooter,
        Summary,
        PageFooter
    };
    using Condition = std::function<bool(const ReportSource &)>;

    explicit ReportBand(Type type, double heightMm = 0.0);
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    Type type() const { return m_type; }
    double height() const { return m_height; }
    void setHeight(double heightMm) { m_height = heightMm; }
    /// The height the band takes on the page: its height, or when none is set, down to the
    /// bottom of its lowest element.
    double layoutHeight() const;

    /// Adds an element; the reference stays valid while the band lives.
    ReportElement &add(const ReportElement &element);
    const std::deque<ReportElement> &elements() const { return m_elements; }
    std::deque<ReportElement> &elements() { return m_elements; }
    /// The element of that name in this band or its children, or nullptr.
    ReportElement *element(const QString &name);

    /// A band prints when it is enabled, has a height or elements, and its condition (if any)
    /// holds for the current row. A group footer and the summary print after the source has
    /// moved on, so their condition sees the next row (or the end of the rows); their data
    /// fields still show the last row of the group.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isActive() const { return m_enabled && (m_height > 0.0 || !m_elements.empty()); }
    const Condition &printIf() const { return m_printIf; }
    void setPrintIf(Condition condition) { m_printIf = std::move(condition); }

    /// The band starts on a new page unless it would print at the top of a page anyway.
    bool startsNewPage() const { return m_startNewPage; }
    void setStartNewPage(bool start) { m_startNewPage = start; }
    /// Page header: print on the first page too (default yes).
    bool printOnFirstPage() const { return m_printOnFirstPage; }
    void setPrintOnFirstPage(bool print) { m_printOnFirstPage = print; }
    /// Page footer: print on the last page too (default yes).
    bool printOnLastPage() const { return m_printOnLastPage; }
    void setPrintOnLastPage(bool print) { m_printOnLastPage = print; }

    /// Adds a child band that prints right after this one, on the same page.
    ReportBand &addChild(double heightMm);
    const std::vector<std::unique_ptr<ReportBand>> &children() const { return m_children; }

private:
    Type m_type;
    double m_height;
    std::deque<ReportElement> m_elements;
    bool m_enabled = true;
    Condition m_printIf;
    bool m_startNewPage = false;
    bool m_printOnFirstPage = true;
    bool m_printOnLastPage = true;
    std::vector<std::unique_ptr<ReportBand>> m_children;
};

} // namespace kestrel::reports
