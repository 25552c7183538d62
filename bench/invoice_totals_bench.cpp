// The invoice price commands against the same work done on raw SQLite in the same run:
// "$" on one line (line, header, client total in one transaction), "в/+" on an invoice of
// 100 lines, and "Пересчет расхода" over every invoice. Argument 0 runs them on a database
// generated into a temporary directory (2,000 invoices of 10 lines and the 100-line
// invoice), argument 1 on the large demo installation, generated once and kept (see
// LargeShop): --benchmark_filter='/0' skips it.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "data/database.h"
#include "data/options.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "platform/settingsstore.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/invoicetotals.h"
#include "setup/installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace kestrel;

namespace {

// A shop whose invoices the benchmarks re-price: the working store with the reference store
// attached, one invoice of 100 lines and the operator who entered the invoices.
struct Shop
{
    // Both are filled in by connect() from the session's answer for the two names. RawDb builds
    // its paths to the kestrel.sqlite files from them, so the raw side opens the same databases as
    // the program.
    QString work, ref; ///< native directories of Vespera and Vado
    std::shared_ptr<engine::Connection> vado, store;
    qint64 bigInvoice = 0;
    qint64 firstLine = 0;
    // The large shop replaces the user with an operator found among its invoices, because the
    // set-based recalculation selects invoices by that number.
    sales::SalesContext context{1, QStringLiteral("Оператор"), 1, 1};

    // The root and the two paths as they were given, kept so that activate() can set them up again
    // after the other shop has been in use.
    QString root, workDir, refDir;

    // Points the whole process at this shop. The environment variable and the session's names are
    // shared by both shops, so this must run again each time a benchmark may follow one that used
    // the other shop. It reads root, workDir and refDir, which must be set before the call.
    void activate()
    {
        qputenv("KESTREL_ROOT", root.toUtf8());
        engine::Session &s = engine::Session::instance();
        s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + workDir});
        s.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + refDir});
        // The client's total follows every sale, as the raw transactions write it.
        auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
        if (!key.writeBool(QStringLiteral("CheckBoxNakladSumKlientChecked"), true))
            std::fprintf(stderr, "the client total option could not be set\n");
    }

    // Needs root to be set already. The paths are stored first, because activate() defines the
    // names from them, and only then can the names be resolved and the connections opened.
    void connect(const QString &workPath, const QString &refPath)
    {
        workDir = workPath;
        refDir = refPath;
        activate();
        engine::Session &s = engine::Session::instance();
        work = s.resolveDirectory(QStringLiteral("Vespera"));
        ref = s.resolveDirectory(QStringLiteral("Vado"));
        vado = *s.connection(QStringLiteral("Vado"));
        store = *sales::InvoiceTotals::openStore();
    }

    // Every invoice's totals from its lines, as writing the lines in would leave them.
    void recalculate(const QString &where)
    {
        // One transaction spans the loop and is committed after the last invoice. The clause in
        // `where` is appended to the SELECT as it stands, so without one the loop covers the whole
        // Naklad table.
        engine::Transaction tx(*store);
        sales::InvoicePricing p(context);
        auto kods = store->select(QStringLiteral("SELECT Kod FROM Naklad ") + where);
        for (const QVariantList &k : *kods)
            BENCH_OK(p.recalculate(k.value(0).toLongLong(), sales::RecalcStart::Other));
        BENCH_OK(tx.commit());
    }

    // Order number 777777 marks the 100-line invoice. When there is none, bigInvoice becomes 0,
    // which is how LargeShop learns that it has to make one. The line with the lowest Kod becomes
    // the one that the "$" benchmarks re-price.
    void findBigInvoice()
    {
        bigInvoice = store->scalar(QStringLiteral("SELECT Kod FROM Naklad WHERE N_Zakaz = 777777"))
                         ->toLongLong();
        firstLine =
            store
                ->scalar(QStringLiteral("SELECT MIN(Kod) FROM Rashod WHERE Kod_Nakladnoi = ?"),
                         {bigInvoice})
                ->toLongLong();
    }
};

// A generated database of our own: 2,000 invoices of 10 lines and the 100-line invoice.
struct SmallShop : Shop
{
    QTemporaryDir tmp;

