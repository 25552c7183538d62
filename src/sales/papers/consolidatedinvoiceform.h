#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQNakladSum`: the unified goods invoice ТОРГ-12 over the invoice lines grouped by goods
/// and price, with the column numbers of the form on every page.
class ConsolidatedInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    QList<QVariantMap> rows(const InvoicePaper &paper, const PaperOptions &options) const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
