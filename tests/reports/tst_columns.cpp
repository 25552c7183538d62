/*
 * Checks where a report puts its detail rows when they run in several columns, in two identical
 * halves side by side, or with sub-rows under each line. The tests feed small in-memory rows to a
 * Report, lay it out without printing, and compare the text boxes of the resulting Document in
 * millimetres from the paper's corner. Most share one label layout with round sizes, so the
 * expected positions can be worked out by hand.
 */
#include "reports/memorysource.h"
#include "reports/report.h"

#include <QTest>

using namespace kestrel::reports;

namespace {

// N is a string and Kod a number of the same value, so a label can be found by its text while sums
// add real numbers. Counting starts at 1 in each call.
QList<QVariantMap> numbered(int count, const QString &group = QStringLiteral("А"))
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({{QStringLiteral("N"), QStringLiteral("%1").arg(i)},
                     {QStringLiteral("Grp"), group},
                     {QStringLiteral("Kod"), i}});
    return rows;
}

// The box of the item whose text is `text` on `page`, or an empty box.
QRectF boxOf(const Document &doc, int page, const QString &text)
{
    for (const DocumentItem &item : doc.page(page).items) {
        if (item.kind == DocumentItem::Kind::Text && item.text == text)
            return item.rect;
    }
    // An empty box has its corner at (0, 0). The expected positions lie at or inside the 10 mm
    // margins, so a missing text fails the comparison and can't pass unnoticed.
    return {};
}

// A4 with 10 mm margins; detail rows of 20 mm holding the field N, 30 mm wide.
void labels(Report &report, MemorySource &source, const DetailColumns &columns)
{
    // The report is handed the address of the source, so the source has to live until layout() is
    // done; the tests declare it before the report.
    report.setSource(&source);
    report.pageSetup().setMargins(10, 10, 10, 10);
    report.setDetailColumns(columns);
    report.detail().setHeight(20);
    report.detail().add(ReportElement::field({0, 0, 30, 5}, QStringLiteral("N")));
}

} // namespace

class TestColumns : public QObject
{
    Q_OBJECT

private slots:
    void acrossFirst_data();
    void acrossFirst();
    void acrossFirstPageBreak();
    void acrossFirstGroupsCloseTheRow();
    void downFirst();
    void columnHeaderOverEveryColumn();
    void sumsCountEveryLabel();
    void sideBySideHalves();
    void subDetail();
    void subDetailWithoutRows();
    void subDetailInsideLabels();
};

void TestColumns::acrossFirst_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    // Three across on 190 mm with 5 mm gaps: columns of 60 mm, 65 mm apart.
    QTest::newRow("first") << 1 << 10.0 << 10.0;
    QTest::newRow("second") << 2 << 75.0 << 10.0;
    QTest::newRow("third") << 3 << 140.0 << 10.0;
    QTest::newRow("fourth starts the next row") << 4 << 10.0 << 30.0;
    QTest::newRow("seventh") << 7 << 10.0 << 50.0;
}

void TestColumns::acrossFirst()
{
    QFETCH(int, row);
    QFETCH(double, left);
    QFETCH(double, top);
    MemorySource source(numbered(7));
    Report report;
    labels(report, source, {3, 0.0, 5.0, DetailColumns::Order::AcrossFirst});
    // The width comes from what the gaps leave: (190 - 2 * 5) / 3 = 60.
    QCOMPARE(report.detailColumnWidth(), 60.0);
    const Document doc = report.layout();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(boxOf(doc, 0, QString::number(row)).topLeft(), QPointF(left, top));
}

void TestColumns::acrossFirstPageBreak()
{
    // 277 mm of body hold 13 rows of 20 mm: 39 labels three across, the 40th on page 2.
    MemorySource source(numbered(40));
    Report report;
    labels(report, source, {3, 0.0, 5.0, DetailColumns::Order::AcrossFirst});
    const Document doc = report.layout();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(boxOf(doc, 0, "39").topLeft(), QPointF(140, 250));
    QCOMPARE(boxOf(doc, 1, "40").topLeft(), QPointF(10, 10));
}

