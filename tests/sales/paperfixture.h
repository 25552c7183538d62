#pragma once

#include "sales/papers/invoicepaper.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

namespace kestrel::test {

/// The print time every paper test pins.
inline const QDateTime kPaperPrintTime(QDate(2024, 3, 5), QTime(12, 30));

/// A small invoice for the papers: a cash line with sales tax 5 % and VAT 20 % at 126, a
/// VAT 10 % line, a VAT-free line with two certificates and a returnable crate, each from a
/// lot of its own; with consignee, consignor, postscript, the firm's footer, the seller's
/// warranty texts and a certificate receipt order of 120.
sales::InvoicePaper paperInvoice();
/// Three lines of 0.5 × 20.01: each rounds to 10.01, their unrounded total to 30.02.
sales::InvoicePaper kopeckInvoice();
/// Two marked stock cards for price tags.
QList<QVariantMap> markedCards();

} // namespace kestrel::test
