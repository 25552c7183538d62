#pragma once

#include "engine/query.h"
#include "reports/reportsource.h"

namespace kestrel::stock {

/// The rows of an opened query as a report source.
class QuerySource : public reports::ReportSource
{
public:
    explicit QuerySource(engine::Query &query) : m_query(query) {}

    void first() override { m_query.first(); }
    void next() override { m_query.next(); }
    bool eof() const override { return m_query.eof(); }
    QVariant value(const QString &field) const override;
    int recordCount() const override { return m_query.recordCount(); }

private:
    engine::Query &m_query;
};

} // namespace kestrel::stock
