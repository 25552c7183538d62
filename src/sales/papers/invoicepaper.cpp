/*
 * Turns the stored lines of an invoice into the figures its papers print. lineMoney() is the base:
 * it rounds one line and splits it into net, VAT and included sales tax. paperTotals(), lineRows()
 * and groupedRows() all start from its result, which is why a total, a line paper and a grouped
 * paper of the same invoice agree. The functions share no state and leave the invoice unchanged,
 * so they can be called in any order.
 */
#include "sales/papers/invoicepaper.h"

#include "base/moneytext.h"
#include "data/linetaxes.h"

#include <algorithm>

namespace kestrel::sales {

using reports::roundMoney;

// The order matters: the sum is rounded first and each later part is taken from figures already
// rounded. With 20% VAT, no included sales tax and a sum of 100.00, the net is 83.33 and the VAT
// 16.67. For a quantity of 3 the net price is 27.78, and 3 × 27.78 is 83.34, so the net must not
// be rebuilt from the price.
PaperLineMoney lineMoney(const PaperLine &line, bool taxOnTop)
{
    data::LineTaxInput in;
    in.price = line.price;
    in.quantity = line.quantity;
    in.vat = line.vat;
    in.salesTax = line.salesTax;
    in.method = line.method;
    in.taxOnTop = taxOnTop;
    const double k = data::salesTaxFactor(in);

    PaperLineMoney m;
    m.sum = roundMoney(line.sum);
    // A factor below 1 means the sum includes sales tax: at 0.95 a sum of 100.00 gives a base of
    // 95.00 and a tax of 5.00. Otherwise the base is the whole sum and the tax is zero.
    m.base = k < 1.0 ? roundMoney(m.sum * k) : m.sum;
    m.salesTaxSum = m.sum - m.base;
    m.net = roundMoney(m.base * 100.0 / (line.vat + 100.0));
    // The VAT is what the rounded net leaves of the rounded line, so net + VAT is the line
    // to the kopeck on every paper.
    m.vatSum = roundMoney(m.base - m.net);
    // A line with zero quantity gets a zero net price in place of a division by zero.
    m.netPrice = line.quantity != 0 ? roundMoney(m.net / line.quantity) : 0.0;
    return m;
}

PaperTotals paperTotals(const InvoicePaper &paper)
{
    PaperTotals t;
    for (const PaperLine &line : paper.lines) {
        const PaperLineMoney m = lineMoney(line, paper.taxOnTop);
        t.sum += m.sum;
        t.net += m.net;
        t.vatSum += m.vatSum;
        t.salesTaxSum += m.salesTaxSum;
        t.listSum += roundMoney(line.listSum);
        // Lines without VAT add no entry, so the map lists just the rates that carry tax. Each
        // addition is rounded to keep binary remainders from building up.
        if (m.vatSum != 0)
            t.vatByRate[line.vat] = roundMoney(t.vatByRate.value(line.vat) + m.vatSum);
    }
    // The addends are already whole kopecks; rounding again removes the small error left by adding
    // doubles.
    t.sum = roundMoney(t.sum);
    t.net = roundMoney(t.net);
    t.vatSum = roundMoney(t.vatSum);
    t.salesTaxSum = roundMoney(t.salesTaxSum);
    t.listSum = roundMoney(t.listSum);
    // Comes out negative when the lines were sold above their list prices.
    t.discount = roundMoney(t.listSum - t.sum);
    return t;
}

namespace {

// Builds the row fields common to line papers and grouped papers. The keys are the names that form
// columns refer to, so a renamed key has to be renamed in the forms as well.
QVariantMap lineRow(const PaperLine &line, const PaperLineMoney &m)
{
    return {
        {QStringLiteral("Name"), line.name},
        {QStringLiteral("NameArtikul"), line.article.trimmed().isEmpty()
                                            ? line.name
                                            : line.name.trimmed() + u' ' + line.article.trimmed()},
        {QStringLiteral("Kod_Tovar1"), line.goods},
        {QStringLiteral("Ci"), line.unit},
        {QStringLiteral("PAK"), line.pak},
        {QStringLiteral("Orig_Pak"), line.origPak},
        {QStringLiteral("Kol"), line.quantity},
        {QStringLiteral("CenaSkid"), line.price},
        {QStringLiteral("SumSkid"), m.sum},
        {QStringLiteral("Cena"), line.listPrice},
        {QStringLiteral("Cena_Pokup"), line.purchasePrice},
        {QStringLiteral("No"), line.salesTax},
        {QStringLiteral("Nds"), line.vat},
        {QStringLiteral("CenaNoNds"), m.netPrice},
        {QStringLiteral("SumNoNds"), m.net},
        {QStringLiteral("SumNds"), m.vatSum},
        {QStringLiteral("SumWithNds"), m.sum},
        {QStringLiteral("SumNo"), m.salesTaxSum},
        {QStringLiteral("Country"), line.country},
        {QStringLiteral("KodTD"), line.customs},
        {QStringLiteral("Artikul"), line.article},
        {QStringLiteral("KodPrihoda"), line.lot},
        {QStringLiteral("garant"), line.guarantee},
        {QStringLiteral("Reg_Num"), line.certificateRegNum},
        {QStringLiteral("Num"), line.certificateNum}};
}

} // namespace

QList<QVariantMap> lineRows(const InvoicePaper &paper)
{
    QList<QVariantMap> rows;
    rows.reserve(paper.lines.size());
    for (const PaperLine &line : paper.lines) {
        rows.append(lineRow(line, lineMoney(line, paper.taxOnTop)));
        // The row is already in the list here, so its size is the number of the line, starting at
        // 1.
        rows.last().insert(QStringLiteral("N"), rows.size());
    }
    return rows;
}

// Works in three passes: collect the groups, sort them, then split the VAT for each group. Two
// lines of 2 and 3 pieces at 10.00, alike in all compared fields, become one row with Kol_ 5 and
// SumSkid_ 50.00.
QList<QVariantMap> groupedRows(const InvoicePaper &paper)
{
    struct Group
    {
        PaperLine key;
        double quantity = 0;
        double sum = 0, base = 0, salesTaxSum = 0;
    };
    QList<Group> groups;
    for (const PaperLine &line : paper.lines) {
        const PaperLineMoney m = lineMoney(line, paper.taxOnTop);
        // Prices and rates are compared exactly, so a difference of one kopeck keeps two lines in
        // separate groups.
        auto same = [&](const Group &g) {
            const PaperLine &k = g.key;
            return k.goods == line.goods && k.name == line.name && k.category == line.category &&
                   k.unit == line.unit && k.price == line.price && k.vat == line.vat &&
                   k.salesTax == line.salesTax && k.method == line.method &&
                   k.origPak == line.origPak && k.country == line.country &&
                   k.customs == line.customs;
        };
        auto it = std::find_if(groups.begin(), groups.end(), same);
        if (it == groups.end()) {
            // The new group starts with zero figures and takes just its key from the line; the
            // additions below then count that line once. The iterator is fetched again because
            // append may move the list's storage.
            groups.append(Group{line});
            it = groups.end() - 1;
        }
        // A group adds its lines' rounded sums, so the grouped paper and the line paper end
        // on the same invoice total.
        it->quantity += line.quantity;
        it->sum += m.sum;
        it->base += m.base;
        it->salesTaxSum += m.salesTaxSum;
    }
    // Groups equal in category and name, for example the same goods at two prices, keep the order
    // in which the invoice first lists them.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        if (a.key.category != b.key.category)
            return a.key.category < b.key.category;
        return a.key.name < b.key.name;
    });
    QList<QVariantMap> rows;
    for (const Group &g : groups) {
        // The fields from lineRow() describe the group's first line alone, so Kol and SumSkid are
        // not group figures; those follow under their own keys.
        QVariantMap row = lineRow(g.key, lineMoney(g.key, paper.taxOnTop));
        const double base = roundMoney(g.base);
        // "Настройка" decides what the VAT is split from: the group's sum (the part of it
        // without an included sales tax), or, by default, its price times its quantity. The
        // net is what the VAT leaves of that sum, so net + VAT is the sum to the kopeck.
        data::LineTaxInput in;
        in.price = g.key.price;
        in.quantity = g.quantity;
        in.vat = g.key.vat;
        in.salesTax = g.key.salesTax;
        in.method = g.key.method;
        in.taxOnTop = paper.taxOnTop;
        const data::LineTaxes t = data::groupedLineTaxes(in, base, paper.taxFromSum);
        const double vatSum = roundMoney(t.sumNds);
        const double net = roundMoney(base - vatSum);
        row.insert(QStringLiteral("Kol_"), g.quantity);
        row.insert(QStringLiteral("SumSkid_"), roundMoney(g.sum));
        row.insert(QStringLiteral("SumNoNds_"), net);
        row.insert(QStringLiteral("SumNDS_"), vatSum);
        row.insert(QStringLiteral("SumSkid_L"), roundMoney(g.sum));
        row.insert(QStringLiteral("SumNo_"), roundMoney(g.salesTaxSum));
        row.insert(QStringLiteral("CenaNoNds_"), roundMoney(t.cenaNoNds));
        // Without a pack size the row has no Pak_ key at all, which also avoids dividing by zero.
        // A quantity of 24 in packs of 12 gives 2.
        if (g.key.origPak > 0)
            row.insert(QStringLiteral("Pak_"), g.quantity / g.key.origPak);
        row.insert(QStringLiteral("N"), rows.size() + 1);
        rows.append(row);
    }
    return rows;
}

} // namespace kestrel::sales
