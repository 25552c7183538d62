/*
 * Checks the tools that compare a laid-out report with a stored text, then uses them on three
 * whole reports. pageModelText() turns a Document into lines of text, GoldenFile::compare() holds
 * those against a file and reports a diff, and KESTREL_UPDATE_GOLDEN makes it write the file
 * instead. Tests of compare() itself fix that variable for their scope, so the caller's
 * environment can't change their result. The layer tests leave it alone, and so a run with the
 * variable set renews their files.
 */
#include "reports/documentrenderer.h"
#include "reports/goldenfile.h"
#include "reports/memorysource.h"
#include "reports/pagemodel.h"
#include "reports/report.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kestrel;
using namespace kestrel::reports;

namespace {

// Sets KESTREL_UPDATE_GOLDEN for one scope and puts back what was there.
class UpdateGolden
{
public:
    // The members are set before the body changes the variable, so they hold the earlier state.
    // Scopes may nest or follow each other, as each puts back what it found.
    explicit UpdateGolden(bool on)
        : m_had(qEnvironmentVariableIsSet("KESTREL_UPDATE_GOLDEN"))
        , m_old(qgetenv("KESTREL_UPDATE_GOLDEN"))
    {
        if (on)
            qputenv("KESTREL_UPDATE_GOLDEN", "1");
        else
            qunsetenv("KESTREL_UPDATE_GOLDEN");
    }
    ~UpdateGolden()
    {
        if (m_had)
            qputenv("KESTREL_UPDATE_GOLDEN", m_old);
        else
            qunsetenv("KESTREL_UPDATE_GOLDEN");
    }

private:
    // Kept apart from the value, so that a variable set to nothing is restored as set and not
    // removed.
    bool m_had;
    QByteArray m_old;
};

QString readAll(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as an empty string, which fails the comparison with the
    // expected content.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Lets a test table carry a function as a column. The macro has to stand outside any namespace and
// before addColumn() uses the type.
Q_DECLARE_METATYPE(std::function<kestrel::reports::Document()>)

class TestGolden : public QObject
{
    Q_OBJECT

private slots:
    void pageModelLines();
    void pageModelIgnoresDeclarationOrder();
    void lineDiff_data();
    void lineDiff();
    void compareMissingFile();
    void compareUpdatesOnRequest();
    void compareShowsTheDiff();
    void layerGolden_data();
    void layerGolden();
};

void TestGolden::pageModelLines()
{
    Document doc;
    doc.setTitle(QStringLiteral("Накладная 17"));
    Document::Page &page = doc.addPage({210, 297});
    DocumentItem text;
    // The fractions are there to show rounding to one decimal: 20.04 is expected as 20.0 and 5.55
    // as 5.6.
    text.rect = QRectF(10, 20.04, 50, 5.55);
    // The line break must come out as the two characters \n, or one item would spread over two
    // lines of the model.
    text.text = QStringLiteral("Итого:\nвсего");
    text.font = QFont(QStringLiteral("DejaVu Sans"));
    text.font.setPointSizeF(9);
    text.font.setBold(true);
    text.alignment = Qt::AlignRight | Qt::AlignVCenter;
    page.items.append(text);
    DocumentItem line;
    line.kind = DocumentItem::Kind::Line;
    line.rect = QRectF(QPointF(10, 10), QPointF(200, 10));
    line.penWidth = 0.3;
    page.items.append(line);
    // A copy made after `text` was appended; changing its font, colour or alignment doesn't touch
    // the first item.
    DocumentItem white = text;
    white.rect = QRectF(70, 20, 10, 5);
    white.text = QStringLiteral("0,00");
    white.font.setBold(false);
    white.alignment = Qt::AlignLeft | Qt::AlignTop;
    white.color = Qt::white;
    page.items.append(white);

    // The rule was appended second but is listed first, so the order isn't that of the items. The
    // text at 20.04 also precedes the one at 20, so exact tops don't decide it either. Vertical
    // centring prints no letter, top alignment adds T, and a colour appears only for the white
    // text.
    QCOMPARE(
        pageModelText(doc),
        QStringLiteral("title Накладная 17\n"
                       "page 1 210.0x297.0\n"
                       "1 line 10.0 10.0 190.0 0.0 | w0.3\n"
                       "1 text 10.0 20.0 50.0 5.6 | DejaVu Sans 9 b | R | Итого:\\nвсего\n"
                       "1 text 70.0 20.0 10.0 5.0 | DejaVu Sans 9 | LT colour #ffffff | 0,00\n"));
}

void TestGolden::pageModelIgnoresDeclarationOrder()
{
    auto build = [](bool reversed) {
        Report report;
        // Both labels have the same box, so position alone can't order them and the text has to.
        // Without that, swapping two declarations would change a golden file whose page looks the
        // same.
        ReportElement a = ReportElement::label({0, 0, 20, 5}, QStringLiteral("А"));
        ReportElement b = ReportElement::label({0, 0, 20, 5}, QStringLiteral("Б"));
        report.titleBand().add(reversed ? b : a);
        report.titleBand().add(reversed ? a : b);
        return pageModelText(report.layout());
    };
    QCOMPARE(build(true), build(false));
}

void TestGolden::lineDiff_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("diff");
    QTest::newRow("equal") << "a\nb\n"
                           << "a\nb\n"
                           << QString();
    QTest::newRow("one line changed") << "1\n2\n3\n4\n5\n6\n7\n"
                                      << "1\n2\n3\nX\n5\n6\n7\n"
                                      << "@@ line 2\n 2\n 3\n-4\n+X\n 5\n 6\n";
    QTest::newRow("line added at the end") << "a\nb\n"
                                           << "a\nb\nc\n"
                                           << "@@ line 1\n a\n b\n+c\n";
    // There is nothing before the change to show, so the hunk starts with the removed line itself.
    QTest::newRow("line removed at the start") << "a\nb\nc\nd\n"
                                               << "b\nc\nd\n"
                                               << "@@ line 1\n-a\n b\n c\n";
    QTest::newRow("two hunks") << "1\n2\n3\n4\n5\n6\n7\n8\n9\n"
                               << "X\n2\n3\n4\n5\n6\n7\n8\nY\n"
                               << "@@ line 1\n-1\n+X\n 2\n 3\n@@ line 7\n 7\n 8\n-9\n+Y\n";
    // Split into lines the two texts are equal; without a message of its own this difference would
    // give an empty diff, the same as for equal texts.
    QTest::newRow("final line end") << "a\n"
                                    << "a"
                                    << "@@ the final line end differs\n";
}

void TestGolden::lineDiff()
{
    QFETCH(QString, expected);
    QFETCH(QString, actual);
    QFETCH(QString, diff);
    QCOMPARE(GoldenFile::lineDiff(expected, actual), diff);
}

void TestGolden::compareMissingFile()
{
    // If the test run itself asks for updates, compare() would write the file and succeed; this
    // scope prevents that.
    UpdateGolden off(false);
    QTemporaryDir dir;
    const Status s = GoldenFile::compare(QStringLiteral("x\n"), dir.filePath("none.txt"));
    QVERIFY(!s.ok());
    // The message has to tell the reader how to create the file, since a missing one is normal for
    // a new form.
    QVERIFY2(s.error().contains(QStringLiteral("KESTREL_UPDATE_GOLDEN=1")), qPrintable(s.error()));
    QVERIFY(!QFile::exists(dir.filePath("none.txt")));
}

void TestGolden::compareUpdatesOnRequest()
{
    QTemporaryDir dir;
    // The directory "sub" doesn't exist yet, so compare() has to create it along with the file.
    const QString path = dir.filePath("sub/form.txt");
    {
        UpdateGolden on(true);
        QVERIFY(GoldenFile::updateRequested());
        QVERIFY(GoldenFile::compare(QStringLiteral("первая\n"), path).ok());
        QCOMPARE(readAll(path), QStringLiteral("первая\n"));
        // The second call meets a file with other content and must replace it without reporting a
        // difference.
        QVERIFY(GoldenFile::compare(QStringLiteral("вторая\n"), path).ok());
        QCOMPARE(readAll(path), QStringLiteral("вторая\n"));
    }
    UpdateGolden off(false);
    QVERIFY(!GoldenFile::updateRequested());
    // With updates off the same call really compares, and passes because the file holds the last
    // text written.
    QVERIFY(GoldenFile::compare(QStringLiteral("вторая\n"), path).ok());
}

void TestGolden::compareShowsTheDiff()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("form.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1 text 10.0 10.0 20.0 5.0 | DejaVu Sans 10 | L | Кол-во\n");
    // Closing writes out the buffered text; compare() opens the file by its path and would
    // otherwise find it incomplete.
    f.close();
    UpdateGolden off(false);
    // The two texts differ only in their last letter, a Cyrillic о in the file and a Latin o here.
    // They look alike on paper, so the comparison must go by characters.
    const Status s = GoldenFile::compare(
        QStringLiteral("1 text 10.0 10.0 20.0 5.0 | DejaVu Sans 10 | L | Кол-вo\n"), path);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(
                 QStringLiteral("-1 text 10.0 10.0 20.0 5.0 | DejaVu Sans 10 | L | Кол-во\n"
                                "+1 text 10.0 10.0 20.0 5.0 | DejaVu Sans 10 | L | Кол-вo")),
             qPrintable(s.error()));
    // A failed comparison leaves the file as it was.
    QCOMPARE(readAll(path),
             QStringLiteral("1 text 10.0 10.0 20.0 5.0 | DejaVu Sans 10 | L | Кол-во\n"));
}