    // The order matters: the database files must exist before connect() opens them, the tables
    // before fill(), and the lines before recalculate(), which works out the totals that fill()
    // leaves at zero.
    SmallShop()
    {
        root = tmp.path();
        // connect() sets this too, but the databases are opened before that, so it is needed here
        // already.
        qputenv("KESTREL_ROOT", root.toUtf8());
        // Opening a database never makes its store: the stores are made here.
        engine::Connection::Options create;
        create.create = true;
        for (const char *dir : {"Sklad1", "Db"}) {
            QDir().mkpath(tmp.filePath(QLatin1String(dir)));
            BENCH_OK(engine::Connection::open(tmp.filePath(QLatin1String(dir)), create));
        }
        connect(tmp.filePath(QStringLiteral("Sklad1")), tmp.filePath(QStringLiteral("Db")));
        // Each table goes to the database it belongs to: the reference tables through vado, the
        // working ones through store.
        for (const auto &[db, c] :
             {std::pair{data::Db::Vado, vado}, std::pair{data::Db::Vespera, store}}) {
            for (const engine::TableDef &t : data::tablesOf(db))
                BENCH_OK(c->createTable(t, true));
        }
        fill();
        recalculate(QString());
        findBigInvoice();
    }

    // Writes the reference rows, the clients and all invoices in one transaction, which spares a
    // commit for each of the more than 20,000 rows.
    void fill()
    {
        engine::Transaction tx(*store);
        BENCH_OK(store->exec(QStringLiteral("INSERT INTO Vado.Met (Kod, Name, M) VALUES (1, "
                                            "'Наличные', 'T'), (2, 'Безналичные', 'F')")));
        // The invoices refer to clients 1 to 100 by number, which relies on a fresh table
        // numbering its rows from 1.
        for (int c = 0; c < 100; ++c)
            BENCH_OK(store->exec(QStringLiteral("INSERT INTO Vado.Klient_ (NAME, Rashod) VALUES "
                                                "('Клиент', 0)")));
        // Inserts a header with zero sums and returns its key for the lines. The constructor's
        // recalculate() fills the sums in afterwards.
        auto invoice = [this](int client, int method, int order) {
            return *store->insert(
                QStringLiteral("INSERT INTO Naklad (Kod_Klienta, Met, Oplata, Operator, Data, "
                               "N_Zakaz, SumSkid, Sum_Prodagi, SUM_Pokupki, Dohod) VALUES (?, ?, "
                               "0, 1, '2026-12-01', ?, 0, 0, 0, 0)"),
                {client, method, order});
        };
        // Derives a line from its number, so each run generates the same data. Prices run from 10
        // to 99 and quantities from 1 to 4, and the purchase price is 70% of the sale price. For n
        // = 7 the price is 17, the quantity 4, the sale sum 68 and the purchase sum 47.6, with No
        // 0, Nds 20 and goods number 7. Every third line has No 5.
        auto line = [this](qint64 inv, int n) {
            const double price = 10 + n % 90, qty = 1 + n % 4;
            return *store->insert(
                QStringLiteral(
                    "INSERT INTO Rashod (Kod_Nakladnoi, Kol, Cena, Cena_Pokup, SUM_Pokup, "
                    "Cena_Prodagi, SUM_Prodag, CenaSkid, SumSkid, No, SumNo, Nds, Met, "
                    "Kod_Tovar1, Kod_Kateg, Data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, "
                    "1, ?, 1, '2026-12-01')"),
                {inv, qty, price * 0.7, price * 0.7, qty * price * 0.7, price, qty * price, price,
                 qty * price, n % 3 == 0 ? 5.0 : 0.0, n % 2 ? 20.0 : 10.0, n % 500});
        };
        for (int i = 0; i < 2000; ++i) {
            const qint64 inv = invoice(1 + i % 100, 1 + i % 2, 0);
            for (int n = 0; n < 10; ++n)
                line(inv, i * 10 + n);
        }
        // Client 1 is also the client whose total the raw classes update.
        const qint64 big = invoice(1, 1, 777777);
        // Of these lines, the 34 whose n divides by 3 have No 5. Nds is 10 on the even ones and 20
        // on the odd ones.
        for (int n = 0; n < 100; ++n)
            line(big, n);
        BENCH_OK(tx.commit());
    }
};

