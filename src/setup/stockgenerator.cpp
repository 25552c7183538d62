#include "stockgenerator.h"

#include "chunkedtransaction.h"
#include "invoicetotals.h"
#include "rowinserter.h"

#include "data/tables.h"
#include "engine/value.h"

#include <QRandomGenerator>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace kestrel::setup {

using namespace Qt::StringLiterals;
using data::Db;
using engine::FieldType;

namespace {

constexpr int kWarehouse = 1; // the first warehouse of the catalogue
constexpr int kCash = 1;      // payment method codes as the program numbers them
constexpr int kBank = 2;

double money(double v)
{
    return std::round(v * 100.0) / 100.0;
}

const QVariant kTrue = QVariant(qlonglong(1));

// A table's inserter with its columns looked up once by name.
class Writer
{
public:
    Writer(engine::Connection &c, Db db, const QString &table)
        : m_rows(c, *data::findTable(db, table))
    {}
    int operator[](const QString &field) const
    {
        const int i = m_rows.column(field);
        Q_ASSERT_X(i >= 0, "Writer", qPrintable(field));
        return i;
    }
    RowInserter &rows() { return m_rows; }

private:
    RowInserter m_rows;
};

} // namespace

StockGenerator::StockGenerator(StockPlan plan, QList<GoodsItem> goods, FirmCodes firm,
                               int operatorCode)
    : m_plan(std::move(plan))
    , m_goods(std::move(goods))
    , m_firm(std::move(firm))
    , m_operator(operatorCode)
{}

void StockGenerator::report(const QString &text)
{
    if (m_progress)
        m_progress(text);
}

Status StockGenerator::run(engine::Connection &vado, engine::Connection &vespera)
{
    if (m_goods.isEmpty() || m_firm.sellers.isEmpty() || m_firm.suppliers.isEmpty() ||
        m_firm.categories.size() < GoodsCatalogue::categories().size())
        return Status::failure(QStringLiteral("Справочники фирмы не заполнены"));
    m_span = std::max(1, int(m_plan.first.daysTo(m_plan.last)));
    for (int d = 0; d <= m_span; ++d)
        m_dayText << engine::toStored(m_plan.first.addDays(d), FieldType::Date).toString();
    for (int m = 0; m < 10 * 60; ++m)
        m_timeText << engine::toStored(QTime(9, 0).addSecs(60 * m), FieldType::Time).toString();

    // The cards in receipt order; the first ones bring every goods item once.
    QRandomGenerator rng(m_plan.seed);
    const int cards = std::max(1, m_plan.cards);
    const int receipts = std::clamp(m_plan.receipts, 1, cards);
    for (int r = 0; r < receipts; ++r) {
        m_receiptDay << int(qint64(m_span) * r / receipts);
        m_receiptEnd << int(qint64(cards) * (r + 1) / receipts);
    }
    m_cards.resize(cards);
    int receipt = 0;
    for (int i = 0; i < cards; ++i) {
        while (i >= m_receiptEnd[receipt])
            ++receipt;
        Card &c = m_cards[i];
        c.goods = i < m_goods.size() ? i : int(rng.bounded(int(m_goods.size())));
        c.receipt = receipt;
        c.day = m_receiptDay[receipt];
        const GoodsItem &g = m_goods[c.goods];
        if (g.inPack > 1) {
            c.packs = 1 + rng.bounded(10);
            c.qty = c.packs * g.inPack;
        } else {
            c.qty = 10 + rng.bounded(91);
            c.packs = c.qty;
        }
        // Purchase prices creep up by some seven percent a year.
        c.cost = std::max(0.01, money(g.cost * (1.0 + 0.07 * c.day / 365.0)));
        c.sale = money(c.cost * (1.0 + g.markup / 100.0));
    }

    engine::Connection *conns[] = {&vado, &vespera};
    if (m_plan.lines > 100000) {
        // Room for the indexes of the big tables while they grow.
        for (engine::Connection *c : conns)
            c->exec(QStringLiteral("PRAGMA cache_size=-131072"));
    }
    Status s = writeReceipts(vespera);
    if (s)
        s = writeInvoices(vespera);
    if (s)
        s = writeCards(vespera);
    if (s)
        s = writeGoods(vado);
    if (s)
        s = writeTotals(vado);
    for (engine::Connection *c : conns)
        c->exec(QStringLiteral("PRAGMA cache_size=-2000"));
    return s;
}