// Golden documents of the layer itself, one per way of laying rows out; each builds its
// report over its own rows.
using GoldenBuilder = std::function<Document()>;

namespace {

// A sheet of stickers ten across with a lot code each over a hatched strip.
Document stickers()
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= 13; ++i)
        rows.append({{QStringLiteral("KodPrihoda"), 1000 + i}});
    MemorySource source(rows);
    Report report;
    report.setTitle(QStringLiteral("Стикеры"));
    report.setSource(&source);
    report.pageSetup().setMargins(5, 10, 5, 5);
    // Ten columns with nine gaps of 2 mm on 200 mm are (200 - 18) / 10 = 18.2 mm wide, enough for
    // the 16 mm elements. The 13 rows fill one line and start a second with three.
    report.setDetailColumns({10, 0.0, 2.0, DetailColumns::Order::AcrossFirst});
    ReportBand &d = report.detail();
    d.setHeight(12);
    d.add(ReportElement::frame({0, 0, 16, 3}, 0.0).setFill(Qt::gray, Qt::BDiagPattern));
    d.add(ReportElement::label({0, 0, 16, 4}, QStringLiteral("Торговый дом")).setFontSize(5));
    d.add(ReportElement::field({0, 4, 16, 7}, QStringLiteral("KodPrihoda"))
              .setBold()
              .setFontSize(14)
              .setFrame());
    const Document doc = report.layout();
    // A copy to look at by eye.
    renderPageToImage(doc, 0, 150).save(QStringLiteral("/tmp/kestrel-reports-stickers.png"));
    return doc;
}

