#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// The one-column invoice: `TQNakladStan` (external: "От кого:" and the official number
/// `N_nakladnoi`) and `TQNakladBlack` (internal: the code `Kod`). The settings hide its
/// discount, sales-tax and VAT lines; a hidden line keeps its place.
class OneColumnInvoiceForm : public PaperForm
{
public:
    enum class Family { External, Internal };
    explicit OneColumnInvoiceForm(Family family);

    reports::FormDefinition definition() const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;

private:
    Family m_family;
};

} // namespace kestrel::sales
