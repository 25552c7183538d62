/*
 * Prepares a working and a reference database with all their tables and lets tests fill them,
 * change invoices and check that the stored totals still agree. The constructor makes the stores,
 * names them by alias, creates the tables and then opens the connection that the other methods
 * use. Rows added by the helpers go straight in by SQL, without the totals being recalculated, so
 * a test decides itself when that happens. `headersBroken` then compares the totals with the
 * lines, and `snapshot` gives the contents as text to compare before and after.
 */
#include "totalsfixture.h"

#include "data/database.h"
#include "data/options.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "platform/settingsstore.h"
#include "sales/rules/invoicetotals.h"

#include <QDir>
#include <QHash>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <thread>

namespace kestrel::test {

// Each failing step returns early, and `m_ok` is set on the last line only, so it tells whether
// the whole chain has run.
TotalsFixture::TotalsFixture()
{
    engine::Session &session = engine::Session::instance();
    m_work = m_locations.location(m_root.filePath(QStringLiteral("Sklad1")));
    m_ref = m_locations.location(m_root.filePath(QStringLiteral("Db")));
    const QString &work = m_work;
    const QString &ref = m_ref;
    // Opening a database never makes its store: the stores are made here, as installing does.
    engine::Connection::Options create;
    create.create = true;
    for (const QString &dir : {work, ref}) {
        if (auto c = engine::Connection::open(dir, create); !c) {
            qWarning("%s", qPrintable(c.error()));
            return;
        }
    }
    // The connections below are asked for by these names, so the aliases have to be defined first.
    session.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
    session.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + ref});
    auto vado = session.connection(QStringLiteral("Vado"));
    auto vespera = session.connection(QStringLiteral("Vespera"));
    if (!vado || !vespera)
        return;
    m_vado = *vado;
    for (const auto &[db, conn] :
         {std::pair{data::Db::Vado, m_vado}, std::pair{data::Db::Vespera, *vespera}}) {
        if (!TestStore::relaxDurability(*conn))
            return;
        // One transaction for all the tables of a database; a table that fails leaves the scope
        // without a commit.
        engine::Transaction tx(*conn);
        for (const engine::TableDef &t : data::tablesOf(db)) {
            if (!conn->createTable(t, true)) {
                qWarning("cannot create %s", qPrintable(t.name));
                return;
            }
        }
        if (!tx.commit())
            return;
    }
    // Comes after the aliases and tables it relies on. Through this connection the working tables
    // are reached by plain name and the reference ones with the prefix `Vado.`.
    auto store = sales::InvoiceTotals::openStore();
    if (!store) {
        qWarning("%s", qPrintable(store.error()));
        return;
    }
    m_store = *store;
    if (!TestStore::relaxDurability(*m_store))
        return;
    // The client totals follow the invoices unless a test says otherwise.
    setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    m_ok = true;
}

TotalsFixture::~TotalsFixture() = default;

// Commits `tx` while `work` runs in another thread, to show how the work copes with a transaction
// open at its start. The result speaks of the commit alone; `work` has to report its own outcome,
// and it must leave `tx` to this thread.
bool TotalsFixture::commitWhileRunning(std::optional<engine::Transaction> &tx,
                                       const std::function<void()> &work)
{
    std::thread other(work);
    // Gives the other thread time to start and run into the open transaction. It is a wait and not
    // a handshake, so a slow start can still come after the commit.
    QThread::msleep(300);
    const bool committed = tx->commit().ok();
    tx.reset(); // a failed commit rolls back here, so that the other ends either way
    // The thread has to be joined before `other` is destroyed, or the program is terminated.
    other.join();
    return committed;
}

// User 1 is also the `Operator` that `addInvoice` and `addLine` write by default.
sales::SalesContext TotalsFixture::context() const
{
    sales::SalesContext c;
    c.user = 1;
    c.userName = QStringLiteral("Оператор");
    c.catalogueKod = 1;
    c.warehouse = 1;
    return c;
}

// Column names are quoted but the table name is not, so that `Vado.Klient_` is read as a table of
// the attached database. A failure is logged and gives 0.
qint64 TotalsFixture::insert(const QString &table, const QVariantMap &values)
{
    QStringList names, marks;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << QStringLiteral("\"%1\"").arg(it.key());
        marks << QStringLiteral("?");
        params << it.value();
    }
    auto id = m_store->insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, names.join(u','), marks.join(u',')),
                              params);
    if (!id)
        qWarning("%s", qPrintable(id.error()));
    return id ? *id : 0;
}

// A failed query is logged and gives an invalid value, which turns into 0 when read as a number.
QVariant TotalsFixture::scalar(const QString &sql, const QVariantList &params)
{
    auto v = m_store->scalar(sql, params);
    if (!v)
        qWarning("%s", qPrintable(v.error()));
    return v ? *v : QVariant();
}

