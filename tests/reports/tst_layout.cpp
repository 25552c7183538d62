/*
 * Lays out small reports over rows held in memory and checks the resulting document: texts in
 * print order, page counts and positions in millimetres. A test fills a MemorySource, points a
 * Report at it, adds elements to the bands and calls layout(), which yields a Document to inspect.
 * Many tests share the form made by buildInvoice() and find its texts again with textAt() and
 * detailNames(). The expected positions and page counts follow from the band heights, so a change
 * to that form or to goods() shifts the expectations of many tests.
 */
#include "reports/compositereport.h"
#include "reports/memorysource.h"
#include "reports/report.h"

#include <QTest>

using namespace kestrel::reports;

namespace {

// Geometry of the test form, in millimetres: A4 with 10 mm margins, a 10 mm page header,
// a 20 mm title, an 8 mm column header, 5 mm detail rows, a 10 mm page footer.
const double kPageHeader = 10.0;
const double kTitle = 20.0;
const double kColumnHeader = 8.0;
const double kDetail = 5.0;
const double kPageFooter = 10.0;

// Row i has Kol = i and SumSkid = 10 * i, so n rows add up to 5 * n * (n + 1): 60 for 3 rows,
// 50500 for 100. Expected totals in the tests rest on this and on the numbering from 1.
QList<QVariantMap> goods(int count, const QString &category = QStringLiteral("Крепёж"))
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= count; ++i) {
        rows.append(QVariantMap{{QStringLiteral("Kateg"), category},
                                {QStringLiteral("Name"), QStringLiteral("Товар %1").arg(i)},
                                {QStringLiteral("Kol"), i},
                                {QStringLiteral("SumSkid"), i * 10.0}});
    }
    return rows;
}

QVariantMap row(const QString &category, const QString &name, double kol, double sum)
{
    return QVariantMap{{QStringLiteral("Kateg"), category},
                       {QStringLiteral("Name"), name},
                       {QStringLiteral("Kol"), kol},
                       {QStringLiteral("SumSkid"), sum}};
}

// An invoice-like list: headings, one line per row, a total and "Страница x из n".
void buildInvoice(Report &report, MemorySource &source)
{
    // The report gets only the address and reads the rows during layout(), so the caller must keep
    // the source alive until its last layout.
    report.setSource(&source);
    // Margins of 10 mm leave 190 mm of the 210 mm page width. Element coordinates count from the
    // corner of their band, so x = 10 prints at 20 mm.
    report.pageSetup().setMargins(10, 10, 10, 10);

    report.pageHeader().setHeight(kPageHeader);
    report.pageHeader().add(
        ReportElement::label({0, 0, 100, 5}, QStringLiteral("ООО \"Ромашка\"")));

    report.titleBand().setHeight(kTitle);
    // The label starts 5 mm down inside its band, so it prints at 10 + 10 + 5 = 25 mm and not at
    // the band's top edge.
    report.titleBand().add(
        ReportElement::label({0, 5, 190, 8}, QStringLiteral("НАКЛАДНАЯ № 17")).setBold());

    report.columnHeader().setHeight(kColumnHeader);
    // The captions use the same x and width as the detail cells below. Change both together, or
    // headings no longer stand over their values; the widths 10 + 100 + 30 + 50 fill the 190 mm
    // exactly.
    report.columnHeader().add(ReportElement::label({0, 0, 10, 8}, QStringLiteral("N")));
    report.columnHeader().add(ReportElement::label({10, 0, 100, 8}, QStringLiteral("Товар")));
    report.columnHeader().add(ReportElement::label({110, 0, 30, 8}, QStringLiteral("Кол-во")));
    report.columnHeader().add(ReportElement::label({140, 0, 50, 8}, QStringLiteral("Сумма")));

    ReportBand &detail = report.detail();
    detail.setHeight(kDetail);
    detail.add(ReportElement::expression({0, 0, 10, 5}, QStringLiteral("[LINE]")));
    detail.add(ReportElement::field({10, 0, 100, 5}, QStringLiteral("Name")));
    detail.add(
        ReportElement::field({110, 0, 30, 5}, QStringLiteral("Kol"), DisplayFormat::number(3)));
    // hiddenElementKeepsNothing() finds this cell by its name, so renaming it here would leave
    // that test with a null element.
    detail.add(
        ReportElement::field({140, 0, 50, 5}, QStringLiteral("SumSkid"), DisplayFormat::money())
            .setName(QStringLiteral("DetailSum")));

    // This height decides when the total moves to another page: pageBreaks_data() counts on the 10
    // mm.
    report.summary().setHeight(10);
    report.summary().add(ReportElement::label({100, 0, 40, 10}, QStringLiteral("ИТОГО")));
    report.summary().add(ReportElement::sum({140, 0, 50, 10}, QStringLiteral("SumSkid"))
                             .setName(QStringLiteral("Total")));

    report.pageFooter().setHeight(kPageFooter);
    report.pageFooter().add(ReportElement::expression(
        {140, 0, 50, 10}, QStringLiteral("Страница [PAGE] из [PAGECOUNT]")));
}