void TestColumns::acrossFirstGroupsCloseTheRow()
{
    QList<QVariantMap> rows = numbered(2, QStringLiteral("А"));
    rows += numbered(1, QStringLiteral("Б"));
    // numbered(1) starts again at 1; without the new text there would be two labels "1" and
    // boxOf() would return the first.
    rows[2][QStringLiteral("N")] = QStringLiteral("3");
    MemorySource source(rows);
    Report report;
    labels(report, source, {3, 0.0, 5.0, DetailColumns::Order::AcrossFirst});
    ReportGroup &g = report.addGroup(QStringLiteral("Grp"));
    g.header().setHeight(8);
    g.header().add(ReportElement::field({0, 0, 190, 8}, QStringLiteral("Grp")));
    const Document doc = report.layout();
    // The group header ignores the label columns and takes the full 190 mm. It ends at 18, where
    // the first labels begin.
    QCOMPARE(boxOf(doc, 0, "А"), QRectF(10, 10, 190, 8));
    QCOMPARE(boxOf(doc, 0, "1").topLeft(), QPointF(10, 18));
    QCOMPARE(boxOf(doc, 0, "2").topLeft(), QPointF(75, 18));
    // The half-full row ends; the next group header prints below it across the page.
    QCOMPARE(boxOf(doc, 0, "Б"), QRectF(10, 38, 190, 8));
    // The labels of the first group end at 18 + 20 = 38, the second header takes 8 mm, and so
    // label 3 starts at 46, back in the first column.
    QCOMPARE(boxOf(doc, 0, "3").topLeft(), QPointF(10, 46));
}

void TestColumns::downFirst()
{
    // Two newspaper columns of 90 mm, 10 mm apart; 13 rows fill a column.
    MemorySource source(numbered(30));
    Report report;
    labels(report, source, {2, 0.0, 10.0, DetailColumns::Order::DownFirst});
    report.summary().setHeight(10);
    report.summary().add(
        ReportElement::expression({0, 0, 90, 10}, QStringLiteral("Всего [COUNT]")));
    const Document doc = report.layout();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(boxOf(doc, 0, "1").topLeft(), QPointF(10, 10));
    QCOMPARE(boxOf(doc, 0, "13").topLeft(), QPointF(10, 250));
    QCOMPARE(boxOf(doc, 0, "14").topLeft(), QPointF(110, 10));
    QCOMPARE(boxOf(doc, 0, "26").topLeft(), QPointF(110, 250));
    // Page 1 takes 2 * 13 = 26 rows, which leaves 27 to 30 for the first column of page 2.
    QCOMPARE(boxOf(doc, 1, "27").topLeft(), QPointF(10, 10));
    // The summary flows on in the column.
    QCOMPARE(boxOf(doc, 1, "Всего 30").topLeft(), QPointF(10, 90));
}

void TestColumns::columnHeaderOverEveryColumn()
{
    MemorySource source(numbered(14));
    Report report;
    labels(report, source, {2, 0.0, 10.0, DetailColumns::Order::DownFirst});
    report.titleBand().setHeight(10);
    report.titleBand().add(ReportElement::label({0, 0, 190, 10}, QStringLiteral("Прайс-лист")));
    report.columnHeader().setHeight(7);
    report.columnHeader().add(ReportElement::label({0, 0, 90, 7}, QStringLiteral("Наименование")));
    const Document doc = report.layout();
    // boxOf() returns only the first match, so the headings are collected by hand to see both of
    // them and their order.
    QList<QRectF> heads;
    for (const DocumentItem &item : doc.page(0).items) {
        if (item.text == QStringLiteral("Наименование"))
            heads.append(item.rect);
    }
    QCOMPARE(heads, (QList<QRectF>{{10, 20, 90, 7}, {110, 20, 90, 7}}));
    QCOMPARE(boxOf(doc, 0, "Прайс-лист"), QRectF(10, 10, 190, 10));
    // The title takes 10 to 20 and the headings 20 to 27, so rows start at 27 in both columns.
    QCOMPARE(boxOf(doc, 0, "1").topLeft(), QPointF(10, 27));
    // 260 mm of body under the headings hold 13 rows; the 14th starts the second column.
    QCOMPARE(doc.pageCount(), 1);
    // Row 13 starts at 27 + 12 * 20 = 267 and ends at 287, exactly at the bottom margin; a row
    // that just fits must not be pushed on.
    QCOMPARE(boxOf(doc, 0, "13").topLeft(), QPointF(10, 267));
    QCOMPARE(boxOf(doc, 0, "14").topLeft(), QPointF(110, 27));
}

