#pragma once

#include "base/result.h"

#include <QString>

#include <optional>

class QFormLayout;
class QWidget;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

struct PriceOutcome;

/// What the invoice windows share once a command of theirs has run: the current invoice, the
/// refresh of the views that show it, the price warning and the invoice's four sums.
namespace invoiceviews {

/// `Kod` of the current row of `Naklad`; 0 when there is none.
qint64 currentInvoice(const data::DataModule &dm);

/// Refreshes the invoice, its lines, its client and the client directory, each on its own so
/// that one failing does not keep the others stale, and stands `Naklad` on `invoiceKod` again.
/// False after a failed refresh, which has been shown.
bool refresh(data::DataModule &dm, QWidget *parent, qint64 invoiceKod);

/// After a price command has committed: its error, or the warning "Цена продажи ниже или равна
/// цене закупки!" once when a line came out at or below its purchase price. True on success.
bool showOutcome(QWidget *parent, const Result<PriceOutcome> &outcome);

/// Adds "Сумма по прайсу", "Сумма продажи", "Сумма +/-" and "%" of the current invoice to
/// `form`, as labels named `<prefix>1` to `<prefix>4`.
void addSums(data::DataModule &dm, QFormLayout *form, QWidget *owner, const QString &prefix);

/// The number typed into a box: a comma or a point as the decimal separator, blanks around it
/// ignored. Empty when the text is blank or not a number.
std::optional<double> number(const QString &text);

} // namespace invoiceviews

} // namespace kestrel::sales
