/*
 * Prints the stock reports from a small shop fixture and checks them in two ways: by single texts
 * and rows, and by comparing a whole laid-out document with a stored golden file. The golden tests
 * share render(), which picks a report by form id, fills it, fixes its print time, applies an
 * optional change and lays it out. One golden test passes no change and expects a match; its
 * counterpart alters one character and expects a mismatch, which proves that the comparison can
 * fail. Tests that need data build a fixture of their own, and the test class has no fields to
 * carry state from one to the next.
 */
#include "shopfixture.h"

#include "stock/goodslinesreport.h"
#include "stock/goodsmovementreport.h"
#include "stock/goodsreportforms.h"
#include "stock/goodsreportparts.h"
#include "stock/warrantycardreport.h"
#include "stock/warrantytemplatewindow.h"

#include "reports/documentrenderer.h"
#include "reports/formregistry.h"
#include "reports/goldenfile.h"
#include "reports/memorysource.h"
#include "reports/pagemodel.h"
#include "reports/reportviewer.h"
#include "reports/tablesource.h"

#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace kestrel;

namespace {

// Fixed so that a printed date or time doesn't depend on the clock; otherwise a golden file would
// match only at the moment it was written.
const QDateTime kPrintTime(QDate(2024, 3, 5), QTime(12, 30));

// A change applied to a form's report before it is laid out; none for the golden print.
using Change = std::function<void(reports::Report &)>;

// Changes one character of the first caption of the form: of its column grid when it has
// one, otherwise of its first fixed label (of the title, else of the detail).
void changeOneCharacter(reports::Report &report)
{
    // The order decides which label changes: a column heading is preferred to a title, and a title
    // to a detail label. If no band holds a non-empty label, the report stays as it was and the
    // test that expects a mismatch fails.
    for (reports::ReportBand *band :
         {&report.columnHeader(), &report.titleBand(), &report.detail()}) {
        for (reports::ReportElement &e : band->elements()) {
            // Elements of other kinds are passed over, since their text may not be what gets
            // printed. The empty check also keeps the last-character access below within range.
            if (e.kind() != reports::ReportElement::Kind::Label || e.text().isEmpty())
                continue;
            QString text = e.text();
            // The replacement differs from the old character in either case: "Kol" becomes "Kox",
            // and a text ending in "x" ends in "y" instead. The length stays the same.
            text[text.size() - 1] = text.back() == u'x' ? u'y' : u'x';
            e.setText(text);
            return;
        }
    }
}

// Each goods report printed from the shop fixture: the goods "Гвозди 100" with one receipt
// from Василек and one sale to Ромашка in 2024.
Result<reports::Document> render(const QString &id, test::ShopFixture &f, const Change &change)
{
    // Last step for each form: the print time and the change must both be set before layout(),
    // because the returned document is what gets compared. Callers fill the report first, so the
    // change acts on its final captions.
    auto finish = [&](reports::Report &report) {
        report.setPrintDateTime(kPrintTime);
        if (change)
            change(report);
        return report.layout();
    };
    const QString goods = QStringLiteral("Гвозди 100");
    // The two line reports share one class and differ in the Lines value and the form id: receipts
    // here, sales in the next branch. The period covers the whole of 2024, so both fixture
    // movements fall inside it.
    if (id == QLatin1String("TQRLKodP")) {
        stock::GoodsLinesReport r(stock::GoodsLinesReport::Lines::Receipts);
        if (Status s =
                r.open("Vespera", f.goodsNails, goods, QDate(2024, 1, 1), QDate(2024, 12, 31));
            !s)
            return Result<reports::Document>::failure(s.error());
        return finish(r.report());
    }
    if (id == QLatin1String("TQRLKod")) {
        stock::GoodsLinesReport r(stock::GoodsLinesReport::Lines::Sales);
        if (Status s =
                r.open("Vespera", f.goodsNails, goods, QDate(2024, 1, 1), QDate(2024, 12, 31));
            !s)
            return Result<reports::Document>::failure(s.error());
        return finish(r.report());
    }
    if (id == QLatin1String("TQRLKodPutOut")) {
        stock::GoodsMovementReport r;
        if (Status s = r.open("Vespera", f.goodsNails, goods); !s)
            return Result<reports::Document>::failure(s.error());
        return finish(r.report());
    }
    if (id == QLatin1String("TQRGarant")) {
        // This invoice is built by hand, so the golden card doesn't depend on the fixture. The
        // total is given, not computed here, and agrees with the lines: 252.5 * 1 + 12.5 * 2 =
        // 277.5.
        stock::WarrantyInvoice invoice{1204, QDate(2024, 3, 5), 277.5, {}};
        invoice.lines = {{{"N", 1},
                          {"KodPrihoda", 881},
                          {"Name", "Дрель ударная"},
                          {"Artikul", "SN 4711-0815"},
                          {"CenaSkid", 252.5},
                          {"Kol", 1},
                          {"garant", "1 г. 6 мес."}},
                         {{"N", 2},
                          {"KodPrihoda", 882},
                          {"Name", "Гвозди 100"},
                          {"CenaSkid", 12.5},
                          {"Kol", 2},
                          {"garant", "14 дн."}}};
        stock::WarrantyCardReport r({{"StrTitle", "<b>ООО Торговый дом</b>"},
                                     {"StrHeader", "г. Тверь, ул. Советская, 1"},
                                     {"StrItogo", "Гарантийный срок указан в таблице."},
                                     {"StrFooter", "Гарантия 12 месяцев"}},
                                    invoice);
        return finish(r.report());
    }
    if (id == QLatin1String("TQRStiker")) {
        reports::Report report;
        stock::goodsforms::stickers().build(report);
        // Twelve stickers fill a row of ten and start the next.
        QList<QVariantMap> rows;
        // Both ends are included: 881 to 892 gives 12 rows, ten in the first row of stickers and
        // two in the second.
        for (int lot = 881; lot <= 892; ++lot)
            rows.append({{"KodPrihoda", lot}});
        reports::MemorySource source(rows);
        // The report is given a pointer to a local source, so layout has to happen before this
        // block ends; finish() does it in the return statement.
        report.setSource(&source);
        report.element(QStringLiteral("REKVIZ_NAME"))->setText(QStringLiteral("ООО \"Пчелка\""));
        return finish(report);
    }
    // A form that is registered but has no branch above ends here, and its golden test fails with
    // this message instead of being passed over.
    return Result<reports::Document>::failure(QStringLiteral("no golden print for ") + id);
}

QString goldenPath(const QString &id)
{
    // KESTREL_GOLDEN_DIR must be a string literal supplied by the build, because it is joined to
    // "/" at compile time.
    return QStringLiteral(KESTREL_GOLDEN_DIR "/") + id + QStringLiteral(".txt");
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot ending in _data
// isn't a test itself: it fills the rows for the slot with the same name before the suffix, and
// that test then runs once per row.
class TestReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodText();
    void receiptsOfTheGoods_data();
    void receiptsOfTheGoods();
    void salesOfTheGoods();
    void movementCard();
    void guaranteeCard();
    void templateWindowPreviewsTheCardOfTheInvoice();
    void invoiceLinesFromTheDataModuleView();
    void everyFormIsRegistered();
    void everyColumnNamesAFieldOfItsSource_data();
    void everyColumnNamesAFieldOfItsSource();
    void goldenDocuments_data();
    void goldenDocuments();
    void oneCharacterChangeFailsItsGolden_data();
    void oneCharacterChangeFailsItsGolden();
};

void TestReports::periodText()
{
    QCOMPARE(stock::goodsreport::periodText(QDate(2024, 3, 1), QDate(2024, 3, 31)),
             QStringLiteral("за период с 01 марта 2024 г. по 31 марта 2024 г."));
}

void TestReports::receiptsOfTheGoods_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("rows");
    // The two rows pin the lower bound of the period: a start on 1 March still finds the receipt
    // and a start on 2 March doesn't, so the start day itself counts.
    QTest::newRow("period covers the receipt") << QDate(2024, 3, 1) << 1;
    QTest::newRow("period after it") << QDate(2024, 3, 2) << 0;
}

