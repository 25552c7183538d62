#pragma once

#include "reports/reportband.h"

#include <functional>

namespace kestrel::reports {

class ReportSource;

/// Rows of a second source printed under each detail row of the report: the certificates of
/// an invoice line's lot, the lines of each document in a list of documents.
///
/// Before each detail row's sub-rows print, the bind function positions the sub-source on
/// the master row (re-runs a query with the row's key, sets a range on a view, filters rows
/// in memory); then the header prints, one detail band per sub-row, and the footer. Fields of
/// these bands read the sub-source; a calculated field of the report is computed from it too.
/// Sums and counts of expressions keep the scopes of the main rows: they never add sub-rows.
///
/// A sub-detail whose source has no rows for a master row prints nothing for it unless
/// printIfEmpty() is on (then header and footer print). Where a joined query is at hand, the
/// same paper comes out of groups instead: group on the master key, print the master row in
/// the group header and the sub-rows as detail.
class ReportSubDetail
{
public:
    using Bind = std::function<void(const ReportSource &master)>;

    ReportSubDetail(ReportSource *source, Bind bind);
    ReportSubDetail(const ReportSubDetail &) = delete;
    ReportSubDetail &operator=(const ReportSubDetail &) = delete;

    /// Not owned.
    ReportSource *source() const { return m_source; }
    const Bind &bind() const { return m_bind; }

    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool print) { m_printIfEmpty = print; }

    ReportBand &header() { return m_header; }
    ReportBand &detail() { return m_detail; }
    ReportBand &footer() { return m_footer; }
    const ReportBand &header() const { return m_header; }
    const ReportBand &detail() const { return m_detail; }
    const ReportBand &footer() const { return m_footer; }

private:
    ReportSource *m_source;
    Bind m_bind;
    bool m_printIfEmpty = false;
    ReportBand m_header{ReportBand::Type::GroupHeader};
    ReportBand m_detail{ReportBand::Type::Detail};
    ReportBand m_footer{ReportBand::Type::GroupFooter};
};

} // namespace kestrel::reports
