/*
 * Builds a sample invoice, lays it out and checks the output in two ways: by reading the PDF back
 * with pdftotext and by counting pixels in a page image. invoiceLines supplies the rows for a
 * MemorySource, buildInvoice fills the Report from it, and report.layout() gives the Document that
 * exportPdf or renderPageToImage consumes. The report works on the source by address, so the
 * source has to live until layout() has run. The tests that read text back are skipped when
 * pdftotext is absent.
 */
#include "base/moneytext.h"
#include "reports/documentrenderer.h"
#include "reports/memorysource.h"
#include "reports/report.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrel::reports;

namespace {

const QString kPdfToText = QStringLiteral("/usr/bin/pdftotext");

// Sum is stored, not computed, and agrees with quantity times price: 12.5 x 98.4 = 1230, 3 x 415 =
// 1245, 200 x 2.35 = 470. The total of 2945 is expected in the captions as figures and as words,
// so changing a row means changing those too. The last row has zero quantity and sum to run the
// zero-blank cells.
QList<QVariantMap> invoiceLines()
{
    return {
        {{"Name", "Гвозди строительные 4x100"},
         {"Ci", "кг"},
         {"Kol", 12.5},
         {"Cena", 98.4},
         {"Sum", 1230.0}},
        {{"Name", "Саморезы по дереву 4,2x76"},
         {"Ci", "уп"},
         {"Kol", 3.0},
         {"Cena", 415.0},
         {"Sum", 1245.0}},
        {{"Name", "Дюбель-гвоздь 6x40"},
         {"Ci", "шт"},
         {"Kol", 200.0},
         {"Cena", 2.35},
         {"Sum", 470.0}},
        {{"Name", "Уголок крепёжный"}, {"Ci", "шт"}, {"Kol", 0.0}, {"Cena", 12.0}, {"Sum", 0.0}},
    };
}

// A one-page invoice with the firm's requisites, framed lines, totals, the amount in words
// and the signatures, as the sales forms print it.
void buildInvoice(Report &report, MemorySource &source)
{
    report.setTitle(QStringLiteral("Накладная № 1017"));
    report.setSource(&source);
    report.pageSetup().setMargins(10, 30, 20, 10);
    // A fixed print time keeps [DATE] and [TIME] independent of the clock; one expected caption
    // contains 14:30.
    report.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));

    ReportBand &title = report.titleBand();
    // Element rectangles are relative to their own band, in millimetres. The lowest element here
    // ends at 50, inside the height of 52.
    title.setHeight(52);
    title.add(ReportElement::label({0, 0, 120, 5}, QStringLiteral("Тип оплаты: наличный расчёт")));
    title.add(ReportElement::expression({120, 0, 60, 5}, QStringLiteral("Дата реализации [DATE]"))
                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    title.add(ReportElement::label({0, 6, 180, 5}, QStringLiteral("От кого: ООО \"Брусника\""))
                  .setBold());
    title.add(ReportElement::label({0, 11, 180, 5},
                                   QStringLiteral("г. Вологда, ул. Мира, д. 12, тел. 72-15-40")));
    title.add(ReportElement::label({0, 16, 180, 5}, QStringLiteral("ИНН 3525012345")));
    title.add(ReportElement::expression({0, 24, 180, 8},
                                        QStringLiteral("НАКЛАДНАЯ № 1017 от 05.03.2024  [TIME]"))
                  .setFontSize(13)
                  .setBold()
                  .setAlignment(Qt::AlignCenter));
    title.add(ReportElement::label({0, 34, 180, 5}, QStringLiteral("Кому: ИП Смирнова А. В.")));
    // The tags must act as formatting and not be printed: the caption test looks for this sentence
    // without them.
    title.add(ReportElement::richText(
        {0, 40, 180, 10},
        QStringLiteral("<i>Основание:</i> договор поставки <b>№ 45</b> от 10.01.2024")));

    ReportBand &columns = report.columnHeader();
    columns.setHeight(7);
    // The x positions and widths are repeated in the detail cells below and must stay equal, or
    // the framed columns will not line up. The widths add up to 180 mm (10 + 80 + 15 + 20 + 25 +
    // 30), the width used by the title lines.
    const QList<QPair<QRectF, QString>> captions = {
        {{0, 0, 10, 7}, "N"},        {{10, 0, 80, 7}, "Товар"}, {{90, 0, 15, 7}, "Ед."},
        {{105, 0, 20, 7}, "Кол-во"}, {{125, 0, 25, 7}, "Цена"}, {{150, 0, 30, 7}, "Сумма"}};
    for (const auto &[rect, text] : captions) {
        columns.add(ReportElement::label(rect, text)
                        .setBold()
                        .setAlignment(Qt::AlignCenter)
                        .setFrame(ReportElement::AllSides));
    }

    ReportBand &detail = report.detail();
    detail.setHeight(6);
    // Gives a detail cell a frame on all sides, so the rows continue the grid begun by the column
    // header.
    const auto cell = [](ReportElement e) { return e.setFrame(ReportElement::AllSides); };
    detail.add(cell(ReportElement::expression({0, 0, 10, 6}, QStringLiteral("[LINE]"))
                        .setAlignment(Qt::AlignCenter)));
    detail.add(cell(ReportElement::field({10, 0, 80, 6}, QStringLiteral("Name"))));
    detail.add(cell(
        ReportElement::field({90, 0, 15, 6}, QStringLiteral("Ci")).setAlignment(Qt::AlignCenter)));
    detail.add(
        cell(ReportElement::field({105, 0, 20, 6}, QStringLiteral("Kol"), DisplayFormat::number(3))
                 .setZeroBlank()));
    detail.add(cell(
        ReportElement::field({125, 0, 25, 6}, QStringLiteral("Cena"), DisplayFormat::money())));
    // A zero sum prints as an empty cell, as in the last row of invoiceLines; the frame is still
    // set.
    detail.add(
        cell(ReportElement::field({150, 0, 30, 6}, QStringLiteral("Sum"), DisplayFormat::money())
                 .setZeroBlank()));

    ReportBand &summary = report.summary();
    summary.setHeight(48);
    summary.add(ReportElement::label({110, 2, 40, 6}, QStringLiteral("ИТОГО:"))
                    .setBold()
                    .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    summary.add(ReportElement::sum({150, 2, 30, 6}, QStringLiteral("Sum")).setBold());
    summary.add(ReportElement::expression({0, 10, 180, 6},
                                          QStringLiteral("Всего наименований [COUNT], на сумму "
                                                         "[SUM(Sum)] руб."),
                                          DisplayFormat::money()));
    // Gets its text at the end of this function, where it is looked up by this name, so the two
    // names must match.
    summary.add(ReportElement::label({0, 16, 180, 10}, QString())
                    .setName(QStringLiteral("LabelAmount"))
                    .setWordWrap()
                    .setBold());
    summary.add(ReportElement::label({0, 32, 20, 6}, QStringLiteral("Сдал")));
    summary.add(ReportElement::line({20, 38}, {80, 38}));
    summary.add(ReportElement::label({100, 32, 20, 6}, QStringLiteral("Принял")));
    summary.add(ReportElement::line({120, 38}, {180, 38}));

    report.pageFooter().setHeight(8);
    report.pageFooter().add(
        ReportElement::expression({0, 0, 180, 8}, QStringLiteral("Страница [PAGE] из [PAGECOUNT]"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    // The words need the total as a number before layout, so it is added up here and not taken
    // from the report's own sum. A row without "Sum" adds 0, since an invalid QVariant converts to
    // 0.
    double total = 0;
    for (const QVariantMap &row : source.rows())
        total += row.value(QStringLiteral("Sum")).toDouble();
    report.element(QStringLiteral("LabelAmount"))
        ->setText(QStringLiteral("Сумма прописью: ") + amountInWords(total));
}

// Runs pdftotext and returns what it prints; the final "-" sends the text to standard output, and
// the encoding option matches fromUtf8 below. It blocks for up to 30 seconds. A failed start or a
// timeout gives an empty string, which makes the callers' contains() checks fail.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(kPdfToText, {QStringLiteral("-layout"), QStringLiteral("-enc"),
                               QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestPdf : public QObject
{
    Q_OBJECT

private slots:
    void cyrillicCaptionsInPdf_data();
    void cyrillicCaptionsInPdf();
    void multiPagePdf();
    void emptyDocumentIsRefused();
    void unwritablePath();
    void pageImage();
    void hatchedFill();
};

// Each caption is a row of its own, so a missing one is reported by name, at the price of building
// the invoice again for every row. "Страница 1 из 1" also pins the invoice to a single page.
void TestPdf::cyrillicCaptionsInPdf_data()
{
    QTest::addColumn<QString>("caption");
    for (const char *text :
         {"НАКЛАДНАЯ № 1017 от 05.03.2024 14:30", "От кого: ООО \"Брусника\"", "Товар", "Кол-во",
          "Гвозди строительные 4x100", "1230,00", "2945,00",
          "ИТОГО:", "Сумма прописью: Две тысячи девятьсот сорок пять рублей 00 копеек",
          "Основание: договор поставки № 45", "Сдал", "Принял", "Страница 1 из 1"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestPdf::cyrillicCaptionsInPdf()
{
    if (!QFile::exists(kPdfToText))
        QSKIP("pdftotext is not installed");
    QFETCH(QString, caption);

    MemorySource source(invoiceLines());
    Report report;
    buildInvoice(report, source);
    const Document doc = report.layout();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
    const kestrel::Status status = exportPdf(doc, pdf);
    QVERIFY2(status.ok(), qPrintable(status.error()));

    // pdftotext -layout may widen spaces between words; compare with single spaces.
    const QString text = pdfText(pdf).simplified();
    // Simplifying both sides also absorbs the double space that amountInWords puts before the
    // kopecks; the expected caption has only one.
    QVERIFY2(text.contains(caption.simplified()), qPrintable(text));
}

void TestPdf::multiPagePdf()
{
    if (!QFile::exists(kPdfToText))
        QSKIP("pdftotext is not installed");
    QList<QVariantMap> rows;
    // 120 rows of 6 mm need 720 mm. A landscape A4 page is 210 mm high, so even without margins
    // that takes four pages, well over the two demanded below.
    for (int i = 1; i <= 120; ++i)
        rows.append({{"Name", QStringLiteral("Позиция %1").arg(i)}, {"Sum", 1.0}});
    MemorySource source(rows);
    Report report;
    buildInvoice(report, source);
    report.pageSetup().orientation = PageSetup::Orientation::Landscape;
    const Document doc = report.layout();
    QVERIFY(doc.pageCount() > 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(exportPdf(doc, pdf).ok());
    // Not simplified here, because that would turn the form feeds counted below into spaces.
    const QString text = pdfText(pdf);
    // pdftotext ends each page with a form feed, so their number is the page count.
    QCOMPARE(text.count(QChar(u'\f')), doc.pageCount());
    // arg() replaces both %1 marks, giving for example "Страница 5 из 5" for five pages. This
    // shows that the total is known when the last page's footer is filled.
    QVERIFY(text.contains(QStringLiteral("Страница %1 из %1").arg(doc.pageCount())));
    // The last row must be there, so nothing was lost at the end of the page breaks.
    QVERIFY(text.contains(QStringLiteral("Позиция 120")));
}

// A default Document has no pages; the export must report failure with a message.
void TestPdf::emptyDocumentIsRefused()
{
    QTemporaryDir dir;
    const kestrel::Status status = exportPdf(Document(), dir.filePath(QStringLiteral("e.pdf")));
    QVERIFY(!status.ok());
    QVERIFY(!status.error().isEmpty());
}

void TestPdf::unwritablePath()
{
    MemorySource source(invoiceLines());
    Report report;
    buildInvoice(report, source);
    const kestrel::Status status =
        exportPdf(report.layout(), QStringLiteral("/nonexistent-dir/x/invoice.pdf"));
    QVERIFY(!status.ok());
    // The message has to name the file, so the user can tell which export failed.
    QVERIFY(status.error().contains(QStringLiteral("invoice.pdf")));
}

void TestPdf::pageImage()
{
    MemorySource source(invoiceLines());
    Report report;
    buildInvoice(report, source);
    const Document doc = report.layout();
    const QImage image = renderPageToImage(doc, 0, 100);
    // At 100 dots per inch, 210 mm is 826.8 pixels and 297 mm is 1169.3, so the image must be 827
    // x 1169.
    QCOMPARE(image.size(), QSize(qRound(210 / 25.4 * 100), qRound(297 / 25.4 * 100)));
    // Something dark was drawn where the title stands, nothing in the right margin.
    int darkInTitle = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = qRound(34 / 25.4 * 100); y < qRound(42 / 25.4 * 100); ++y)
            darkInTitle += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    QVERIFY(darkInTitle > 100);
    // Samples every fifth pixel of a column about 1.3 mm from the right edge, and expects pure
    // white.
    for (int y = 0; y < image.height(); y += 5)
        QCOMPARE(qGray(image.pixel(image.width() - 5, y)), 255);

    // Copies to look at by eye.
    QVERIFY(
        renderPageToImage(doc, 0, 110).save(QStringLiteral("/tmp/kestrel-reports-invoice.png")));
    QVERIFY(exportPdf(doc, QStringLiteral("/tmp/kestrel-reports-invoice.pdf")).ok());
}

// Draws two black boxes, one hatched and one solid, and tells them apart by their light pixels.
// With 10 mm margins they start at 10 and 60 mm on the page.
void TestPdf::hatchedFill()
{
    Report report;
    report.pageSetup().setMargins(10, 10, 10, 10);
    report.titleBand().add(
        ReportElement::frame({0, 0, 40, 10}, 0.0).setFill(Qt::black, Qt::BDiagPattern));
    report.titleBand().add(ReportElement::frame({50, 0, 40, 10}, 0.0).setFill(Qt::black));
    const QImage image = renderPageToImage(report.layout(), 0, 100);
    // Inside the hatched box both ink and paper show; the solid one is all ink.
    auto count = [&](double leftMm, bool dark) {
        int n = 0;
        for (int x = qRound((leftMm + 2) / 25.4 * 100); x < qRound((leftMm + 38) / 25.4 * 100);
             ++x) {
            for (int y = qRound(12 / 25.4 * 100); y < qRound(18 / 25.4 * 100); ++y)
                n += (qGray(image.pixel(x, y)) < 128) == dark ? 1 : 0;
        }
        return n;
    };
    QVERIFY(count(10, true) > 100);
    QVERIFY(count(10, false) > 100);
    // A single light pixel inside the solid box fails the test.
    QCOMPARE(count(60, false), 0);
}

// Layout and painting need fonts, so this test runs with a GUI application object.
QTEST_MAIN(TestPdf)
#include "tst_pdf.moc"
