#include "paradoxfixture.h"

#include "setup/installer.h"
#include "setup/paradoximport.h"

#include "engine/session.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The library's header declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <memory>

using kestrel::Status;
using kestrel::engine::Connection;
using kestrel::engine::Session;
using kestrel::platform::Paths;
using kestrel::setup::ImportOptions;
using kestrel::setup::InstallOptions;
using kestrel::setup::ParadoxImport;
using kestrel::setup::TableReport;
using paradoxfixture::Field;

using namespace Qt::StringLiterals;

namespace {

const QString kSklad1 = u"c:\\Dazud.Db\\Sklad1"_s;
// Written in another letter case than the folder on disk, as the old files often are.
const QString kSklad2 = u"C:\\DAZUD.DB\\SKLAD2"_s;

const QList<Field> kBoxFields{{u"Kod"_s, pxfAutoInc, 4},
                              {u"Name"_s, pxfAlpha, 50},
                              {u"Dir"_s, pxfAlpha, 255},
                              {u"Adres"_s, pxfAlpha, 100}};

// Some of the invoice header fields: enough for keys, money, dates and logicals, plus a field the
// program does not know.
const QList<Field> kNakladFields{
    {u"Kod"_s, pxfAutoInc, 4},          {u"Data"_s, pxfDate, 4},
    {u"Sum_Prodagi"_s, pxfCurrency, 8}, {u"SUM_Pokupki"_s, pxfCurrency, 8},
    {u"Legal"_s, pxfLogical, 1},        {u"Kod_Gruz"_s, pxfShort, 2},
    {u"Staroe"_s, pxfAlpha, 10}};

const QList<Field> kKlientFields{
    {u"Kod"_s, pxfAutoInc, 4}, {u"NAME"_s, pxfAlpha, 200}, {u"Tip"_s, pxfShort, 2}};

QVariantList naklad(qlonglong kod, const QDate &date, double sum)
{
    return {QVariant(kod),   date.isValid() ? QVariant(date) : QVariant(),
            QVariant(sum),   QVariant(sum / 2),
            QVariant(true),  QVariant(),
            QVariant(u"x"_s)};
}

} // namespace

class TestParadoxImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importsEveryDatabaseTheCatalogueLists();
    void refusedRowsAreReported_data();
    void refusedRowsAreReported();
    void damagedFileImportsNothing();
    void secondImportIsRefused();
    void toolExitStatus_data();
    void toolExitStatus();

private:
    void writeOldInstallation(const QList<QVariantList> &sklad1Rows, int klientCodepage);
    Status runImport(bool acceptRefusals = false);
    QVariant scalar(const QString &dir, const QString &sql);
    const TableReport *reportOf(const QString &table, const QString &dir) const;
    QByteArray oldFilesDigest() const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_old;
    std::unique_ptr<ParadoxImport> m_import;
    QStringList m_output;
};

void TestParadoxImport::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_old = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_old->isValid());
    qputenv("KESTREL_ROOT", m_root->path().toUtf8());
    Session::instance().removeAlias(u"Vespera"_s);
    Session::instance().removeAlias(u"Vado"_s);
    m_output.clear();
}

void TestParadoxImport::cleanup()
{
    m_import.reset();
    Session::instance().closeUnused();
    m_root.reset();
    m_old.reset();
}

void TestParadoxImport::writeOldInstallation(const QList<QVariantList> &sklad1Rows,
                                             int klientCodepage)
{
    const QDir old(m_old->path());
    for (const char *d : {"super.db/db", "Dazud.Db/Db", "Dazud.Db/Sklad1", "Dazud.Db/Sklad2"})
        QVERIFY(old.mkpath(QString::fromLatin1(d)));
    QVERIFY(paradoxfixture::write(
        old.filePath(u"super.db/db/BOX.DB"_s), kBoxFields,
        {{QVariant(1LL), QVariant(u"Основной склад"_s), QVariant(kSklad1), QVariant(u"Склад"_s)},
         {QVariant(2LL), QVariant(u"Второй склад"_s), QVariant(kSklad2), QVariant()}},
        866));
    QVERIFY(paradoxfixture::write(old.filePath(u"Dazud.Db/Db/KLIENT_.DB"_s), kKlientFields,
                                  {{QVariant(5LL), QVariant(u"ООО «Ёлочка» №1"_s), QVariant(1LL)},
                                   {QVariant(9LL), QVariant(u"Щука и сыновья"_s), QVariant()}},
                                  klientCodepage));
    QVERIFY(paradoxfixture::write(old.filePath(u"Dazud.Db/Sklad1/Naklad.DB"_s), kNakladFields,
                                  sklad1Rows, 866));
    QVERIFY(paradoxfixture::write(old.filePath(u"Dazud.Db/Sklad2/naklad.db"_s), kNakladFields,
                                  {naklad(1, QDate(2003, 3, 1), 0.01)}, 1251));
}

