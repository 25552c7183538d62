#pragma once

#include "base/result.h"
#include "reports/document.h"
#include "sales/papers/invoicepaper.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace kestrel::test {

/// The print time every paper test pins.
inline const QDateTime kPaperPrintTime(QDate(2024, 3, 5), QTime(12, 30));

/// A small invoice for the papers: a cash line with sales tax 5 % and VAT 20 % at 126, a
/// VAT 10 % line, a VAT-free line with two certificates and a returnable crate, each from a
/// lot of its own; with consignee, consignor, postscript, the firm's footer, the seller's
/// warranty texts and a certificate receipt order of 120.
sales::InvoicePaper paperInvoice();
/// `paper` as the program prints it: written into the paper store's installation, its
/// numbers drawn from the seller's counters and read back by the invoice paper reader
/// (PaperStore::read); the tare turnover, which the print reads itself, is kept. Opened by
/// openPaperStore() (a test's initTestCase) and closed by closePaperStore().
sales::InvoicePaper stored(const sales::InvoicePaper &paper);
void openPaperStore();
void closePaperStore();
/// Three lines of 0.5 × 20.01: each rounds to 10.01, their unrounded total to 30.02.
sales::InvoicePaper kopeckInvoice();
/// Two marked stock cards for price tags.
QList<QVariantMap> markedCards();

/// The golden page model of `name` in tests/sales/golden.
QString goldenPath(const QString &name);
/// Whether any text item of `d` contains `part`.
bool containsText(const reports::Document &d, const QString &part);
/// Saves the first page of `d` as `paper-<id>.png`, the document as `paper-<id>.pdf` and its
/// preview window as `preview-<id>.png` in the screenshot folder.
Status savePageImages(const reports::Document &d, const QString &id);
/// `d` saved as a PDF and read back by pdftotext, white space folded. pdftotext comes with
/// poppler-utils (scripts/deps.sh): a missing one is a failure, never a skip.
Result<QString> savedPdfText(const reports::Document &d);
/// The first of `shown` missing from `text` or of `hidden` found in it, with the text; empty
/// when every one is as it should be.
QString textProblem(const QString &text, const QStringList &shown, const QStringList &hidden);

} // namespace kestrel::test