// Compares the whole text, not a part of it, and gives the first match on the page or null. The
// result points into the document, so the document must outlive it; don't pass a temporary and
// keep the pointer.
const DocumentItem *textAt(const Document &doc, int page, const QString &text)
{
    for (const DocumentItem &item : doc.page(page).items) {
        if (item.kind == DocumentItem::Kind::Text && item.text == text)
            return &item;
    }
    return nullptr;
}

// Recognises data rows by the prefix with its trailing space. The space matters: the column
// caption is the same word without it and would otherwise be counted as a row on each page.
QStringList detailNames(const Document &doc, int page)
{
    QStringList names;
    for (const QString &t : doc.pageTexts(page)) {
        if (t.startsWith(QStringLiteral("Товар ")))
            names.append(t);
    }
    return names;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per data row,
// so the two must be renamed together.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void bandOrderOnOnePage();
    void pageBreaks_data();
    void pageBreaks();
    void columnHeaderOnEveryPage();
    void pageNumbersResolvedAfterLayout();
    void summaryAtTheEnd();
    void groupsWithSums();
    void nestedGroups();
    void groupKeyFunction();
    void groupHeaderStartsNewPage();
    void pageSums();
    void zeroBlank_data();
    void zeroBlank();
    void emptySource_data();
    void emptySource();
    void childBand_data();
    void childBand();
    void printIfCondition();
    void hiddenElementKeepsNothing();
    void stretchingText();
    void cellFrames();
    void calculatedFields();
    void bandTallerThanPage();
    void landscapeA5();
    void compositeReport();
    void elementsByName();
    void sourceRereadOnEveryLayout();
    void progressHeardAndStops_data();
    void progressHeardAndStops();
};

void TestLayout::bandOrderOnOnePage()
{
    MemorySource source(goods(3));
    Report report;
    buildInvoice(report, source);
    const Document doc = report.layout();

    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.page(0).sizeMm, QSizeF(210, 297));
    // Texts come in the order they are laid out: headings, then the cells of row after row, then
    // the total, with the page footer last. Adding an element to buildInvoice() means adding it
    // here too.
    const QStringList expected = {"ООО \"Ромашка\"", "НАКЛАДНАЯ № 17", "N",     "Товар",
                                  "Кол-во",          "Сумма",          "1",     "Товар 1",
                                  "1,000",           "10,00",          "2",     "Товар 2",
                                  "2,000",           "20,00",          "3",     "Товар 3",
                                  "3,000",           "30,00",          "ИТОГО", "60,00",
                                  "Страница 1 из 1"};
    QCOMPARE(doc.pageTexts(0), expected);

    // Bands follow one another from the top margin; the page footer sits on the bottom one.
    QCOMPARE(textAt(doc, 0, "ООО \"Ромашка\"")->rect.top(), 10.0);
    QCOMPARE(textAt(doc, 0, "НАКЛАДНАЯ № 17")->rect.top(), 10.0 + kPageHeader + 5.0);
    QCOMPARE(textAt(doc, 0, "Товар")->rect.top(), 10.0 + kPageHeader + kTitle);
    // 10 + 10 + 20 + 8 = 48 mm, the start of the rows on the first page. The third row is then at
    // 58 mm and the total at 63 mm.
    const double firstRow = 10.0 + kPageHeader + kTitle + kColumnHeader;
    QCOMPARE(textAt(doc, 0, "Товар 1")->rect.top(), firstRow);
    QCOMPARE(textAt(doc, 0, "Товар 3")->rect.top(), firstRow + 2 * kDetail);
    QCOMPARE(textAt(doc, 0, "ИТОГО")->rect.top(), firstRow + 3 * kDetail);
    // The footer does not follow the total but stands at 297 - 10 - 10 = 277 mm, however few rows
    // there are.
    QCOMPARE(textAt(doc, 0, "Страница 1 из 1")->rect.top(), 297.0 - 10.0 - kPageFooter);
    QCOMPARE(textAt(doc, 0, "Товар 1")->rect.left(), 20.0);
    // buildInvoice() sets no alignment, so money has to be aligned to the right without being
    // asked.
    QCOMPARE(textAt(doc, 0, "10,00")->alignment & Qt::AlignRight, int(Qt::AlignRight));
}

