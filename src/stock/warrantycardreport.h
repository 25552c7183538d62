#pragma once

#include "reports/report.h"

#include <QVariantMap>

namespace kestrel::stock {

/// The warranty card of a seller: its picture and the four formatted texts of its `garant`
/// row (titles at the top, the texts at the bottom). The form is `goodsforms::guaranteeCard()`.
/// The established form name: TQRGarant.
class WarrantyCardReport
{
public:
    /// `garantRow` holds `GarantPict` (picture bytes), `StrTitle`, `StrHeader`, `StrItogo`,
    /// `StrFooter`; missing values print nothing.
    explicit WarrantyCardReport(const QVariantMap &garantRow);

    reports::Report &report() { return m_report; }
    reports::Document layout() { return m_report.layout(); }

private:
    reports::Report m_report;
};

} // namespace kestrel::stock
