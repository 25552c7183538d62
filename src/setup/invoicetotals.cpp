/*
 * Sums an invoice's header totals line by line, taking VAT out of tax-inclusive prices and sorting
 * it by rate.
 */
#include "invoicetotals.h"

namespace kestrel::setup {

double InvoiceTotals::add(const Line &l)
{
    const double lineSum = l.qty * l.price;
    sum += lineSum;
    listSum += l.qty * l.listPrice;
    cardSum += l.qty * l.cardPrice;
    income += lineSum - l.qty * l.cost;
    // Price includes VAT: 2 × 110 at 10 percent gives VAT 20, net 200.
    const double vat = l.qty * l.price / (l.vat + 100) * l.vat;
    const double net = l.price * 100 / (l.vat + 100) * l.qty;
    if (l.vat == 10) {
        vat10 += vat;
        net10 += net;
    } else if (l.vat == 20) {
        vat20 += vat;
        net20 += net;
    } else if (l.vat == 0) {
        noVat += lineSum;
    }
    return lineSum;
}

} // namespace kestrel::setup
