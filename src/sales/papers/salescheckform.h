#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRCheck`: the sales check over the invoice lines grouped by goods and price, or over the
/// lines themselves with the article in the name when the settings ask for it; numbered with
/// `N_nakladnoi` for a legal buyer (who also sees the seller's address and INN), else `Kod`.
class SalesCheckForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    QList<QVariantMap> rows(const InvoicePaper &paper, const PaperOptions &options) const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
