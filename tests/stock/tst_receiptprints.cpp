#include "receiptfixture.h"

#include "engine/connection.h"
#include "reports/documentrenderer.h"
#include "stock/receiptprintout.h"
#include "stock/receiptrules.h"
#include "stock/stockcards.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace kestrel;
using stock::ReceiptPrintout;

namespace {

const QString kPdfToText = QStringLiteral("/usr/bin/pdftotext");

// The printout as a PDF, read back as text.
QString pdfText(ReceiptPrintout &p, const QString &dir)
{
    const QString pdf = dir + u'/' + p.formName() + QStringLiteral(".pdf");
    if (Status s = reports::exportPdf(p.layout(), pdf); !s) {
        qWarning("pdf: %s", qPrintable(s.error()));
        return {};
    }
    QProcess run;
    run.start(kPdfToText, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

} // namespace

class TestReceiptPrints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void warehouseTitle_data();
    void warehouseTitle();
    void printouts_data();
    void printouts();
    void oneWarehouseBelowOne();
    void salesOfDocumentLeavesOutUnsoldLines();

private:
    // A document with two lines: nails (10, sent, 3 sold) and glue (4, never sold).
    void fill(test::ReceiptFixture &f);
    qint64 m_dok = 0, m_lot = 0, m_glueLot = 0;
};

void TestReceiptPrints::initTestCase()
{
    if (!QFile::exists(kPdfToText))
        QSKIP("pdftotext is not installed");
}

void TestReceiptPrints::fill(test::ReceiptFixture &f)
{
    stock::ReceiptOptions o;
    o.operatorKod = test::ReceiptFixture::Operator;
    stock::ReceiptRules rules(f.vespera(), o);
    m_dok = f.document(f.supplier);
    auto nails = rules.insertDetail(m_dok, f.goodsNails, false);
    auto glue = rules.insertDetail(m_dok, f.goodsGlue, false);
    QVERIFY(nails && glue);
    QVERIFY(rules.recalculateLine(*nails, {10, 1, 3, 30, 5, 50, 3}));
    QVERIFY(rules.recalculateLine(*glue, {1, 4, 7, 28, 9, 36, 7}));
    m_lot = f.number("SELECT Kod FROM Sklad WHERE KodPrihoda = ?", {*nails});
    m_glueLot = f.number("SELECT Kod FROM Sklad WHERE KodPrihoda = ?", {*glue});
    auto d = rules.checkDistribution(*nails);
    QVERIFY2(d, qPrintable(d.error()));
    const qint64 card = f.number("SELECT Kod FROM Karta WHERE KodPrihoda = ?", {m_lot});
    stock::StockCards cards(f.vespera());
    QVERIFY(cards.writeOff(f.invoice, card, 3));
}

void TestReceiptPrints::warehouseTitle_data()
{
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<QString>("title");
    QTest::newRow("central") << 1 << "Приложение \"Приход товара на Центральный склад\"";
    QTest::newRow("warehouse 3 prints as N 2") << 3 << "Приложение \"Приход товара на склад N 2\"";
}

void TestReceiptPrints::warehouseTitle()
{
    QFETCH(int, warehouse);
    QFETCH(QString, title);
    QCOMPARE(ReceiptPrintout::warehouseTitle(warehouse), title);
}

void TestReceiptPrints::printouts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("TQRLTrassa") << "TQRLTrassa"
                                << QStringList{"склад N 2",  "Наименование товара",
                                               "Уп-вок",     "Закупка",
                                               "Гвозди 100", "Клей ПВА",
                                               "ИТОГО",      "Сдал",
                                               "Принял",     "Поставщик: 1 Поставщик-1"};
    QTest::newRow("TQROneSklad") << "TQROneSklad"
                                 << QStringList{"Центральный склад", "Количество", "Сумма продажи",
                                                "Гвозди 100", "ИТОГО"};
    QTest::newRow("TQRLPrihRas") << "TQRLPrihRas"
                                 << QStringList{"Расход товара", "Сумма расхода", "Сумма остатка",
                                                "Гвозди 100",    "ИТОГО",         "Основной склад"};
    QTest::newRow("TQRBookDok") << "TQRBookDok"
                                << QStringList{"ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ по всей БД",
                                               "Поставщик", "Сумма закупки", "Поставщик-1",
                                               "ИТОГО"};
    QTest::newRow("TQRStiker") << "TQRStiker" << QStringList{"ООО Склад-Сервис"};
    QTest::newRow("TQRAllSklad") << "TQRAllSklad" << QStringList{"Центральный склад",
                                                                 "Количество",
                                                                 "Гвозди 100",
                                                                 "Основной склад",
                                                                 "ИТОГО",
                                                                 "58,00",
                                                                 "86,00"};
    QTest::newRow("TQRLPrihod") << "TQRLPrihod"
                                << QStringList{"Контрольный лист Агента", "Цена продажи",
                                               "Гвозди 100", "ИТОГО", "86,00"};
    QTest::newRow("TQRLPrihodOborot whole database")
        << "TQRLPrihodOborot" << QStringList{"по всей БД", "Сумма закупки", "58,00", "ИТОГО"};
    QTest::newRow("TQRLPrihodOborot period")
        << "TQRLPrihodOborot period" << QStringList{"с 1.3.2024 по 31.3.2024", "58,00"};
}

