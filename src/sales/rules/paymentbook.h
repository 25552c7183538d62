#pragma once

#include <QString>

namespace kestrel::sales {

/// Where the payments of one kind of document are kept: client payments of sales invoices
/// (`HistoryP` against `Naklad`) or payments to suppliers of receipts (`History` against
/// `Dok`). Both tables have the same layout, so the payment windows and services work on
/// either by this description.
struct PaymentBook
{
    QString header;      ///< the document table: "Naklad" or "Dok"
    QString payments;    ///< the payment table linked by `KOD_SHETA`: "HistoryP" or "History"
    QString documentSum; ///< the document's sum to pay: `SumSkid` or `SUM_Sertifikat`

    /// Payments received from clients for sales invoices.
    static PaymentBook invoices();
    /// Payments made to suppliers for goods receipts.
    static PaymentBook receipts();

    bool isReceipts() const { return header == QLatin1String("Dok"); }
};

} // namespace kestrel::sales