void TestReports::receiptsOfTheGoods()
{
    QFETCH(QDate, start);
    QFETCH(int, rows);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    stock::GoodsLinesReport report(stock::GoodsLinesReport::Lines::Receipts);
    QVERIFY(report.open("Vespera", f.goodsNails, "Гвозди 100", start, QDate(2024, 12, 31)));
    QCOMPARE(report.rowCount(), rows);
    const QStringList texts = report.layout().texts();
    // The heading is expected in both rows, so a period without receipts must still print a page
    // with its title.
    QVERIFY(texts.contains(QStringLiteral("Приход товара")));
    // Compares two truth values: the supplier must appear when there is a row and must be absent
    // when there is none.
    QCOMPARE(texts.contains(QStringLiteral("Василек")), rows > 0);
}

void TestReports::salesOfTheGoods()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    stock::GoodsLinesReport report(stock::GoodsLinesReport::Lines::Sales);
    QVERIFY(
        report.open("Vespera", f.goodsNails, "Гвозди 100", QDate(2024, 1, 1), QDate(2024, 12, 31)));
    QCOMPARE(report.rowCount(), 1);
    const QStringList texts = report.layout().texts();
    QVERIFY(texts.contains(QStringLiteral("Ромашка")));
    // The period line comes from the dates passed to open(), so this also checks that they reach
    // the printed title.
    QVERIFY(texts.contains(QStringLiteral("за период с 01 января 2024 г. по 31 декабря 2024 г.")));
}

