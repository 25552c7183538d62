#pragma once

#include "reports/detailcolumns.h"
#include "reports/document.h"
#include "reports/pagesetup.h"
#include "reports/reportband.h"
#include "reports/reportgroup.h"
#include "reports/reportsubdetail.h"

#include <QDateTime>
#include <QLocale>

#include <functional>
#include <memory>
#include <vector>

namespace kestrel::reports {

class ReportSource;

/// A banded report: page setup, bands with their elements, groups and a data source.
/// layout() walks the source once and yields a Document; the report itself draws nothing.
///
/// Order on the page: page header, the title (first page), the column header (every page),
/// then for each row the headers of the groups that start, the detail band with its
/// children, the footers of the groups that end; the summary after the last row; the page
/// footer at the foot of every page.
/// The code that builds a form may change its elements (texts, visibility) before layout();
/// a report object serves one print.
class Report
{
public:
    using CalculatedField = std::function<QVariant(const ReportSource &)>;

    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    PageSetup &pageSetup() { return m_pageSetup; }
    const PageSetup &pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }

    /// The rows; not owned. Without a source the report prints as if it had one empty row
    /// set.
    ReportSource *source() const { return m_source; }
    void setSource(ReportSource *source) { m_source = source; }

    /// Locale of number and date texts; Russian unless set.
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale &locale) { m_locale = locale; }

    /// Date and time of [DATE] and [TIME]; the moment of layout() unless set.
    void setPrintDateTime(const QDateTime &when) { m_printDateTime = when; }
    QDateTime printDateTime() const { return m_printDateTime; }

    /// A report without rows prints its headings only when this is on (the default);
    /// otherwise it produces no page at all.
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool print) { m_printIfEmpty = print; }

    ReportBand &titleBand() { return m_titleBand; }
    ReportBand &pageHeader() { return m_pageHeader; }
    ReportBand &columnHeader() { return m_columnHeader; }
    ReportBand &detail() { return m_detail; }
    ReportBand &summary() { return m_summary; }
    ReportBand &pageFooter() { return m_pageFooter; }
    const ReportBand &titleBand() const { return m_titleBand; }
    const ReportBand &pageHeader() const { return m_pageHeader; }
    const ReportBand &columnHeader() const { return m_columnHeader; }
    const ReportBand &detail() const { return m_detail; }
    const ReportBand &summary() const { return m_summary; }
    const ReportBand &pageFooter() const { return m_pageFooter; }

    /// Adds a grouping level inside the ones added before (the first is the outermost).
    ReportGroup &addGroup(const QString &keyField, ReportGroup::KeyFunction keyFunction = {});
    int groupCount() const { return static_cast<int>(m_groups.size()); }
    ReportGroup &group(int index) { return *m_groups.at(static_cast<std::size_t>(index)); }
    const ReportGroup &group(int index) const
    {
        return *m_groups.at(static_cast<std::size_t>(index));
    }

    /// Adds rows of another source under every detail row (see ReportSubDetail); sub-details
    /// print in the order they were added.
    ReportSubDetail &addSubDetail(ReportSource *source, ReportSubDetail::Bind bind = {});
    int subDetailCount() const { return static_cast<int>(m_subDetails.size()); }
    ReportSubDetail &subDetail(int index)
    {
        return *m_subDetails.at(static_cast<std::size_t>(index));
    }
    const ReportSubDetail &subDetail(int index) const
    {
        return *m_subDetails.at(static_cast<std::size_t>(index));
    }

    /// Detail rows side by side; one column unless set.
    const DetailColumns &detailColumns() const { return m_detailColumns; }
    void setDetailColumns(const DetailColumns &columns) { m_detailColumns = columns; }
    /// The width of one detail column in millimetres (the content width for one column).
    double detailColumnWidth() const;

    /// Two identical halves on one sheet (an invoice for the buyer and one for the store):
    /// every band prints a second time `offsetMm` further right, so a text set by name or
    /// an element hidden shows the same in both halves. 0 (the default) prints one half.
    double sideBySideOffset() const { return m_sideBySideOffset; }
    void setSideBySideOffset(double offsetMm) { m_sideBySideOffset = offsetMm; }

    /// A field computed from the current row ("SumNoNds + SumNds"); data fields, sums and
    /// group keys may name it like a source field. A calculated field hides a source field
    /// of the same name.
    void addCalculatedField(const QString &name, CalculatedField compute);
    const CalculatedField *calculatedField(const QString &name) const;

    /// The element of that name in any band, or nullptr.
    ReportElement *element(const QString &name);

    /// Heard while layout() walks the rows (every few rows and after the last): the rows laid
    /// out and the source's count (-1 when it does not know it). Returning false stops the
    /// layout, which then yields an empty document and sets layoutStopped().
    using Progress = std::function<bool(int done, int all)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    const Progress &progress() const { return m_progress; }
    /// Whether the last layout() was stopped by its progress.
    bool layoutStopped() const { return m_layoutStopped; }

    /// Lays the report out over its source (from the first row).
    Document layout();

private:
    QString m_title;
    PageSetup m_pageSetup;
    ReportSource *m_source = nullptr;
    QLocale m_locale{QLocale::Russian, QLocale::Russia};
    QDateTime m_printDateTime;
    bool m_printIfEmpty = true;
    ReportBand m_titleBand{ReportBand::Type::Title};
    ReportBand m_pageHeader{ReportBand::Type::PageHeader};
    ReportBand m_columnHeader{ReportBand::Type::ColumnHeader};
    ReportBand m_detail{ReportBand::Type::Detail};
    ReportBand m_summary{ReportBand::Type::Summary};
    ReportBand m_pageFooter{ReportBand::Type::PageFooter};
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    std::vector<std::unique_ptr<ReportSubDetail>> m_subDetails;
    DetailColumns m_detailColumns;
    double m_sideBySideOffset = 0.0;
    std::vector<std::pair<QString, CalculatedField>> m_calculated;
    Progress m_progress;
    bool m_layoutStopped = false;
};

} // namespace kestrel::reports
