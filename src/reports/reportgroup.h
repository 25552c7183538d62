#pragma once

#include "reports/reportband.h"

#include <QVariant>

#include <functional>

namespace kestrel::reports {

/// A grouping level of a report: rows with the same key print between one group header and
/// one group footer. The key is a field (a source field or a calculated field of the report),
/// optionally passed through a function ("the month of Data", "the first letter of Name").
/// Sums in the footer add up the rows of that group.
class ReportGroup
{
public:
    using KeyFunction = std::function<QVariant(const QVariant &)>;

    explicit ReportGroup(const QString &keyField, KeyFunction keyFunction = {});
    ReportGroup(const ReportGroup &) = delete;
    ReportGroup &operator=(const ReportGroup &) = delete;

    QString keyField() const { return m_keyField; }
    /// The group key of a row whose key field holds `fieldValue`.
    QVariant key(const QVariant &fieldValue) const;

    ReportBand &header() { return m_header; }
    const ReportBand &header() const { return m_header; }
    ReportBand &footer() { return m_footer; }
    const ReportBand &footer() const { return m_footer; }

private:
    QString m_keyField;
    KeyFunction m_keyFunction;
    ReportBand m_header{ReportBand::Type::GroupHeader};
    ReportBand m_footer{ReportBand::Type::GroupFooter};
};

} // namespace kestrel::reports