void TestColumns::sumsCountEveryLabel()
{
    MemorySource source(numbered(5));
    Report report;
    labels(report, source, {4, 0.0, 2.0, DetailColumns::Order::AcrossFirst});
    report.summary().setHeight(6);
    report.summary().add(
        ReportElement::sum({0, 0, 60, 6}, QStringLiteral("Kod"), DisplayFormat::number(0)));
    const Document doc = report.layout();
    // 1 + 2 + 3 + 4 + 5 = 15, a text that none of the five labels has. Five labels four across
    // make two lines, so the summary starts at 10 + 2 * 20 = 50, below the half-empty second one.
    QCOMPARE(boxOf(doc, 0, "15").topLeft(), QPointF(10, 50));
}

void TestColumns::sideBySideHalves()
{
    MemorySource source(numbered(2));
    Report report;
    report.setSource(&source);
    report.pageSetup().setMargins(10, 10, 5, 5);
    // The second half repeats the first 100 mm further right: with a left margin of 5 the halves
    // start at 5 and 105.
    report.setSideBySideOffset(100);
    report.titleBand().add(ReportElement::label({0, 0, 90, 8}, QString()).setName("QRLabelTitle"));
    report.titleBand().add(
        ReportElement::label({60, 0, 30, 8}, QStringLiteral("для склада")).setName("QRLabelStore"));
    report.detail().add(
        ReportElement::field({0, 8, 90, 5}, QStringLiteral("N")).setFrame(ReportElement::Bottom));
    report.pageFooter().add(
        ReportElement::expression({0, 0, 90, 5}, QStringLiteral("Стр. [PAGE]")));
    // Code sets a text once and it shows in both halves; a hidden item is gone from both.
    report.element("QRLabelTitle")->setText(QStringLiteral("НАКЛАДНАЯ №"));
    report.element("QRLabelStore")->setVisible(false);
    const Document doc = report.layout();
    QList<double> lefts;
    int lines = 0;
    for (const DocumentItem &item : doc.page(0).items) {
        if (item.text == QStringLiteral("НАКЛАДНАЯ №") || item.text == QStringLiteral("1") ||
            item.text == QStringLiteral("Стр. 1"))
            lefts.append(item.rect.left());
        if (item.kind == DocumentItem::Kind::Line)
            ++lines;
    }
    // The pairs are the title, row "1" and the page footer, each once per half. Row "2" is left
    // out of the collection.
    QCOMPARE(lefts, (QList<double>{5, 105, 5, 105, 5, 105}));
    // Two rows with a bottom frame, each drawn in two halves, make 4 lines.
    QCOMPARE(lines, 4);
    QVERIFY(!doc.findText(QStringLiteral("для склада")));
}

