#pragma once

#include "sales/papers/invoicepaper.h"
#include "sales/papers/paperoptions.h"

#include <QStringList>

namespace kestrel::sales {

/// Which forms a print command lays out, from the settings and the invoice: plain rules, so
/// that the choice is tested without a window or a store.
namespace paperchoice {

/// The invoice of the print panel's "Нак&ладная" (F10), in print order: `setting` is
/// `SpinEditNumNaklad`, `oneColumn` the system's `Installations`, `legal` the invoice's
/// `Legal`, `tare` the setting `CheckBoxTara`.
///   1, one column: TQNakladStan if legal, else TQNakladBlack;
///   1, two columns: TQRNaklLeg if legal, else TQRNaklad followed by TQRTara with the tare
///      option, else TQRNaklad;
///   2: TQNakladSum;  3: TQRNakLarg.
QStringList invoiceForms(int setting, bool oneColumn, bool legal, bool tare);
/// The copies of that invoice in one print: `SpinEdit1` (`copies`) for the one-column invoice
/// (setting 1 with `oneColumn`), one for every other form.
int invoiceCopies(int setting, bool oneColumn, int copies);
/// The tax invoice of "С&/фактура" (F9) by `SpinEditNumSF`: 2 TQRLQueryShet, 3 TQRSFLarg,
/// otherwise TQRShet.
QString taxInvoiceForm(int setting);

/// The settings of a "Документы" item's print: the forms' designed texts, with what the item
/// itself sets. The external two-column invoice: "Внешняя" (`NNakladTwoOut`) titles it
/// "НАКЛАДНАЯ №", "Двойной › Внешний" (`NChekOut`) keeps "Товарный чек №"; both hide the
/// 5 % sales tax of an invoice that is not paid in cash (`Met` other than 1).
PaperOptions menuOptions(const QString &command, const InvoicePaper &paper);

} // namespace paperchoice

} // namespace kestrel::sales
