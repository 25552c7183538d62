#include "receiptfixture.h"

#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace kestrel::test {

namespace {

QStringList params(const QString &dir)
{
    return {QStringLiteral("PATH=") + dir};
}

bool createTables(engine::Connection &c, data::Db db)
{
    // One commit for the whole structure: a fixture per test row stays quick.
    engine::Transaction tx(c);
    for (const engine::TableDef &t : data::tablesOf(db)) {
        if (!c.createTable(t, true))
            return false;
    }
    return bool(tx.commit());
}

} // namespace

ReceiptFixture::ReceiptFixture()
{
    m_working =
        m_locations.location(QDir(m_root.path()).filePath(QStringLiteral("Dazud.Db/Sklad1")));
    m_reference = m_locations.location(QDir(m_root.path()).filePath(QStringLiteral("Dazud.Db/Db")));
    engine::Session &s = engine::Session::instance();
    s.defineAlias(QStringLiteral("Vespera"), params(m_working));
    s.defineAlias(QStringLiteral("Vado"), params(m_reference));
    auto w = s.createStore(QStringLiteral("Vespera"));
    auto v = s.createStore(QStringLiteral("Vado"));
    if (!w || !v)
        return;
    m_vespera = *w;
    m_vado = *v;
    if (!TestStore::relaxDurability(*m_vespera) || !TestStore::relaxDurability(*m_vado))
        return;
    if (!createTables(*m_vado, data::Db::Vado) || !createTables(*m_vespera, data::Db::Vespera))
        return;
    const QString client = QStringLiteral("INSERT INTO Klient_ (NAME, Prihod) VALUES (?, ?)");
    supplier = insert(*m_vado, client, {QStringLiteral("Поставщик-1"), 1000.0});
    otherSupplier = insert(*m_vado, client, {QStringLiteral("Поставщик-2"), 0.0});
    const QString goods = QStringLiteral("INSERT INTO Tovar (Kateg_Tovara, Name, Ed_Izm, In_Pack, "
                                         "NDS, ProcPlus, Artikul) VALUES (?, ?, ?, ?, ?, ?, ?)");
    goodsNails = insert(*m_vado, goods,
                        {1.0, QStringLiteral("Гвозди 100"), QStringLiteral("шт"), 10.0, 20.0, 50.0,
                         QStringLiteral("GV-100")});
    goodsGlue =
        insert(*m_vado, goods,
               {2.0, QStringLiteral("Клей ПВА"), QStringLiteral("л"), 1.0, 20.0, 0.0, QString()});
    const QString box = QStringLiteral("INSERT INTO Box (Name, Dir) VALUES (?, ?)");
    insert(*m_vado, box, {QStringLiteral("Основной склад"), m_working});
    insert(*m_vado, box, {QStringLiteral("Склад 2"), QStringLiteral("C:\\Dazud.Db\\Sklad2")});
    invoice = insert(*m_vespera,
                     QStringLiteral("INSERT INTO Naklad (Data, Kod_Klienta, N_nakladnoi, Legal, "
                                    "Oplata, Kod_Prodavca, Met) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("2024-03-05"), double(otherSupplier), 41.0, 1, 0, 1.0, 1.0});
    m_valid = supplier && goodsNails && invoice;
}

ReceiptFixture::~ReceiptFixture()
{
    m_vado.reset();
    m_vespera.reset();
}

qint64 ReceiptFixture::insert(engine::Connection &c, const QString &sql,
                              const QVariantList &p) const
{
    auto r = c.insert(sql, p);
    if (!r) {
        qWarning("insert failed: %s: %s", qPrintable(sql), qPrintable(r.error()));
        return 0;
    }
    return *r;
}

QVariant ReceiptFixture::value(engine::Connection &c, const QString &sql,
                               const QVariantList &p) const
{
    auto r = c.scalar(sql, p);
    if (!r)
        qWarning("query failed: %s: %s", qPrintable(sql), qPrintable(r.error()));
    return r ? *r : QVariant();
}

double ReceiptFixture::number(const QString &sql, const QVariantList &p) const
{
    return value(*m_vespera, sql, p).toDouble();
}

QStringList ReceiptFixture::snapshot() const
{
    QStringList out;
    for (engine::Connection *c : {m_vado.get(), m_vespera.get()}) {
        for (const QString &t : c->tableNames()) {
            auto rows = c->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(t));
            if (!rows)
                continue;
            for (const QVariantList &r : *rows) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << v.toString();
                out << t + u':' + cells.join(u'|');
            }
        }
    }
    return out;
}

qint64 ReceiptFixture::card(qint64 goods, double remainder, double cenaPokup, double cenaProdag,
                            const QString &name, double category)
{
    return insert(*m_vespera,
                  QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, Kod_Kategorii, Cena, "
                                 "Cena_Pokup, Cena_Prodag, Kol_All, Kol_SkladN2, "
                                 "Ostatok_Kol_SkladN2, Rashod_Kol_SkladN2, Sklad, KodPrihoda, "
                                 "Orig_pak, Ci) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, 0, 10, "
                                 "'шт')"),
                  {double(goods), name, category, cenaPokup * 0.9, cenaPokup, cenaProdag, remainder,
                   remainder, remainder});
}

qint64 ReceiptFixture::document(qint64 s)
{
    return insert(*m_vespera,
                  QStringLiteral("INSERT INTO Dok (Data, Kod_Klienta, N_nakladnoi, Operator, "
                                 "SUM_Pokupki, Sum_Prodagi, SUM_Sertifikat, Kod_Prodavca, "
                                 "KodPoruch) VALUES ('2024-03-01', ?, 17, ?, 0, 0, 0, 0, 0)"),
                  {double(s), Operator});
}

QStringList ReceiptFixture::peerAnswers(const QString &program, const QList<QStringList> &arguments)
{
    QList<QProcess *> started;
    for (const QStringList &args : arguments) {
        auto *p = new QProcess;
        p->start(program, args);
        started << p;
    }
    QStringList out;
    for (QProcess *p : started) {
        if (!p->waitForFinished(120000))
            qWarning("a workstation did not finish");
        for (const QString &a : QString::fromUtf8(p->readAllStandardOutput()).split(u'\n')) {
            if (!a.isEmpty())
                out << a;
        }
        const QString errors = QString::fromUtf8(p->readAllStandardError()).trimmed();
        if (!errors.isEmpty())
            qWarning("%s", qPrintable(errors));
        delete p;
    }
    return out;
}

} // namespace kestrel::test