void TestReports::movementCard()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    // Rows are checked before printing because the sign carries the meaning: a receipt counts as
    // +20 and a sale as -5. Their order matters too, with the receipt first.
    auto rows = stock::GoodsMovementReport::movementRows("Vespera", f.goodsNails);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).value("Kol").toDouble(), 20.0);
    QCOMPARE(rows->at(0).value("NAME").toString(), QStringLiteral("Василек"));
    QCOMPARE(rows->at(1).value("Kol").toDouble(), -5.0);
    QCOMPARE(rows->at(1).value("NAME").toString(), QStringLiteral("Ромашка"));
    stock::GoodsMovementReport report;
    QVERIFY(report.open("Vespera", f.goodsNails, "Гвозди 100"));
    QVERIFY(report.layout().texts().contains(QStringLiteral("Карточка движения товара")));
}

// The card of the invoice the data module stands on: its lines as the view has them, the
// total from the lines, the template texts around them; the lines grid keeps its row.
void TestReports::guaranteeCard()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    engine::Table *naklad = f.dm().table(QStringLiteral("Naklad"));
    engine::Table *rashod = f.dm().table(QStringLiteral("Rashod"));
    // Puts the data module on the fixture's invoice; currentInvoice() takes no invoice number and
    // reads whichever one is current.
    QVERIFY(naklad->locate(QStringLiteral("Kod"), double(f.invoice)));
    // Taken after the move to the invoice and before the lines are read, so the comparison further
    // down covers only what reading and printing do to the grid's position.
    const engine::Bookmark where = rashod->bookmark();
    const stock::WarrantyInvoice invoice = stock::WarrantyCardReport::currentInvoice(f.dm());
    QCOMPARE(invoice.kod, f.invoice);
    QCOMPARE(invoice.lines.size(), 1);
    QCOMPARE(invoice.sum, 25.0);
    stock::WarrantyCardReport report(
        {{"StrTitle", "<b>ООО Торговый дом</b>"}, {"StrFooter", "Гарантия 12 месяцев"}}, invoice);
    const QStringList texts = report.layout().texts();
    QVERIFY(texts.contains(QStringLiteral("Гарантийный талон  №")));
    QVERIFY(texts.contains(QString::number(f.invoice)));
    QVERIFY(texts.contains(QStringLiteral("Гвозди 100")));
    QVERIFY(texts.contains(QStringLiteral("25,00")));
    // Texts are joined first because contains() on a list needs a whole element to match, while
    // the footer may be laid out in several pieces or within a longer text.
    QVERIFY(texts.join(u' ').contains(QStringLiteral("Гарантия 12 месяцев")));
    QVERIFY(rashod->bookmark() == where);
    // Without an invoice the card prints its headings only.
    const QStringList empty = stock::WarrantyCardReport({}).layout().texts();
    QVERIFY(empty.contains(QStringLiteral("Гарнтийный срок")));
    QVERIFY(!empty.contains(QStringLiteral("Гвозди 100")));
}

