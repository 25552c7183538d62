#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// The unit's code by ОКЕИ for the units the goods directory offers ("шт" 796, "кг" 166, ...);
/// empty for any other, which the storekeeper writes in.
QString okeiCode(const QString &unit);

/// `TQNakladSum`: the unified goods invoice ТОРГ-12 over the invoice lines grouped by goods
/// and price, with the fifteen columns and their numbers of the form on every page.
class ConsolidatedInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    QList<QVariantMap> rows(const InvoicePaper &paper, const PaperOptions &options) const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
