/*
 * Checks that text too large for its box is detected, both by TextFit itself and by the golden
 * file comparison built on top of it. textItem makes one text with a given box and font, and
 * documentOf puts it on a single A4 page, so a test can measure the item alone or as part of a
 * document. The expected results depend on the metrics of the font that reportFont returns.
 */
#include "reports/document.h"
#include "reports/documentitem.h"
#include "reports/goldenfile.h"
#include "reports/reportfonts.h"
#include "reports/textfit.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kestrel;

namespace {

reports::DocumentItem textItem(const QString &text, double widthMm, double heightMm, double points,
                               bool wrap = false, bool bold = false)
{
    reports::DocumentItem item;
    item.kind = reports::DocumentItem::Kind::Text;
    item.rect = QRectF(10, 10, widthMm, heightMm);
    item.text = text;
    item.font = reports::reportFont(points, bold);
    item.wordWrap = wrap;
    return item;
}

// addPage returns the new page, so the item can be appended to it directly.
reports::Document documentOf(const reports::DocumentItem &item)
{
    reports::Document d;
    d.addPage(QSizeF(210, 297)).items.append(item);
    return d;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fits_data();
    void fits();
    void hiddenTextIsNotMeasured();
    void goldenComparisonFailsOnACutText();
};

// Most cases come in pairs that differ only in box width and lie close on either side of the
// limit: the same caption is cut at 26 mm and fits at 28 mm. A change of font or size can move
// that limit and flip a row.
void TestTextFit::fits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("fits");
    // The captions the papers cut before their boxes were measured.
    QTest::newRow("date caption in 26 mm")
        << "Дата реализации" << 26.0 << 4.0 << 8.0 << false << false << false;
    QTest::newRow("date caption in 28 mm")
        << "Дата реализации" << 28.0 << 4.0 << 8.0 << false << false << true;
    QTest::newRow("quantity heading in 12 mm")
        << "Кол-во" << 12.0 << 5.0 << 9.0 << false << true << false;
    QTest::newRow("quantity heading in 14 mm")
        << "Кол-во" << 14.0 << 5.0 << 9.0 << false << true << true;
    QTest::newRow("INN caption in 70 mm") << "Идентификационный номер покупателя  (ИНН):" << 70.0
                                          << 4.5 << 8.0 << false << false << false;
    QTest::newRow("INN caption in 75 mm") << "Идентификационный номер покупателя  (ИНН):" << 75.0
                                          << 4.5 << 8.0 << false << false << true;
    // Wrapped: a word longer than the box runs out sideways; lines beyond its height are cut.
    QTest::newRow("wrapped long word")
        << "корреспондирующий счет, субсчет" << 20.0 << 10.0 << 6.0 << true << false << false;
    // The hyphen followed by a space gives the wrapping a place to break the long word, so the
    // same 20 mm box is now wide enough.
    QTest::newRow("wrapped hyphenated")
        << "корреспонди- рующий счет, субсчет" << 20.0 << 10.0 << 6.0 << true << false << true;
    // The long words would fit the width question differently, but here the height decides: 6
    // points is about 2.1 mm, so a 4 mm box has no room for the several lines this text needs.
    QTest::newRow("wrapped too many lines")
        << "Наименование товара (описание выполненных работ, оказанных услуг)" << 20.0 << 4.0 << 6.0
        << true << false << false;
    QTest::newRow("empty") << "" << 1.0 << 1.0 << 9.0 << false << false << true;
}

void TestTextFit::fits()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, points);
    QFETCH(bool, wrap);
    QFETCH(bool, bold);
    QFETCH(bool, fits);
    const reports::DocumentItem item = textItem(text, width, height, points, wrap, bold);
    reports::TextOverflow o;
    QCOMPARE(reports::TextFit::fits(item, &o), fits);
    // The overflow details are read only on failure. They must carry the item's text and a needed
    // size larger than the box, whichever direction ran out.
    if (!fits) {
        QCOMPARE(o.text, text);
        QVERIFY(o.neededMm > o.boxMm);
    }
    // The check of a whole document must agree with the verdict on its only item.
    QCOMPARE(reports::TextFit::check(documentOf(item)).ok(), fits);
}

// A white (hidden) text prints nothing, so it cannot be cut.
void TestTextFit::hiddenTextIsNotMeasured()
{
    // At 10 mm this caption is far too narrow a fit, since 26 mm already cuts it; only the white
    // colour can make the result empty.
    reports::DocumentItem item = textItem(QStringLiteral("Дата реализации"), 10, 4, 8);
    item.color = Qt::white;
    QVERIFY(reports::TextFit::overflows(documentOf(item)).isEmpty());
}

// Every golden test measures its texts: a page with a cut caption fails even when its golden
// file is rewritten to match it.
void TestTextFit::goldenComparisonFailsOnACutText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.txt"));
    const reports::Document cut = documentOf(textItem(QStringLiteral("Дата реализации"), 26, 4, 8));
    // Switches the comparison to rewriting the golden file. Even then the cut caption must give an
    // error that names the text.
    qputenv("KESTREL_UPDATE_GOLDEN", "1");
    const Status written = reports::GoldenFile::compare(cut, path);
    qunsetenv("KESTREL_UPDATE_GOLDEN");
    QVERIFY(!written.ok());
    QVERIFY2(written.error().contains(QStringLiteral("Дата реализации")),
             qPrintable(written.error()));
    const Status same = reports::GoldenFile::compare(cut, path);
    QVERIFY(!same.ok());
    QVERIFY(same.error().contains(QStringLiteral("do not fit")));
    // The counterpart: 2 mm wider, the same caption is accepted, written as the golden file and
    // then matched in a normal comparison.
    const reports::Document whole =
        documentOf(textItem(QStringLiteral("Дата реализации"), 28, 4, 8));
    qputenv("KESTREL_UPDATE_GOLDEN", "1");
    QVERIFY(reports::GoldenFile::compare(whole, path).ok());
    qunsetenv("KESTREL_UPDATE_GOLDEN");
    QVERIFY(reports::GoldenFile::compare(whole, path).ok());
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
