/*
 * Fills the two databases of a sample firm with a made-up trading history: goods receipts, sales
 * invoices with payments, customer accounts, stock cards, the goods list and closing totals. run()
 * first plans the receipts and cards in memory, then calls the write steps in a fixed order.
 * Selling in writeInvoices raises the sold quantity of the shared cards and fills the per-seller
 * and per-client maps, which writeCards, writeGoods and writeTotals read afterwards. The steps
 * that draw random values seed their own generators with different offsets, so an extra draw in
 * one does not shift the others.
 */
#include "stockgenerator.h"

#include "sales/rules/invoicetotals.h"

#include "chunkedtransaction.h"
#include "rowinserter.h"

#include "data/names.h"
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

// Rounds to whole kopecks, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
// Prices are rounded here before they are multiplied by a quantity, so a line sum agrees with the
// price shown beside it.
double money(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Logical true in the store's own form, because setStored puts the value into the row without
// converting it.
const QVariant kTrue = QVariant(qlonglong(1));

// A table's inserter with its columns looked up once by name.
class Writer
{
public:
    // The table name must be one that findTable knows for this database, since its result is
    // dereferenced at once.
    Writer(engine::Connection &c, Db db, const QString &table)
        : m_rows(c, *data::findTable(db, table))
    {}
    // Looks a column up by name. An unknown field gives -1, which is no valid row position, so the
    // assertion stops a debug build there; callers must pass names the table has. They keep the
    // result in a constant, which spares the loops a search by name for every value.
    int operator[](const QString &field) const
    {
        const int i = m_rows.column(field);
        Q_ASSERT_X(i >= 0, "Writer", qPrintable(field));
        return i;
    }
    // Gives the one inserter this writer owns. It keeps the current row between calls, so fields
    // set before insert() belong to the same row, and a field not set keeps its default.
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

// The progress callback is optional; without one the text is dropped.
void StockGenerator::report(const QString &text)
{
    if (m_progress)
        m_progress(text);
}

// Plans the whole stock, then runs the write steps until one fails. The status of the first failed
// step is carried to the end and returned, and the steps after it are skipped.
Status StockGenerator::run(engine::Connection &vado, engine::Connection &vespera)
{
    // The later steps lean on these checks: suppliers are picked by a remainder of the list size,
    // sellers through first() and last(), and categories by direct index. Customers may be
    // missing; then every invoice is a retail sale and no accounts are written.
    if (m_goods.isEmpty() || m_firm.sellers.isEmpty() || m_firm.suppliers.isEmpty() ||
        m_firm.categories.size() < GoodsCatalogue::categories().size())
        return Status::failure(QStringLiteral("Справочники фирмы не заполнены"));
    // The period in days, at least 1 even when the first and last dates coincide or are reversed.
    // From 1 January to 31 December of a 365-day year it is 364.
    m_span = std::max(1, int(m_plan.first.daysTo(m_plan.last)));
    // Both ends are included, so a span of 364 gives 365 texts and day number m_span is still a
    // valid index. The conversion is done once per day here instead of once per row.
    for (int d = 0; d <= m_span; ++d)
        m_dayText << engine::toStored(m_plan.first.addDays(d), FieldType::Date).toString();
    // One text for each minute from 09:00 to 18:59, 600 in all; the write steps pick times from
    // this list at random.
    for (int m = 0; m < 10 * 60; ++m)
        m_timeText << engine::toStored(QTime(9, 0).addSecs(60 * m), FieldType::Time).toString();

    // The cards in receipt order; the first ones bring every goods item once.
    QRandomGenerator rng(m_plan.seed);
    const int cards = std::max(1, m_plan.cards);
    // There are never more receipts than cards, so each receipt gets at least one card. Raising
    // the card count to 1 first also keeps the bounds of clamp in order.
    const int receipts = std::clamp(m_plan.receipts, 1, cards);
    for (int r = 0; r < receipts; ++r) {
        // Receipts are spread evenly from day 0. With a span of 364 and 4 receipts the days are 0,
        // 91, 182 and 273. The product is taken in 64 bits so that it cannot overflow before the
        // division.
        m_receiptDay << int(qint64(m_span) * r / receipts);
        // Holds the index just past the receipt's last card. For 10 cards and 4 receipts the ends
        // are 2, 5, 7 and 10, so the receipts hold 2, 3, 2 and 3 cards. The last end equals the
        // card count.
        m_receiptEnd << int(qint64(cards) * (r + 1) / receipts);
    }
    m_cards.resize(cards);
    int receipt = 0;
    for (int i = 0; i < cards; ++i) {
        // Moves on to the receipt that owns card i. With ends 2, 5, 7 and 10, card 2 is the first
        // of the second receipt. The loop stops within the list because the last end is above
        // every card index.
        while (i >= m_receiptEnd[receipt])
            ++receipt;
        Card &c = m_cards[i];
        // After the first pass over the goods the item is drawn at random, so popular repeats
        // occur by chance. With fewer cards than goods, the items at the end of the list get no
        // card.
        c.goods = i < m_goods.size() ? i : int(rng.bounded(int(m_goods.size())));
        c.receipt = receipt;
        c.day = m_receiptDay[receipt];
        const GoodsItem &g = m_goods[c.goods];
        // Packed goods arrive in 1 to 10 whole packs: 3 packs of 12 make a quantity of 36. Other
        // goods arrive as 10 to 100 single units, and the pack count then equals the quantity.
        if (g.inPack > 1) {
            c.packs = 1 + rng.bounded(10);
            c.qty = c.packs * g.inPack;
        } else {
            c.qty = 10 + rng.bounded(91);
            c.packs = c.qty;
        }
        // Purchase prices creep up by some seven percent a year.
        c.cost = std::max(0.01, money(g.cost * (1.0 + 0.07 * c.day / 365.0)));
        // The markup is applied to the cost already rounded: 107.00 with a markup of 25 gives
        // 133.75.
        c.sale = money(c.cost * (1.0 + g.markup / 100.0));
    }

    engine::Connection *conns[] = {&vado, &vespera};
    if (m_plan.lines > 100000) {
        // Room for the indexes of the big tables while they grow.
        // Only speed depends on it: a refused cache size writes the same rows, slower.
        for (engine::Connection *c : conns) {
            if (c->kind() == engine::Connection::Kind::Sqlite)
                (void)c->exec(QStringLiteral("PRAGMA cache_size=-131072"));
        }
    }
    // The order matters. Invoices sell from the planned cards, so writeCards and writeGoods must
    // come after them to see the final remainders, and writeTotals needs the document numbers and
    // client sums they collect. Accounts depend only on the goods and the firm's codes.
    Status s = writeReceipts(vespera);
    if (s)
        s = writeInvoices(vespera);
    if (s)
        s = writeCards(vespera);
    if (s)
        s = writeAccounts(vespera);
    if (s)
        s = writeGoods(vado);
    if (s)
        s = writeTotals(vado);
    for (engine::Connection *c : conns) {
        // Reached after a failed step as well, since a failure only skips the remaining steps. The
        // size is set back to 2000 KiB whether or not it was raised above.
        if (c->kind() == engine::Connection::Kind::Sqlite)
            (void)c->exec(QStringLiteral("PRAGMA cache_size=-2000")); // as above: speed only
    }
    return s;
}

// Writes the receipts in order of their days. Each card of a receipt gives a Detail and a Sklad
// row while the document's sums build up; then comes the supplier's payment, if it falls within
// the period, and last the Dok header, which needs both the sums and the amount paid.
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
    // Columns looked up once: the loops below write millions of rows.
    const int cdet_Kod = det[names::field::Detail::Kod];
    const int cdet_Kod_Tovar = det[names::field::Detail::Kod_Tovar];
    const int cdet_NAME = det[names::field::Detail::NAME];
    const int cdet_Kod_Kategorii = det[names::field::Detail::Kod_Kategorii];
    const int cdet_Nakladnaj = det[names::field::Detail::Nakladnaj];
    const int cdet_Kod_Postavshika = det[names::field::Detail::Kod_Postavshika];
    const int cdet_Data = det[names::field::Detail::Data];
    const int cdet_Cena_Pokup = det[names::field::Detail::Cena_Pokup];
    const int cdet_Cena_Prodag = det[names::field::Detail::Cena_Prodag];
    const int cdet_Kol_All = det[names::field::Detail::Kol_All];
    const int cdet_Sum_All = det[names::field::Detail::Sum_All];
    const int cdet_Orig_pak = det[names::field::Detail::Orig_pak];
    const int cdet_Sum_SkladN1 = det[names::field::Detail::Sum_SkladN1];
    const int cdet_Sum_SkladN2 = det[names::field::Detail::Sum_SkladN2];
    const int cdet_Rashod_Sum_SkladN1 = det[names::field::Detail::Rashod_Sum_SkladN1];
    const int cdet_Old = det[names::field::Detail::Old];
    const int cdet_Nds = det[names::field::Detail::Nds];
    const int cdet_Ci = det[names::field::Detail::Ci];
    const int cdet_Prihod_kol = det[names::field::Detail::Prihod_kol];
    const int cdet_Begin_kol = det[names::field::Detail::Begin_kol];
    const int cdet_Sklad = det[names::field::Detail::Sklad];
    const int cdet_Met = det[names::field::Detail::Met];
    const int cdet_Country = det[names::field::Detail::Country];
    const int cdet_Artikul = det[names::field::Detail::Artikul];
    const int cdet_CreateDate = det[names::field::Detail::CreateDate];
    const int cdet_Operator = det[names::field::Detail::Operator];
    const int clot_Kod = lot[names::field::Sklad::Kod];
    const int clot_Kol = lot[names::field::Sklad::Kol];
    const int clot_CenaProdag = lot[names::field::Sklad::CenaProdag];
    const int clot_Sklad = lot[names::field::Sklad::Sklad];
    const int clot_Data = lot[names::field::Sklad::Data];
    const int clot_Time_ = lot[names::field::Sklad::Time_];
    const int clot_KodPrihoda = lot[names::field::Sklad::KodPrihoda];
    const int clot_Move_ = lot[names::field::Sklad::Move_];
    const int chist_KOD = hist[names::field::History::KOD];
    const int chist_KOD_SHETA = hist[names::field::History::KOD_SHETA];
    const int chist_KOD_PLAT = hist[names::field::History::KOD_PLAT];
    const int chist_DATA = hist[names::field::History::DATA];
    const int chist_TIME = hist[names::field::History::TIME];
    const int chist_SUM = hist[names::field::History::SUM];
    const int chist_PS = hist[names::field::History::PS];
    const int chist_TipPlat = hist[names::field::History::TipPlat];
    const int chist_Firm = hist[names::field::History::Firm];
    const int chist_Operator = hist[names::field::History::Operator];
    const int cdok_Kod = dok[names::field::Dok::Kod];
    const int cdok_Data = dok[names::field::Dok::Data];
    const int cdok_Kod_Klienta = dok[names::field::Dok::Kod_Klienta];
    const int cdok_N_nakladnoi = dok[names::field::Dok::N_nakladnoi];
    const int cdok_SUM_Pokupki = dok[names::field::Dok::SUM_Pokupki];
    const int cdok_Sum_Prodagi = dok[names::field::Dok::Sum_Prodagi];
    const int cdok_SUM_Sertifikat = dok[names::field::Dok::SUM_Sertifikat];
    const int cdok_Legal = dok[names::field::Dok::Legal];
    const int cdok_NDS10 = dok[names::field::Dok::NDS10];
    const int cdok_NDS20 = dok[names::field::Dok::NDS20];
    const int cdok_SUMN10NDS = dok[names::field::Dok::SUMN10NDS];
    const int cdok_SUMN20NDS = dok[names::field::Dok::SUMN20NDS];
    const int cdok_SUM0NDS = dok[names::field::Dok::SUM0NDS];
    const int cdok_Met = dok[names::field::Dok::Met];
    const int cdok_Payment = dok[names::field::Dok::Payment];
    const int cdok_Time_ = dok[names::field::Dok::Time_];
    const int cdok_Firm = dok[names::field::Dok::Firm];
    const int cdok_CreateDate = dok[names::field::Dok::CreateDate];
    const int cdok_Operator = dok[names::field::Dok::Operator];
    qint64 historyKod = 0;

    // Runs on across the receipts and is not reset, so each receipt continues where the one before
    // it ended.
    int card = 0;
    for (int r = 0; r < m_receiptDay.size(); ++r) {
        // Suppliers take turns by receipt number. writeCards works out the supplier with the same
        // formula, so the two must change together or a card would name another supplier than its
        // receipt.
        const int supplier = m_firm.suppliers[r % m_firm.suppliers.size()];
        const QString day = dayText(m_receiptDay[r]);
        const QString time = m_timeText[rng.bounded(int(m_timeText.size()))];
        // The supplier's document number, 1000 to 90999. It is drawn at random and may repeat; the
        // receipt's own code is r + 1.
        const double docNumber = 1000 + rng.bounded(90000);
        double sumAll = 0, sumSale = 0, sumCost = 0, vat10 = 0, vat20 = 0, net10 = 0, net20 = 0,
               net0 = 0;
        for (; card < m_receiptEnd[r]; ++card) {
            const Card &c = m_cards[card];
            const GoodsItem &g = m_goods[c.goods];
            // A card's code is its index plus 1. writeInvoices and writeCards derive it in the
            // same way, and that is what links the Rashod and Karta rows to this one.
            const double kod = card + 1;
            RowInserter &d = det.rows();
            d.set(cdet_Kod, kod);
            d.set(cdet_Kod_Tovar, c.goods + 1.0);
            d.set(cdet_NAME, g.name);
            d.set(cdet_Kod_Kategorii, double(m_firm.categories[g.category]));
            d.set(cdet_Nakladnaj, r + 1.0);
            d.set(cdet_Kod_Postavshika, double(supplier));
            d.setStored(cdet_Data, day);
            d.set(cdet_Cena_Pokup, c.cost);
            d.set(cdet_Cena_Prodag, c.sale);
            d.set(cdet_Kol_All, c.qty);
            d.set(cdet_Sum_All, c.qty * c.cost);
            d.set(cdet_Orig_pak, g.inPack);
            d.set(cdet_Sum_SkladN1, c.qty * c.sale);
            d.set(cdet_Sum_SkladN2, c.qty * c.cost);
            d.set(cdet_Rashod_Sum_SkladN1, c.cost);
            d.setStored(cdet_Old, kTrue);
            d.set(cdet_Nds, g.vat);
            d.set(cdet_Ci, g.unit);
            d.set(cdet_Prihod_kol, c.qty);
            d.set(cdet_Begin_kol, c.packs);
            d.set(cdet_Sklad, double(kWarehouse));
            d.set(cdet_Met, double(kBank));
            // The item's country is a position counted from 1 in the firm's list. value() gives a
            // default for a position outside the list, where direct indexing would break.
            d.set(cdet_Country, double(m_firm.countries.value(g.country - 1)));
            d.set(cdet_Artikul, QString::number(100000 + c.goods));
            d.setStored(cdet_CreateDate, day);
            d.set(cdet_Operator, m_operator);
            if (auto w = d.insert(); !w)
                return Status::failure(w.error());

            // The lot keeps the full quantity as received. Later sales lower the remainders
            // written to Karta and Tovar, not this row.
            RowInserter &l = lot.rows();
            l.set(clot_Kod, kod);
            l.set(clot_Kol, c.qty);
            l.set(clot_CenaProdag, c.sale);
            l.set(clot_Sklad, kWarehouse);
            l.setStored(clot_Data, day);
            l.setStored(clot_Time_, time);
            l.set(clot_KodPrihoda, kod);
            l.setStored(clot_Move_, kTrue);
            if (auto w = l.insert(); !w)
                return Status::failure(w.error());

            const double sum = c.qty * c.cost;
            sumAll += sum;
            sumSale += c.qty * c.sale;
            sumCost += sum;
            // Purchase sums include VAT, so the tax is taken out of them, not added. At rate 10 a
            // sum of 1100 splits into 100 of tax and 1000 net; at rate 20 a sum of 1200 splits
            // into 200 and 1000. A rate other than 10, 20 or 0 counts only in the document's
            // total.
            if (g.vat == 10) {
                vat10 += sum / 110 * 10;
                net10 += sum * 100 / 110;
            } else if (g.vat == 20) {
                vat20 += sum / 120 * 20;
                net20 += sum * 100 / 120;
            } else if (g.vat == 0) {
                net0 += sum;
            }
            // Called once per card, after both its rows are in, so a commit made at this point
            // does not part the Detail row from its Sklad row.
            if (Status s = tx.rowDone(); !s)
                return s;
            ++m_counts.cards;
        }

        // Suppliers are paid by bank transfer within a fortnight.
        double paid = 0;
        // Payment falls 3 to 14 days after the receipt. When that lies beyond the last day no
        // History row is written and the header shows nothing paid: with a span of 364, a receipt
        // of day 355 and a delay of 11 days, day 366 is too late. The check also keeps payDay
        // within the list of day texts.
        const int payDay = m_receiptDay[r] + 3 + rng.bounded(12);
        if (payDay <= m_span) {
            RowInserter &h = hist.rows();
            // Counted separately from the receipts, because unpaid receipts have no payment row
            // and the codes should run without gaps.
            h.set(chist_KOD, double(++historyKod));
            h.set(chist_KOD_SHETA, r + 1.0);
            h.set(chist_KOD_PLAT, double(supplier));
            h.setStored(chist_DATA, dayText(payDay));
            h.setStored(chist_TIME, m_timeText[rng.bounded(int(m_timeText.size()))]);
            h.set(chist_SUM, sumAll);
            h.set(chist_PS, QStringLiteral("Оплата по накладной № %1").arg(docNumber));
            h.set(chist_TipPlat, double(kBank));
            h.set(chist_Firm, double(m_firm.sellers.first()));
            h.set(chist_Operator, m_operator);
            if (auto w = h.insert(); !w)
                return Status::failure(w.error());
            paid = sumAll;
        }

        // The header goes in after its cards, as its sums and the paid amount are known only now.
        RowInserter &k = dok.rows();
        k.set(cdok_Kod, r + 1.0);
        k.setStored(cdok_Data, day);
        k.set(cdok_Kod_Klienta, double(supplier));
        k.set(cdok_N_nakladnoi, docNumber);
        k.set(cdok_SUM_Pokupki, sumAll);
        k.set(cdok_Sum_Prodagi, sumSale);
        k.set(cdok_SUM_Sertifikat, sumCost);
        k.setStored(cdok_Legal, kTrue);
        k.set(cdok_NDS10, vat10);
        k.set(cdok_NDS20, vat20);
        k.set(cdok_SUMN10NDS, net10);
        k.set(cdok_SUMN20NDS, net20);
        k.set(cdok_SUM0NDS, net0);
        k.set(cdok_Met, double(kBank));
        k.set(cdok_Payment, paid);
        k.setStored(cdok_Time_, time);
        k.set(cdok_Firm, double(m_firm.sellers.first()));
        k.setStored(cdok_CreateDate, day);
        k.set(cdok_Operator, m_operator);
        if (auto w = k.insert(); !w)
            return Status::failure(w.error());
        ++m_counts.receipts;
        if ((r + 1) % 2000 == 0)
            report(QStringLiteral("Приход: %1 документов, %2 строк").arg(r + 1).arg(card));
    }
    return tx.finish();
}

// Writes the sales. For each invoice it settles the day, client, seller and payment method, sells
// lines from cards already received, then writes the payments and last the Naklad header with the
// totals. On the way it raises the cards' sold quantities and collects the last document numbers
// and the client sums for the later steps.
Status StockGenerator::writeInvoices(engine::Connection &vespera)
{
    QRandomGenerator rng(m_plan.seed + 2);
    ChunkedTransaction tx(vespera, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer nak(vespera, Db::Vespera, u"Naklad"_s);
    Writer ras(vespera, Db::Vespera, u"Rashod"_s);
    Writer pay(vespera, Db::Vespera, u"HistoryP"_s);
    // Columns looked up once: the loops below write millions of rows.
    const int cras_Kod = ras[names::field::Rashod::Kod];
    const int cras_Data = ras[names::field::Rashod::Data];
    const int cras_N_Nakladnoi = ras[names::field::Rashod::N_Nakladnoi];
    const int cras_Kod_Tovar = ras[names::field::Rashod::Kod_Tovar];
    const int cras_Kod_Kateg = ras[names::field::Rashod::Kod_Kateg];
    const int cras_Kod_Nakladnoi = ras[names::field::Rashod::Kod_Nakladnoi];
    const int cras_Name = ras[names::field::Rashod::Name];
    const int cras_Kol = ras[names::field::Rashod::Kol];
    const int cras_SUM_Pokup = ras[names::field::Rashod::SUM_Pokup];
    const int cras_SUM_Prodag = ras[names::field::Rashod::SUM_Prodag];
    const int cras_Nds = ras[names::field::Rashod::Nds];
    const int cras_Cena_Pokup = ras[names::field::Rashod::Cena_Pokup];
    const int cras_Cena_Prodagi = ras[names::field::Rashod::Cena_Prodagi];
    const int cras_Ci = ras[names::field::Rashod::Ci];
    const int cras_Orig_pak = ras[names::field::Rashod::Orig_pak];
    const int cras_Legal = ras[names::field::Rashod::Legal];
    const int cras_Kod_klienta = ras[names::field::Rashod::Kod_klienta];
    const int cras_Kod_Prodavca = ras[names::field::Rashod::Kod_Prodavca];
    const int cras_Kod_Tovar1 = ras[names::field::Rashod::Kod_Tovar1];
    const int cras_Sklad = ras[names::field::Rashod::Sklad];
    const int cras_Met = ras[names::field::Rashod::Met];
    const int cras_CenaSkid = ras[names::field::Rashod::CenaSkid];
    const int cras_SumSkid = ras[names::field::Rashod::SumSkid];
    const int cras_KodPrihoda = ras[names::field::Rashod::KodPrihoda];
    const int cras_Cena = ras[names::field::Rashod::Cena];
    const int cras_Sum = ras[names::field::Rashod::Sum];
    const int cras_Time_ = ras[names::field::Rashod::Time_];
    const int cras_Country = ras[names::field::Rashod::Country];
    const int cras_Artikul = ras[names::field::Rashod::Artikul];
    const int cras_CreateDate = ras[names::field::Rashod::CreateDate];
    const int cras_Operator = ras[names::field::Rashod::Operator];
    const int cpay_KOD = pay[names::field::HistoryP::KOD];
    const int cpay_KOD_SHETA = pay[names::field::HistoryP::KOD_SHETA];
    const int cpay_KOD_PLAT = pay[names::field::HistoryP::KOD_PLAT];
    const int cpay_DATA = pay[names::field::HistoryP::DATA];
    const int cpay_TIME = pay[names::field::HistoryP::TIME];
    const int cpay_SUM = pay[names::field::HistoryP::SUM];
    const int cpay_PS = pay[names::field::HistoryP::PS];
    const int cpay_TipPlat = pay[names::field::HistoryP::TipPlat];
    const int cpay_Firm = pay[names::field::HistoryP::Firm];
    const int cpay_Operator = pay[names::field::HistoryP::Operator];
    const int cnak_Kod = nak[names::field::Naklad::Kod];
    const int cnak_SumSkid = nak[names::field::Naklad::SumSkid];
    const int cnak_Data = nak[names::field::Naklad::Data];
    const int cnak_N_nakladnoi = nak[names::field::Naklad::N_nakladnoi];
    const int cnak_N_SHET = nak[names::field::Naklad::N_SHET];
    const int cnak_SUM_Pokupki = nak[names::field::Naklad::SUM_Pokupki];
    const int cnak_Dohod = nak[names::field::Naklad::Dohod];
    const int cnak_Payment = nak[names::field::Naklad::Payment];
    const int cnak_NDS10 = nak[names::field::Naklad::NDS10];
    const int cnak_NDS20 = nak[names::field::Naklad::NDS20];
    const int cnak_Sum_Prodagi = nak[names::field::Naklad::Sum_Prodagi];
    const int cnak_Legal = nak[names::field::Naklad::Legal];
    const int cnak_DateReal = nak[names::field::Naklad::DateReal];
    const int cnak_Kod_Klienta = nak[names::field::Naklad::Kod_Klienta];
    const int cnak_Kod_GruzPol = nak[names::field::Naklad::Kod_GruzPol];
    const int cnak_KodPlatelshika = nak[names::field::Naklad::KodPlatelshika];
    const int cnak_Kod_Prodavca = nak[names::field::Naklad::Kod_Prodavca];
    const int cnak_SUMN10NDS = nak[names::field::Naklad::SUMN10NDS];
    const int cnak_SUMN20NDS = nak[names::field::Naklad::SUMN20NDS];
    const int cnak_SUM0NDS = nak[names::field::Naklad::SUM0NDS];
    const int cnak_Met = nak[names::field::Naklad::Met];
    const int cnak_CreateDate = nak[names::field::Naklad::CreateDate];
    const int cnak_Operator = nak[names::field::Naklad::Operator];

    const int invoices = std::max(0, m_plan.invoices);
    // The average number of lines per invoice, at least 1: 50000 lines over 10000 invoices give 5.
    // With no invoices the value is not used, and the test only avoids a division by zero.
    const double perInvoice = invoices > 0 ? std::max(1.0, double(m_plan.lines) / invoices) : 1;
    const int firstDay = m_span / 10; // the opening stock arrives before the first sale
    int receipt = 0;
    qint64 lineKod = 0;
    qint64 payKod = 0;
    qint64 linesDone = 0;
    QList<int> picked;

    for (int j = 0; j < invoices; ++j) {
        // Spreads the invoices evenly from firstDay to the last day. With a span of 364 and 11
        // invoices, firstDay is 36, invoice 5 falls on 36 + 328 * 5 / 10 = 200 and invoice 10 on
        // 364. The max keeps a single invoice from dividing by zero; it falls on firstDay.
        const int day = firstDay + int(qint64(m_span - firstDay) * j / std::max(1, invoices - 1));
        // Invoice days never go back, so the latest receipt that has arrived is found by moving
        // forward from the previous one.
        while (receipt + 1 < m_receiptDay.size() && m_receiptDay[receipt + 1] <= day)
            ++receipt;
        // Cards are numbered in receipt order, so those with an index below this end have arrived
        // by the invoice's day. The first receipt comes on day 0 and holds at least one card, so
        // the count is above zero.
        const int available = m_receiptEnd[receipt];
        // About three sales in ten are retail, and all of them when the firm has no customers.
        // Being tested first, the empty list also keeps the customer draw below from being given a
        // bound of zero.
        const bool retail = m_firm.customers.isEmpty() || rng.bounded(10) < 3;
        const int client = retail ? m_firm.retailClient
                                  : m_firm.customers[rng.bounded(int(m_firm.customers.size()))];
        // Retail sales and about a tenth of the others go to the last seller, the rest to the
        // first. With one seller in the list both are the same.
        const int seller =
            retail || rng.bounded(10) == 0 ? m_firm.sellers.last() : m_firm.sellers.first();
        const bool legal = !retail;
        const int met = retail || rng.bounded(10) == 0 ? kCash : kBank;
        // About one in five non-retail invoices gets a discount, 3 or 5 percent with equal chance;
        // retail sales get none.
        const double discount = !retail && rng.bounded(5) == 0 ? (rng.bounded(2) ? 3 : 5) : 0;
        const QString dayStr = dayText(day);
        const QString time = m_timeText[rng.bounded(int(m_timeText.size()))];
        double number = 0, shet = 0;
        // Only invoices to customers are numbered; retail ones keep 0. Each seller has its own
        // pair of counters, and writeTotals stores the last values reached so that numbering can
        // go on from there.
        if (legal) {
            number = ++m_lastPo[seller];
            shet = ++m_lastShet[seller];
        }

        // Lines: about the planned number on average, steered back when the count drifts.
        const double target = perInvoice * (j + 1);
        // With an average of 5 the draw gives 1 to 9 lines. Suppose the target after this invoice
        // is 50: with 48 lines done and 8 drawn, 56 exceeds 55 and the invoice gets 1 line; with
        // 40 done and 3 drawn, 43 is below 45 and it gets 10.
        int lines = 1 + int(rng.bounded(std::max(1, int(2 * perInvoice) - 1)));
        if (linesDone + lines > target + perInvoice)
            lines = 1;
        else if (linesDone + lines < target - perInvoice)
            lines = int(2 * perInvoice);
        // The last invoice takes what is left of the plan, but at least 1 line and at most four
        // times the average. With an average of 5, a remainder of 12 gives 12 lines, 30 gives 20
        // and -3 gives 1.
        if (j == invoices - 1)
            lines = int(
                std::max<qint64>(1, std::min<qint64>(m_plan.lines - linesDone, 4 * perInvoice)));

        // The demo installation's payment methods: cash is the method marked "T".
        const sales::InvoiceMode mode{false, met == kCash};
        sales::HeaderTotals totals;
        const double invoiceKod = j + 1;
        int written = 0;
        picked.clear();
        for (int n = 0; n < lines; ++n) {
            // A card with stock among those received by the invoice's day.
            int c = int(rng.bounded(available));
            int tries = 0;
            // Starts at a random card and steps over those sold out, wrapping round at the last
            // available one: with 100 available, card 99 is followed by card 0. The limit of 64
            // steps bounds the search when much of the stock is gone.
            while (tries < 64 && m_cards[c].qty - m_cards[c].sold <= 0) {
                c = (c + 1) % available;
                ++tries;
            }
            Card &card = m_cards[c];
            const double rest = card.qty - card.sold;
            // No stock was found within the limit, so this line is dropped. The invoice then has
            // fewer lines than planned, possibly none, and still gets its header. Only written
            // lines are counted, so later invoices are steered upwards to make up for it.
            if (rest <= 0)
                continue;
            const GoodsItem &g = m_goods[card.goods];
            double qty;
            // Retail buyers take 1 to 3 units. Other clients take a whole pack in about a quarter
            // of the cases where goods are packed, otherwise 1 to 6 units.
            if (retail)
                qty = 1 + rng.bounded(3);
            else if (g.inPack > 1 && rng.bounded(4) == 0)
                qty = g.inPack;
            else
                qty = 1 + rng.bounded(6);
            // Capped by what the card still holds, so the sold quantity cannot pass the received
            // one: with 2 left and 5 drawn, 2 are sold.
            qty = std::min(qty, rest);
            // This changes the shared card itself, not a copy; the search for later lines and the
            // remainders in writeCards and writeGoods depend on it.
            card.sold += qty;

            // Generated lines carry no sales tax; their sums follow the invoice rules.
            sales::LineMoney line;
            line.quantity = qty;
            line.listPrice = card.sale;
            line.listSum = qty * card.sale;
            line.price = discount > 0
                             ? sales::InvoiceTotals::priceFromPercent(card.sale, discount, false)
                             : card.sale;
            line.purchaseSum = qty * card.cost;
            line.cost = card.cost;
            line.vat = g.vat;
            line.method = met;
            // The inputs above must be filled in first. line.sum is not set here by hand and is
            // read only after this call, and the header totals are built from the same line, so
            // rows and header follow one set of rules.
            sales::InvoiceTotals::recomputeLine(line, mode);
            totals.add(sales::InvoiceTotals::lineShare(line, mode));
            const double lineSum = line.sum;

            RowInserter &r = ras.rows();
            r.set(cras_Kod, double(++lineKod));
            r.setStored(cras_Data, dayStr);
            r.set(cras_N_Nakladnoi, number);
            // In this table Kod_Tovar takes the card's code, the same one that goes to KodPrihoda,
            // while Kod_Tovar1 takes the goods code. In Detail and Karta the goods code stands in
            // Kod_Tovar.
            r.set(cras_Kod_Tovar, c + 1.0);
            r.set(cras_Kod_Kateg, double(m_firm.categories[g.category]));
            r.set(cras_Kod_Nakladnoi, invoiceKod);
            r.set(cras_Name, g.name);
            r.set(cras_Kol, qty);
            r.set(cras_SUM_Pokup, line.purchaseSum);
            r.set(cras_SUM_Prodag, line.listSum);
            r.set(cras_Nds, g.vat);
            r.set(cras_Cena_Pokup, card.cost);
            r.set(cras_Cena_Prodagi, card.sale);
            r.set(cras_Ci, g.unit);
            r.set(cras_Orig_pak, g.inPack);
            // Left alone for retail sales, because the inserter starts each row with its logical
            // fields false.
            if (legal)
                r.setStored(cras_Legal, kTrue);
            r.set(cras_Kod_klienta, double(client));
            r.set(cras_Kod_Prodavca, double(seller));
            r.set(cras_Kod_Tovar1, card.goods + 1.0);
            r.set(cras_Sklad, double(kWarehouse));
            r.set(cras_Met, double(met));
            r.set(cras_CenaSkid, line.price);
            r.set(cras_SumSkid, lineSum);
            r.set(cras_KodPrihoda, c + 1.0);
            r.set(cras_Cena, card.cost);
            r.set(cras_Sum, qty * card.cost);
            r.setStored(cras_Time_, time);
            r.set(cras_Country, double(m_firm.countries.value(g.country - 1)));
            r.set(cras_Artikul, QString::number(100000 + card.goods));
            r.setStored(cras_CreateDate, dayStr);
            r.set(cras_Operator, m_operator);
            if (auto w = r.insert(); !w)
                return Status::failure(w.error());
            if (Status s = tx.rowDone(); !s)
                return s;
            ++written;
        }
        // Counts the lines really written, not those planned, which is what the steering towards
        // the target relies on.
        linesDone += written;
        m_counts.lines += written;

        // Payments: cash sales at once; transfers within two weeks, a few partly or not yet.
        QList<QPair<int, double>> payments;
        // The number of days from the invoice to the end of the period. It decides how likely a
        // transfer is to have arrived.
        const int age = m_span - day;
        const int roll = rng.bounded(10);
        // Retail and cash invoices are paid in full on the day of sale.
        if (retail || met == kCash) {
            // The amount is the total after discounts, the same value that goes to SumSkid in the
            // header.
            payments.append({day, totals.sum});
        } else if (age < 7 ? roll < 5 : roll < 8) {
            // A transfer arrives 1 to 10 days after the invoice, but not past the last day, as
            // dayText has no entry beyond it. About half of the invoices younger than 7 days reach
            // this branch, and about eight in ten of the older ones.
            const int payDay = std::min(m_span, day + 1 + int(rng.bounded(10)));
            if (totals.sum > 30000) {
                const double first = money(totals.sum / 2);
                payments.append({payDay, first});
                // Sums above 30000 are paid in two parts a week apart, or closer when the period
                // ends first. The second part is the rest of the sum, not another rounded half, so
                // no kopeck is lost or added.
                payments.append({std::min(m_span, payDay + 7), totals.sum - first});
            } else {
                payments.append({payDay, totals.sum});
            }
        } else if (age >= 7 && roll == 8) {
            // About one older transfer invoice in ten is half paid. Those that rolled 9, and the
            // recent ones that rolled 5 or more, get no payment row and stay open.
            payments.append({std::min(m_span, day + 3), money(totals.sum / 2)});
        }
        double paid = 0;
        for (const auto &[payDay, sum] : std::as_const(payments)) {
            RowInserter &p = pay.rows();
            p.set(cpay_KOD, double(++payKod));
            p.set(cpay_KOD_SHETA, invoiceKod);
            p.set(cpay_KOD_PLAT, double(client));
            p.setStored(cpay_DATA, dayText(payDay));
            // A payment on the day of the invoice carries the invoice's time; one on another day
            // gets a random time.
            p.setStored(cpay_TIME,
                        payDay == day ? time : m_timeText[rng.bounded(int(m_timeText.size()))]);
            p.set(cpay_SUM, sum);
            p.set(cpay_PS, legal ? QStringLiteral("Оплата по накладной № %1").arg(number)
                                 : QStringLiteral("Оплата наличными"));
            p.set(cpay_TipPlat, double(met));
            p.set(cpay_Firm, double(seller));
            p.set(cpay_Operator, m_operator);
            if (auto w = p.insert(); !w)
                return Status::failure(w.error());
            paid += sum;
            ++m_counts.payments;
        }
        // Summed per client over all invoices, the retail client included. writeTotals puts these
        // sums into the client's row.
        m_sold[client] += totals.sum;
        m_paid[client] += paid;

        // The header comes after the lines and payments, because its totals and paid amount are
        // complete only now.
        RowInserter &h = nak.rows();
        h.set(cnak_Kod, invoiceKod);
        h.set(cnak_SumSkid, totals.sum);
        h.setStored(cnak_Data, dayStr);
        h.set(cnak_N_nakladnoi, number);
        h.set(cnak_N_SHET, shet);
        h.set(cnak_SUM_Pokupki, totals.purchaseSum);
        h.set(cnak_Dohod, totals.income);
        h.set(cnak_Payment, paid);
        h.set(cnak_NDS10, totals.vat10);
        h.set(cnak_NDS20, totals.vat20);
        h.set(cnak_Sum_Prodagi, totals.listSum);
        if (legal)
            h.setStored(cnak_Legal, kTrue);
        h.setStored(cnak_DateReal, dayStr);
        h.set(cnak_Kod_Klienta, double(client));
        h.set(cnak_Kod_GruzPol, client);
        h.set(cnak_KodPlatelshika, double(client));
        h.set(cnak_Kod_Prodavca, double(seller));
        h.set(cnak_SUMN10NDS, totals.net10);
        h.set(cnak_SUMN20NDS, totals.net20);
        h.set(cnak_SUM0NDS, totals.noVat);
        h.set(cnak_Met, double(met));
        h.setStored(cnak_CreateDate, dayStr);
        h.set(cnak_Operator, m_operator);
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

// Writes customer accounts: a Zakaz header, then its DetZakaz lines. They take nothing from stock
// and leave the cards, the client sums and the invoice number counters as they are. Without
// planned accounts or without customers there is nothing to do.
Status StockGenerator::writeAccounts(engine::Connection &vespera)
{
    if (m_plan.accounts <= 0 || m_firm.customers.isEmpty())
        return {};
    QRandomGenerator rng(m_plan.seed + 7);
    ChunkedTransaction tx(vespera, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer acc(vespera, Db::Vespera, u"Zakaz"_s);
    Writer det(vespera, Db::Vespera, u"DetZakaz"_s);
    RowInserter &a = acc.rows();
    RowInserter &l = det.rows();
    const int ca_Kod_Klienta = acc[names::field::Zakaz::Kod_Klienta];
    const int ca_Kod_Prodavca = acc[names::field::Zakaz::Kod_Prodavca];
    const int ca_Data = acc[names::field::Zakaz::Data];
    const int ca_DateReal = acc[names::field::Zakaz::DateReal];
    const int ca_N_SHET = acc[names::field::Zakaz::N_SHET];
    const int ca_Sum_Prodagi = acc[names::field::Zakaz::Sum_Prodagi];
    const int ca_SumSkid = acc[names::field::Zakaz::SumSkid];
    const int ca_Dohod = acc[names::field::Zakaz::Dohod];
    const int cl_Kod_Nakladnoi = det[names::field::DetZakaz::Kod_Nakladnoi];
    const int cl_Data = det[names::field::DetZakaz::Data];
    const int cl_Kod_Tovar1 = det[names::field::DetZakaz::Kod_Tovar1];
    const int cl_Name = det[names::field::DetZakaz::Name];
    const int cl_Kod_Kateg = det[names::field::DetZakaz::Kod_Kateg];
    const int cl_Kol = det[names::field::DetZakaz::Kol];
    const int cl_Ci = det[names::field::DetZakaz::Ci];
    const int cl_Orig_pak = det[names::field::DetZakaz::Orig_pak];
    const int cl_Nds = det[names::field::DetZakaz::Nds];
    const int cl_Cena_Pokup = det[names::field::DetZakaz::Cena_Pokup];
    const int cl_Cena_Prodagi = det[names::field::DetZakaz::Cena_Prodagi];
    const int cl_CenaSkid = det[names::field::DetZakaz::CenaSkid];
    const int cl_Cena = det[names::field::DetZakaz::Cena];
    const int cl_SUM_Prodag = det[names::field::DetZakaz::SUM_Prodag];
    const int cl_SumSkid = det[names::field::DetZakaz::SumSkid];
    const int cl_Kod_Prodavca = det[names::field::DetZakaz::Kod_Prodavca];
    const int cl_Kod_klienta = det[names::field::DetZakaz::Kod_klienta];

    // Spread evenly over the days, so each year's numbers run from 1 without a gap.
    int year = 0;
    double number = 0;
    for (int i = 0; i < m_plan.accounts; ++i) {
        // Days do not decrease with i, so each year is met in one unbroken run. With a span of 364
        // and 728 accounts there are two a day.
        const int day = int(qint64(m_span) * i / m_plan.accounts);
        const QDate date = m_plan.first.addDays(day);
        // The year starts at 0, so the first account enters here too. The number is shared by all
        // sellers, not counted for each one.
        if (date.year() != year) {
            year = date.year();
            number = 0;
        }
        const int client = m_firm.customers[int(rng.bounded(int(m_firm.customers.size())))];
        const int seller = m_firm.sellers[int(rng.bounded(int(m_firm.sellers.size())))];
        const int lines = 1 + int(rng.bounded(9));
        QList<std::pair<int, double>> goods; // goods index, quantity
        double sum = 0, cost = 0;
        // The lines are drawn and summed before anything is written: the header needs the sums,
        // and the lines need the key that inserting the header returns. The list keeps the draws
        // until then.
        for (int k = 0; k < lines; ++k) {
            // Values within braces are evaluated from left to right, so the item is drawn before
            // the quantity and a given seed gives the same account.
            goods.append({int(rng.bounded(int(m_goods.size()))), 1.0 + rng.bounded(20)});
            const GoodsItem &g = m_goods[goods.last().first];
            // The price is rounded first and the product again, as in the loop that writes the
            // lines, so the header equals the sum of its lines. At cost 10 and markup 25 the price
            // is 12.50; 3 units add 37.50 to the sum and 30.00 to the cost, an income of 7.50.
            sum += money(money(g.cost * (1.0 + g.markup / 100.0)) * goods.last().second);
            cost += money(g.cost * goods.last().second);
        }
        a.set(ca_Kod_Klienta, double(client));
        a.set(ca_Kod_Prodavca, double(seller));
        a.setStored(ca_Data, dayText(day));
        a.setStored(ca_DateReal, dayText(day));
        a.set(ca_N_SHET, ++number);
        a.set(ca_Sum_Prodagi, sum);
        a.set(ca_SumSkid, sum);
        a.set(ca_Dohod, money(sum - cost));
        // Kod is not set for these rows, unlike the invoices. The key that insert() returns is
        // what ties the lines to the header.
        auto kod = a.insert();
        if (!kod)
            return Status::failure(kod.error());
        if (Status s = tx.rowDone(); !s)
            return s;
        ++m_counts.accounts;
        for (const auto &[goodsIndex, qty] : std::as_const(goods)) {
            const GoodsItem &g = m_goods[goodsIndex];
            // The catalogue cost is used without the yearly rise applied to the cards. A change to
            // this formula must be made in the summing loop above as well.
            const double price = money(g.cost * (1.0 + g.markup / 100.0));
            l.set(cl_Kod_Nakladnoi, double(*kod));
            l.setStored(cl_Data, dayText(day));
            l.set(cl_Kod_Tovar1, goodsIndex + 1.0);
            l.set(cl_Name, g.name);
            l.set(cl_Kod_Kateg, double(m_firm.categories.value(g.category)));
            l.set(cl_Ci, g.unit);
            l.set(cl_Orig_pak, g.inPack);
            l.set(cl_Nds, g.vat);
            l.set(cl_Cena_Pokup, g.cost);
            l.set(cl_Cena_Prodagi, price);
            l.set(cl_CenaSkid, price);
            l.set(cl_Cena, price);
            l.set(cl_Kod_Prodavca, double(seller));
            l.set(cl_Kod_klienta, double(client));
            l.set(cl_Kol, qty);
            l.set(cl_SUM_Prodag, money(price * qty));
            l.set(cl_SumSkid, money(price * qty));
            if (auto w = l.insert(); !w)
                return Status::failure(w.error());
            if (Status s = tx.rowDone(); !s)
                return s;
            ++m_counts.accountLines;
        }
    }
    return tx.finish();
}

// Writes one Karta row per planned card, sold out or not. It must follow writeInvoices, because
// the outgoing and remaining quantities come from the cards' final sold values.
Status StockGenerator::writeCards(engine::Connection &vespera)
{
    ChunkedTransaction tx(vespera, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer kar(vespera, Db::Vespera, u"Karta"_s);
    // Columns looked up once: the loops below write millions of rows.
    const int ckar_Kod = kar[names::field::Karta::Kod];
    const int ckar_Kod_Kategorii = kar[names::field::Karta::Kod_Kategorii];
    const int ckar_Kod_Tovar = kar[names::field::Karta::Kod_Tovar];
    const int ckar_Nakladnaj = kar[names::field::Karta::Nakladnaj];
    const int ckar_Kod_Postavshika = kar[names::field::Karta::Kod_Postavshika];
    const int ckar_Data = kar[names::field::Karta::Data];
    const int ckar_NAME = kar[names::field::Karta::NAME];
    const int ckar_Cena_Pokup = kar[names::field::Karta::Cena_Pokup];
    const int ckar_Cena_Prodag = kar[names::field::Karta::Cena_Prodag];
    const int ckar_Kol_All = kar[names::field::Karta::Kol_All];
    const int ckar_Sum_All = kar[names::field::Karta::Sum_All];
    const int ckar_Orig_pak = kar[names::field::Karta::Orig_pak];
    const int ckar_Kol_SkladN2 = kar[names::field::Karta::Kol_SkladN2];
    const int ckar_Rashod_Kol_SkladN2 = kar[names::field::Karta::Rashod_Kol_SkladN2];
    const int ckar_Ostatok_Kol_SkladN2 = kar[names::field::Karta::Ostatok_Kol_SkladN2];
    const int ckar_Sum_SkladN2 = kar[names::field::Karta::Sum_SkladN2];
    const int ckar_Rashod_Sum_SkladN2 = kar[names::field::Karta::Rashod_Sum_SkladN2];
    const int ckar_Ostatok_Sum_SkladN2 = kar[names::field::Karta::Ostatok_Sum_SkladN2];
    const int ckar_Met_Raznoski = kar[names::field::Karta::Met_Raznoski];
    const int ckar_Nds = kar[names::field::Karta::Nds];
    const int ckar_Ci = kar[names::field::Karta::Ci];
    const int ckar_Sklad = kar[names::field::Karta::Sklad];
    const int ckar_KodPrihoda = kar[names::field::Karta::KodPrihoda];
    const int ckar_Cena = kar[names::field::Karta::Cena];
    const int ckar_Time_ = kar[names::field::Karta::Time_];
    const int ckar_Country = kar[names::field::Karta::Country];
    const int ckar_Artikul = kar[names::field::Karta::Artikul];
    QRandomGenerator rng(m_plan.seed + 3);
    for (int i = 0; i < m_cards.size(); ++i) {
        const Card &c = m_cards[i];
        const GoodsItem &g = m_goods[c.goods];
        const double kod = i + 1;
        const double rest = c.qty - c.sold;
        RowInserter &k = kar.rows();
        k.set(ckar_Kod, kod);
        k.set(ckar_Kod_Kategorii, double(m_firm.categories[g.category]));
        k.set(ckar_Kod_Tovar, c.goods + 1.0);
        k.set(ckar_Nakladnaj, c.receipt + 1.0);
        // The same turn-taking as in writeReceipts, worked out again from the receipt's index.
        k.set(ckar_Kod_Postavshika, double(m_firm.suppliers[c.receipt % m_firm.suppliers.size()]));
        k.setStored(ckar_Data, dayText(c.day));
        k.set(ckar_NAME, g.name);
        k.set(ckar_Cena_Pokup, c.cost);
        k.set(ckar_Cena_Prodag, c.sale);
        k.set(ckar_Kol_All, c.qty);
        // Valued at the sale price here, whereas the Sum_All written to Detail uses the purchase
        // cost.
        k.set(ckar_Sum_All, c.qty * c.sale);
        k.set(ckar_Orig_pak, g.inPack);
        k.set(ckar_Kol_SkladN2, c.qty);
        k.set(ckar_Rashod_Kol_SkladN2, c.sold);
        k.set(ckar_Ostatok_Kol_SkladN2, rest);
        // A card is valued at the lot's sale price when sent and at its accounting price from
        // the first write-off on.
        const double valuation = c.sold > 0 ? c.cost : c.sale;
        k.set(ckar_Sum_SkladN2, c.qty * valuation);
        k.set(ckar_Rashod_Sum_SkladN2, c.sold * valuation);
        k.set(ckar_Ostatok_Sum_SkladN2, rest * valuation);
        k.setStored(ckar_Met_Raznoski, kTrue);
        k.set(ckar_Nds, g.vat);
        k.set(ckar_Ci, g.unit);
        k.set(ckar_Sklad, double(kWarehouse));
        k.set(ckar_KodPrihoda, kod);
        k.set(ckar_Cena, c.cost);
        k.setStored(ckar_Time_, m_timeText[rng.bounded(int(m_timeText.size()))]);
        k.set(ckar_Country, double(m_firm.countries.value(g.country - 1)));
        k.set(ckar_Artikul, QString::number(100000 + c.goods));
        if (auto w = k.insert(); !w)
            return Status::failure(w.error());
        if (Status s = tx.rowDone(); !s)
            return s;
    }
    return tx.finish();
}

// Writes the goods list into the other database. It comes after the sales because each item's
// quantity is what its cards have left.
Status StockGenerator::writeGoods(engine::Connection &vado)
{
    // One slot per goods item. An item may have several cards, whose remainders add up: 36
    // received with 30 sold and 20 received with 5 sold leave 21. An item without cards stays at
    // 0.
    QList<double> remainder(m_goods.size(), 0.0);
    for (const Card &c : std::as_const(m_cards))
        remainder[c.goods] += c.qty - c.sold;

    ChunkedTransaction tx(vado, m_plan.rowsPerCommit);
    if (!tx.status())
        return tx.status();
    Writer tov(vado, Db::Vado, u"Tovar"_s);
    // Columns looked up once: the loops below write millions of rows.
    const int ctov_Kod = tov[names::field::Tovar::Kod];
    const int ctov_Kateg_Tovara = tov[names::field::Tovar::Kateg_Tovara];
    const int ctov_Name = tov[names::field::Tovar::Name];
    const int ctov_Ed_Izm = tov[names::field::Tovar::Ed_Izm];
    const int ctov_In_Pack = tov[names::field::Tovar::In_Pack];
    const int ctov_NDS = tov[names::field::Tovar::NDS];
    const int ctov_Artikul = tov[names::field::Tovar::Artikul];
    const int ctov_Min = tov[names::field::Tovar::Min];
    const int ctov_Ci = tov[names::field::Tovar::Ci];
    const int ctov_ProcPlus = tov[names::field::Tovar::ProcPlus];
    const int ctov_Knz = tov[names::field::Tovar::Knz];
    const int ctov_Cena1 = tov[names::field::Tovar::Cena1];
    const int ctov_Cena2 = tov[names::field::Tovar::Cena2];
    const int ctov_Cena3 = tov[names::field::Tovar::Cena3];
    const int ctov_DateReg = tov[names::field::Tovar::DateReg];
    const int ctov_Fab = tov[names::field::Tovar::Fab];
    const int ctov_KolPut = tov[names::field::Tovar::KolPut];
    const int ctov_Country = tov[names::field::Tovar::Country];
    const int ctov_In_Pack2 = tov[names::field::Tovar::In_Pack2];
    const QString registered = dayText(0);
    for (int i = 0; i < m_goods.size(); ++i) {
        const GoodsItem &g = m_goods[i];
        // The current list price comes from the base cost, so it can differ from the sale prices
        // of cards received later in the period.
        const double price = money(g.cost * (1.0 + g.markup / 100.0));
        RowInserter &t = tov.rows();
        t.set(ctov_Kod, i + 1.0);
        t.set(ctov_Kateg_Tovara, double(m_firm.categories[g.category]));
        t.set(ctov_Name, g.name);
        t.set(ctov_Ed_Izm, g.unit);
        t.set(ctov_In_Pack, g.inPack);
        t.set(ctov_NDS, g.vat);
        // The article number is 100000 plus the item's index, while its code is the index plus 1:
        // the first item has code 1 and article 100000. The receipts, invoice lines and cards use
        // the same formula and must keep to it.
        t.set(ctov_Artikul, QString::number(100000 + i));
        // One pack for packed goods, 5 units for the others.
        t.set(ctov_Min, g.inPack > 1 ? g.inPack : 5.0);
        t.set(ctov_Ci, 1.0);
        t.set(ctov_ProcPlus, g.markup);
        t.set(ctov_Knz, 1.0);
        t.set(ctov_Cena1, price);
        // The second and third prices are 3 and 6 percent below the first: 100 gives 97 and 94.
        t.set(ctov_Cena2, money(price * 0.97));
        t.set(ctov_Cena3, money(price * 0.94));
        t.setStored(ctov_DateReg, registered);
        t.set(ctov_Fab, g.maker);
        t.set(ctov_KolPut, remainder[i]);
        t.set(ctov_Country, double(m_firm.countries.value(g.country - 1)));
        // Ten packs for packed goods, so 12 gives 120, and 0 for goods sold singly.
        t.set(ctov_In_Pack2, g.inPack > 1 ? g.inPack * 10 : 0.0);
        if (auto w = t.insert(); !w)
            return Status::failure(w.error());
        if (Status s = tx.rowDone(); !s)
            return s;
        ++m_counts.goods;
    }
    return tx.finish();
}

// Carries the results of the sales into rows that must already exist: an UPDATE that matches no
// row changes nothing and reports no error. All updates share one transaction, committed only
// after the last has succeeded.
Status StockGenerator::writeTotals(engine::Connection &vado)
{
    engine::Transaction tx(vado);
    if (!tx.status())
        return tx.status();
    // Both counters are raised together in writeInvoices, so they hold the same sellers. A seller
    // without numbered invoices is not in the map and keeps the numbers it has.
    for (auto it = m_lastPo.cbegin(); it != m_lastPo.cend(); ++it) {
        if (Status s = vado.exec(
                QStringLiteral("UPDATE \"system\" SET N_po=?, N_SHET=? WHERE KOdProdavca=?"),
                {it.value(), m_lastShet.value(it.key()), double(it.key())});
            !s)
            return s;
    }
    // The sums replace the stored values, they are not added to them. Clients without invoices are
    // not touched.
    for (auto it = m_sold.cbegin(); it != m_sold.cend(); ++it) {
        if (Status s =
                vado.exec(QStringLiteral("UPDATE Klient_ SET Rashod=?, Prihod=? WHERE Kod=?"),
                          {it.value(), m_paid.value(it.key()), it.key()});
            !s)
            return s;
    }
    return tx.commit();
}

} // namespace kestrel::setup