void TestLayout::pageBreaks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnFirstPage");

    // Body ends at 297 - 10 - 10 = 277 mm. Page 1 rows start at 48 mm: 45 rows fit
    // (48 + 45 * 5 = 273). Later pages start at 28 mm: 49 rows (28 + 49 * 5 = 273).
    QTest::newRow("one row") << 1 << 1 << 1;
    // 43 rows end at 48 + 215 = 263 mm and the 10 mm summary at 273 mm, within the limit of 277
    // mm.
    QTest::newRow("summary still fits") << 43 << 1 << 43;
    // One row more ends at 268 mm. The summary would reach 278 mm, 1 mm too far, so it moves as a
    // whole although there is still room for another row.
    QTest::newRow("summary moves to page 2") << 44 << 2 << 44;
    QTest::newRow("page full, summary on page 2") << 45 << 2 << 45;
    QTest::newRow("46th row on page 2") << 46 << 2 << 45;
    // 45 + 49 = 94 rows fill two pages up to 273 mm each, so the summary needs a third page with
    // no rows on it.
    QTest::newRow("two full pages and summary") << 94 << 3 << 45;
    // 45 + 49 leave 26 rows for the third page, which has room for the summary as well.
    QTest::newRow("three pages") << 120 << 3 << 45;
}

void TestLayout::pageBreaks()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, rowsOnFirstPage);

    MemorySource source(goods(rows));
    Report report;
    buildInvoice(report, source);
    const Document doc = report.layout();

    QCOMPARE(doc.pageCount(), pages);
    QCOMPARE(detailNames(doc, 0).size(), rowsOnFirstPage);
    // Adding up the rows of the pages catches a row lost or printed twice at a break, which the
    // page count alone would not show.
    int total = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        total += static_cast<int>(detailNames(doc, p).size());
        // No item may reach into the bottom margin. The tiny allowance absorbs rounding from
        // adding up many band heights in floating point.
        for (const DocumentItem &item : doc.page(p).items)
            QVERIFY2(item.rect.bottom() <= 297.0 - 10.0 + 1e-9, qPrintable(item.text));
    }
    QCOMPARE(total, rows);
    const int lastPage = doc.pageCount() - 1;
    // One argument fills both places of %1, giving for example page 3 of 3. It is the last text
    // even on a page that holds only the summary.
    QCOMPARE(doc.pageTexts(lastPage).last(), QStringLiteral("Страница %1 из %1").arg(pages));
    QVERIFY(textAt(doc, lastPage, "ИТОГО"));
}

void TestLayout::columnHeaderOnEveryPage()
{
    // 150 rows spread as 45 + 49 + 49 + 7, so there are middle pages as well as a first and a last
    // one.
    MemorySource source(goods(150));
    Report report;
    buildInvoice(report, source);
    const Document doc = report.layout();

    QVERIFY(doc.pageCount() >= 3);
    QVERIFY(textAt(doc, 0, "НАКЛАДНАЯ № 17"));
    for (int p = 0; p < doc.pageCount(); ++p) {
        const DocumentItem *caption = textAt(doc, p, "Товар");
        QVERIFY(caption);
        // The title prints only on the first page. The caption is therefore at 10 + 10 + 20 = 40
        // mm there and at 20 mm on later pages, which is where the four extra rows per page come
        // from.
        QCOMPARE(caption->rect.top(), p == 0 ? 10.0 + kPageHeader + kTitle : 10.0 + kPageHeader);
        QVERIFY(textAt(doc, p, "ООО \"Ромашка\""));
        if (p > 0)
            QVERIFY(!textAt(doc, p, "НАКЛАДНАЯ № 17"));
    }
    // The rows continue right under the repeated header.
    QCOMPARE(textAt(doc, 1, "Товар 46")->rect.top(), 10.0 + kPageHeader + kColumnHeader);
}

// The page total is known only when the last row and the summary are placed, yet the footer of the
// first page must already show it. So the number has to be filled in once the layout is complete.
void TestLayout::pageNumbersResolvedAfterLayout()
{
    MemorySource source(goods(120));
    Report report;
    buildInvoice(report, source);
    const Document doc = report.layout();

    QCOMPARE(doc.pageCount(), 3);
    QVERIFY(textAt(doc, 0, "Страница 1 из 3"));
    QVERIFY(textAt(doc, 1, "Страница 2 из 3"));
    QVERIFY(textAt(doc, 2, "Страница 3 из 3"));
}

void TestLayout::summaryAtTheEnd()
{
    MemorySource source(goods(100));
    Report report;
    buildInvoice(report, source);
    const Document doc = report.layout();

    int summaryPage = -1;
    // The sum 50500 covers the rows of all pages, not just those on the page where it is printed.
    // findText() searches the whole document and also reports the page it found.
    const DocumentItem *total = doc.findText(QStringLiteral("50500,00"), &summaryPage);
    QVERIFY(total);
    QCOMPARE(summaryPage, doc.pageCount() - 1);
    QVERIFY(total->rect.top() > textAt(doc, summaryPage, "Товар 100")->rect.top());
    QCOMPARE(doc.texts().count(QStringLiteral("ИТОГО")), 1);
}

