#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRPO_Legal`: the unified cash receipt order КО-1 with its tear-off receipt beside it,
/// numbered with `N_nakladnoi`; the lines are its reason to print, not its content.
class UnifiedReceiptOrderForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
    bool honoursPrinterMargins() const override { return true; }
};

} // namespace kestrel::sales