// The demo installation of a busy shop's five years (200,000 invoices, 2,000,000 lines),
// generated once into $KESTREL_BENCH_DIR/totals-large-<scale> (about 95 s); a copy of its
// own, since these benchmarks change prices and sums. KESTREL_BENCH_SCALE makes it smaller.
struct LargeShop : Shop
{
    LargeShop()
    {
        // connect() hands root to the environment through activate(), so it has to be known first.
        root = bench::largeRoot(QStringLiteral("totals-large"));
        connect(setup::Installer::workingDir(), setup::Installer::referenceDir());
        context.user =
            store->scalar(QStringLiteral("SELECT Operator FROM Naklad LIMIT 1"))->toLongLong();
        findBigInvoice();
        // True only until the invoice has been added: the installation is kept between runs, so
        // later runs find it by its number and leave out this block.
        if (bigInvoice == 0) {
            // One invoice of 100 lines, copied from the first lines of the shop.
            engine::Transaction tx(*store);
            // The header is copied from the invoice with the lowest Kod, but its totals are not
            // copied, since its lines will be different ones.
            bigInvoice = *store->insert(
                QStringLiteral("INSERT INTO Naklad (Kod_Klienta, Met, Oplata, Operator, Data, "
                               "N_Zakaz, SumSkid) SELECT Kod_Klienta, Met, 0, Operator, Data, "
                               "777777, 0 FROM Naklad ORDER BY Kod LIMIT 1"),
                {});
            // The lines are the 100 with the lowest Kod, whichever invoices they belong to. SumNo
            // is left out of the copy and is worked out with the totals below.
            BENCH_OK(store->exec(
                QStringLiteral("INSERT INTO Rashod (Kod_Nakladnoi, Kol, Cena, Cena_Pokup, "
                               "SUM_Pokup, Cena_Prodagi, SUM_Prodag, CenaSkid, SumSkid, No, "
                               "Nds, Met, Kod_Tovar1, Kod_Kateg, Data, Operator) SELECT ?, Kol, "
                               "Cena, Cena_Pokup, SUM_Pokup, Cena_Prodagi, SUM_Prodag, CenaSkid, "
                               "SumSkid, No, Nds, Met, Kod_Tovar1, Kod_Kateg, Data, Operator "
                               "FROM Rashod ORDER BY Kod LIMIT 100"),
                {bigInvoice}));
            // Committed before recalculate(), which opens a transaction of its own on the same
            // connection.
            BENCH_OK(tx.commit());
            recalculate(QStringLiteral("WHERE N_Zakaz = 777777"));
            // The first search found no invoice and so no line. This one sets firstLine.
            findBigInvoice();
        }
    }
};

// The shop is built on the first call, so a run that filters out its benchmarks never generates
// it.
Shop &small()
{
    static SmallShop s;
    return s;
}

// Built on first use as well, which is what lets a filter on '/0' avoid the long generation.
Shop &large()
{
    static LargeShop s;
    return s;
}

// Argument 0 is the generated database, 1 the large installation; the program's database
// names are pointed at the one in use.
Shop &shopFor(const benchmark::State &state)
{
    // Activated on every call, not just when built, since the previous benchmark may have left the
    // names pointing at the other shop.
    Shop &s = state.range(0) ? large() : small();
    s.activate();
    return s;
}

