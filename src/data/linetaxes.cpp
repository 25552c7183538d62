/*
 * Splits line sums into net and VAT parts and applies the split to the rows of two stored queries.
 * `salesTaxFactor` decides whether an included sales tax comes out first; the grouped and agent
 * variants start from `lineTaxes` and replace some results only when that factor is 1. The query
 * functions copy each row's columns into a map and then add the computed ones. Nothing is rounded
 * here, so callers receive full doubles.
 */
#include "linetaxes.h"

#include "data/views.h"
#include "engine/query.h"

namespace kestrel::data {

double salesTaxFactor(const LineTaxInput &in)
{
    // Only a cash line with the tax inside its price is reduced: 5 percent gives 100 / 105, about
    // 0.952.
    if (in.method == 1 && in.salesTax != 0 && !in.taxOnTop)
        return 100.0 / (in.salesTax + 100.0);
    return 1.0;
}

LineTaxes lineTaxes(const LineTaxInput &in)
{
    const double k = salesTaxFactor(in);
    const double p = in.price;
    const double q = in.quantity;
    // VAT is contained in the price. Price 126, quantity 2, VAT 20 and an included sales tax of 5
    // give a net of 105; the factor brings that to 100 per unit, 200 net, 40 VAT and a total of
    // 240. `dNds` keeps the 105.
    const double net = p * 100.0 / (in.vat + 100.0);
    LineTaxes t;
    t.cenaNoNds = k * net;
    t.sumNoNds = k * net * q;
    t.sumNds = k < 1 ? k * p * q * (1.0 - 100.0 / (in.vat + 100.0)) : q * p - net * q;
    t.dNds = net;
    t.lineTotal = k < 1 ? k * p * q : q * p;
    return t;
}

LineTaxes groupedLineTaxes(const LineTaxInput &in, double groupedSum, bool fromSum)
{
    LineTaxes t = lineTaxes(in);
    // The factor is exactly 1.0 when no tax is taken out, so the equality test is reliable. A sum
    // of 240 with VAT 20 splits into 40 and 200. `dNds` still comes from the price.
    if (salesTaxFactor(in) == 1.0 && fromSum) {
        const double s = groupedSum;
        const double vatPart = in.vat * s / (in.vat + 100.0);
        // Guards the division for direct callers; `queryRashod` skips lines without quantity
        // before it gets here.
        t.cenaNoNds = in.quantity != 0 ? (s - vatPart) / in.quantity : 0;
        t.sumNoNds = s - vatPart;
        t.sumNds = vatPart;
        t.lineTotal = s;
    }
    return t;
}

LineTaxes agentLineTaxes(const LineTaxInput &in, double groupedSum)
{
    LineTaxes t = lineTaxes(in);
    // Only the total is replaced. Net and VAT still come from the price, so they need not add up
    // to it exactly.
    if (salesTaxFactor(in) == 1.0)
        t.lineTotal = groupedSum;
    return t;
}

LineTaxes orderLineTaxes(double price, double quantity, double vat, double sumSkid)
{
    const double net = price * 100.0 / (vat + 100.0);
    LineTaxes t;
    t.cenaNoNds = net;
    t.sumNoNds = net * quantity;
    // VAT is the remainder, so net and VAT add up to the line's sum. Price 120, quantity 2, VAT 20
    // and a sum of 239 give 200 and 39.
    t.sumNds = sumSkid - net * quantity;
    t.dNds = net;
    t.lineTotal = sumSkid;
    return t;
}

Result<QList<TaxInvoiceLine>> queryRashod(int kodNaklad, bool taxOnTop, bool fromSum)
{
    const QueryDef *def = findQuery(QStringLiteral("QueryRashod"));
    if (!def)
        return Result<QList<TaxInvoiceLine>>::failure(QStringLiteral("Нет запроса QueryRashod"));
    engine::Query q(dbName(def->db));
    q.setSql(def->sql);
    q.setParam(QStringLiteral("KodNaklad"), kodNaklad);
    if (Status s = q.open(); !s)
        return Result<QList<TaxInvoiceLine>>::failure(s.error());
    QList<TaxInvoiceLine> out;
    for (q.first(); !q.eof(); q.next()) {
        TaxInvoiceLine line;
        // The query's columns go in first, so a computed value replaces a column of the same name.
        for (int i = 0; i < q.fieldCount(); ++i)
            line.values.insert(q.fieldName(i), q.value(i));
        const double kol = q.asFloat(QStringLiteral("Kol_"));
        if (kol != 0) {
            LineTaxInput in;
            in.price = q.asFloat(QStringLiteral("CenaSkid"));
            in.quantity = kol;
            in.vat = q.asFloat(QStringLiteral("Nds"));
            in.salesTax = q.asFloat(QStringLiteral("No"));
            in.method = q.asFloat(QStringLiteral("Met"));
            in.taxOnTop = taxOnTop;
            const LineTaxes t =
                groupedLineTaxes(in, q.asFloat(QStringLiteral("SumSkid_")), fromSum);
            line.values.insert(QStringLiteral("CenaNoNds_"), t.cenaNoNds);
            line.values.insert(QStringLiteral("SumNoNds_"), t.sumNoNds);
            line.values.insert(QStringLiteral("SumNDS_"), t.sumNds);
            line.values.insert(QStringLiteral("SumSkid_L"), t.lineTotal);
            // The pack count exists only for a positive pack size: 24 units in packs of 12 give 2.
            const double pak = q.asFloat(QStringLiteral("Orig_Pak"));
            if (pak > 0)
                line.values.insert(QStringLiteral("Pak_"), kol / pak);
        }
        out.append(line);
    }
    return out;
}

Result<QList<TaxInvoiceLine>> queryPoruch(qint64 kodPoruch)
{
    const QueryDef *def = findQuery(QStringLiteral("QueryPoruch"));
    if (!def)
        return Result<QList<TaxInvoiceLine>>::failure(QStringLiteral("Нет запроса QueryPoruch"));
    engine::Query q(dbName(def->db));
    q.setSql(def->sql);
    q.setParam(QStringLiteral("KodPoruch"), double(kodPoruch));
    if (Status s = q.open(); !s)
        return Result<QList<TaxInvoiceLine>>::failure(s.error());
    QList<TaxInvoiceLine> out;
    for (q.first(); !q.eof(); q.next()) {
        TaxInvoiceLine line;
        for (int i = 0; i < q.fieldCount(); ++i)
            line.values.insert(q.fieldName(i), q.value(i));
        const double kol = q.asFloat(QStringLiteral("Kol_"));
        if (kol != 0) {
            LineTaxInput in;
            in.price = q.asFloat(QStringLiteral("CenaSkid"));
            in.quantity = kol;
            in.vat = q.asFloat(QStringLiteral("Nds"));
            in.salesTax = q.asFloat(QStringLiteral("No"));
            in.method = q.asFloat(QStringLiteral("Met"));
            // The flag is read per line, because one commission can gather lines from several
            // invoices.
            in.taxOnTop = q.value(QStringLiteral("Oplata")).toBool();
            const LineTaxes t = agentLineTaxes(in, q.asFloat(QStringLiteral("SumSkid_")));
            line.values.insert(QStringLiteral("CenaNoNds_"), t.cenaNoNds);
            line.values.insert(QStringLiteral("SumNoNds_"), t.sumNoNds);
            // Map keys are case-sensitive: this is `SumNds_`, while `queryRashod` stores
            // `SumNDS_`.
            line.values.insert(QStringLiteral("SumNds_"), t.sumNds);
            line.values.insert(QStringLiteral("SumSkid_L"), t.lineTotal);
        }
        out.append(line);
    }
    return out;
}

} // namespace kestrel::data
