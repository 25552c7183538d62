#pragma once

#include "sales/papers/paperform.h"

namespace kestrel::sales {

/// `TQRTara`: the buyer's tare turnover on the invoice date in two identical halves, printed
/// after the internal two-column invoice: opening balance, received, issued, closing balance.
class TareTurnoverForm : public PaperForm
{
public:
    reports::FormDefinition definition() const override;
    /// The invoice's `tare` balances as rows (`Name`, `KolOst`, `DT`, `KT`, `KolEnd`).
    QList<QVariantMap> rows(const InvoicePaper &paper, const PaperOptions &options) const override;
    void fill(reports::Report &report, const PaperFill &fill) const override;
    QString documentTitle(const InvoicePaper &paper) const override;

    /// "Оборот тары по клиенту <buyer> на <date>".
    static QString title(const InvoicePaper &paper);
};

} // namespace kestrel::sales
