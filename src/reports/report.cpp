/*
 * Holds what a form is built from and hands it to ReportLayout, which does the placing. Groups,
 * sub-details and calculated fields stay in the order they were added, and layout() keeps the
 * outcome of its latest run in m_layoutStopped.
 */
#include "reports/report.h"

#include "reports/reportlayout.h"

namespace kestrel::reports {

Report::Report() = default;
Report::~Report() = default;

ReportGroup &Report::addGroup(const QString &keyField, ReportGroup::KeyFunction keyFunction)
{
    // The group lives behind a pointer, so the returned reference survives later additions.
    m_groups.push_back(std::make_unique<ReportGroup>(keyField, std::move(keyFunction)));
    return *m_groups.back();
}

ReportSubDetail &Report::addSubDetail(ReportSource *source, ReportSubDetail::Bind bind)
{
    m_subDetails.push_back(std::make_unique<ReportSubDetail>(source, std::move(bind)));
    return *m_subDetails.back();
}

double Report::detailColumnWidth() const
{
    return m_detailColumns.columnWidth(m_pageSetup.contentWidthMm());
}

void Report::addCalculatedField(const QString &name, CalculatedField compute)
{
    // A name already present gets the new function, so names stay unique.
    for (auto &entry : m_calculated) {
        if (entry.first == name) {
            entry.second = std::move(compute);
            return;
        }
    }
    m_calculated.emplace_back(name, std::move(compute));
}

const Report::CalculatedField *Report::calculatedField(const QString &name) const
{
    for (const auto &entry : m_calculated) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

// The first match wins: the report's own bands, then groups from the outermost, then sub-details.
ReportElement *Report::element(const QString &name)
{
    for (ReportBand *band :
         {&m_titleBand, &m_pageHeader, &m_columnHeader, &m_detail, &m_summary, &m_pageFooter}) {
        if (ReportElement *e = band->element(name))
            return e;
    }
    for (auto &group : m_groups) {
        if (ReportElement *e = group->header().element(name))
            return e;
        if (ReportElement *e = group->footer().element(name))
            return e;
    }
    for (auto &sub : m_subDetails) {
        for (ReportBand *band : {&sub->header(), &sub->detail(), &sub->footer()}) {
            if (ReportElement *e = band->element(name))
                return e;
        }
    }
    return nullptr;
}

Document Report::layout()
{
    ReportLayout engine(*this);
    Document d = engine.run();
    m_layoutStopped = engine.stopped();
    // A stopped layout has only part of its pages, so none of them are handed out.
    return m_layoutStopped ? Document() : d;
}

} // namespace kestrel::reports