void TestLayout::groupsWithSums()
{
    // Rows of one group must stand next to each other: a group ends where the key changes from one
    // row to the next.
    MemorySource source({row("Гвозди", "Гвоздь 50", 1, 10), row("Гвозди", "Гвоздь 70", 2, 20),
                         row("Шурупы", "Шуруп 3x16", 3, 30), row("Шурупы", "Шуруп 4x40", 4, 40),
                         row("Шурупы", "Шуруп 5x60", 5, 0.5)});
    Report report;
    report.setSource(&source);
    ReportGroup &group = report.addGroup(QStringLiteral("Kateg"));
    group.header().setHeight(6);
    group.header().add(
        ReportElement::expression({0, 0, 100, 6}, QStringLiteral("Группа: [Kateg]")));
    group.footer().setHeight(6);
    group.footer().add(ReportElement::expression(
        {0, 0, 100, 6}, QStringLiteral("Итого по группе [Kateg], строк: [COUNT]")));
    group.footer().add(ReportElement::sum({100, 0, 40, 6}, QStringLiteral("SumSkid")));
    report.detail().setHeight(5);
    // The line number runs on through the groups, so the second group starts at 3 and not at 1.
    report.detail().add(ReportElement::expression({0, 0, 10, 5}, QStringLiteral("[LINE]")));
    report.detail().add(ReportElement::field({10, 0, 90, 5}, QStringLiteral("Name")));
    report.detail().add(
        ReportElement::field({100, 0, 40, 5}, QStringLiteral("SumSkid"), DisplayFormat::money()));
    report.summary().setHeight(6);
    // The money format applies to the sum but leaves the count alone: the text reads 5 rows and
    // 100,50, not 5,00 rows.
    report.summary().add(ReportElement::expression(
        {0, 0, 100, 6}, QStringLiteral("Всего строк: [COUNT], сумма [SUM(SumSkid)]"),
        DisplayFormat::money()));

    // Each footer counts and sums its own group only: 10 + 20 = 30 over 2 rows, then 30 + 40 + 0.5
    // = 70.5 over 3. The summary covers both, 100.5 over 5 rows.
    const QStringList expected = {"Группа: Гвозди",
                                  "1",
                                  "Гвоздь 50",
                                  "10,00",
                                  "2",
                                  "Гвоздь 70",
                                  "20,00",
                                  "Итого по группе Гвозди, строк: 2",
                                  "30,00",
                                  "Группа: Шурупы",
                                  "3",
                                  "Шуруп 3x16",
                                  "30,00",
                                  "4",
                                  "Шуруп 4x40",
                                  "40,00",
                                  "5",
                                  "Шуруп 5x60",
                                  "0,50",
                                  "Итого по группе Шурупы, строк: 3",
                                  "70,50",
                                  "Всего строк: 5, сумма 100,50"};
    QCOMPARE(report.layout().pageTexts(0), expected);
}

void TestLayout::nestedGroups()
{
    QList<QVariantMap> rows;
    for (const char *klient : {"Альфа", "Бета"}) {
        for (int month : {1, 2}) {
            for (int i = 0; i < 2; ++i) {
                // Month 1 gives 100 + 101 = 201 and month 2 gives 200 + 201 = 401, so a client
                // comes to 602 and the two clients to 1204.
                rows.append({{"Klient", QString::fromUtf8(klient)},
                             {"Month", month},
                             {"Sum", 100.0 * month + i}});
            }
        }
    }
    MemorySource source(rows);
    Report report;
    report.setSource(&source);
    // The group added first is the outer one. Adding the month group before this one would turn
    // the nesting round.
    ReportGroup &byClient = report.addGroup(QStringLiteral("Klient"));
    byClient.header().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Klient")));
    byClient.footer().add(ReportElement::expression(
        {0, 0, 50, 5}, QStringLiteral("Клиент [SUM(Sum)]"), DisplayFormat::money()));
    ReportGroup &byMonth = report.addGroup(QStringLiteral("Month"));
    byMonth.footer().add(ReportElement::expression(
        {0, 0, 50, 5}, QStringLiteral("Месяц [Month]: [SUM(Sum)]"), DisplayFormat::number(0)));
    // The detail band has height but no elements, so the expected texts hold only headings and
    // totals.
    report.detail().setHeight(5);
    report.summary().add(ReportElement::sum({0, 0, 50, 5}, QStringLiteral("Sum")));

    // When the client changes, the inner month footer prints before the client footer, and both
    // sums start again from zero for the next client. The summary sum must not be reset with them.
    const QStringList expected = {"Альфа",         "Месяц 1: 201",  "Месяц 2: 401",
                                  "Клиент 602,00", "Бета",          "Месяц 1: 201",
                                  "Месяц 2: 401",  "Клиент 602,00", "1204,00"};
    QCOMPARE(report.layout().pageTexts(0), expected);
}

void TestLayout::groupKeyFunction()
{
    MemorySource source({{{"Data", QDate(2024, 1, 5)}, {"Sum", 1.0}},
                         {{"Data", QDate(2024, 1, 25)}, {"Sum", 2.0}},
                         {{"Data", QDate(2024, 2, 1)}, {"Sum", 4.0}}});
    Report report;
    report.setSource(&source);
    // Rows are grouped by what the function returns, not by the raw date. 5 and 25 January both
    // give 1 and share a group with the sum 1 + 2 = 3; 1 February gives 2 and opens the next.
    ReportGroup &byMonth = report.addGroup(QStringLiteral("Data"),
                                           [](const QVariant &v) { return v.toDate().month(); });
    byMonth.footer().add(ReportElement::expression(
        {0, 0, 80, 5}, QStringLiteral("По [Data]: [SUM(Sum)]"), DisplayFormat::number(0)));
    report.detail().setHeight(5);

    // The footer's data field shows the group's last row, not the row that opened the next.
    const QStringList expected = {"По 25.01.2024: 3", "По 01.02.2024: 4"};
    QCOMPARE(report.layout().pageTexts(0), expected);
}