Status TestParadoxImport::runImport(bool acceptRefusals)
{
    ImportOptions options;
    options.sourceDir = m_old->path();
    options.acceptRefusals = acceptRefusals;
    InstallOptions install;
    install.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    install.adminPassword = u"4711"_s;
    m_import = std::make_unique<ParadoxImport>(options, install);
    m_import->setOutput([this](const QString &line) { m_output << line; });
    const Status s = m_import->run();
    Session::instance().closeUnused();
    return s;
}

QVariant TestParadoxImport::scalar(const QString &dir, const QString &sql)
{
    auto c = Session::instance().connection(Paths::map(dir));
    if (!c)
        return QVariant(QString(u"no store: "_s + c.error()));
    auto v = (*c)->scalar(sql);
    return v ? *v : QVariant(QString(u"failed: "_s + v.error()));
}

const TableReport *TestParadoxImport::reportOf(const QString &table, const QString &dir) const
{
    for (const TableReport &r : m_import->reports()) {
        if (r.table == table && r.dir == dir)
            return &r;
    }
    return nullptr;
}

QByteArray TestParadoxImport::oldFilesDigest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator it(m_old->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        hash.addData(path.toUtf8());
        hash.addData(f.readAll());
        hash.addData(QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()));
    }
    return hash.result();
}

void TestParadoxImport::importsEveryDatabaseTheCatalogueLists()
{
    writeOldInstallation({naklad(10, QDate(2001, 1, 31), 1234.56), naklad(11, QDate(), 0.07)},
                         1251);
    const QByteArray before = oldFilesDigest();
    const Status s = runImport();
    QVERIFY2(s, qPrintable(s.error() + u'\n' + m_output.join(u'\n')));
    // The old files are only read.
    QCOMPARE(oldFilesDigest(), before);

    const QString catalogue = kestrel::setup::Installer::catalogueDir();
    QCOMPARE(scalar(catalogue, u"SELECT COUNT(*) FROM BOX"_s).toInt(), 2);
    QCOMPARE(scalar(catalogue, u"SELECT Dir FROM BOX WHERE Kod=2"_s).toString(), kSklad2);
    QCOMPARE(scalar(catalogue, u"SELECT Name FROM BOX WHERE Kod=1"_s).toString(),
             u"Основной склад"_s);

    const QString reference = kestrel::setup::Installer::referenceDir();
    QCOMPARE(scalar(reference, u"SELECT NAME FROM Klient_ WHERE Kod=5"_s).toString(),
             u"ООО «Ёлочка» №1"_s);
    QCOMPARE(scalar(reference, u"SELECT COUNT(*) FROM Klient_"_s).toInt(), 2);

    QCOMPARE(scalar(kSklad1, u"SELECT COUNT(*) FROM Naklad"_s).toInt(), 2);
    QCOMPARE(scalar(kSklad1, u"SELECT Data FROM Naklad WHERE Kod=10"_s).toString(),
             u"2001-01-31"_s);
    // An empty date stays empty.
    QVERIFY(scalar(kSklad1, u"SELECT Data FROM Naklad WHERE Kod=11"_s).isNull());
    QCOMPARE(scalar(kSklad2, u"SELECT COUNT(*) FROM Naklad"_s).toInt(), 1);
    // The auto-increment values are kept and the store numbers on past the largest.
    auto c = Session::instance().connection(Paths::map(kSklad1));
    QVERIFY(c);
    auto next = (*c)->insert(u"INSERT INTO Naklad (Sum_Prodagi) VALUES (1)"_s, {});
    QVERIFY2(next, qPrintable(next.error()));
    QCOMPARE(*next, 12);

    const TableReport *r = reportOf(u"Naklad"_s, kSklad1);
    QVERIFY(r);
    QCOMPARE(r->read, 2);
    QCOMPARE(r->written, 2);
    QCOMPARE(r->refused(), 0);
    QVERIFY(r->notInModel.contains(u"Staroe"_s));
    QVERIFY(r->notInModel.contains(u"Kod_Gruz"_s));
    QVERIFY(r->notInFile.contains(u"N_nakladnoi"_s));
    bool sumChecked = false;
    for (const TableReport::MoneySum &m : r->sums) {
        if (m.field == u"Sum_Prodagi"_s) {
            QCOMPARE(m.readKopecks, 123463);
            QCOMPARE(m.storedKopecks, 123463);
            sumChecked = true;
        }
    }
    QVERIFY(sumChecked);
}