// A price list in two newspaper columns, grouped by category, on A5 so that it turns a column.
Document priceList()
{
    QList<QVariantMap> rows;
    // The first 25 rows form one category and the last 15 the other, already in order, so the
    // group changes once, between rows 25 and 26.
    for (int i = 1; i <= 40; ++i)
        rows.append(
            {{QStringLiteral("Kateg"), i <= 25 ? QStringLiteral("Крепёж") : QStringLiteral("Клей")},
             {QStringLiteral("Kod"), i},
             {QStringLiteral("Name"), QStringLiteral("Товар %1").arg(i)},
             {QStringLiteral("Cena"), 10.0 + i * 0.5}});
    MemorySource source(rows);
    Report report;
    report.setTitle(QStringLiteral("Прайс-лист"));
    report.setSource(&source);
    // A fixed moment for [DATE] and [TIME]; with the current time the text would differ on each
    // run.
    report.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    report.pageSetup().paper = PageSetup::Paper::A5;
    report.pageSetup().setMargins(10, 10, 8, 8);
    // A5 is 148 mm wide, so 132 mm remain between the margins and each column gets (132 - 4) / 2 =
    // 64 mm. The three cells below add up to that: 10 + 40 + 14.
    report.setDetailColumns({2, 0.0, 4.0, DetailColumns::Order::DownFirst});
    report.titleBand().add(
        ReportElement::expression({0, 0, 132, 8}, QStringLiteral("Прайс-лист [DATE] [TIME]"))
            .setBold());
    report.columnHeader().add(
        ReportElement::label({0, 0, 10, 5}, QStringLiteral("Код")).setFrame());
    report.columnHeader().add(
        ReportElement::label({10, 0, 40, 5}, QStringLiteral("Наименование товара")).setFrame());
    report.columnHeader().add(
        ReportElement::label({50, 0, 14, 5}, QStringLiteral("Цена")).setFrame());
    ReportGroup &g = report.addGroup(QStringLiteral("Kateg"));
    g.header().add(ReportElement::field({0, 0, 64, 5}, QStringLiteral("Kateg")).setBold());
    // 40 rows of 4.5 mm and two group headers of 5 mm need 190 mm. Title and headings leave at
    // most 177 of the 190 mm body, so the list has to go on in the second column.
    ReportBand &d = report.detail();
    d.add(ReportElement::field({0, 0, 10, 4.5}, QStringLiteral("Kod")));
    d.add(ReportElement::field({10, 0, 40, 4.5}, QStringLiteral("Name")));
    d.add(ReportElement::field({50, 0, 14, 4.5}, QStringLiteral("Cena"), DisplayFormat::money()));
    report.pageFooter().add(
        ReportElement::expression({100, 0, 32, 5}, QStringLiteral("стр.№ [PAGE]")));
    return report.layout();
}