void TestReceiptPrints::printouts()
{
    QFETCH(QString, form);
    QFETCH(QStringList, texts);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    fill(f);
    ReceiptPrintout p;
    Status s;
    if (form == u"TQRLTrassa")
        s = p.trassa(m_dok, 3);
    else if (form == u"TQROneSklad")
        s = p.oneWarehouse(m_dok, 1);
    else if (form == u"TQRLPrihRas")
        s = p.salesOfDocument(m_dok, m_lot);
    else if (form == u"TQRBookDok")
        s = p.journal();
    else if (form == u"TQRAllSklad")
        s = p.allWarehouses(m_dok, 1);
    else if (form == u"TQRLPrihod")
        s = p.base(m_dok);
    else if (form == u"TQRLPrihodOborot")
        s = p.turnover(f.supplier, {}, {});
    else if (form == u"TQRLPrihodOborot period")
        s = p.turnover(f.supplier, QDate(2024, 3, 1), QDate(2024, 3, 31));
    else {
        // The stickers name the firm the document was received for.
        const qint64 firm =
            f.insert(f.vado(), QStringLiteral("INSERT INTO REKVIZ (NAME) VALUES (?)"),
                     {QStringLiteral("ООО Склад-Сервис")});
        QVERIFY(f.vespera().exec(QStringLiteral("UPDATE Dok SET Firm = ? WHERE Kod = ?"),
                                 {firm, m_dok}));
        s = p.stickers(m_dok);
    }
    QVERIFY2(s, qPrintable(s.error()));
    QCOMPARE(p.formName(), form.section(u' ', 0, 0));
    const QString text = pdfText(p, f.workingDir());
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + text));
    if (form == u"TQRStiker") {
        // One sticker per lot, on the form the invoice's stickers print on.
        QVERIFY(text.contains(QString::number(m_lot)));
        QVERIFY(text.contains(QString::number(m_glueLot)));
        QCOMPARE(p.rowCount(), 2);
        QCOMPARE(p.report().detailColumns().count, 10);
    }
    if (form == u"TQRLTrassa")
        QVERIFY(text.contains(QStringLiteral("86,00"))); // 50 + 36 sale sums
}

void TestReceiptPrints::oneWarehouseBelowOne()
{
    ReceiptPrintout p;
    QCOMPARE(p.oneWarehouse(1, 0).error(), QStringLiteral("Код склада должен быть >0!"));
}

void TestReceiptPrints::salesOfDocumentLeavesOutUnsoldLines()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    fill(f);
    ReceiptPrintout p;
    QVERIFY(p.salesOfDocument(m_dok, m_lot));
    QCOMPARE(p.rowCount(), 1);
    const QString text = pdfText(p, f.workingDir());
    QVERIFY(!text.contains(QStringLiteral("Клей ПВА")));
    QVERIFY(text.contains(QStringLiteral("Гвозди 100")));
}

QTEST_MAIN(TestReceiptPrints)
#include "tst_receiptprints.moc"