// "Просмотр отчета" of the template window shows the card the sales counter prints: the
// invoice the main window stands on, with its lines.
void TestReports::templateWindowPreviewsTheCardOfTheInvoice()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    QVERIFY(
        f.dm().table(QStringLiteral("Naklad"))->locate(QStringLiteral("Kod"), double(f.invoice)));
    QList<reports::Document> shown;
    // The hook collects each document handed to the viewer, so the test can inspect what the
    // button click produced.
    reports::ReportViewer::setHook([&](const reports::Document &d, QWidget *) { shown.append(d); });
    stock::WarrantyTemplateWindow window(f.dm());
    auto *preview = window.findChild<QPushButton *>(QStringLiteral("ButtonPreview"));
    // findChild() returns null when no button has this object name; stopping here avoids a click
    // through a null pointer.
    QVERIFY(preview);
    preview->click();
    // Removed before the comparisons because a failed one returns from the function at once, and
    // the hook refers to the local list. Left in place, it would write to a destroyed object on
    // the next preview.
    reports::ReportViewer::setHook({});
    QCOMPARE(shown.size(), 1);
    const QStringList texts = shown.first().texts();
    QVERIFY(texts.contains(QStringLiteral("Гарантийный талон  №")));
    QVERIFY(texts.contains(QString::number(f.invoice)));
    QVERIFY(texts.contains(QStringLiteral("Гвозди 100")));
}

// The invoice lines as the main window's view shows them, with the line taxes the data
// module computes, printed without moving the view.
void TestReports::invoiceLinesFromTheDataModuleView()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    engine::Table *naklad = f.dm().table(QStringLiteral("Naklad"));
    engine::Table *rashod = f.dm().table(QStringLiteral("Rashod"));
    QVERIFY(naklad && rashod);
    QVERIFY(naklad->locate(QStringLiteral("Kod"), double(f.invoice)));
    // The later checks need a line to print and a row for the bookmark to stand on.
    QVERIFY(!rashod->isEmpty());
    const engine::Bookmark where = rashod->bookmark();

    reports::TableSource source(*rashod);
    reports::Report report;
    report.setSource(&source);
    report.detail().add(
        reports::ReportElement::field({0, 0, 60, 5}, QStringLiteral("NameArtikul")));
    report.detail().add(reports::ReportElement::field({60, 0, 30, 5}, QStringLiteral("SumSkid"),
                                                      reports::DisplayFormat::money()));
    // Only the bracketed parts are evaluated; the " + " between them is printed as plain text, and
    // the test splits on it below.
    report.summary().add(reports::ReportElement::expression(
        {0, 0, 90, 5}, QStringLiteral("[SUM(SumNoNds)] + [SUM(SumNds)]"),
        reports::DisplayFormat::money()));
    const QStringList texts = report.layout().texts();
    // The invoice has one line, so the first two texts are its detail fields and the third is the
    // summary.
    QCOMPARE(texts.mid(0, 2), (QStringList{"Гвозди 100 GV-100", "25,00"}));
    // Net and VAT of the line add up to its sum, whatever the rate.
    const QStringList parts = texts.at(2).split(QStringLiteral(" + "));
    QCOMPARE(parts.size(), 2);
    QLocale ru(QLocale::Russian, QLocale::Russia);
    // Spaces are removed because Russian number format groups thousands with them. At a rate of 20
    // percent, for example, the parts would be 20,83 and 4,17, together 25,00. QCOMPARE compares
    // doubles with a small tolerance, so binary rounding doesn't matter.
    QCOMPARE(ru.toDouble(QString(parts[0]).remove(QChar::Nbsp).remove(u' ')) +
                 ru.toDouble(QString(parts[1]).remove(QChar::Nbsp).remove(u' ')),
             25.0);
    QVERIFY(rashod->bookmark() == where);
}

void TestReports::everyFormIsRegistered()
{
    reports::FormRegistry registry;
    const Status s = stock::registerGoodsReportForms(registry);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    // The list must match exactly, order included, so adding or removing a stock form means
    // changing it here as well.
    QCOMPARE(registry.ids(QStringLiteral("stock")),
             (QStringList{"TQRGarant", "TQRLKod", "TQRLKodP", "TQRLKodPutOut", "TQRStiker"}));
    // Each registered form has its golden document.
    for (const QString &id : registry.ids())
        QVERIFY2(QFile::exists(goldenPath(id)) || reports::GoldenFile::updateRequested(),
                 qPrintable(id));
}