// Two identical halves of an invoice, each line followed by the certificates of its lot.
Document invoiceHalvesWithCertificates()
{
    MemorySource lines({{{"Name", "Гвозди 100"}, {"Kol", 5}, {"Lot", 7}},
                        {{"Name", "Клей ПВА"}, {"Kol", 1}, {"Lot", 8}}});
    // Only lot 7 has a certificate, so the golden file holds both a line with a sub-row and one
    // without.
    const QList<QVariantMap> all = {{{"Lot", 7}, {"Reg_Num", "РОСС RU.АЯ01"}, {"Num", "0012345"}}};
    MemorySource certificates;
    Report report;
    report.setTitle(QStringLiteral("Накладная 41"));
    report.setSource(&lines);
    report.pageSetup().setMargins(5, 10, 5, 5);
    // A half is 98 mm wide. The second starts at 5 + 102 = 107 and ends at 205, exactly at the
    // right margin of A4.
    report.setSideBySideOffset(102);
    report.titleBand().add(ReportElement::label({0, 0, 98, 7}, QStringLiteral("НАКЛАДНАЯ № 41"))
                               .setName(QStringLiteral("QRLabelTitle"))
                               .setBold());
    report.detail().add(ReportElement::field({0, 0, 70, 5}, QStringLiteral("Name")).setFrame());
    report.detail().add(
        ReportElement::field({70, 0, 28, 5}, QStringLiteral("Kol"), DisplayFormat::number(3))
            .setFrame());
    ReportSubDetail &sub = report.addSubDetail(&certificates, [&](const ReportSource &line) {
        QList<QVariantMap> rows;
        for (const QVariantMap &c : all) {
            if (c.value("Lot") == line.value("Lot"))
                rows.append(c);
        }
        // Runs during layout(), once the current line is known, and replaces the rows of the
        // source the sub-detail reads. Its references are to locals of this function, so layout()
        // has to finish before the return.
        certificates.setRows(rows);
    });
    sub.detail().add(
        ReportElement::expression({4, 0, 94, 4}, QStringLiteral("[Reg_Num] [Num]")).setFontSize(7));
    return report.layout();
}

} // namespace

void TestGolden::layerGolden_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<GoldenBuilder>("build");
    // The explicit GoldenBuilder matters: a bare function name would be streamed as a function
    // pointer, which isn't the type of the column.
    QTest::newRow("stickers ten across") << "stickers" << GoldenBuilder(stickers);
    QTest::newRow("price list in two columns") << "pricelist" << GoldenBuilder(priceList);
    QTest::newRow("invoice halves with certificates")
        << "invoicehalves" << GoldenBuilder(invoiceHalvesWithCertificates);
}

void TestGolden::layerGolden()
{
    QFETCH(QString, file);
    QFETCH(GoldenBuilder, build);
    // The report is built here and not in the table, so a failure while building counts for its
    // own row. The "/" joins the macro at compile time, so KESTREL_GOLDEN_DIR must be a string
    // literal.
    const Status s =
        GoldenFile::compare(build(), QStringLiteral(KESTREL_GOLDEN_DIR "/") + file + ".txt");
    QVERIFY2(s.ok(), qPrintable(s.error()));
}

// Fonts and page images need a GUI application object, which the guiless variant wouldn't create.
QTEST_MAIN(TestGolden)
#include "tst_golden.moc"
