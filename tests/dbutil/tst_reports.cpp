/*
 * Checks the printed reports of stored table structures, from an exported PDF down to single text
 * cells. One store is built before the first test: two real tables are created in a fixture
 * database, their definitions are read back from the engine and loaded into a StructureRepository,
 * and the keys this returns are what the tests pass to the print functions. Most tests compare the
 * text pieces of a laid-out document, where list lookups match whole pieces and not parts of them.
 * One test goes the long way through a PDF file and an external text extractor.
 */
#include "dbutilfixture.h"

#include "dbutil/databasetablesreport.h"
#include "dbutil/indexlistreport.h"
#include "dbutil/structureprint.h"
#include "dbutil/structurerepository.h"
#include "dbutil/structuretext.h"
#include "dbutil/tablestructurereport.h"

#include "engine/session.h"
#include "platform/paths.h"
#include "reports/documentrenderer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace kestrel;
using namespace kestrel::dbutil;

namespace {
// An external program at a fixed path; the PDF test is skipped when no file exists there.
const QString kPdfToText = QStringLiteral("/usr/bin/pdftotext");
}

class TestReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbUtilFixture> m_db;
    QString m_storeDir;
    StructureRepository m_repo;
    // The three keys stay 0 until initTestCase fills them, and it requires both table keys to be
    // above 0 before any test uses them.
    qint64 m_kodBd = 0;
    qint64 m_goods = 0;
    qint64 m_clients = 0;

