/*
 * Drives the report preview window as a user would and checks its page label, button states, zoom
 * and title. A helper lays out a three-page document, each test opens a ReportPreview on it or on
 * an empty document, and actions are found by object name and triggered. The expected button
 * states follow from the page shown: the back pair is off on the first page, the forward pair on
 * the last.
 */
#include "reports/memorysource.h"
#include "reports/report.h"
#include "reports/reportpreview.h"

#include <QAction>
#include <QLabel>
#include <QTest>

using namespace kestrel::reports;

namespace {

// 150 rows of 5 mm need 750 mm, which spreads over three A4 pages; the navigation rows rely on
// exactly three. The source and the report are destroyed on return, so the document has to hold
// everything the preview shows.
Document threePages()
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= 150; ++i)
        rows.append({{"Name", QStringLiteral("Товар %1").arg(i)}});
    MemorySource source(rows);
    Report report;
    report.setTitle(QStringLiteral("Остатки товаров"));
    report.setSource(&source);
    report.detail().setHeight(5);
    report.detail().add(ReportElement::field({0, 0, 80, 5}, QStringLiteral("Name")));
    report.pageFooter().add(
        ReportElement::expression({0, 0, 80, 5}, QStringLiteral("Страница [PAGE] из [PAGECOUNT]")));
    return report.layout();
}

// The lookup is by object name, which makes these names part of what the window must keep.
// findChild gives null for an unknown name, and the callers use the result without a check.
QAction *action(ReportPreview &preview, const char *name)
{
    return preview.findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void navigation_data();
    void navigation();
    void zoom();
    void emptyDocument();
};

void TestPreview::navigation_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardEnabled");

    QTest::newRow("opens on the first page") << QStringList() << "Страница 1 из 3" << false << true;
    QTest::newRow("next") << QStringList{"ActionNext"} << "Страница 2 из 3" << true << true;
    QTest::newRow("last") << QStringList{"ActionLast"} << "Страница 3 из 3" << true << false;
    QTest::newRow("last then prior")
        << QStringList{"ActionLast", "ActionPrior"} << "Страница 2 из 3" << true << true;
    QTest::newRow("first after last")
        << QStringList{"ActionLast", "ActionFirst"} << "Страница 1 из 3" << false << true;
}

void TestPreview::navigation()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, label);
    QFETCH(bool, backEnabled);
    QFETCH(bool, forwardEnabled);

    ReportPreview preview(threePages());
    preview.show();
    // trigger() does nothing on a disabled action, so a step that is wrongly off shows up as a
    // wrong page label.
    for (const QString &name : clicks)
        action(preview, name.toLatin1().constData())->trigger();

    QCOMPARE(preview.pageText(), label);
    // The visible label may have padding around its text, which pageText() does not have, so it is
    // trimmed before the comparison.
    QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("LabelPage"))->text().trimmed(), label);
    QCOMPARE(action(preview, "ActionFirst")->isEnabled(), backEnabled);
    QCOMPARE(action(preview, "ActionPrior")->isEnabled(), backEnabled);
    QCOMPARE(action(preview, "ActionNext")->isEnabled(), forwardEnabled);
    QCOMPARE(action(preview, "ActionLast")->isEnabled(), forwardEnabled);
    QCOMPARE(preview.windowTitle(), QStringLiteral("Остатки товаров"));
}

void TestPreview::zoom()
{
    ReportPreview preview(threePages());
    preview.resize(800, 900);
    preview.show();
    // The fit depends on the window's real size, so the test waits until the window is on screen
    // before measuring.
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.fitPage();
    const QLabel *page = preview.findChild<QLabel *>(QStringLiteral("PageView"));
    const int fitHeight = page->pixmap().height();
    QVERIFY(fitHeight > 0);
    QVERIFY(fitHeight <= preview.height());

    const double fitZoom = preview.zoom();
    action(preview, "ActionZoomIn")->trigger();
    QVERIFY(preview.zoom() > fitZoom);
    QVERIFY(page->pixmap().height() > fitHeight);
    // Two steps out against one step in must end below the fitted zoom, whatever the size of a
    // step.
    action(preview, "ActionZoomOut")->trigger();
    action(preview, "ActionZoomOut")->trigger();
    QVERIFY(preview.zoom() < fitZoom);
    action(preview, "ActionFit")->trigger();
    // The window has not been resized since the first fit, so fitting again must give the same
    // factor.
    QCOMPARE(preview.zoom(), fitZoom);

    preview.grab().save(QStringLiteral("/tmp/kestrel-reports-preview.png"));
}

void TestPreview::emptyDocument()
{
    ReportPreview preview{Document()};
    preview.show();
    QCOMPARE(preview.pageText(), QStringLiteral("Нет страниц"));
    QVERIFY(!action(preview, "ActionNext")->isEnabled());
    // Calls the method directly, past the disabled action, to check that it keeps the page index
    // at 0 by itself.
    preview.nextPage();
    QCOMPARE(preview.currentPage(), 0);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