void TestParadoxImport::refusedRowsAreReported_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("refusals fail the run") << false;
    QTest::newRow("accepted refusals") << true;
}

void TestParadoxImport::refusedRowsAreReported()
{
    QFETCH(bool, accept);
    // The second row repeats the first one's key; it is refused, not merged.
    writeOldInstallation({naklad(10, QDate(2001, 1, 31), 100.0),
                          naklad(10, QDate(2001, 2, 1), 50.0), naklad(12, QDate(), 1.0)},
                         866);
    const Status s = runImport(accept);
    QCOMPARE(bool(s), accept);
    if (!accept)
        QVERIFY2(s.error().contains(u"--accept-refusals"_s), qPrintable(s.error()));
    const TableReport *r = reportOf(u"Naklad"_s, kSklad1);
    QVERIFY(r);
    QCOMPARE(r->read, 3);
    QCOMPARE(r->written, 2);
    QCOMPARE(r->refused(), 1);
    QCOMPARE(r->refusals.firstKey(), u"повторяется первичный ключ"_s);
    QCOMPARE(scalar(kSklad1, u"SELECT Sum_Prodagi FROM Naklad WHERE Kod=10"_s).toDouble(), 100.0);
    for (const TableReport::MoneySum &m : r->sums) {
        if (m.field == u"Sum_Prodagi"_s) {
            QCOMPARE(m.readKopecks, 15100);
            QCOMPARE(m.storedKopecks, 10100);
        }
    }
    QVERIFY(m_output.join(u'\n').contains(u"РАЗЛИЧАЮТСЯ"_s));
}

void TestParadoxImport::damagedFileImportsNothing()
{
    writeOldInstallation({naklad(10, QDate(2001, 1, 31), 100.0)}, 866);
    QFile f(QDir(m_old->path()).filePath(u"Dazud.Db/Sklad2/naklad.db"_s));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(40));
    f.close();
    const Status s = runImport();
    QVERIFY(!s);
    QVERIFY2(s.error().contains(u"naklad.db"_s), qPrintable(s.error()));
    QCOMPARE(s.error().count(u"naklad.db"_s), 1);
    // Found before anything was written: no installation is left behind.
    QVERIFY(!QFileInfo::exists(Paths::map(kestrel::setup::Installer::catalogueDir())) ||
            QDir(Paths::map(kestrel::setup::Installer::catalogueDir())).isEmpty());
}

void TestParadoxImport::secondImportIsRefused()
{
    writeOldInstallation({naklad(10, QDate(2001, 1, 31), 100.0)}, 866);
    QVERIFY(runImport());
    const Status again = runImport();
    QVERIFY(!again);
    QVERIFY2(again.error().contains(u"Установка уже существует"_s), qPrintable(again.error()));
    QCOMPARE(scalar(kSklad1, u"SELECT COUNT(*) FROM Naklad"_s).toInt(), 1);
}

void TestParadoxImport::toolExitStatus_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("refusal");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("clean import") << QStringList() << false << 0;
    QTest::newRow("refusal") << QStringList() << true << 1;
    QTest::newRow("accepted refusal") << QStringList{u"--accept-refusals"_s} << true << 0;
    QTest::newRow("unknown code page") << QStringList{u"--codepage"_s, u"437"_s} << false << 1;
}

void TestParadoxImport::toolExitStatus()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, refusal);
    QFETCH(int, exitCode);
    QList<QVariantList> rows{naklad(10, QDate(2001, 1, 31), 100.0)};
    if (refusal)
        rows << naklad(10, QDate(2001, 1, 31), 5.0);
    writeOldInstallation(rows, 866);
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KESTREL_ROOT"_s, m_root->path());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KESTREL_SETUP_TOOL),
               QStringList{u"--import-from"_s, m_old->path(), u"--config"_s,
                           QStringLiteral(KESTREL_INSTALL_CONFIG)} +
                   extra);
    QVERIFY(tool.waitForFinished(120000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(tool.exitCode() == exitCode, qPrintable(out + err));
    if (exitCode == 0)
        QVERIFY2(out.contains(u"Naklad: прочитано"_s), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestParadoxImport)
#include "tst_paradoximport.moc"
