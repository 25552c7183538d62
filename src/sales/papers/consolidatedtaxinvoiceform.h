#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRLQueryShet`: the consolidated tax invoice over the grouped lines, with the consignor
/// and consignee labels the print sets ("Он же." when the seller ships itself) and the
/// column numbers repeated on every page. Its total with tax is the groups' rounded line sums,
/// as on every paper of the invoice (an included sales tax is part of it).
class ConsolidatedTaxInvoiceForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    /// The grouped lines, as QueryRashod gives them.
    QList<QVariantMap> rows(const InvoicePaper &paper, const PaperOptions &options) const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;

    /// The consignee label: its name with the ownership form, then its address if any.
    static QString consigneeText(const InvoicePaper &paper);
    /// The consignor label: its name and "  адрес: " with its address, or "Он же.".
    static QString consignorText(const InvoicePaper &paper);
};

} // namespace kestrel::sales