// A connection of its own to the shop's files, with the reference store attached under the name
// that the SQL uses, so that Naklad, Rashod and Vado.Klient_ are written in the same transaction.
struct RawDb
{
    sqlite3 *db = nullptr;
    explicit RawDb(const Shop &s)
    {
        sqlite3_open((s.work + QStringLiteral("/kestrel.sqlite")).toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr);
        // The shop keeps its own connections to these files open, so a lock held by one of them is
        // waited for, up to 10 seconds, instead of failing the statement at once.
        sqlite3_busy_timeout(db, 10000);
        const QByteArray attach = "ATTACH DATABASE '" +
                                  (s.ref + QStringLiteral("/kestrel.sqlite")).toUtf8() +
                                  "' AS Vado";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    }
    // sqlite3_close() refuses to close a connection that still has prepared statements, so whoever
    // called prepare() must finalize them before this runs.
    ~RawDb() { sqlite3_close(db); }
    sqlite3_stmt *prepare(const char *sql)
    {
        // Stays null when the SQL does not compile. sqlite3_finalize() accepts null, so the
        // owners' destructors need no check.
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
};

// Runs a statement to its end and discards its rows. Any result other than a row ends the loop.
// The reset makes the statement ready for the next run and keeps its bound values, so each run
// binds afresh what has changed.
void stepAll(sqlite3_stmt *st)
{
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
}

// "$" on raw SQLite: the line and the header read, the line, the header and the client
// total written, in one transaction.
class RawReprice
{
public:
    explicit RawReprice(const Shop &s)
        : m_shop(s)
        , m_raw(s)
    {
        // run() takes columns by position: 0 is Kol, 3 is SumSkid and 8 is Kod_Nakladnoi. Changing
        // this list means changing those indexes.
        m_line = m_raw.prepare("SELECT Kol, Cena, CenaSkid, SumSkid, No, SumNo, Nds, Met, "
                               "Kod_Nakladnoi FROM Rashod WHERE Kod = ?");
        m_head = m_raw.prepare("SELECT SumSkid, Dohod, NDS10, SUMN10NDS, NDS20, SUMN20NDS, "
                               "SUM0NDS, Kod_Klienta FROM Naklad WHERE Kod = ?");
        m_upLine =
            m_raw.prepare("UPDATE Rashod SET CenaSkid = ?, SumSkid = ?, SumNo = ? WHERE Kod = ?");
        m_upHead = m_raw.prepare("UPDATE Naklad SET SumSkid = SumSkid + ?, Dohod = Dohod + ?, "
                                 "NDS20 = NDS20 + ?, SUMN20NDS = SUMN20NDS + ? WHERE Kod = ?");
        m_upClient = m_raw.prepare("UPDATE Vado.Klient_ SET Rashod = Rashod + ? WHERE Kod = ?");
    }
    // The body of a destructor runs before the members are destroyed, so the statements are gone
    // by the time m_raw closes the connection.
    ~RawReprice()
    {
        for (sqlite3_stmt *st : {m_line, m_head, m_upLine, m_upHead, m_upClient})
            sqlite3_finalize(st);
    }