void TestReports::everyColumnNamesAFieldOfItsSource_data()
{
    QTest::addColumn<QString>("id");
    for (const reports::FormDefinition &form : stock::goodsforms::all()) {
        // Forms without columns have nothing to compare with their source, so they get no row.
        if (!form.columns.isEmpty())
            QTest::newRow(qPrintable(form.id)) << form.id;
    }
}

// A misspelt field in a column would print an empty column; the statement or the declared
// row fields must carry every one.
void TestReports::everyColumnNamesAFieldOfItsSource()
{
    QFETCH(QString, id);
    reports::FormRegistry registry;
    QVERIFY(stock::registerGoodsReportForms(registry).ok());
    const reports::FormDefinition *form = registry.find(id);
    QVERIFY(form);
    // Starts from the fields the form declares. For a query the columns of its opened statement
    // are added, so a column may name a field from either list.
    QStringList fields = form->source.fields;
    if (form->source.kind == reports::FormSource::Kind::Query) {
        test::ShopFixture f;
        QVERIFY(f.isValid());
        engine::Query q(form->source.name);
        q.setSql(form->source.sql);
        // Empty values: only the columns are looked at, and an empty text is no number to a
        // server store.
        for (const QString &param : q.paramNames())
            q.setParam(param, QVariant(), engine::Query::ParamType::String);
        // The statement really runs against the fixture's store, so an SQL error fails here too.
        // Rows aren't needed, as the column names are known even for an empty result.
        const Status s = q.open();
        QVERIFY2(s.ok(), qPrintable(s.error()));
        QVERIFY(q.fieldCount() > 0);
        for (int i = 0; i < q.fieldCount(); ++i)
            fields.append(q.fieldName(i));
    }
    for (const reports::FormColumn &c : form->columns)
        QVERIFY2(fields.contains(c.field, Qt::CaseInsensitive), qPrintable(c.field));
}

void TestReports::goldenDocuments_data()
{
    QTest::addColumn<QString>("id");
    for (const reports::FormDefinition &form : stock::goodsforms::all())
        QTest::newRow(qPrintable(form.id)) << form.id;
}

void TestReports::goldenDocuments()
{
    QFETCH(QString, id);
    test::ShopFixture f;
    QVERIFY(f.isValid());
    const Result<reports::Document> doc = render(id, f, {});
    QVERIFY2(doc.ok(), qPrintable(doc.error()));
    // A copy to look at by eye.
    reports::renderPageToImage(*doc, 0, 110)
        .save(QStringLiteral("/tmp/kestrel-goods-") + id + QStringLiteral(".png"));
    const Status s = reports::GoldenFile::compare(*doc, goldenPath(id));
    QVERIFY2(s.ok(), qPrintable(s.error()));
}

void TestReports::oneCharacterChangeFailsItsGolden_data()
{
    // Uses the same rows as the plain golden test, so a new form gets both checks at once.
    goldenDocuments_data();
}

void TestReports::oneCharacterChangeFailsItsGolden()
{
    QFETCH(QString, id);
    // While golden files are being rewritten there is no settled text to differ from, so a
    // mismatch would prove nothing.
    if (reports::GoldenFile::updateRequested())
        QSKIP("the golden files are being rewritten");
    // Without this check, an error about a missing file could be taken for the mismatch the test
    // is looking for.
    QVERIFY(QFile::exists(goldenPath(id)));
    test::ShopFixture f;
    QVERIFY(f.isValid());
    const Result<reports::Document> doc = render(id, f, changeOneCharacter);
    QVERIFY2(doc.ok(), qPrintable(doc.error()));
    const Status s = reports::GoldenFile::compare(reports::pageModelText(*doc), goldenPath(id));
    QVERIFY(!s.ok());
    // The diff names the changed line once, as it was and as it is now: once per sticker
    // for the stickers, whose only label prints on each of the twelve.
    const int printed = id == QLatin1String("TQRStiker") ? 12 : 1;
    const QStringList lines = s.error().split(u'\n');
    // The digit after the sign picks out changed document lines and leaves out diff headers such
    // as "---" and "+++". Equal counts of removed and added lines show that the change touched
    // nothing else.
    QCOMPARE(lines.filter(QRegularExpression("^-\\d")).size(), printed);
    QCOMPARE(lines.filter(QRegularExpression("^\\+\\d")).size(), printed);
}

// Supplies main() with the application object that the window test needs. The moc include has to
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