Status StockGenerator::writeReceipts(engine::Connection &vespera)
{
    QRandomGenerator rng(m_plan.seed + 1);
    ChunkedTransaction tx(vespera, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer dok(vespera, Db::Vespera, u"Dok"_s);
    Writer det(vespera, Db::Vespera, u"Detail"_s);
    Writer lot(vespera, Db::Vespera, u"Sklad"_s);
    Writer hist(vespera, Db::Vespera, u"History"_s);
    qint64 historyKod = 0;

    int card = 0;
    for (int r = 0; r < m_receiptDay.size(); ++r) {
        const int supplier = m_firm.suppliers[r % m_firm.suppliers.size()];
        const QString day = dayText(m_receiptDay[r]);
        const QString time = m_timeText[rng.bounded(int(m_timeText.size()))];
        const double docNumber = 1000 + rng.bounded(90000);
        double sumAll = 0, sumSale = 0, sumCost = 0, vat10 = 0, vat20 = 0, net10 = 0, net20 = 0,
               net0 = 0;
        for (; card < m_receiptEnd[r]; ++card) {
            const Card &c = m_cards[card];
            const GoodsItem &g = m_goods[c.goods];
            const double kod = card + 1;
            RowInserter &d = det.rows();
            d.set(det[u"Kod"_s], kod);
            d.set(det[u"Kod_Tovar"_s], c.goods + 1.0);
            d.set(det[u"NAME"_s], g.name);
            d.set(det[u"Kod_Kategorii"_s], double(m_firm.categories[g.category]));
            d.set(det[u"Nakladnaj"_s], r + 1.0);
            d.set(det[u"Kod_Postavshika"_s], double(supplier));
            d.setStored(det[u"Data"_s], day);
            d.set(det[u"Cena_Pokup"_s], c.cost);
            d.set(det[u"Cena_Prodag"_s], c.sale);
            d.set(det[u"Kol_All"_s], c.qty);
            d.set(det[u"Sum_All"_s], c.qty * c.cost);
            d.set(det[u"Orig_pak"_s], g.inPack);
            d.set(det[u"Sum_SkladN1"_s], c.qty * c.sale);
            d.set(det[u"Sum_SkladN2"_s], c.qty * c.cost);
            d.set(det[u"Rashod_Sum_SkladN1"_s], c.cost);
            d.setStored(det[u"Old"_s], kTrue);
            d.set(det[u"Nds"_s], g.vat);
            d.set(det[u"Ci"_s], g.unit);
            d.set(det[u"Prihod_kol"_s], c.qty);
            d.set(det[u"Begin_kol"_s], c.packs);
            d.set(det[u"Sklad"_s], double(kWarehouse));
            d.set(det[u"Met"_s], double(kBank));
            d.set(det[u"Country"_s], double(m_firm.countries.value(g.country - 1)));
            d.set(det[u"Artikul"_s], QString::number(100000 + c.goods));
            d.setStored(det[u"CreateDate"_s], day);
            d.set(det[u"Operator"_s], m_operator);
            if (auto w = d.insert(); !w)
                return Status::failure(w.error());

            RowInserter &l = lot.rows();
            l.set(lot[u"Kod"_s], kod);
            l.set(lot[u"Kol"_s], c.qty);
            l.set(lot[u"CenaProdag"_s], c.sale);
            l.set(lot[u"Sklad"_s], kWarehouse);
            l.setStored(lot[u"Data"_s], day);
            l.setStored(lot[u"Time_"_s], time);
            l.set(lot[u"KodPrihoda"_s], kod);
            l.setStored(lot[u"Move_"_s], kTrue);
            if (auto w = l.insert(); !w)
                return Status::failure(w.error());

            const double sum = c.qty * c.cost;
            sumAll += sum;
            sumSale += c.qty * c.sale;
            sumCost += sum;
            if (g.vat == 10) {
                vat10 += sum / 110 * 10;
                net10 += sum * 100 / 110;
            } else if (g.vat == 20) {
                vat20 += sum / 120 * 20;
                net20 += sum * 100 / 120;
            } else if (g.vat == 0) {
                net0 += sum;
            }
            if (Status s = tx.rowDone(); !s)
                return s;
            ++m_counts.cards;
        }

        // Suppliers are paid by bank transfer within a fortnight.
        double paid = 0;
        const int payDay = m_receiptDay[r] + 3 + rng.bounded(12);
        if (payDay <= m_span) {
            RowInserter &h = hist.rows();
            h.set(hist[u"KOD"_s], double(++historyKod));
            h.set(hist[u"KOD_SHETA"_s], r + 1.0);
            h.set(hist[u"KOD_PLAT"_s], double(supplier));
            h.setStored(hist[u"DATA"_s], dayText(payDay));
            h.setStored(hist[u"TIME"_s], m_timeText[rng.bounded(int(m_timeText.size()))]);
            h.set(hist[u"SUM"_s], sumAll);
            h.set(hist[u"PS"_s], QStringLiteral("Оплата по накладной № %1").arg(docNumber));
            h.set(hist[u"TipPlat"_s], double(kBank));
            h.set(hist[u"Firm"_s], double(m_firm.sellers.first()));
            h.set(hist[u"Operator"_s], m_operator);
            if (auto w = h.insert(); !w)
                return Status::failure(w.error());
            paid = sumAll;
        }

        RowInserter &k = dok.rows();
        k.set(dok[u"Kod"_s], r + 1.0);
        k.setStored(dok[u"Data"_s], day);
        k.set(dok[u"Kod_Klienta"_s], double(supplier));
        k.set(dok[u"N_nakladnoi"_s], docNumber);
        k.set(dok[u"SUM_Pokupki"_s], sumAll);
        k.set(dok[u"Sum_Prodagi"_s], sumSale);
        k.set(dok[u"SUM_Sertifikat"_s], sumCost);
        k.setStored(dok[u"Legal"_s], kTrue);
        k.set(dok[u"NDS10"_s], vat10);
        k.set(dok[u"NDS20"_s], vat20);
        k.set(dok[u"SUMN10NDS"_s], net10);
        k.set(dok[u"SUMN20NDS"_s], net20);
        k.set(dok[u"SUM0NDS"_s], net0);
        k.set(dok[u"Met"_s], double(kBank));
        k.set(dok[u"Payment"_s], paid);
        k.setStored(dok[u"Time_"_s], time);
        k.set(dok[u"Firm"_s], double(m_firm.sellers.first()));
        k.setStored(dok[u"CreateDate"_s], day);
        k.set(dok[u"Operator"_s], m_operator);
        if (auto w = k.insert(); !w)
            return Status::failure(w.error());
        ++m_counts.receipts;
        if ((r + 1) % 2000 == 0)
            report(QStringLiteral("Приход: %1 документов, %2 строк").arg(r + 1).arg(card));
    }
    return tx.finish();
}

Status StockGenerator::writeInvoices(engine::Connection &vespera)
{
    QRandomGenerator rng(m_plan.seed + 2);
    ChunkedTransaction tx(vespera, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer nak(vespera, Db::Vespera, u"Naklad"_s);
    Writer ras(vespera, Db::Vespera, u"Rashod"_s);
    Writer pay(vespera, Db::Vespera, u"HistoryP"_s);

    const int invoices = std::max(0, m_plan.invoices);
    const double perInvoice = invoices > 0 ? std::max(1.0, double(m_plan.lines) / invoices) : 1;
    const int firstDay = m_span / 10; // the opening stock arrives before the first sale
    int receipt = 0;
    qint64 lineKod = 0;
    qint64 payKod = 0;
    qint64 linesDone = 0;
    QList<int> picked;

    for (int j = 0; j < invoices; ++j) {
        const int day = firstDay + int(qint64(m_span - firstDay) * j / std::max(1, invoices - 1));
        while (receipt + 1 < m_receiptDay.size() && m_receiptDay[receipt + 1] <= day)
            ++receipt;
        const int available = m_receiptEnd[receipt];
        const bool retail = m_firm.customers.isEmpty() || rng.bounded(10) < 3;
        const int client = retail ? m_firm.retailClient
                                  : m_firm.customers[rng.bounded(int(m_firm.customers.size()))];
        const int seller = retail || rng.bounded(10) == 0 ? m_firm.sellers.last()
                                                          : m_firm.sellers.first();
        const bool legal = !retail;
        const int met = retail || rng.bounded(10) == 0 ? kCash : kBank;
        const double discount = !retail && rng.bounded(5) == 0 ? (rng.bounded(2) ? 3 : 5) : 0;
        const QString dayStr = dayText(day);
        const QString time = m_timeText[rng.bounded(int(m_timeText.size()))];
        double number = 0, shet = 0;
        if (legal) {
            number = ++m_lastPo[seller];
            shet = ++m_lastShet[seller];
        }

        // Lines: about the planned number on average, steered back when the count drifts.
        const double target = perInvoice * (j + 1);
        int lines = 1 + int(rng.bounded(std::max(1, int(2 * perInvoice) - 1)));
        if (linesDone + lines > target + perInvoice)
            lines = 1;
        else if (linesDone + lines < target - perInvoice)
            lines = int(2 * perInvoice);
        if (j == invoices - 1)
            lines = int(std::max<qint64>(1, std::min<qint64>(m_plan.lines - linesDone, 4 * perInvoice)));

        InvoiceTotals totals;
        const double invoiceKod = j + 1;
        int written = 0;
        picked.clear();
        for (int n = 0; n < lines; ++n) {
            // A card with stock among those received by the invoice's day.
            int c = int(rng.bounded(available));
            int tries = 0;
            while (tries < 64 && m_cards[c].qty - m_cards[c].sold <= 0) {
                c = (c + 1) % available;
                ++tries;
            }
            Card &card = m_cards[c];
            const double rest = card.qty - card.sold;
            if (rest <= 0)
                continue;
            const GoodsItem &g = m_goods[card.goods];
            double qty;
            if (retail)
                qty = 1 + rng.bounded(3);
            else if (g.inPack > 1 && rng.bounded(4) == 0)
                qty = g.inPack;
            else
                qty = 1 + rng.bounded(6);
            qty = std::min(qty, rest);
            card.sold += qty;

            InvoiceTotals::Line line;
            line.qty = qty;
            line.listPrice = card.sale;
            line.price = discount > 0 ? money(card.sale * (1 - discount / 100)) : card.sale;
            line.cardPrice = card.cost;
            line.cost = card.cost;
            line.vat = g.vat;
            const double lineSum = totals.add(line);

            RowInserter &r = ras.rows();
            r.set(ras[u"Kod"_s], double(++lineKod));
            r.setStored(ras[u"Data"_s], dayStr);
            r.set(ras[u"N_Nakladnoi"_s], number);
            r.set(ras[u"Kod_Tovar"_s], c + 1.0);
            r.set(ras[u"Kod_Kateg"_s], double(m_firm.categories[g.category]));
            r.set(ras[u"Kod_Nakladnoi"_s], invoiceKod);
            r.set(ras[u"Name"_s], g.name);
            r.set(ras[u"Kol"_s], qty);
            r.set(ras[u"SUM_Pokup"_s], qty * card.cost);
            r.set(ras[u"SUM_Prodag"_s], qty * card.sale);
            r.set(ras[u"Nds"_s], g.vat);
            r.set(ras[u"Cena_Pokup"_s], card.cost);
            r.set(ras[u"Cena_Prodagi"_s], card.sale);
            r.set(ras[u"Ci"_s], g.unit);
            r.set(ras[u"Orig_pak"_s], g.inPack);
            if (legal)
                r.setStored(ras[u"Legal"_s], kTrue);
            r.set(ras[u"Kod_klienta"_s], double(client));
            r.set(ras[u"Kod_Prodavca"_s], double(seller));
            r.set(ras[u"Kod_Tovar1"_s], card.goods + 1.0);
            r.set(ras[u"Sklad"_s], double(kWarehouse));
            r.set(ras[u"Met"_s], double(met));
            r.set(ras[u"CenaSkid"_s], line.price);
            r.set(ras[u"SumSkid"_s], lineSum);
            r.set(ras[u"KodPrihoda"_s], c + 1.0);
            r.set(ras[u"Cena"_s], card.cost);
            r.set(ras[u"Sum"_s], qty * card.cost);
            r.setStored(ras[u"Time_"_s], time);
            r.set(ras[u"Country"_s], double(m_firm.countries.value(g.country - 1)));
            r.set(ras[u"Artikul"_s], QString::number(100000 + card.goods));
            r.setStored(ras[u"CreateDate"_s], dayStr);
            r.set(ras[u"Operator"_s], m_operator);
            if (auto w = r.insert(); !w)
                return Status::failure(w.error());
            if (Status s = tx.rowDone(); !s)
                return s;
            ++written;
        }
        linesDone += written;
        m_counts.lines += written;

        // Payments: cash sales at once; transfers within two weeks, a few partly or not yet.
        QList<QPair<int, double>> payments;
        const int age = m_span - day;
        const int roll = rng.bounded(10);
        if (retail || met == kCash) {
            payments.append({day, totals.sum});
        } else if (age < 7 ? roll < 5 : roll < 8) {
            const int payDay = std::min(m_span, day + 1 + int(rng.bounded(10)));
            if (totals.sum > 30000) {
                const double first = money(totals.sum / 2);
                payments.append({payDay, first});
                payments.append({std::min(m_span, payDay + 7), totals.sum - first});
            } else {
                payments.append({payDay, totals.sum});
            }
        } else if (age >= 7 && roll == 8) {
            payments.append({std::min(m_span, day + 3), money(totals.sum / 2)});
        }
        double paid = 0;
        for (const auto &[payDay, sum] : std::as_const(payments)) {
            RowInserter &p = pay.rows();
            p.set(pay[u"KOD"_s], double(++payKod));
            p.set(pay[u"KOD_SHETA"_s], invoiceKod);
            p.set(pay[u"KOD_PLAT"_s], double(client));
            p.setStored(pay[u"DATA"_s], dayText(payDay));
            p.setStored(pay[u"TIME"_s], payDay == day ? time : m_timeText[rng.bounded(int(m_timeText.size()))]);
            p.set(pay[u"SUM"_s], sum);
            p.set(pay[u"PS"_s], legal ? QStringLiteral("Оплата по накладной № %1").arg(number)
                                      : QStringLiteral("Оплата наличными"));
            p.set(pay[u"TipPlat"_s], double(met));
            p.set(pay[u"Firm"_s], double(seller));
            p.set(pay[u"Operator"_s], m_operator);
            if (auto w = p.insert(); !w)
                return Status::failure(w.error());
            paid += sum;
            ++m_counts.payments;
        }
        m_sold[client] += totals.sum;
        m_paid[client] += paid;

        RowInserter &h = nak.rows();
        h.set(nak[u"Kod"_s], invoiceKod);
        h.set(nak[u"SumSkid"_s], totals.sum);
        h.setStored(nak[u"Data"_s], dayStr);
        h.set(nak[u"N_nakladnoi"_s], number);
        h.set(nak[u"N_SHET"_s], shet);
        h.set(nak[u"SUM_Pokupki"_s], totals.cardSum);
        h.set(nak[u"Dohod"_s], totals.income);
        h.set(nak[u"Payment"_s], paid);
        h.set(nak[u"NDS10"_s], totals.vat10);
        h.set(nak[u"NDS20"_s], totals.vat20);
        h.set(nak[u"Sum_Prodagi"_s], totals.listSum);
        if (legal)
            h.setStored(nak[u"Legal"_s], kTrue);
        h.setStored(nak[u"DateReal"_s], dayStr);
        h.set(nak[u"Kod_Klienta"_s], double(client));
        h.set(nak[u"Kod_GruzPol"_s], client);
        h.set(nak[u"KodPlatelshika"_s], double(client));
        h.set(nak[u"Kod_Prodavca"_s], double(seller));
        h.set(nak[u"SUMN10NDS"_s], totals.net10);
        h.set(nak[u"SUMN20NDS"_s], totals.net20);
        h.set(nak[u"SUM0NDS"_s], totals.noVat);
        h.set(nak[u"Met"_s], double(met));
        h.setStored(nak[u"CreateDate"_s], dayStr);
        h.set(nak[u"Operator"_s], m_operator);
        if (auto w = h.insert(); !w)
            return Status::failure(w.error());
        if (Status s = tx.rowDone(); !s)
            return s;
        ++m_counts.invoices;
        if ((j + 1) % 20000 == 0)
            report(QStringLiteral("Расход: %1 из %2 накладных, %3 строк")
                       .arg(j + 1)
                       .arg(invoices)
                       .arg(linesDone));
    }
    return tx.finish();
}

Status StockGenerator::writeCards(engine::Connection &vespera)
{
    ChunkedTransaction tx(vespera, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer kar(vespera, Db::Vespera, u"Karta"_s);
    QRandomGenerator rng(m_plan.seed + 3);
    for (int i = 0; i < m_cards.size(); ++i) {
        const Card &c = m_cards[i];
        const GoodsItem &g = m_goods[c.goods];
        const double kod = i + 1;
        const double rest = c.qty - c.sold;
        RowInserter &k = kar.rows();
        k.set(kar[u"Kod"_s], kod);
        k.set(kar[u"Kod_Kategorii"_s], double(m_firm.categories[g.category]));
        k.set(kar[u"Kod_Tovar"_s], c.goods + 1.0);
        k.set(kar[u"Nakladnaj"_s], c.receipt + 1.0);
        k.set(kar[u"Kod_Postavshika"_s], double(m_firm.suppliers[c.receipt % m_firm.suppliers.size()]));
        k.setStored(kar[u"Data"_s], dayText(c.day));
        k.set(kar[u"NAME"_s], g.name);
        k.set(kar[u"Cena_Pokup"_s], c.cost);
        k.set(kar[u"Cena_Prodag"_s], c.sale);
        k.set(kar[u"Kol_All"_s], c.qty);
        k.set(kar[u"Sum_All"_s], c.qty * c.sale);
        k.set(kar[u"Orig_pak"_s], g.inPack);
        k.set(kar[u"Kol_SkladN2"_s], c.qty);
        k.set(kar[u"Rashod_Kol_SkladN2"_s], c.sold);
        k.set(kar[u"Ostatok_Kol_SkladN2"_s], rest);
        // A card is valued at the lot's sale price when sent and at its accounting price from
        // the first write-off on.
        const double valuation = c.sold > 0 ? c.cost : c.sale;
        k.set(kar[u"Sum_SkladN2"_s], c.qty * valuation);
        k.set(kar[u"Rashod_Sum_SkladN2"_s], c.sold * valuation);
        k.set(kar[u"Ostatok_Sum_SkladN2"_s], rest * valuation);
        k.setStored(kar[u"Met_Raznoski"_s], kTrue);
        k.set(kar[u"Nds"_s], g.vat);
        k.set(kar[u"Ci"_s], g.unit);
        k.set(kar[u"Sklad"_s], double(kWarehouse));
        k.set(kar[u"KodPrihoda"_s], kod);
        k.set(kar[u"Cena"_s], c.cost);
        k.setStored(kar[u"Time_"_s], m_timeText[rng.bounded(int(m_timeText.size()))]);
        k.set(kar[u"Country"_s], double(m_firm.countries.value(g.country - 1)));
        k.set(kar[u"Artikul"_s], QString::number(100000 + c.goods));
        if (auto w = k.insert(); !w)
            return Status::failure(w.error());
        if (Status s = tx.rowDone(); !s)
            return s;
    }
    return tx.finish();
}

Status StockGenerator::writeGoods(engine::Connection &vado)
{
    QList<double> remainder(m_goods.size(), 0.0);
    for (const Card &c : std::as_const(m_cards))
        remainder[c.goods] += c.qty - c.sold;

    ChunkedTransaction tx(vado, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer tov(vado, Db::Vado, u"Tovar"_s);
    const QString registered = dayText(0);
    for (int i = 0; i < m_goods.size(); ++i) {
        const GoodsItem &g = m_goods[i];
        const double price = money(g.cost * (1.0 + g.markup / 100.0));
        RowInserter &t = tov.rows();
        t.set(tov[u"Kod"_s], i + 1.0);
        t.set(tov[u"Kateg_Tovara"_s], double(m_firm.categories[g.category]));
        t.set(tov[u"Name"_s], g.name);
        t.set(tov[u"Ed_Izm"_s], g.unit);
        t.set(tov[u"In_Pack"_s], g.inPack);
        t.set(tov[u"NDS"_s], g.vat);
        t.set(tov[u"Artikul"_s], QString::number(100000 + i));
        t.set(tov[u"Min"_s], g.inPack > 1 ? g.inPack : 5.0);
        t.set(tov[u"Ci"_s], 1.0);
        t.set(tov[u"ProcPlus"_s], g.markup);
        t.set(tov[u"Knz"_s], 1.0);
        t.set(tov[u"Cena1"_s], price);
        t.set(tov[u"Cena2"_s], money(price * 0.97));
        t.set(tov[u"Cena3"_s], money(price * 0.94));
        t.setStored(tov[u"DateReg"_s], registered);
        t.set(tov[u"Fab"_s], g.maker);
        t.set(tov[u"KolPut"_s], remainder[i]);
        t.set(tov[u"Country"_s], double(m_firm.countries.value(g.country - 1)));
        t.set(tov[u"In_Pack2"_s], g.inPack > 1 ? g.inPack * 10 : 0.0);
        if (auto w = t.insert(); !w)
            return Status::failure(w.error());
        if (Status s = tx.rowDone(); !s)
            return s;
        ++m_counts.goods;
    }
    return tx.finish();
}

Status StockGenerator::writeTotals(engine::Connection &vado)
{
    engine::Transaction tx(vado);
    if (!tx.status())
        return tx.status();
    for (auto it = m_lastPo.cbegin(); it != m_lastPo.cend(); ++it) {
        if (Status s = vado.exec(QStringLiteral("UPDATE \"system\" SET N_po=?, N_SHET=? WHERE KOdProdavca=?"),
                                 {it.value(), m_lastShet.value(it.key()), double(it.key())});
            !s)
            return s;
    }
    for (auto it = m_sold.cbegin(); it != m_sold.cend(); ++it) {
        if (Status s = vado.exec(QStringLiteral("UPDATE Klient_ SET Rashod=?, Prihod=? WHERE Kod=?"),
                                 {it.value(), m_paid.value(it.key()), it.key()});
            !s)
            return s;
    }
    return tx.commit();
}

} // namespace kestrel::setup
