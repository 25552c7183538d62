/*
 * Checks the entry points through which finished documents are shown, printed and saved as PDF.
 * Hooks replace the real preview and printer, so the tests can record what would be shown or
 * printed without opening a window or sending a job. The hooks and the last PDF folder are held by
 * ReportViewer itself and shared by all tests, so each test that changes them sets them back.
 */
#include "reports/document.h"
#include "reports/reportpreview.h"
#include "reports/reportviewer.h"

#include <QAction>
#include <QDir>
#include <QTest>

using namespace kestrel;
using namespace kestrel::reports;

namespace {

// Makes the smallest document the tests need: one blank A4 page and a title.
Document titled(const QString &title)
{
    Document d;
    d.addPage({210, 297});
    d.setTitle(title);
    return d;
}

} // namespace

class TestViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void previewHookGetsTheDocument();
    void printerHookGetsOneJobOfTheCopies();
    void suggestedPdfName_data();
    void suggestedPdfName();
    void saveAsPdfIsCtrlS();
};

void TestViewer::previewHookGetsTheDocument()
{
    QStringList seen;
    // setHook returns the previous hook, which is put back below. The lambda holds a reference to
    // the local list, so it must not stay installed after this function returns.
    const ReportViewer::Hook old =
        ReportViewer::setHook([&](const Document &d, QWidget *) { seen << d.title(); });
    ReportViewer::show(titled(QStringLiteral("Накладная 1 от 05.03.2024")), nullptr);
    ReportViewer::setHook(old);
    QCOMPARE(seen, QStringList{QStringLiteral("Накладная 1 от 05.03.2024")});
}

void TestViewer::printerHookGetsOneJobOfTheCopies()
{
    QList<int> jobs;
    const ReportViewer::PrinterHook old =
        ReportViewer::setPrinterHook([&](const Document &, int copies) -> Status {
            // Records one entry per call, so the expected list {3} means a single job of three
            // copies; three separate jobs would give three entries.
            jobs << copies;
            return {};
        });
    QVERIFY(ReportViewer::print(titled(QStringLiteral("x")), 3, nullptr).ok());
    ReportViewer::setPrinterHook(old);
    QCOMPARE(jobs, QList<int>{3});
}

void TestViewer::suggestedPdfName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::newRow("tax invoice") << "Счет-фактура 57 от 05.03.2024"
                                 << "Счет-фактура 57 от 05.03.2024.pdf";
    // A slash would split the name into a folder and a file, so it becomes an underscore: "12/3"
    // gives "12_3".
    QTest::newRow("slash in the number") << "Накладная 12/3 от 05.03.2024"
                                         << "Накладная 12_3 от 05.03.2024.pdf";
    QTest::newRow("no title") << ""
                              << "Документ.pdf";
}

void TestViewer::suggestedPdfName()
{
    QFETCH(QString, title);
    QFETCH(QString, file);
    ReportViewer::setLastPdfFolder(QStringLiteral("/tmp/papers"));
    QCOMPARE(ReportViewer::suggestedPdfName(titled(title)), QStringLiteral("/tmp/papers/") + file);
    // Resetting the folder makes the suggestion fall back to the home directory, and it also keeps
    // /tmp/papers from reaching later tests.
    ReportViewer::setLastPdfFolder(QString());
    QCOMPARE(ReportViewer::suggestedPdfName(titled(title)), QDir(QDir::homePath()).filePath(file));
}

void TestViewer::saveAsPdfIsCtrlS()
{
    ReportPreview preview(titled(QStringLiteral("x")));
    auto *save = preview.findChild<QAction *>(QStringLiteral("ActionSavePdf"));
    QVERIFY(save);
    QCOMPARE(save->text(), QStringLiteral("Сохранить в PDF..."));
    QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
    // The standard Save key depends on the platform, so this pins it to Ctrl+S; the line above
    // alone would accept another binding.
    QCOMPARE(QKeySequence(QKeySequence::Save), QKeySequence(QStringLiteral("Ctrl+S")));
}

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
