#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRSert`: the appendix that lists the certificates of every invoice line: the goods name,
/// then per certificate the registration and record numbers, the period, the issuer and the
/// maker.
class CertificateListForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    /// One row per certificate of each line (one row for a line without any): `Name` on the
    /// line's first row only, `Numbers`, `Period`, `Issuer`, `Fab`.
    QList<QVariantMap> rows(const InvoicePaper &paper, const PaperOptions &options) const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;
};

} // namespace kestrel::sales
