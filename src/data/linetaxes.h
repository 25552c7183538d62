#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kestrel::data {

/// What the taxes of one sales line are computed from.
struct LineTaxInput
{
    double price = 0;      ///< sale price after discount (`CenaSkid`)
    double quantity = 0;   ///< `Kol`
    double vat = 0;        ///< VAT percent (`Nds`)
    double salesTax = 0;   ///< sales-tax percent of the goods (`No`)
    double method = 0;     ///< payment method of the line (`Met`, 1 = cash)
    bool taxOnTop = false; ///< the invoice's `Oplata`: sales tax added on top of the price
};

/// The VAT split of a line.
struct LineTaxes
{
    double cenaNoNds = 0; ///< price without VAT
    double sumNoNds = 0;  ///< sum without VAT
    double sumNds = 0;    ///< VAT sum
    double dNds = 0;      ///< price without VAT before the sales tax is taken out
    double lineTotal = 0; ///< line total of the grouped and agent lines (`SumSkid_L`)
};

/// The share of the price left once an included sales tax is taken out: 100 / (N + 100) for a
/// cash line whose sales tax is included in the price, else 1.
double salesTaxFactor(const LineTaxInput &in);

/// The taxes of an invoice line (`Rashod`).
LineTaxes lineTaxes(const LineTaxInput &in);

/// The taxes of a grouped tax-invoice line: `groupedSum` is the line's summed `SumSkid_`.
/// With `fromSum` (the "Настройка" option) a line without an included sales tax is split from
/// that sum instead of the price.
LineTaxes groupedLineTaxes(const LineTaxInput &in, double groupedSum, bool fromSum);

/// The taxes of an agent line: as the grouped line, the total is the summed sum whenever no
/// sales tax is taken out.
LineTaxes agentLineTaxes(const LineTaxInput &in, double groupedSum);

/// The taxes of an order line (`DetZakaz`): never a sales tax; `sumSkid` is the line's sum.
LineTaxes orderLineTaxes(double price, double quantity, double vat, double sumSkid);

/// One row of the tax-invoice lines of an invoice: the grouped columns by name and the
/// computed ones (`CenaNoNds_`, `SumNoNds_`, `SumNDS_`, `SumSkid_L`, `Pak_`), which stay
/// empty for a line without quantity.
struct TaxInvoiceLine
{
    QVariantMap values;
    QVariant value(const QString &name) const { return values.value(name); }
};

/// Runs `QueryRashod` for the invoice `kodNaklad` and computes the taxes of every grouped line.
/// `taxOnTop` is the invoice's `Oplata`, `fromSum` the "Настройка" option.
Result<QList<TaxInvoiceLine>> queryRashod(int kodNaklad, bool taxOnTop, bool fromSum);

/// Runs `QueryPoruch` for the agent commission `kodPoruch` (the lines of its invoices summed
/// per goods, country, customs number, category, invoice, unit, price, VAT, sales tax, payment
/// method and paid flag, by category and name) and computes the taxes of every line with the
/// line's own `Oplata`. A line without quantity gets no computed columns.
Result<QList<TaxInvoiceLine>> queryPoruch(qint64 kodPoruch);

} // namespace kestrel::data
