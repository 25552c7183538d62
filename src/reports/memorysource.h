#pragma once

#include "reports/reportsource.h"

#include <QList>
#include <QVariantMap>

namespace kestrel::reports {

/// A report source over rows held in memory, one QVariantMap per row.
class MemorySource : public ReportSource
{
public:
    MemorySource() = default;
    explicit MemorySource(QList<QVariantMap> rows);

    void setRows(QList<QVariantMap> rows);
    void append(const QVariantMap &row);
    const QList<QVariantMap> &rows() const { return m_rows; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &field) const override;
    int recordCount() const override;

private:
    QList<QVariantMap> m_rows;
    qsizetype m_current = 0;
};

} // namespace kestrel::reports