void TestLayout::groupHeaderStartsNewPage()
{
    MemorySource source({row("А", "Товар 1", 1, 1), row("А", "Товар 2", 1, 1),
                         row("Б", "Товар 3", 1, 1), row("В", "Товар 4", 1, 1)});
    Report report;
    report.setSource(&source);
    ReportGroup &group = report.addGroup(QStringLiteral("Kateg"));
    group.header().setStartNewPage(true);
    group.header().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Kateg")));
    report.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name")));

    const Document doc = report.layout();
    // Three groups make three pages, not four: the first header is already at the top of a new
    // page and must not leave an empty one before it.
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.pageTexts(0), QStringList({"А", "Товар 1", "Товар 2"}));
    QCOMPARE(doc.pageTexts(1), QStringList({"Б", "Товар 3"}));
    QCOMPARE(doc.pageTexts(2), QStringList({"В", "Товар 4"}));
}

void TestLayout::pageSums()
{
    MemorySource source(goods(100));
    Report report;
    buildInvoice(report, source);
    // The same SUM expression that covers the whole report in the summary covers only the rows of
    // the current page when it stands in the page footer.
    report.pageFooter().add(ReportElement::expression(
        {0, 0, 100, 10}, QStringLiteral("По странице: [SUM(SumSkid)]"), DisplayFormat::money()));
    const Document doc = report.layout();

    double pages = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        double rows = 0;
        // The number begins after the six characters of the prefix, and goods() sets the sum to
        // ten times that number. Page 1 holds rows 1 to 45, so its sum is 10 * 1035 = 10350.
        for (const QString &name : detailNames(doc, p))
            rows += name.mid(6).toInt() * 10.0;
        const QString expected = QStringLiteral("По странице: %1,00").arg(rows, 0, 'f', 0);
        QVERIFY2(textAt(doc, p, expected), qPrintable(expected));
        pages += rows;
    }
    // The page sums together must give the report total, which shows that no row is counted on two
    // pages or on none.
    QCOMPARE(pages, 50500.0);
}

void TestLayout::zeroBlank_data()
{
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("cells");

    // Only a true zero goes blank; 0.01 still prints.
    QTest::newRow("zero-blank money") << true << "0.00" << QStringList{"10,00", "", "0,01"};
    // A mask without a digit before the point drops the leading zero, so 0.01 prints as ",01"
    // while 10 keeps both its digits.
    QTest::newRow("zero-blank .00 mask") << true << ".00" << QStringList{"10,00", "", ",01"};
    QTest::newRow("plain money") << false << "0.00" << QStringList{"10,00", "0,00", "0,01"};
}

void TestLayout::zeroBlank()
{
    QFETCH(bool, blank);
    QFETCH(QString, format);
    QFETCH(QStringList, cells);

    MemorySource source(
        {row("", "Товар 1", 1, 10), row("", "Товар 2", 1, 0), row("", "Товар 3", 1, 0.01)});
    Report report;
    report.setSource(&source);
    report.detail().setHeight(5);
    report.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name")));
    report.detail().add(ReportElement::field({50, 0, 30, 5}, QStringLiteral("SumSkid"),
                                             DisplayFormat::fromMask(format))
                            .setZeroBlank(blank)
                            .setFrame(ReportElement::AllSides));
    const Document doc = report.layout();

    QStringList printed;
    int frameLines = 0;
    // A blank cell may have no text item at all, so cells are looked up by position: the column is
    // at 10 + 50 = 60 mm and row r at 10 + 5 * r mm. If nothing is found there, the cell stays
    // empty.
    for (int r = 0; r < 3; ++r) {
        QString cell;
        for (const DocumentItem &item : doc.page(0).items) {
            if (item.kind == DocumentItem::Kind::Text && item.rect.left() == 60.0 &&
                item.rect.top() == 10.0 + r * 5.0)
                cell = item.text;
        }
        printed.append(cell);
    }
    // A framed cell gives one line per side, so three cells give 3 * 4 = 12, including the one
    // whose zero is not printed.
    for (const DocumentItem &item : doc.page(0).items)
        frameLines += item.kind == DocumentItem::Kind::Line ? 1 : 0;
    QCOMPARE(printed, cells);
    QCOMPARE(frameLines, 12); // the frame of a blank cell still prints
}

