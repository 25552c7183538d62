#pragma once

#include "engine/query.h"
#include "reports/reportsource.h"

namespace kestrel::reports {

/// The rows of an opened query as a report source. The query is not owned; the report walks
/// its result from the first row, so one query serves any number of layouts.
class QuerySource : public ReportSource
{
public:
    explicit QuerySource(engine::Query &query)
        : m_query(query)
    {}

    void first() override { m_query.first(); }
    void next() override { m_query.next(); }
    bool eof() const override { return m_query.eof(); }
    QVariant value(const QString &field) const override;
    int recordCount() const override { return m_query.recordCount(); }

private:
    engine::Query &m_query;
};

} // namespace kestrel::reports
