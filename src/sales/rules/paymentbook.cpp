/*
 * Fills each description by position, so the strings must keep the order header, payments,
 * documentSum.
 */
#include "paymentbook.h"

namespace kestrel::sales {

PaymentBook PaymentBook::invoices()
{
    return {QStringLiteral("Naklad"), QStringLiteral("HistoryP"), QStringLiteral("SumSkid")};
}

PaymentBook PaymentBook::receipts()
{
    return {QStringLiteral("Dok"), QStringLiteral("History"), QStringLiteral("SUM_Sertifikat")};
}

} // namespace kestrel::sales