void TestLayout::emptySource_data()
{
    QTest::addColumn<bool>("printIfEmpty");
    QTest::addColumn<int>("pages");
    // Without rows the headings, the summary with a sum of 0,00 and the page number still print,
    // on one page.
    QTest::newRow("headings only") << true << 1;
    // With printing of empty reports switched off there is no page at all, not even one with
    // headings.
    QTest::newRow("no page") << false << 0;
}

void TestLayout::emptySource()
{
    QFETCH(bool, printIfEmpty);
    QFETCH(int, pages);

    MemorySource source;
    Report report;
    buildInvoice(report, source);
    report.setPrintIfEmpty(printIfEmpty);
    const Document doc = report.layout();

    QCOMPARE(doc.pageCount(), pages);
    if (pages == 1) {
        QCOMPARE(doc.pageTexts(0),
                 QStringList({"ООО \"Ромашка\"", "НАКЛАДНАЯ № 17", "N", "Товар", "Кол-во", "Сумма",
                              "ИТОГО", "0,00", "Страница 1 из 1"}));
    }
}

void TestLayout::childBand_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("texts");
    // The child band follows its own parent row, so the texts alternate instead of forming a
    // second block after the rows.
    QTest::newRow("certificates printed")
        << true << QStringList{"Товар 1", "Серт. Товар 1", "Товар 2", "Серт. Товар 2"};
    QTest::newRow("certificates switched off") << false << QStringList{"Товар 1", "Товар 2"};
}

void TestLayout::childBand()
{
    QFETCH(bool, enabled);
    QFETCH(QStringList, texts);

    MemorySource source(goods(2));
    Report report;
    report.setSource(&source);
    report.detail().setHeight(5);
    report.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name")));
    // addChild() gets the height of the band, 4 mm. The returned reference is the band itself, so
    // elements added and switches set through it take effect in the report.
    ReportBand &child = report.detail().addChild(4);
    child.add(ReportElement::expression({10, 0, 50, 4}, QStringLiteral("Серт. [Name]")));
    child.setEnabled(enabled);

    const Document doc = report.layout();
    QCOMPARE(doc.pageTexts(0), texts);
    // A printed child band takes up its height, so the second row starts at 10 + 5 + 4 = 19 mm.
    if (enabled)
        QCOMPARE(doc.findText(QStringLiteral("Товар 2"))->rect.top(), 10.0 + 5.0 + 4.0);
}

void TestLayout::printIfCondition()
{
    MemorySource source(goods(4));
    Report report;
    report.setSource(&source);
    report.detail().setHeight(5);
    report.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name")));
    // The condition is asked while the source stands on the row in question, so it can read that
    // row's fields. Here it lets rows 2 and 4 through.
    report.detail().setPrintIf(
        [](const ReportSource &s) { return s.value(QStringLiteral("Kol")).toInt() % 2 == 0; });

    const Document doc = report.layout();
    QCOMPARE(doc.pageTexts(0), QStringList({"Товар 2", "Товар 4"}));
    // A row that is not printed takes no space: row 4 comes directly under row 2, at 10 + 5 = 15
    // mm, not at 25 mm.
    QCOMPARE(doc.findText(QStringLiteral("Товар 4"))->rect.top(), 15.0);
}

void TestLayout::hiddenElementKeepsNothing()
{
    MemorySource source(goods(1));
    Report report;
    buildInvoice(report, source);
    // With a single row the cell and the total both read 10,00. Hiding the cell must leave the
    // total, so the value is still summed although it is not shown.
    report.element(QStringLiteral("DetailSum"))->setVisible(false);
    const Document doc = report.layout();
    QCOMPARE(doc.texts().count(QStringLiteral("10,00")), 1); // the total only
    QVERIFY(doc.texts().contains(QStringLiteral("Товар 1")));
}

void TestLayout::stretchingText()
{
    const QString longName = QStringLiteral(
        "Саморез по дереву с потайной головкой, оцинкованный, 4,2 х 76 мм, упаковка 200 штук, "
        "для крепления деревянных конструкций");
    MemorySource source({row("", longName, 1, 1), row("", "Гвоздь", 1, 1)});
    Report report;
    report.setSource(&source);
    report.detail().setHeight(5);
    // A 40 mm column is far too narrow for the long name on one line. With stretching on, the text
    // wraps and the row grows beyond its 5 mm.
    report.detail().add(ReportElement::field({0, 0, 40, 5}, QStringLiteral("Name")).setStretch());
    report.detail().add(
        ReportElement::field({40, 0, 30, 5}, QStringLiteral("SumSkid"), DisplayFormat::money())
            .setFrame(ReportElement::AllSides));

    const Document doc = report.layout();
    const DocumentItem *first = doc.findText(longName);
    const DocumentItem *second = doc.findText(QStringLiteral("Гвоздь"));
    QVERIFY(first && second);
    QVERIFY(first->wordWrap);
    // More than twice the band height means at least a real wrap took place. The exact height
    // depends on the font, so only a lower bound is checked.
    QVERIFY2(first->rect.height() > 10.0, qPrintable(QString::number(first->rect.height())));
    // The next row starts where the stretched one ends and goes back to 5 mm, so the growth of one
    // row must not carry over to the others.
    QCOMPARE(second->rect.top(), first->rect.bottom());
    QCOMPARE(second->rect.height(), 5.0);
    // The framed cell beside it grows with the row, so the grid stays closed.
    const DocumentItem *sumCell = doc.findText(QStringLiteral("1,00"));
    QCOMPARE(sumCell->rect.height(), first->rect.height());
}

