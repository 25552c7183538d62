#pragma once

namespace kestrel::setup {

/// The header totals of a sales invoice summed from its lines by the invoice arithmetic: sale
/// sum with the sales tax included or added, the VAT split at 10 and 20 percent, the sum
/// without VAT, the purchase and list sums and the income. Lines are generated without sales
/// tax, so a line's sale sum is its quantity times its price.
class InvoiceTotals
{
public:
    struct Line
    {
        double qty = 0;
        double price = 0;     ///< `CenaSkid`
        double listPrice = 0; ///< `Cena_Prodagi`
        double cardPrice = 0; ///< `Cena_Pokup`
        double cost = 0;      ///< `Cena`
        double vat = 0;       ///< `Nds`
    };

    /// Adds a line and returns its sale sum (`SumSkid`).
    double add(const Line &line);

    double sum = 0;     ///< `SumSkid`
    double listSum = 0; ///< `Sum_Prodagi`
    double cardSum = 0; ///< `SUM_Pokupki`
    double income = 0;  ///< `Dohod`
    double vat10 = 0;   ///< `NDS10`
    double net10 = 0;   ///< `SUMN10NDS`
    double vat20 = 0;   ///< `NDS20`
    double net20 = 0;   ///< `SUMN20NDS`
    double noVat = 0;   ///< `SUM0NDS`
};

} // namespace kestrel::setup
