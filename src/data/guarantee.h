#pragma once

#include <QDate>
#include <QString>

namespace kestrel::data {

/// The guarantee period of a sales line as printed on the guarantee card: from the invoice
/// date to the line's best-before date (`Data_Max`) in years and months, months or days.
/// A line without a later date gets the standard fourteen days ("14 дн.").
QString guaranteeText(const QDate &invoiceDate, const QDate &dataMax);

} // namespace kestrel::data