void TestLayout::cellFrames()
{
    MemorySource source(goods(1));
    Report report;
    report.setSource(&source);
    report.detail().setHeight(5);
    // Sides are flags and can be combined. Each side asked for becomes a line item of its own,
    // unlike the frame element below, which becomes one rectangle.
    report.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name"))
                            .setFrame(ReportElement::Left | ReportElement::Bottom, 0.3));
    report.detail().add(ReportElement::frame({60, 0, 20, 5}, 0.5));
    report.detail().add(ReportElement::line({0, 5}, {190, 5}));

    const Document doc = report.layout();
    QList<QRectF> lines;
    QList<QRectF> rects;
    for (const DocumentItem &item : doc.page(0).items) {
        if (item.kind == DocumentItem::Kind::Line)
            lines.append(item.rect);
        if (item.kind == DocumentItem::Kind::Rect)
            rects.append(item.rect);
    }
    // The page margins of 10 mm shift the frame element from x = 60 to 70 and from y = 0 to 10;
    // its size stays the same.
    QCOMPARE(rects, QList<QRectF>({QRectF(70, 10, 20, 5)}));
    // A line item stores its two end points as the corners of its rectangle, so a horizontal line
    // has no height and a vertical one no width.
    QVERIFY(lines.contains(QRectF(QPointF(10, 15), QPointF(60, 15))));  // bottom side
    QVERIFY(lines.contains(QRectF(QPointF(10, 10), QPointF(10, 15))));  // left side
    QVERIFY(lines.contains(QRectF(QPointF(10, 15), QPointF(200, 15)))); // the line element
    // Two sides of the cell and the line element make three; the frame element must add no lines.
    QCOMPARE(lines.size(), 3);
}

void TestLayout::calculatedFields()
{
    MemorySource source(
        {{{"SumNoNds", 100.0}, {"SumNds", 20.0}}, {{"SumNoNds", 50.005}, {"SumNds", 10.0}}});
    Report report;
    report.setSource(&source);
    // The function is worked out from the current row, and the name can then be used like a field
    // of the source, both in a cell and in a sum.
    report.addCalculatedField(QStringLiteral("Total"), [](const ReportSource &s) {
        return s.value(QStringLiteral("SumNoNds")).toDouble() +
               s.value(QStringLiteral("SumNds")).toDouble();
    });
    report.detail().add(
        ReportElement::field({0, 0, 40, 5}, QStringLiteral("Total"), DisplayFormat::money()));
    report.summary().add(ReportElement::sum({0, 0, 40, 5}, QStringLiteral("Total")));
    // The second row comes to 60.005, which must print as 60,01, and the sum 180.005 as 180,01.
    QCOMPARE(report.layout().pageTexts(0), QStringList({"120,00", "60,01", "180,01"}));
}

void TestLayout::bandTallerThanPage()
{
    MemorySource source(goods(3));
    Report report;
    report.setSource(&source);
    // 400 mm never fits on a 297 mm page. Each row must still be placed on a page of its own;
    // moving the band on until it fits would never end.
    report.detail().setHeight(400);
    report.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name")));
    const Document doc = report.layout();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.pageTexts(2), QStringList({"Товар 3"}));
}

void TestLayout::landscapeA5()
{
    MemorySource source(goods(1));
    Report report;
    report.setSource(&source);
    report.pageSetup().paper = PageSetup::Paper::A5;
    report.pageSetup().orientation = PageSetup::Orientation::Landscape;
    // The order is top, bottom, left, right: the first text lands at x = 7, y = 5, and the footer
    // starts at 148 - 10 - 5 = 133 mm. The width left is 210 - 7 - 7 = 196 mm.
    report.pageSetup().setMargins(5, 10, 7, 7);
    report.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name")));
    report.pageFooter().setHeight(5);
    report.pageFooter().add(ReportElement::label({0, 0, 50, 5}, QStringLiteral("Подвал")));

    const Document doc = report.layout();
    QCOMPARE(doc.page(0).sizeMm, QSizeF(210, 148));
    QCOMPARE(doc.findText(QStringLiteral("Товар 1"))->rect.topLeft(), QPointF(7, 5));
    QCOMPARE(doc.findText(QStringLiteral("Подвал"))->rect.top(), 148.0 - 10.0 - 5.0);
    QCOMPARE(report.pageSetup().contentWidthMm(), 196.0);
}

