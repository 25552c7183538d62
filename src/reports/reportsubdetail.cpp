/*
 * Keeps the source as a plain pointer and moves the bind function in.
 */
#include "reports/reportsubdetail.h"

namespace kestrel::reports {

ReportSubDetail::ReportSubDetail(ReportSource *source, Bind bind)
    : m_source(source)
    , m_bind(std::move(bind))
{}

} // namespace kestrel::reports