void TestColumns::subDetail()
{
    // Invoice lines, and under each line the certificates of its lot.
    MemorySource lines({{{"Name", "Гвозди"}, {"Lot", 1}},
                        {{"Name", "Клей"}, {"Lot", 2}},
                        {{"Name", "Шурупы"}, {"Lot", 3}}});
    const QList<QVariantMap> certificates = {{{"Lot", 1}, {"Num", "РОСС-1"}},
                                             {{"Lot", 1}, {"Num", "РОСС-2"}},
                                             {{"Lot", 3}, {"Num", "РОСС-3"}}};
    // One source serves every line: the callback below swaps its rows before they are printed. The
    // callback captures by reference, so `certs`, `binds` and `certificates` must outlive
    // layout().
    MemorySource certs;
    int binds = 0;
    Report report;
    report.setSource(&lines);
    report.detail().setHeight(6);
    report.detail().add(ReportElement::field({0, 0, 100, 6}, QStringLiteral("Name")));
    report.detail().add(ReportElement::expression({100, 0, 20, 6}, QStringLiteral("[LINE]")));
    ReportSubDetail &sub = report.addSubDetail(&certs, [&](const ReportSource &line) {
        ++binds;
        QList<QVariantMap> rows;
        for (const QVariantMap &c : certificates) {
            if (c.value("Lot") == line.value("Lot"))
                rows.append(c);
        }
        certs.setRows(rows);
    });
    sub.header().setHeight(4);
    sub.header().add(ReportElement::label({10, 0, 50, 4}, QStringLiteral("Сертификаты:")));
    sub.detail().setHeight(4);
    sub.detail().add(ReportElement::field({10, 0, 50, 4}, QStringLiteral("Num"))
                         .setName(QStringLiteral("QRDBTextNum")));
    // The certificates have no Name, though the invoice lines do. The expected texts hold nothing
    // between the numbers, so a sub-detail field reads its own source and not the line above.
    sub.detail().add(ReportElement::field({60, 0, 50, 4}, QStringLiteral("Name")));
    report.summary().setHeight(6);
    report.summary().add(
        ReportElement::expression({0, 0, 60, 6}, QStringLiteral("Строк: [COUNT]")));

    const Document doc = report.layout();
    // The callback is expected once per invoice line, even for lot 2, which has no certificates.
    QCOMPARE(binds, 3);
    // Lot 2 prints neither heading nor rows. [LINE] and [COUNT] go by invoice lines, so the three
    // certificates don't raise them.
    QCOMPARE(doc.texts(), (QStringList{"Гвозди", "1", "Сертификаты:", "РОСС-1", "РОСС-2", "Клей",
                                       "2", "Шурупы", "3", "Сертификаты:", "РОСС-3", "Строк: 3"}));
    // The line takes 10 to 16, the heading 16 to 20 and the first certificate 20 to 24, so the
    // second starts at 24. Its left is the margin plus the field's own 10 mm.
    QCOMPARE(boxOf(doc, 0, "РОСС-2"), QRectF(20, 24, 50, 4));
    QCOMPARE(boxOf(doc, 0, "Клей").top(), 28.0);
    QVERIFY(report.element(QStringLiteral("QRDBTextNum")));
}

void TestColumns::subDetailWithoutRows()
{
    MemorySource lines({{{"Name", "Клей"}}});
    MemorySource none;
    Report report;
    report.setSource(&lines);
    report.detail().add(ReportElement::field({0, 0, 100, 6}, QStringLiteral("Name")));
    // Without a callback the sub-detail reads the source as it stands for each line.
    ReportSubDetail &sub = report.addSubDetail(&none);
    sub.header().add(ReportElement::label({0, 0, 50, 4}, QStringLiteral("Сертификаты:")));
    sub.footer().add(ReportElement::label({0, 0, 50, 4}, QStringLiteral("—")));
    QCOMPARE(report.layout().texts(), QStringList{"Клей"});
    // The same report is laid out again, so a second layout() has to pick up the changed setting
    // and read the lines from the start.
    sub.setPrintIfEmpty(true);
    QCOMPARE(report.layout().texts(), (QStringList{"Клей", "Сертификаты:", "—"}));
}

void TestColumns::subDetailInsideLabels()
{
    MemorySource lines({{{"N", "1"}}, {{"N", "2"}}});
    MemorySource extra({{{"Note", "гарантия"}}});
    Report report;
    labels(report, lines, {2, 0.0, 10.0, DetailColumns::Order::AcrossFirst});
    ReportSubDetail &sub = report.addSubDetail(&extra);
    sub.detail().setHeight(5);
    sub.detail().add(ReportElement::field({0, 0, 30, 5}, QStringLiteral("Note")));
    const Document doc = report.layout();
    QList<QPointF> notes;
    for (const DocumentItem &item : doc.page(0).items) {
        if (item.text == QStringLiteral("гарантия"))
            notes.append(item.rect.topLeft());
    }
    // Each note goes below its own label, 10 + 20 = 30, in that label's column; the second column
    // starts at 10 + 90 + 10 = 110. The one row of `extra` is read afresh for both labels.
    QCOMPARE(notes, (QList<QPointF>{{10, 30}, {110, 30}}));
}

QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