void TestLayout::compositeReport()
{
    MemorySource invoiceRows(goods(60));
    Report invoice;
    buildInvoice(invoice, invoiceRows);
    MemorySource tareRows(goods(2, QStringLiteral("Тара")));
    Report tare;
    tare.setSource(&tareRows);
    tare.titleBand().add(ReportElement::label({0, 0, 100, 8}, QStringLiteral("Оборот тары")));
    tare.detail().add(ReportElement::field({0, 0, 50, 5}, QStringLiteral("Name")));

    CompositeReport composite;
    composite.setTitle(QStringLiteral("Накладная и тара"));
    // 60 rows take two pages (45 + 15), and the second argument asks for two copies, so the
    // invoice fills four pages and the other report the fifth.
    composite.add(invoice, 2);
    composite.add(tare);
    const Document doc = composite.layout();

    QCOMPARE(doc.pageCount(), 5);
    QCOMPARE(doc.title(), QStringLiteral("Накладная и тара"));
    QVERIFY(textAt(doc, 0, "Страница 1 из 2"));
    QVERIFY(textAt(doc, 1, "Страница 2 из 2"));
    // Page numbers start again with each copy, and the page count is that of one copy, not of the
    // whole composite.
    QVERIFY(textAt(doc, 2, "Страница 1 из 2"));
    QVERIFY(textAt(doc, 3, "Страница 2 из 2"));
    QCOMPARE(doc.pageTexts(4), QStringList({"Оборот тары", "Товар 1", "Товар 2"}));

    // Documents already laid out can be joined as well: 2 + 1 = 3 pages.
    Document appended = invoice.layout();
    appended.append(tare.layout());
    QCOMPARE(appended.pageCount(), 3);
}

void TestLayout::elementsByName()
{
    MemorySource source(goods(1));
    Report report;
    buildInvoice(report, source);
    report.summary().add(
        ReportElement::label({0, 0, 100, 5}, QString()).setName(QStringLiteral("QRLabelPropis")));
    QVERIFY(report.element(QStringLiteral("Total")));
    // An unknown name gives a null pointer, so callers have to check before using the result.
    QVERIFY(!report.element(QStringLiteral("NoSuchLabel")));
    // Setting the text changes the element in the report itself, so it shows in layouts made
    // afterwards. The double space has to survive unchanged.
    report.element(QStringLiteral("QRLabelPropis"))
        ->setText(QStringLiteral("Десять рублей  00 копеек"));
    QVERIFY(report.layout().texts().contains(QStringLiteral("Десять рублей  00 копеек")));
}

// The first layout reads the source to its end. The second must go back to the first row and start
// its sums and numbers afresh, or rows would be missing or the total doubled.
void TestLayout::sourceRereadOnEveryLayout()
{
    MemorySource source(goods(3));
    Report report;
    buildInvoice(report, source);
    const QStringList first = report.layout().texts();
    QCOMPARE(report.layout().texts(), first);
}

void TestLayout::progressHeardAndStops_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("stopAt"); // rows laid out when the progress says stop; 0: never
    QTest::addColumn<QList<int>>("heard");
    QTest::newRow("a short list is not heard") << 50 << 0 << QList<int>{};
    QTest::newRow("every 64 rows") << 200 << 0 << QList<int>{64, 128, 192};
    QTest::newRow("stopped at 128") << 200 << 128 << QList<int>{64, 128};
    // The stop comes with the call for the very last row, and even then the layout counts as
    // stopped.
    QTest::newRow("stopped at once") << 64 << 64 << QList<int>{64};
}

void TestLayout::progressHeardAndStops()
{
    QFETCH(int, rows);
    QFETCH(int, stopAt);
    QFETCH(QList<int>, heard);
    Report report;
    MemorySource source(goods(rows));
    buildInvoice(report, source);
    QList<int> got;
    // Returning false asks the layout to stop. The callback is never called with 0, so stopAt = 0
    // lets it run to the end.
    report.setProgress([&](int done, int all) {
        got << done;
        // On failure QCOMPARE leaves the function with a plain return, which a lambda returning
        // bool does not allow. The inner lambda returns nothing and makes that possible.
        [&] { QCOMPARE(all, rows); }();
        return done != stopAt;
    });
    const Document doc = report.layout();
    // In the stopped cases the list ends with the stopping value: after a stop at 128 there must
    // be no call for 192.
    QCOMPARE(got, heard);
    QCOMPARE(report.layoutStopped(), stopAt != 0);
    // A stopped layout yields nothing half laid out; a whole one has every row.
    if (stopAt != 0)
        QCOMPARE(doc.pageCount(), 0);
    else
        QVERIFY(textAt(doc, doc.pageCount() - 1, QStringLiteral("Товар %1").arg(rows)));
    // Without the progress the same report lays out whole again.
    report.setProgress({});
    QVERIFY(!report.layout().isEmpty() || rows == 0);
    // The flag describes the latest layout only, so a full run has to clear what a stopped one
    // left behind.
    QVERIFY(!report.layoutStopped());
}

// Qt can measure text only once a GUI application object exists, so an appless main as in the
// calculator test would not suit layouts that depend on the font.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