// Recalculates every invoice from its lines and every client from the invoices, and describes the
// first difference; an empty string means that all agree. A query that fails is returned as a
// problem too.
QString TotalsFixture::headersBroken()
{
    // The totals are sums of doubles, so adding in another order may change the last digits;
    // differences under 0.000001 are let through.
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    sales::InvoiceTotals t(store(), context());
    auto kods = store().select(QStringLiteral("SELECT Kod FROM Naklad ORDER BY Kod"));
    if (!kods)
        return kods.error();
    QHash<qint64, double> perClient;
    for (const QVariantList &k : *kods) {
        const qint64 kod = k.value(0).toLongLong();
        auto h = t.readInvoice(kod);
        auto lines = t.readLines(kod);
        if (!h || !lines)
            return QStringLiteral("cannot read invoice %1").arg(kod);
        // The sum starts at zero, so an invoice without lines has to have zero totals.
        sales::HeaderTotals sum;
        for (const sales::LineMoney &l : *lines)
            sum.add(sales::InvoiceTotals::lineShare(l, h->mode));
        // The two lists and `fieldNames()` are matched by index, so all three have to keep the
        // same order.
        const QList<double> want = sum.values(), have = h->totals.values();
        for (int i = 0; i < want.size(); ++i) {
            if (!near(want[i], have[i]))
                return QStringLiteral("invoice %1: %2 is %3, its lines give %4")
                    .arg(kod)
                    .arg(sales::HeaderTotals::fieldNames()[i])
                    .arg(have[i], 0, 'g', 17)
                    .arg(want[i], 0, 'g', 17);
        }
        // Uses the stored sum, which the loop above has just found equal to that of the lines.
        perClient[qint64(h->client)] += h->totals.sum;
    }
    auto clients = store().select(QStringLiteral("SELECT Kod, Rashod FROM Vado.Klient_"));
    if (!clients)
        return clients.error();
    for (const QVariantList &c : *clients) {
        const qint64 kod = c.value(0).toLongLong();
        // A client without invoices counts as 0 here, so a `Rashod` set through `addClient` is
        // reported unless invoices account for it.
        if (!near(c.value(1).toDouble(), perClient.value(kod)))
            return QStringLiteral("client %1: Rashod %2, invoices %3")
                .arg(kod)
                .arg(c.value(1).toDouble(), 0, 'g', 17)
                .arg(perClient.value(kod), 0, 'g', 17);
    }
    return {};
}

// Rows are sorted by the first column so that equal contents give equal text. A table that cannot
// be read leaves only its name.
QString TotalsFixture::snapshot()
{
    QString out;
    for (const QString &t :
         {QStringLiteral("Naklad"), QStringLiteral("Rashod"), QStringLiteral("Sklad_R"),
          QStringLiteral("Vado.Klient_"), QStringLiteral("Vado.Gurnal")}) {
        auto rows = m_store->select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
        out += t + u'\n';
        if (!rows)
            continue;
        for (const QVariantList &r : *rows) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString();
            out += cells.join(u'|') + u'\n';
        }
    }
    return out;
}

// Adds the two payment types, 1 with the mark "T" and 2 with "F", whose codes `addInvoice` takes
// as `method`.
void TotalsFixture::addMethods()
{
    insert(QStringLiteral("Vado.Met"),
           {{"Kod", 1}, {"Name", QStringLiteral("Наличные")}, {"M", "T"}});
    insert(QStringLiteral("Vado.Met"),
           {{"Kod", 2}, {"Name", QStringLiteral("Безналичные")}, {"M", "F"}});
}

qint64 TotalsFixture::addClient(double rashod)
{
    return insert(QStringLiteral("Vado.Klient_"),
                  {{"NAME", QStringLiteral("Клиент")}, {"Rashod", rashod}});
}

qint64 TotalsFixture::addInvoice(qint64 client, double method, bool taxOnTop,
                                 const QVariantMap &more)
{
    QVariantMap v{{"Kod_Klienta", client}, {"Met", method},        {"Oplata", taxOnTop ? 1 : 0},
                  {"Operator", 1},         {"Data", "2026-12-01"}, {"KodPoruch", 0}};
    // Totals start at zero and not null, and stay so until the code under test recalculates them
    // or `more` sets them.
    for (const QString &f : sales::HeaderTotals::fieldNames())
        v.insert(f, 0.0);
    // Comes last so that a value in `more` replaces the default of the same name.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        v.insert(it.key(), it.value());
    return insert(QStringLiteral("Naklad"), v);
}

// Fills in a purchase price of 60 % of the selling price: 2 at 100 gives a cost of 60 each and 120
// in all, against a sale of 200. Entries in `more` replace single fields and the rest is not
// recalculated, so a changed price needs its sums given as well.
qint64 TotalsFixture::addLine(qint64 invoice, double qty, double price, double salesTax, double vat,
                              const QVariantMap &more)
{
    // The line takes over the payment type of its invoice, so the invoice has to be inserted
    // first.
    const double method = number(QStringLiteral("SELECT Met FROM Naklad WHERE Kod = ?"), {invoice});
    QVariantMap v{{"Kod_Nakladnoi", invoice},
                  {"Kol", qty},
                  {"Cena", price * 0.6},
                  {"Cena_Pokup", price * 0.6},
                  {"SUM_Pokup", qty * price * 0.6},
                  {"Cena_Prodagi", price},
                  {"SUM_Prodag", qty * price},
                  {"CenaSkid", price},
                  {"No", salesTax},
                  {"Nds", vat},
                  {"Met", method},
                  {"Kod_Tovar1", 1},
                  {"Kod_Kateg", 1},
                  {"Operator", 1}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        v.insert(it.key(), it.value());
    return insert(QStringLiteral("Rashod"), v);
}

void TotalsFixture::setOption(const QString &control, bool on)
{
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    // The stored name is the control's name with "Checked" added, as in
    // `CheckBoxNakladSumKlientChecked`.
    QVERIFY(key.writeBool(control + QStringLiteral("Checked"), on));
}

} // namespace kestrel::test