private slots:
    // Qt Test runs this once before the other slots and runs none of them if a check here fails,
    // so the tests can rely on the store and the keys.
    void initTestCase()
    {
        m_db = std::make_unique<DbUtilFixture>(QStringLiteral("Dazud.db/Db"));
        m_db->create(DbUtilFixture::goodsDef());
        m_db->create(DbUtilFixture::clientsDef());
        // The directory has to exist before create() puts the repository tables into it, and
        // create() has to come before open().
        m_storeDir = platform::Paths::map(QStringLiteral("C:\\Dazud.db\\Stru"));
        QDir().mkpath(m_storeDir);
        QVERIFY(StructureRepository::create(m_storeDir).ok());
        QVERIFY(m_repo.open(m_storeDir).ok());
        m_kodBd =
            *m_repo.addDatabase(QStringLiteral("Vespera"), QStringLiteral("Склад № 1, розница"));
        // The definitions come from the engine and not from goodsDef() and clientsDef(), so the
        // reports describe the tables as they were really created.
        auto goods = m_db->connection()->tableDef(QStringLiteral("Tovar"));
        auto clients = m_db->connection()->tableDef(QStringLiteral("Klient_"));
        m_goods = *m_repo.loadStructure(m_kodBd, QStringLiteral("Tovar.DB"), *goods);
        m_clients = *m_repo.loadStructure(m_kodBd, QStringLiteral("Klient_.DB"), *clients);
        QVERIFY(m_goods > 0 && m_clients > 0);
    }

    void structurePdf()
    {
        if (!QFileInfo::exists(kPdfToText))
            QSKIP("pdftotext is not installed");
        const reports::Document doc = printStructure(m_repo, m_goods);
        QCOMPARE(doc.pageCount(), 1);
        const QString pdf =
            QDir(platform::Paths::dataRoot()).filePath(QStringLiteral("structure.pdf"));
        QVERIFY(reports::exportPdf(doc, pdf).ok());
        // No check depends on this image; the assertions below read the text of the PDF only.
        QImage page = reports::renderPageToImage(doc, 0, 110);
        page.save(QDir(platform::Paths::dataRoot()).filePath(QStringLiteral("structure.png")));

        QProcess p;
        // The option "-layout" keeps the text in its page arrangement, and "-" sends it to
        // standard output, where it is read once the process has ended.
        p.start(kPdfToText, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *caption :
             {"Структура таблицы", "Таблица:", "Тип:", "Дата:", "Конфигурация:", "Описание", "№",
              "Тип", "Размер", "Имя", "Tovar.DB", "ttParadox"})
            QVERIFY2(
                text.contains(QString::fromUtf8(caption)),
                qPrintable(QString::fromUtf8(caption) + QStringLiteral(" missing in:\n") + text));
        for (const auto &f : DbUtilFixture::goodsDef().fields)
            QVERIFY2(text.contains(f.name), qPrintable(f.name));
        QVERIFY(text.contains(QStringLiteral("ftCurrency")));
    }

    // Each row gives a stored type name, a stored size and the text expected in the size column.
    // The stored size matters for strings, where 40 prints "40" and 0 prints nothing; ftBCD stored
    // with 4 still prints "8".
    void structureSizes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("printed");
        QTest::newRow("string") << "ftString" << 40.0 << "40";
        QTest::newRow("string without size") << "ftString" << 0.0 << "";
        QTest::newRow("smallint") << "ftSmallint" << 0.0 << "2";
        QTest::newRow("integer") << "ftInteger" << 0.0 << "8";
        QTest::newRow("float") << "ftFloat" << 0.0 << "8";
        QTest::newRow("currency") << "ftCurrency" << 0.0 << "8";
        QTest::newRow("bcd") << "ftBCD" << 4.0 << "8";
        QTest::newRow("word") << "ftWord" << 0.0 << "4";
        QTest::newRow("date") << "ftDate" << 0.0 << "4";
        QTest::newRow("time") << "ftTime" << 0.0 << "4";
        QTest::newRow("datetime") << "ftDateTime" << 0.0 << "4";
        QTest::newRow("autoinc") << "ftAutoInc" << 0.0 << "4";
        QTest::newRow("boolean") << "ftBoolean" << 0.0 << "1";
        QTest::newRow("bytes") << "ftBytes" << 0.0 << "1";
        QTest::newRow("varbytes") << "ftVarBytes" << 0.0 << "1";
        QTest::newRow("memo") << "ftMemo" << 0.0 << "11";
        QTest::newRow("graphic") << "ftGraphic" << 0.0 << "11";
        QTest::newRow("blob") << "ftBlob" << 0.0 << "Blob";
        QTest::newRow("fmtmemo") << "ftFmtMemo" << 0.0 << "FmtMemo";
        QTest::newRow("paradox ole") << "ftParadoxOle" << 0.0 << "ParadoxOle";
        QTest::newRow("dbase ole") << "ftDBaseOle" << 0.0 << "DBaseOle";
        QTest::newRow("typed binary") << "ftTypedBinary" << 0.0 << "TypedBinary";
        QTest::newRow("cursor") << "ftCursor" << 0.0 << "Cursor";
        QTest::newRow("unknown") << "ftUnknown" << 10.0 << "";
    }

    // Checks the size text twice: straight from structureSizeText(), then as it comes out in the
    // layout of a one-field form.
    void structureSizes()
    {
        QFETCH(QString, type);
        QFETCH(double, size);
        QFETCH(QString, printed);
        QCOMPARE(structureSizeText(type, size), printed);
        TableStructureReport form(
            {{"Name", "X.DB"}},
            {{{"FieldNo", 1}, {"Type", type}, {"Size", size}, {"Name", "Pole"}}});
        const reports::Document doc = form.layout();
        const QStringList texts = doc.pageTexts(0);
        // The cell is found by position: the first non-empty text after the type. For ftInteger
        // that is "8"; for ftString with size 0 the size cell is blank, so the search runs on to
        // the field name "Pole".
        const int at = texts.indexOf(type);
        QVERIFY(at >= 0);
        QString next;
        for (int i = at + 1; i < texts.size() && next.isEmpty(); ++i)
            next = texts[i];
        QCOMPARE(next, printed.isEmpty() ? QStringLiteral("Pole") : printed);
    }

    // "Таблиц: 2" must be one complete text piece, so it also proves that both loaded tables were
    // counted.
    void tablesReport()
    {
        const QStringList texts = printTables(m_repo, m_kodBd).texts();
        for (const char *t : {"Тип", "Дата", "Имя", "Описание", "БД", "Vespera",
                              "Склад № 1, розница", "Tovar.DB", "Klient_.DB", "Таблиц: 2"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    }

    // "ixUnique" and "ixPrimary, ixUnique" are separate pieces here: the first is found only if
    // some index has that option alone, the second only if an index has exactly both.
    void indexReport()
    {
        const QStringList texts = printIndexes(m_repo, m_goods).texts();
        for (const char *t : {"Имя", "Поля", "Формула", "Тип", "Name", "KategName", "Kateg;Name",
                              "ixUnique", "ixCaseInsensitive", "ixPrimary, ixUnique"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    }

    // Each table takes two pages, structure first and indexes second. With two tables the goods
    // fill pages 0 and 1 and the clients pages 2 and 3, in the order of the keys passed in.
    void structureAndIndexes()
    {
        const reports::Document one = printStructureAndIndexes(m_repo, {m_goods});
        QCOMPARE(one.pageCount(), 2);
        QVERIFY(one.pageTexts(0).contains(QStringLiteral("Структура таблицы")));
        QVERIFY(one.pageTexts(1).contains(QStringLiteral("Индексы таблицы")));
        const reports::Document all = printStructureAndIndexes(m_repo, {m_goods, m_clients});
        QCOMPARE(all.pageCount(), 4);
        QVERIFY(all.pageTexts(2).contains(QStringLiteral("Klient_.DB")));
        QVERIFY(all.pageTexts(3).contains(QStringLiteral("Saldo_")));
    }
};

// Laying out and painting text needs a GUI application object, which the guiless main does not
// create.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