    bool run(double price)
    {
        // IMMEDIATE takes the write lock before the reads, so no other writer can change the line
        // between reading its old sum and writing the difference.
        sqlite3_exec(m_raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(m_line, 1, m_shop.firstLine);
        sqlite3_step(m_line);
        const double qty = sqlite3_column_double(m_line, 0);
        const double old = sqlite3_column_double(m_line, 3);
        const qint64 inv = sqlite3_column_int64(m_line, 8);
        // The values are copied out before the reset, because after it there is no current row to
        // read.
        sqlite3_reset(m_line);
        sqlite3_bind_int64(m_head, 1, inv);
        // The header is read for the cost of reading it. Its new figures come from the UPDATE,
        // which adds to the stored ones.
        stepAll(m_head);
        // The header and client get the difference, not the new sum. With a quantity of 1, an old
        // sum of 50 and a price of 51, the line becomes 51 and delta is 1.
        const double sum = qty * price, delta = sum - old;
        sqlite3_bind_double(m_upLine, 1, price);
        sqlite3_bind_double(m_upLine, 2, sum);
        sqlite3_bind_double(m_upLine, 3, 0);
        sqlite3_bind_int64(m_upLine, 4, m_shop.firstLine);
        stepAll(m_upLine);
        // The four header columns move by delta, delta / 2, delta / 3 and delta / 4, so for a
        // delta of 1 by 1, 0.5, 0.333 and 0.25.
        for (int k = 1; k <= 4; ++k)
            sqlite3_bind_double(m_upHead, k, delta / k);
        sqlite3_bind_int64(m_upHead, 5, inv);
        stepAll(m_upHead);
        sqlite3_bind_double(m_upClient, 1, delta);
        sqlite3_bind_int64(m_upClient, 2, 1);
        stepAll(m_upClient);
        // The statements have all been reset by now. SQLite does not commit while a write
        // statement is still pending.
        return sqlite3_exec(m_raw.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    // Only a reference: the shop must outlive this object, which holds for the static ones that
    // shopFor() returns.
    const Shop &m_shop;
    // Declared before the statements and initialized before the constructor's body, which prepares
    // them on it.
    RawDb m_raw;
    sqlite3_stmt *m_line, *m_head, *m_upLine, *m_upHead, *m_upClient;
};

// "в/+" on raw SQLite: the header and the 100 lines read, the sums recomputed, every line, the
// header and the client total written, in one transaction.
class RawRecalc
{
public:
    explicit RawRecalc(const Shop &s)
        : m_shop(s)
        , m_raw(s)
    {
        m_head = m_raw.prepare("SELECT * FROM Naklad WHERE Kod = ?");
        m_lines = m_raw.prepare("SELECT Kod, Kol, Cena, SUM_Pokup, SUM_Prodag, CenaSkid, SumSkid, "
                                "No, Nds, Met FROM Rashod WHERE Kod_Nakladnoi = ? ORDER BY Kod");
        m_upLine = m_raw.prepare("UPDATE Rashod SET SumSkid = ?, SumNo = ? WHERE Kod = ?");
        // The first eleven parameters take the array t of run() in order, from SUM_Pokupki at t[0]
        // to SUM0NDS at t[10]. A column added or moved here must be moved there too.
        m_upHead = m_raw.prepare(
            "UPDATE Naklad SET SUM_Pokupki = ?, Sum_Prodagi = ?, SumSkid = ?, Dohod = ?, "
            "NP5BazaSUM = ?, NP5SUM = ?, NDS10 = ?, SUMN10NDS = ?, NDS20 = ?, SUMN20NDS = ?, "
            "SUM0NDS = ?, Oplata = ? WHERE Kod = ?");
        // Sets the mode on all lines of the invoice with one statement, apart from the
        // line-by-line update of the sums.
        m_upAll = m_raw.prepare("UPDATE Rashod SET Oplata = ? WHERE Kod_Nakladnoi = ?");
        m_upClient = m_raw.prepare("UPDATE Vado.Klient_ SET Rashod = Rashod + ? WHERE Kod = ?");
    }
    ~RawRecalc()
    {
        for (sqlite3_stmt *st : {m_head, m_lines, m_upLine, m_upHead, m_upAll, m_upClient})
            sqlite3_finalize(st);
    }

    // onTop chooses whether the tax in No is added to the price or already contained in it, and is
    // stored in Oplata of the header and the lines.
    bool run(bool onTop)
    {
        sqlite3_exec(m_raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(m_head, 1, m_shop.bigInvoice);
        stepAll(m_head);
        // Totals start from zero on each run and replace the stored ones, unlike the differences
        // that RawReprice adds.
        double t[11] = {};
        sqlite3_bind_int64(m_lines, 1, m_shop.bigInvoice);
        struct L
        {
            qint64 kod;
            double sum, no;
        };
        // The new sums are collected first and written after the SELECT has been reset, so that
        // the table is not changed under the cursor that is reading it.
        QList<L> changed;
        while (sqlite3_step(m_lines) == SQLITE_ROW) {
            const double q = sqlite3_column_double(m_lines, 1),
                         c = sqlite3_column_double(m_lines, 2),
                         p = sqlite3_column_double(m_lines, 5),
                         n = sqlite3_column_double(m_lines, 7),
                         v = sqlite3_column_double(m_lines, 8);
            // A line whose No is not 5 keeps its stored sum, and its SumNo is written as 0.
            double sum = sqlite3_column_double(m_lines, 6), no = 0;
            // For q = 2, p = 100 and n = 5, on top gives a sum of 210 with 10 of tax. Otherwise
            // the sum stays 200, of which 200 / 105 * 5 = 9.52 is tax.
            if (n == 5) {
                sum = onTop ? q * p * 1.05 : q * p;
                no = onTop ? q * p / 100 * n : q * p / (n + 100) * n;
                t[4] += sum;
                t[5] += no;
            }
            t[0] += sqlite3_column_double(m_lines, 3);
            t[1] += sqlite3_column_double(m_lines, 4);
            t[2] += sum;
            // The line's sum less its quantity at the price in Cena, which goes to Dohod.
            t[3] += sum - q * c;
            // The price contains this tax, so it is extracted rather than added: q = 2, p = 100
            // and v = 20 give 33.33 of tax and 166.67 net. Both start from q * p and so do not
            // depend on onTop.
            const double vat = q * p / (v + 100) * v, net = p * 100 / (v + 100) * q;
            if (v == 10) {
                t[6] += vat;
                t[7] += net;
            } else if (v == 20) {
                t[8] += vat;
                t[9] += net;
            } else if (v == 0) {
                // Untaxed lines contribute their whole sum, including what onTop added. A rate
                // other than 10, 20 or 0 adds to none of these totals.
                t[10] += sum;
            }
            // Every line is queued, whether or not its sums changed, so each run makes the full
            // 100 line updates.
            changed.append({sqlite3_column_int64(m_lines, 0), sum, no});
        }
        sqlite3_reset(m_lines);
        for (const L &l : std::as_const(changed)) {
            sqlite3_bind_double(m_upLine, 1, l.sum);
            sqlite3_bind_double(m_upLine, 2, l.no);
            sqlite3_bind_int64(m_upLine, 3, l.kod);
            stepAll(m_upLine);
        }
        sqlite3_bind_int(m_upAll, 1, onTop);
        sqlite3_bind_int64(m_upAll, 2, m_shop.bigInvoice);
        stepAll(m_upAll);
        // SQLite numbers parameters from 1, so t[0] goes to parameter 1 and t[10] to 11, which
        // leaves 12 for the mode and 13 for the key.
        for (int k = 0; k < 11; ++k)
            sqlite3_bind_double(m_upHead, k + 1, t[k]);
        sqlite3_bind_int(m_upHead, 12, onTop);
        sqlite3_bind_int64(m_upHead, 13, m_shop.bigInvoice);
        stepAll(m_upHead);
        // The client total moves by a fixed 0.5 on each run, so the row is written even when the
        // invoice's sum has not changed.
        sqlite3_bind_double(m_upClient, 1, 0.5);
        sqlite3_bind_int64(m_upClient, 2, 1);
        stepAll(m_upClient);
        return sqlite3_exec(m_raw.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    const Shop &m_shop;
    RawDb m_raw;
    sqlite3_stmt *m_head, *m_lines, *m_upLine, *m_upHead, *m_upAll, *m_upClient;
};

// The InvoicePricing object is made anew for each call, so making it is part of the measured time.
// Only the price of the edit is set.
bool kestrelReprice(Shop &s, double price)
{
    sales::LineEdit e;
    e.price = price;
    return sales::InvoicePricing(s.context).reprice(s.firstLine, e).ok();
}

bool kestrelRecalc(Shop &s)
{
    return sales::InvoicePricing(s.context)
        .recalculate(s.bigInvoice, sales::RecalcStart::Button)
        .ok();
}

void BM_Reprice(benchmark::State &state)
{
    Shop &s = shopFor(state);
    int i = 0;
    for (auto _ : state) {
        // The prices alternate between 51 and 50, so that each iteration really changes the line
        // instead of finding the price already there.
        if (!kestrelReprice(s, 50 + (++i % 2))) {
            state.SkipWithError("reprice failed");
            break;
        }
    }
}
BENCHMARK(BM_Reprice)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_RepriceRaw(benchmark::State &state)
{
    Shop &s = shopFor(state);
    // Made before the loop, so opening the database and preparing the statements are not timed.
    RawReprice raw(s);
    int i = 0;
    for (auto _ : state) {
        if (!raw.run(50 + (++i % 2))) {
            state.SkipWithError("commit failed");
            break;
        }
    }
}
BENCHMARK(BM_RepriceRaw)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_Recalc100(benchmark::State &state)
{
    Shop &s = shopFor(state);
    for (auto _ : state) {
        if (!kestrelRecalc(s)) {
            state.SkipWithError("recalculation failed");
            break;
        }
    }
}
BENCHMARK(BM_Recalc100)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_Recalc100Raw(benchmark::State &state)
{
    Shop &s = shopFor(state);
    RawRecalc raw(s);
    int flip = 0;
    for (auto _ : state) {
        // The mode flips on each iteration, starting with on top, so the sums of the lines with No
        // 5 differ from those just stored.
        if (!raw.run((++flip % 2) != 0)) {
            state.SkipWithError("commit failed");
            break;
        }
    }
}
BENCHMARK(BM_Recalc100Raw)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// Kestrel and raw SQLite taking turns, so that both see the same disk and the same load of
// the machine: the counters are each side's mean time and their ratio.
template<typename Ours, typename Theirs>
void paired(benchmark::State &state, Ours ours, Theirs theirs)
{
    // Each side is timed by this clock. The time that the library itself reports for the benchmark
    // covers both sides together.
    QElapsedTimer clock;
    qint64 oursNs = 0, theirsNs = 0, rounds = 0;
    for (auto _ : state) {
        clock.start();
        // Both sides get the same round number, counted from 0, and the second runs even if the
        // first has failed.
        const bool a = ours(rounds);
        oursNs += clock.nsecsElapsed();
        clock.start();
        const bool b = theirs(rounds);
        theirsNs += clock.nsecsElapsed();
        ++rounds;
        if (!a || !b) {
            state.SkipWithError("a transaction failed");
            break;
        }
    }
    // Without a completed round there is nothing to average, and the divisions below would be by
    // zero.
    if (rounds == 0)
        return;
    // Nanoseconds to milliseconds per round. With totals of 30 ms and 20 ms over 10 rounds the
    // counters are 3, 2 and a ratio of 1.5, so above 1 means that raw SQLite was faster.
    state.counters["kestrel_ms"] = double(oursNs) / rounds / 1e6;
    state.counters["raw_ms"] = double(theirsNs) / rounds / 1e6;
    state.counters["ratio"] = double(oursNs) / double(std::max<qint64>(1, theirsNs));
}

void BM_RepricePaired(benchmark::State &state)
{
    Shop &s = shopFor(state);
    RawReprice raw(s);
    // Both sides re-price the same line, so their prices are kept apart: 50 and 60 in one round,
    // 51 and 61 in the next. Each side thus always finds a price other than its own and has a
    // change to write.
    paired(
        state, [&](qint64 i) { return kestrelReprice(s, 50 + double(i % 2)); },
        [&](qint64 i) { return raw.run(60 + double(i % 2)); });
}
BENCHMARK(BM_RepricePaired)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_Recalc100Paired(benchmark::State &state)
{
    Shop &s = shopFor(state);
    RawRecalc raw(s);
    paired(
        state, [&](qint64) { return kestrelRecalc(s); },
        [&](qint64 i) { return raw.run(i % 2 != 0); });
}
BENCHMARK(BM_Recalc100Paired)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// The recalculation of every invoice, once: 2,001 invoices and 20,100 lines generated, or the
// large installation.
void BM_RecalculateAll(benchmark::State &state)
{
    Shop &s = shopFor(state);
    // Made once outside the loop, unlike in kestrelReprice(), so only the recalculation is timed.
    sales::InvoicePricing p(s.context);
    for (auto _ : state) {
        if (!p.recalculateAll()) {
            state.SkipWithError("recalculation failed");
            break;
        }
    }
}
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

// "Пересчет расхода" as set-based SQL on raw SQLite, in one transaction: the invoices it may
// change (the operator's, not locked, not in production) with their sales-tax mode, every
// line of them recomputed, the lines whose sums moved by a kopeck written, their invoices'
// totals and their clients' totals moved by the difference, and every line's `Data` set to
// its invoice's.
bool rawSetRecalcAll(const Shop &s)
{
    // Opened on every call, so its cost is part of the measured time. The temporary tables below
    // belong to this connection.
    RawDb raw(s);
    const QByteArray user = QByteArray::number(s.context.user);
    // The table moved keeps old and new sums side by side, because the totals need the differences
    // after Rashod has been overwritten. For Kol 2, CenaSkid 100 and No 5, a line stored as 200
    // becomes 210 in an invoice with top set, and its invoice and client each gain 10. IS NOT,
    // unlike <>, also counts a NULL sum or date as different from a value.
    const QByteArray sql =
        "BEGIN IMMEDIATE;"
        "CREATE TEMP TABLE open_ AS SELECT Kod, COALESCE(Oplata, 0) <> 0 AS top, Data FROM "
        "Naklad WHERE Operator = " +
        user +
        " AND NOT COALESCE(KodPoruch, 0) > 0 AND Kod NOT IN (SELECT Nakladnaj FROM ProdCust "
        "WHERE COALESCE(Met_Raznoski, 0) <> 0);"
        "CREATE TEMP TABLE moved AS SELECT * FROM (SELECT r.Kod, r.Kod_Nakladnoi AS inv, r.No, "
        "r.Nds, r.SumSkid AS old, r.SumNo AS oldNo, CASE WHEN o.top THEN r.Kol * r.CenaSkid * "
        "(r.No * 0.01 + 1) ELSE r.Kol * r.CenaSkid END AS new, CASE WHEN o.top THEN r.Kol * "
        "r.CenaSkid / 100 * r.No WHEN r.No <> 0 THEN r.Kol * r.CenaSkid / (r.No + 100) * r.No "
        "ELSE 0 END AS newNo FROM Rashod r JOIN open_ o ON o.Kod = r.Kod_Nakladnoi) WHERE "
        "round(old, 2) IS NOT round(new, 2) OR round(oldNo, 2) IS NOT round(newNo, 2);"
        "UPDATE Rashod SET SumSkid = m.new, SumNo = m.newNo FROM moved m WHERE m.Kod = Rashod.Kod;"
        "UPDATE Naklad SET SumSkid = SumSkid + d.s, Dohod = Dohod + d.s, NP3BazaSUM = "
        "NP3BazaSUM + d.b3, NP3SUM = NP3SUM + d.n3, NP5BazaSUM = NP5BazaSUM + d.b5, NP5SUM = "
        "NP5SUM + d.n5, SUM0NDS = SUM0NDS + d.z FROM (SELECT inv, SUM(new - old) AS s, "
        "SUM(CASE WHEN No = 3 THEN new - old ELSE 0 END) AS b3, SUM(CASE WHEN No = 3 THEN newNo "
        "- oldNo ELSE 0 END) AS n3, SUM(CASE WHEN No = 5 THEN new - old ELSE 0 END) AS b5, "
        "SUM(CASE WHEN No = 5 THEN newNo - oldNo ELSE 0 END) AS n5, SUM(CASE WHEN Nds = 0 THEN "
        "new - old ELSE 0 END) AS z FROM moved GROUP BY inv) d WHERE d.inv = Naklad.Kod;"
        "UPDATE Vado.Klient_ SET Rashod = COALESCE(Rashod, 0) + d.s FROM (SELECT "
        "n.Kod_Klienta AS k, SUM(m.new - m.old) AS s FROM moved m JOIN Naklad n ON n.Kod = "
        "m.inv GROUP BY n.Kod_Klienta) d WHERE d.k = Klient_.Kod AND d.s <> 0;"
        "UPDATE Rashod SET Data = o.Data FROM open_ o WHERE o.Kod = Rashod.Kod_Nakladnoi AND "
        "Rashod.Data IS NOT o.Data;"
        "DROP TABLE moved; DROP TABLE open_;"
        "COMMIT;";
    char *error = nullptr;
    // sqlite3_exec() stops at the first statement that fails, which leaves the transaction open.
    // The ROLLBACK ends it and also undoes the temporary tables.
    if (sqlite3_exec(raw.db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "set-based recalculation: %s\n", error ? error : "?");
        // The message was allocated by SQLite and has to be released by its own function.
        sqlite3_free(error);
        sqlite3_exec(raw.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

void BM_RecalculateAllSetBased(benchmark::State &state)
{
    Shop &s = shopFor(state);
    for (auto _ : state) {
        if (!rawSetRecalcAll(s)) {
            state.SkipWithError("set-based recalculation failed");
            break;
        }
    }
}
BENCHMARK(BM_RecalculateAllSetBased)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

// The two taking turns over the same data, as the other paired benchmarks do.
void BM_RecalculateAllPaired(benchmark::State &state)
{
    Shop &s = shopFor(state);
    sales::InvoicePricing p(s.context);
    // The program goes first in each round, so the set-based SQL starts from the sums it has just
    // left and writes only the lines on which the two differ.
    paired(
        state, [&](qint64) { return p.recalculateAll().ok(); },
        [&](qint64) { return rawSetRecalcAll(s); });
}
BENCHMARK(BM_RecalculateAllPaired)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

} // namespace

// The application object comes first. The shops are built inside RunSpecifiedBenchmarks(), when a
// benchmark first asks for one, and so after the command line has been read and the filter is
// known.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
