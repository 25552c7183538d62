/*
 * Prints the receipt papers of a small two-line document and checks them in two ways: as text read
 * back from an exported PDF, and as page layouts compared with stored golden files. fill() creates
 * the document and keeps its keys in members, and print() turns a form name into the matching
 * ReceiptPrintout call, so fill() has to run first. The other tests cover the warehouse title, the
 * form registry, a refused warehouse number and the omission of unsold lines.
 */
#include "receiptfixture.h"

#include "engine/connection.h"
#include "reports/documentrenderer.h"
#include "reports/formregistry.h"
#include "reports/goldenfile.h"
#include "stock/receiptforms.h"
#include "stock/receiptprintout.h"
#include "stock/rules/receiptrules.h"
#include "stock/rules/stockcards.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace kestrel;
using stock::ReceiptPrintout;

namespace {

// An absolute path, so PATH plays no part in finding the tool.
const QString kPdfToText = QStringLiteral("/usr/bin/pdftotext");

QString goldenPath(const QString &id)
{
    return QStringLiteral(KESTREL_GOLDEN_DIR "/") + id + QStringLiteral(".txt");
}

// The printout as a PDF, read back as text.
QString pdfText(ReceiptPrintout &p, const QString &dir)
{
    const QString pdf = dir + u'/' + p.formName() + QStringLiteral(".pdf");
    // A failed export returns empty text, on which a check for a present text fails but one for an
    // absent text passes. Pair each absence check with a text that must be there.
    if (Status s = reports::exportPdf(p.layout(), pdf); !s) {
        qWarning("pdf: %s", qPrintable(s.error()));
        return {};
    }
    QProcess run;
    // -layout keeps the columns in their places on the page, and the final "-" sends the text to
    // standard output instead of a file.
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
    void everyFormIsRegistered();
    void goldenDocuments_data();
    void goldenDocuments();

private:
    /// Prints `form` (an id, or "TQRLPrihodOborot period") of the filled fixture.
    Status print(const QString &form, test::ReceiptFixture &f, ReceiptPrintout &p);
    // A document with two lines: nails (10, sent, 3 sold) and glue (4, never sold).
    void fill(test::ReceiptFixture &f);
    // Keys of the document and of the Sklad rows of its two lines. fill() overwrites them for each
    // new fixture, so they are valid only together with the fixture filled last.
    qint64 m_dok = 0, m_lot = 0, m_glueLot = 0;
};

void TestReceiptPrints::initTestCase()
{
    // A skip in initTestCase skips the whole class, including the tests that read no PDF.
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
    // Nails: 10 at 3 make 30 and at 5 make 50. Glue below: 4 at 7 make 28 and at 9 make 36. The
    // printouts look for the totals 30 + 28 = 58,00 and 50 + 36 = 86,00, so changed figures here
    // need new expected texts and golden files.
    QVERIFY(rules.recalculateLine(*nails, {10, 1, 3, 30, 5, 50, 3}));
    QVERIFY(rules.recalculateLine(*glue, {1, 4, 7, 28, 9, 36, 7}));
    m_lot = f.number("SELECT Kod FROM Sklad WHERE KodPrihoda = ?", {*nails});
    m_glueLot = f.number("SELECT Kod FROM Sklad WHERE KodPrihoda = ?", {*glue});
    // Only the nails are distributed and written off; the glue stays without a sale, which the
    // test of unsold lines relies on.
    auto d = rules.checkDistribution(*nails);
    QVERIFY2(d, qPrintable(d.error()));
    // KodPrihoda holds the Sklad key here, while in Sklad the column of the same name holds the
    // key of the document line.
    const qint64 card = f.number("SELECT Kod FROM Karta WHERE KodPrihoda = ?", {m_lot});
    stock::StockCards cards(f.vespera());
    QVERIFY(cards.writeOff(f.invoice, card, 3));
}

void TestReceiptPrints::warehouseTitle_data()
{
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<QString>("title");
    QTest::newRow("central") << 1 << "Приложение \"Приход товара на Центральный склад\"";
    // Warehouse 1 is the central one and the others print one lower, so 3 becomes N 2.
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
    // The first word is the form name that the printout must report; the words after it only
    // choose the period in print().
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
    QTest::newRow("TQRBookDok period")
        << "TQRBookDok period"
        << QStringList{"ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ с 1.3.2024 по 31.3.2024", "Поставщик-1"};
    // A period without documents still prints its heading and total line.
    QTest::newRow("TQRBookDok another period")
        << "TQRBookDok another period"
        << QStringList{"ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ с 1.4.2024 по 30.4.2024", "ИТОГО"};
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
        << "TQRLPrihodOborot period" << QStringList{"1.3.2024", "31.3.2024", "58,00"};
}

void TestReceiptPrints::printouts()
{
    QFETCH(QString, form);
    QFETCH(QStringList, texts);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    fill(f);
    ReceiptPrintout p;
    const Status s = print(form, f, p);
    QVERIFY2(s, qPrintable(s.error()));
    // "TQRBookDok another period" is cut at the first space and compared as "TQRBookDok".
    QCOMPARE(p.formName(), form.section(u' ', 0, 0));
    const QString text = pdfText(p, f.root());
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
    if (form == u"TQRBookDok another period")            // the March document is not in April
        QVERIFY(!text.contains(QStringLiteral("Поставщик-1")));
}

// Names are matched whole, so "TQRBookDok" and "TQRBookDok period" are separate cases. A name that
// matches none of them ends up at the stickers, so a new form needs its own branch.
Status TestReceiptPrints::print(const QString &form, test::ReceiptFixture &f, ReceiptPrintout &p)
{
    if (form == u"TQRLTrassa")
        return p.trassa(m_dok, 3);
    if (form == u"TQROneSklad")
        return p.oneWarehouse(m_dok, 1);
    if (form == u"TQRLPrihRas")
        return p.salesOfDocument(m_dok, m_lot);
    if (form == u"TQRBookDok")
        return p.journal();
    if (form == u"TQRBookDok period")
        return p.journal(QDate(2024, 3, 1), QDate(2024, 3, 31));
    if (form == u"TQRBookDok another period")
        return p.journal(QDate(2024, 4, 1), QDate(2024, 4, 30));
    if (form == u"TQRAllSklad")
        return p.allWarehouses(m_dok, 1);
    if (form == u"TQRLPrihod")
        return p.base(m_dok);
    if (form == u"TQRLPrihodOborot")
        return p.turnover(f.supplier, {}, {});
    if (form == u"TQRLPrihodOborot period")
        return p.turnover(f.supplier, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The stickers name the firm the document was received for.
    const qint64 firm = f.insert(f.vado(), QStringLiteral("INSERT INTO REKVIZ (NAME) VALUES (?)"),
                                 {QStringLiteral("ООО Склад-Сервис")});
    // The firm is inserted through one connection and the document updated through another, so the
    // new key is carried across here. Without it the sticker would lack the firm name that the
    // test looks for.
    if (!f.vespera().exec(QStringLiteral("UPDATE Dok SET Firm = ? WHERE Kod = ?"), {firm, m_dok}))
        return Status::failure(QStringLiteral("the document's firm was not set"));
    return p.stickers(m_dok);
}

void TestReceiptPrints::everyFormIsRegistered()
{
    reports::FormRegistry registry;
    const Status s = stock::registerReceiptForms(registry);
    QVERIFY2(s, qPrintable(s.error()));
    // The order counts too: upper case sorts before lower case, so TQRLPrihRas precedes
    // TQRLPrihod. The sticker form is not among the stock ids.
    QCOMPARE(registry.ids(QStringLiteral("stock")),
             (QStringList{"TQRAllSklad", "TQRBookDok", "TQRLPrihRas", "TQRLPrihod",
                          "TQRLPrihodOborot", "TQRLTrassa", "TQROneSklad"}));
    for (const QString &id : registry.ids())
        QVERIFY2(QFile::exists(goldenPath(id)) || reports::GoldenFile::updateRequested(),
                 qPrintable(id));
}

void TestReceiptPrints::goldenDocuments_data()
{
    QTest::addColumn<QString>("id");
    // The rows come from the form definitions themselves, so a newly defined form is tested
    // without an entry here.
    for (const reports::FormDefinition &form : stock::receiptforms::all())
        QTest::newRow(qPrintable(form.id)) << form.id;
}

// The page model of each paper of the fixture's document, printed at a fixed moment.
void TestReceiptPrints::goldenDocuments()
{
    QFETCH(QString, id);
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    fill(f);
    ReceiptPrintout p;
    const Status printed = print(id, f, p);
    QVERIFY2(printed, qPrintable(printed.error()));
    // Catches an id without a branch in print(), which would have printed the stickers instead.
    QCOMPARE(p.formName(), id);
    // Has to precede layout(), so that the time of the run cannot make the pages differ from the
    // golden file.
    p.report().setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    const reports::Document doc = p.layout();
    // The image is for viewing only; the test's result does not depend on it.
    reports::renderPageToImage(doc, 0, 110)
        .save(QStringLiteral("/tmp/kestrel-receipt-") + id + QStringLiteral(".png"));
    const Status s = reports::GoldenFile::compare(doc, goldenPath(id));
    QVERIFY2(s, qPrintable(s.error()));
}

void TestReceiptPrints::oneWarehouseBelowOne()
{
    ReceiptPrintout p;
    // No fixture is filled: the warehouse number is refused before any document is needed. The
    // lowest number accepted is 1, as the message says.
    QCOMPARE(p.oneWarehouse(1, 0).error(), QStringLiteral("Код склада должен быть >0!"));
}

void TestReceiptPrints::salesOfDocumentLeavesOutUnsoldLines()
{
    test::ReceiptFixture f;
    QVERIFY(f.isValid());
    fill(f);
    ReceiptPrintout p;
    QVERIFY(p.salesOfDocument(m_dok, m_lot));
    // Of the two lines only the nails, with 3 sold, make a row.
    QCOMPARE(p.rowCount(), 1);
    const QString text = pdfText(p, f.root());
    QVERIFY(!text.contains(QStringLiteral("Клей ПВА")));
    QVERIFY(text.contains(QStringLiteral("Гвозди 100")));
}

// Laying out and drawing text needs Qt's GUI application object for the fonts, so the guiless main
// would not do here.
QTEST_MAIN(TestReceiptPrints)
#include "tst_receiptprints.moc"
