/*
 * Lays out the sales papers from one sample invoice and checks them in several ways: against
 * golden files, by their texts and totals, by item positions, and as saved PDF and page images.
 * Most tests go through print(), which takes the sample invoice, lets a Setup change it or the
 * options, passes it through test::stored() and returns the finished document. Tests about
 * rounding and VAT build SalesPapers themselves, since they also read its totals and label.
 * initTestCase() registers the stock area's forms and opens the paper store once for the whole
 * run, and cleanupTestCase() closes it.
 */
#include "paperfixture.h"

#include "base/moneytext.h"
#include "reports/documentrenderer.h"
#include "reports/formregistry.h"
#include "reports/goldenfile.h"
#include "reports/report.h"
#include "reports/reportpreview.h"
#include "sales/papers/certificatelistform.h"
#include "sales/papers/salespaperforms.h"
#include "sales/papers/salespapers.h"
#include "stock/goodsreportforms.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace kestrel;
using test::containsText;
using test::goldenPath;

namespace {

using Setup = std::function<void(sales::InvoicePaper &, sales::PaperOptions &)>;

// Options with a fixed print time. With the current time a paper that prints it would differ from
// its golden file on each run.
sales::PaperOptions pinnedOptions()
{
    sales::PaperOptions o;
    o.printTime = test::kPaperPrintTime;
    return o;
}

// The Setup works on the invoice before test::stored(), so its changes take the same way as the
// rest of the data. Ids that start with TQRCena or TQRLCena are price tags: they are laid out from
// the marked cards, and the copy count has no effect on them. A failed layout is logged as a
// warning and returned as an empty document, so tests that expect pages check isEmpty() or look
// for a text.
reports::Document print(const QString &id, const Setup &setup = {}, int copies = 1)
{
    sales::InvoicePaper paper = test::paperInvoice();
    sales::PaperOptions options = pinnedOptions();
    // An empty std::function throws when called, and most data rows pass one to mean the unchanged
    // invoice.
    if (setup)
        setup(paper, options);
    sales::SalesPapers papers(test::stored(paper), options);
    const bool tags =
        id.startsWith(QLatin1String("TQRCena")) || id.startsWith(QLatin1String("TQRLCena"));
    Result<reports::Document> d =
        tags ? papers.priceTags(id, test::markedCards()) : papers.layout(id, copies);
    if (!d.ok())
        qWarning() << d.error();
    return d.ok() ? *d : reports::Document();
}

} // namespace

class TestPapers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyFormPassesItsCheck();
    void goldenDocuments_data();
    void goldenDocuments();
    void everyFormHasItsGolden();
    void noLinesNoPage_data();
    void noLinesNoPage();
    void hiddenItemsPrintNothing_data();
    void hiddenItemsPrintNothing();
    void linesRoundApartAgreeToTheKopeck_data();
    void linesRoundApartAgreeToTheKopeck();
    void groupedTaxesFollowTheSetting_data();
    void groupedTaxesFollowTheSetting();
    void vatLabelIsTheLinesVatPerRate();
    void vatLabelEmptyWithoutVat();
    void vatLabelLeavesOutARateWithoutVat_data();
    void vatLabelLeavesOutARateWithoutVat();
    void receiptOrderBasis_data();
    void receiptOrderBasis();
    void printerMargins_data();
    void printerMargins();
    void copiesMakeOneDocument();
    void documentTitleIsTheFileName_data();
    void documentTitleIsTheFileName();
    void pageImages();
    void pdfTextOfTheSavedPaper_data();
    void pdfTextOfTheSavedPaper();
    void simpleReceiptOrders_data();
    void simpleReceiptOrders();
    void certificatesOfEveryLine();
    void priceTagsFourAcross_data();
    void priceTagsFourAcross();
    void warrantyCardOfTheInvoice();
    void stickersOfTheLines();
};

// The warranty card and the stickers are the stock area's forms, which the program registers
// at start-up.
void TestPapers::initTestCase()
{
    // The registry is the program-wide instance, which print() depends on for TQRGarant and
    // TQRStiker.
    QVERIFY(stock::registerGoodsReportForms(reports::FormRegistry::instance()).ok());
    test::openPaperStore();
}

void TestPapers::cleanupTestCase()
{
    test::closePaperStore();
}

void TestPapers::everyFormPassesItsCheck()
{
    // A registry of its own, apart from the shared instance, starts out empty, so the ids found
    // below can only come from this registration.
    reports::FormRegistry registry;
    const Status s = sales::registerSalesPaperForms(registry);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    for (const char *id :
         {"TQRNaklad", "TQNakladSum", "TQRShet", "TQRPO_Legal", "TQRCheck", "TQRCena0",
          "TQRPO_Nakl", "TQRSertif", "TQRSert", "TQRLCena", "TQRLCena2"})
        QVERIFY2(registry.contains(id), qPrintable(id));
}

void TestPapers::goldenDocuments_data()
{
    // One form may have several rows, each with its own golden file: the plain id is the unchanged
    // invoice, and a suffix such as .noskid or .notcash marks a variant made by its Setup. The
    // generic lambdas receive the invoice first and the options second, and leave unnamed the one
    // they do not use.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("copies");
    const Setup none;
    QTest::newRow("TQRNaklad") << "TQRNaklad"
                               << "TQRNaklad" << none << 1;
    QTest::newRow("TQRNaklad Skid off, no certificates")
        << "TQRNaklad"
        << "TQRNaklad.noskid" << Setup([](auto &, auto &o) {
               o.showDiscount = false;
               o.certificatesInLines = false;
               o.documentName = QStringLiteral("Товарный чек");
           })
        << 1;
    QTest::newRow("TQNakladSum") << "TQNakladSum"
                                 << "TQNakladSum" << none << 1;
    QTest::newRow("TQNakladSum payment type off")
        << "TQNakladSum"
        << "TQNakladSum.notip" << Setup([](auto &, auto &o) { o.showPaymentType = false; }) << 1;
    QTest::newRow("TQRShet") << "TQRShet"
                             << "TQRShet" << none << 1;
    QTest::newRow("TQRShet not cash")
        << "TQRShet"
        << "TQRShet.notcash" << Setup([](auto &p, auto &) { p.method = 2; }) << 1;
    QTest::newRow("TQRPO_Legal") << "TQRPO_Legal"
                                 << "TQRPO_Legal" << none << 1;
    QTest::newRow("TQRPO_Legal basis with number, no NSP")
        << "TQRPO_Legal"
        << "TQRPO_Legal.number" << Setup([](auto &p, auto &o) {
               o.basisWithNumber = true;
               p.np5 = 0;
           })
        << 1;
    QTest::newRow("TQRCheck Legal on") << "TQRCheck"
                                       << "TQRCheck" << none << 1;
    QTest::newRow("TQRCheck Legal off")
        << "TQRCheck"
        << "TQRCheck.internal" << Setup([](auto &p, auto &) { p.legal = false; }) << 1;
    QTest::newRow("TQRCheck with article")
        << "TQRCheck"
        << "TQRCheck.article" << Setup([](auto &, auto &o) { o.articleInCheck = true; }) << 1;
    QTest::newRow("TQRCena0") << "TQRCena0"
                              << "TQRCena0" << none << 1;
    QTest::newRow("TQRPO_Nakl") << "TQRPO_Nakl"
                                << "TQRPO_Nakl" << none << 1;
    QTest::newRow("TQRPO_Nakl remove top") << "TQRPO_Nakl"
                                           << "TQRPO_Nakl.removetop" << Setup([](auto &, auto &o) {
                                                  o.applyPrinterMargins = true;
                                                  o.removeTop = true;
                                              })
                                           << 1;
    QTest::newRow("TQRSertif") << "TQRSertif"
                               << "TQRSertif" << none << 1;
    QTest::newRow("TQRSert") << "TQRSert"
                             << "TQRSert" << none << 1;
    QTest::newRow("TQRSert no certificates") << "TQRSert"
                                             << "TQRSert.none" << Setup([](auto &p, auto &) {
                                                    for (sales::PaperLine &l : p.lines)
                                                        l.certificates.clear();
                                                })
                                             << 1;
    QTest::newRow("TQRGarant") << "TQRGarant"
                               << "TQRGarant" << none << 1;
    QTest::newRow("TQRGarant no template")
        << "TQRGarant"
        << "TQRGarant.notemplate" << Setup([](auto &p, auto &) { p.warranty.clear(); }) << 1;
    QTest::newRow("TQRStiker") << "TQRStiker"
                               << "TQRStiker" << none << 1;
    QTest::newRow("TQRLCena") << "TQRLCena"
                              << "TQRLCena" << none << 1;
    QTest::newRow("TQRLCena2") << "TQRLCena2"
                               << "TQRLCena2" << none << 1;
}

void TestPapers::goldenDocuments()
{
    QFETCH(QString, id);
    QFETCH(QString, golden);
    QFETCH(Setup, setup);
    QFETCH(int, copies);
    const reports::Document d = print(id, setup, copies);
    // print() turns a failure into an empty document, so this check reports a failed layout before
    // the comparison with the golden file.
    QVERIFY(!d.isEmpty());
    const Status s = reports::GoldenFile::compare(d, goldenPath(golden));
    QVERIFY2(s.ok(), qPrintable(s.error()));
}

void TestPapers::everyFormHasItsGolden()
{
    // Walks the forms the sales area defines and asks for the golden file under the plain id. A
    // form added there fails this test until its file exists; variants with a suffix are not
    // covered here.
    for (const reports::FormDefinition &form : sales::salespaperforms::all())
        QVERIFY2(QFile::exists(goldenPath(form.id)), qPrintable(form.id));
}

void TestPapers::noLinesNoPage_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("page");
    for (const char *id : {"TQRNaklad", "TQNakladSum", "TQRShet", "TQRPO_Legal", "TQRCheck",
                           "TQRPO_Nakl", "TQRSertif"})
        QTest::newRow(id) << id << false;
    // These print their headings without lines.
    for (const char *id : {"TQRSert", "TQRGarant", "TQRStiker"})
        QTest::newRow(id) << id << true;
}

void TestPapers::noLinesNoPage()
{
    QFETCH(QString, id);
    QFETCH(bool, page);
    // All lines are removed but the header data stays, so what remains depends on the form alone:
    // the first group must give no page at all, the second must still give one.
    const reports::Document d = print(id, [](auto &p, auto &) { p.lines.clear(); });
    QCOMPARE(!d.isEmpty(), page);
}

void TestPapers::hiddenItemsPrintNothing_data()
{
    // Each row names a text that its Setup must remove and another that must survive it. For the
    // payment method 2 the sales tax disappears, as a column in the tax invoice and as a line in
    // the cash order, while the VAT texts stay.
    QTest::addColumn<QString>("id");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QString>("kept");
    QTest::newRow("discount") << "TQRNaklad"
                              << Setup([](auto &, auto &o) { o.showDiscount = false; })
                              << "Сумма без скидки"
                              << "Итого";
    QTest::newRow("certificate") << "TQRNaklad"
                                 << Setup([](auto &, auto &o) { o.certificatesInLines = false; })
                                 << "РОСС RU.АЯ01.В12345"
                                 << "Семена укропа";
    QTest::newRow("payment type") << "TQNakladSum"
                                  << Setup([](auto &, auto &o) { o.showPaymentType = false; })
                                  << "Тип оплаты:"
                                  << "ТОВАРНАЯ НАКЛАДНАЯ";
    QTest::newRow("sales tax column")
        << "TQRShet" << Setup([](auto &p, auto &) { p.method = 2; }) << "Сумма налога с продаж"
        << "Сумма налога";
    QTest::newRow("NSP of the order")
        << "TQRPO_Legal" << Setup([](auto &p, auto &) { p.method = 2; }) << "НСП 5%"
        << "НДС 20%";
    QTest::newRow("seller INN on an internal check")
        << "TQRCheck" << Setup([](auto &p, auto &) { p.legal = false; }) << "6901001234"
        << "Т О В А Р Н Ы Й   Ч Е К  №";
}

void TestPapers::hiddenItemsPrintNothing()
{
    QFETCH(QString, id);
    QFETCH(Setup, setup);
    QFETCH(QString, gone);
    QFETCH(QString, kept);
    // The unchanged paper is searched first: if the text were missing there too, its absence after
    // the Setup would prove nothing. The last check has the same role for the changed paper, since
    // an empty document would also lack the text.
    QVERIFY(containsText(print(id), gone));
    const reports::Document d = print(id, setup);
    QVERIFY2(!containsText(d, gone), qPrintable(gone));
    QVERIFY(containsText(d, kept));
}

void TestPapers::linesRoundApartAgreeToTheKopeck_data()
{
    QTest::addColumn<QString>("id");
    for (const char *id :
         {"TQRNaklad", "TQNakladSum", "TQRShet", "TQRPO_Legal", "TQRCheck", "TQRPO_Nakl"})
        QTest::newRow(id) << id;
}

// Three lines of 0.5 × 20.01 make 10.005 each: every paper adds the rounded lines, 30.03, in
// its figures and its words, though the unrounded sum would round to 30.02.
void TestPapers::linesRoundApartAgreeToTheKopeck()
{
    QFETCH(QString, id);
    const sales::InvoicePaper paper = test::kopeckInvoice();
    // The invoice goes in directly, without test::stored(), so the totals checked here come from
    // the lines exactly as given.
    sales::SalesPapers papers(paper, pinnedOptions());
    // QCOMPARE allows a tiny relative difference between doubles, so a sum of kopecks need not
    // match to the last bit. The second check requires net and VAT, each rounded, to add up to the
    // same total with no kopeck left over.
    QCOMPARE(papers.totals().sum, 30.03);
    QCOMPARE(papers.totals().net + papers.totals().vatSum, 30.03);
    Result<reports::Document> d = papers.layout(id);
    QVERIFY2(d.ok(), qPrintable(d.error()));
    const QStringList texts = d->texts();
    QVERIFY2(texts.contains(QStringLiteral("30,03")) || id == QLatin1String("TQRShet"),
             qPrintable(texts.join(u'|')));
    QVERIFY(!texts.contains(QStringLiteral("30,02")));
    // The tax invoice is checked by its column totals. Each line of 10.01 at 20 % splits into 8.34
    // net and 1.67 VAT, which gives 25.02 and 5.01; splitting the total 30.03 at once would give
    // 25.03 and 5.00.
    if (id == QLatin1String("TQRShet")) {
        // Net 3 × 8.34, VAT 3 × 1.67, the lines 3 × 10.01.
        QVERIFY(texts.contains(QStringLiteral("25,02")));
        QVERIFY(texts.contains(QStringLiteral("5,01")));
        QVERIFY(texts.contains(QStringLiteral("30,03")));
    } else {
        // The words are built from the expected total and must appear in the paper; the next check
        // makes sure that the words themselves name 3 kopecks, so both sides cannot agree on a
        // wrong amount.
        QVERIFY(containsText(*d, reports::amountInWords(30.03)));
        QVERIFY(reports::amountInWords(30.03).contains(QStringLiteral("03 копейки")));
    }
}

void TestPapers::groupedTaxesFollowTheSetting_data()
{
    QTest::addColumn<double>("vat");
    QTest::addColumn<bool>("fromSum");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("vatSum");
    // Twenty lines of 0.5 × 20.01 grouped: 10 at 20.01 is 200.10 by the price, the rounded
    // lines add up to 200.20, the total printed either way.
    QTest::newRow("VAT 10 %, from the price") << 10.0 << false << 182.01 << 18.19;
    QTest::newRow("VAT 10 %, from the sum") << 10.0 << true << 182.00 << 18.20;
    QTest::newRow("no VAT, from the price") << 0.0 << false << 200.20 << 0.0;
    QTest::newRow("no VAT, from the sum") << 0.0 << true << 200.20 << 0.0;
}

// "Настройка", read from the seller's numbering row, decides what the grouped papers split the
// VAT from; the grouped line still ends on the invoice total.
void TestPapers::groupedTaxesFollowTheSetting()
{
    QFETCH(double, vat);
    QFETCH(bool, fromSum);
    QFETCH(double, net);
    QFETCH(double, vatSum);
    sales::InvoicePaper wanted = test::kopeckInvoice();
    // A copy, not a reference: the list is cleared on the next line, and the twenty equal lines
    // are then made from this one. Being equal apart from nothing, they must fall into a single
    // group.
    const sales::PaperLine line = wanted.lines.first();
    wanted.lines.clear();
    for (int i = 0; i < 20; ++i) {
        wanted.lines.append(line);
        wanted.lines.last().vat = vat;
    }
    wanted.taxFromSum = fromSum;
    // The setting makes the round trip through the store, and the comparison that follows shows
    // that it arrived. Without it, a lost setting would show up only as figures that are a kopeck
    // off.
    const sales::InvoicePaper paper = test::stored(wanted);
    QCOMPARE(paper.taxFromSum, fromSum);
    const QList<QVariantMap> rows = sales::groupedRows(paper);
    QCOMPARE(rows.size(), 1);
    const QVariantMap &row = rows.first();
    QCOMPARE(row.value(QStringLiteral("Kol_")).toDouble(), 10.0);
    QCOMPARE(row.value(QStringLiteral("SumSkid_L")).toDouble(), 200.20);
    QCOMPARE(row.value(QStringLiteral("SumNoNds_")).toDouble(), net);
    QCOMPARE(row.value(QStringLiteral("SumNDS_")).toDouble(), vatSum);
    // The consolidated tax invoice prints the same figures.
    sales::SalesPapers papers(paper, pinnedOptions());
    Result<reports::Document> d = papers.layout(QStringLiteral("TQRLQueryShet"));
    QVERIFY2(d.ok(), qPrintable(d.error()));
    // The papers print a decimal comma, so the expected number is formatted with the Russian
    // locale: 182.01 is looked for as 182,01.
    QLocale ru(QLocale::Russian);
    const QStringList texts = d->texts();
    QVERIFY2(texts.contains(ru.toString(net, 'f', 2)), qPrintable(texts.join(u'|')));
}

void TestPapers::vatLabelIsTheLinesVatPerRate()
{
    sales::SalesPapers papers(test::paperInvoice(), pinnedOptions());
    // Water: 252 less 12 sales tax = 240, net 200, VAT 40; crate: 100, net 83.33, VAT 16.67;
    // bread: 245, net 222.73, VAT 22.27.
    QCOMPARE(papers.totals().vat(20), 56.67);
    QCOMPARE(papers.totals().vat(10), 22.27);
    QCOMPARE(papers.vatLabel(), QStringLiteral("НДС10% 22,27  НДС20% 56,67"));
    Result<reports::Document> d = papers.layout(QStringLiteral("TQRShet"));
    QVERIFY(d.ok());
    QVERIFY(d->texts().contains(papers.vatLabel()));
}

void TestPapers::vatLabelEmptyWithoutVat()
{
    sales::InvoicePaper paper = test::paperInvoice();
    // Only the rates are cleared; the line amounts stay. The label must then be empty, not a list
    // of zero sums, and the paper must still lay out.
    for (sales::PaperLine &l : paper.lines)
        l.vat = 0;
    sales::SalesPapers papers(paper, pinnedOptions());
    QCOMPARE(papers.vatLabel(), QString());
    Result<reports::Document> d = papers.layout(QStringLiteral("TQRShet"));
    QVERIFY(d.ok());
    QVERIFY(!containsText(*d, QStringLiteral("НДС10%")));
}

// Each line's VAT rate is the one given; a rate with no VAT is not printed at all.
void TestPapers::vatLabelLeavesOutARateWithoutVat_data()
{
    QTest::addColumn<QList<double>>("rates");
    QTest::addColumn<QString>("label");
    // The rates follow the order of the invoice's lines: water, bread, the line without VAT,
    // crate. In the row with 10 only, just the bread keeps its rate, so the label must show 22,27
    // and nothing about 20 %.
    QTest::newRow("10 and 20") << QList<double>{20, 10, 0, 20} << "НДС10% 22,27  НДС20% 56,67";
    QTest::newRow("10 only") << QList<double>{0, 10, 0, 0} << "НДС10% 22,27";
    QTest::newRow("20 only") << QList<double>{20, 0, 0, 20} << "НДС20% 56,67";
    QTest::newRow("none") << QList<double>{0, 0, 0, 0} << "";
}

void TestPapers::vatLabelLeavesOutARateWithoutVat()
{
    QFETCH(QList<double>, rates);
    QFETCH(QString, label);
    sales::InvoicePaper paper = test::paperInvoice();
    for (int i = 0; i < paper.lines.size(); ++i)
        paper.lines[i].vat = rates.value(i);
    sales::SalesPapers papers(paper, pinnedOptions());
    QCOMPARE(papers.vatLabel(), label);
    Result<reports::Document> d = papers.layout(QStringLiteral("TQRShet"));
    QVERIFY(d.ok());
    QVERIFY(!containsText(*d, QStringLiteral("% 0")));
    // An empty label has no text to look for, so only the check for a zero entry applies to that
    // row.
    QVERIFY(label.isEmpty() || d->texts().contains(label));
}

void TestPapers::receiptOrderBasis_data()
{
    QTest::addColumn<bool>("withNumber");
    QTest::addColumn<QString>("basis");
    QTest::newRow("basis") << false << "выручка за товар (услугу) по накладной №";
    QTest::newRow("with number") << true << "выручка за товар (услугу) по накладной № 312";
}

void TestPapers::receiptOrderBasis()
{
    QFETCH(bool, withNumber);
    QFETCH(QString, basis);
    const reports::Document d = print(QStringLiteral("TQRPO_Legal"),
                                      [&](auto &, auto &o) { o.basisWithNumber = withNumber; });
    // The cash order prints the basis on the order and again on its receipt. count() compares
    // whole items, so the short basis does not match the one that ends in 312, and each row proves
    // its own form of the text.
    QCOMPARE(d.texts().count(basis), 2);
}

void TestPapers::printerMargins_data()
{
    // The last column is the expected top of the highest item. With the printer margins off, a
    // form keeps its designed value, 5 for TQRNaklad and 10 for TQRShet. With them on, it moves to
    // 10, or to 0 when the top is removed. TQRCheck and TQRGarant stay at their designed 10 and 5
    // even with both options on.
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<bool>("removeTop");
    QTest::addColumn<double>("top");
    QTest::newRow("designed two-column") << "TQRNaklad" << false << false << 5.0;
    QTest::newRow("designed tax invoice") << "TQRShet" << false << false << 10.0;
    QTest::newRow("default") << "TQRNaklad" << true << false << 10.0;
    QTest::newRow("remove top") << "TQRShet" << true << true << 0.0;
    QTest::newRow("remove top, order") << "TQRPO_Legal" << true << true << 0.0;
    QTest::newRow("not honoured") << "TQRCheck" << true << true << 10.0;
    QTest::newRow("remove top, simple order") << "TQRPO_Nakl" << true << true << 0.0;
    QTest::newRow("default, certificate order") << "TQRSertif" << true << false << 10.0;
    QTest::newRow("designed warranty card") << "TQRGarant" << true << true << 5.0;
}

// Every form's title starts with an item at the band's top, so the topmost item of the page
// sits at the top margin.
void TestPapers::printerMargins()
{
    QFETCH(QString, id);
    QFETCH(bool, apply);
    QFETCH(bool, removeTop);
    QFETCH(double, top);
    const reports::Document d = print(id, [&](auto &, auto &o) {
        o.applyPrinterMargins = apply;
        o.removeTop = removeTop;
    });
    QVERIFY(!d.isEmpty());
    // Starts far below any item on a page, so the first item replaces it. If the page had no
    // items, the value would stay and the comparison would fail.
    double minY = 1e9;
    for (const reports::DocumentItem &item : d.page(0).items)
        minY = std::min(minY, item.rect.top());
    QCOMPARE(minY, top);
}

void TestPapers::copiesMakeOneDocument()
{
    // The expected numbers come from a single copy and not from constants, so the test holds even
    // if the sample invoice grows to more pages. Counting one product name as well shows that the
    // added pages repeat the content and are not blank.
    const reports::Document one = print(QStringLiteral("TQRNaklad"));
    const reports::Document three = print(QStringLiteral("TQRNaklad"), {}, 3);
    QCOMPARE(three.pageCount(), 3 * one.pageCount());
    QCOMPARE(three.texts().count(QStringLiteral("Семена укропа")),
             3 * one.texts().count(QStringLiteral("Семена укропа")));
}

void TestPapers::documentTitleIsTheFileName_data()
{
    // The number in the title depends on the paper: 57 for the tax invoice, 312 for papers with
    // the drawn invoice number, 1204 for those with the internal code, and 15 for the certificate
    // order. Mixing them up would give files of the same invoice the wrong names.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::newRow("TQRShet") << "TQRShet"
                             << "Счет-фактура 57 от 05.03.2024";
    QTest::newRow("TQNakladSum") << "TQNakladSum"
                                 << "Товарная накладная 312 от 05.03.2024";
    QTest::newRow("TQRNaklad") << "TQRNaklad"
                               << "Накладная 1204 от 05.03.2024";
    QTest::newRow("TQRPO_Legal") << "TQRPO_Legal"
                                 << "Приходный кассовый ордер 312 от 05.03.2024";
    QTest::newRow("TQRCheck") << "TQRCheck"
                              << "Товарный чек 312 от 05.03.2024";
    QTest::newRow("TQRPO_Nakl") << "TQRPO_Nakl"
                                << "Приходный кассовый ордер 1204 от 05.03.2024";
    QTest::newRow("TQRSertif") << "TQRSertif"
                               << "Приходный кассовый ордер за сертификат 15 от 05.03.2024";
    QTest::newRow("TQRSert") << "TQRSert"
                             << "Сертификаты к накладной 312 от 05.03.2024";
    QTest::newRow("TQRGarant") << "TQRGarant"
                               << "Гарантийный талон 1204 от 05.03.2024";
    QTest::newRow("TQRStiker") << "TQRStiker"
                               << "Стикеры к накладной 1204 от 05.03.2024";
}

void TestPapers::documentTitleIsTheFileName()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    QCOMPARE(print(id).title(), title);
}

// The first page of every paper as an image, to look at.
void TestPapers::pageImages()
{
    // The two stock forms are named by hand because the list of sales forms does not contain them.
    // print() sends the price tags among the others through their own layout, so one loop serves
    // for all.
    QStringList ids{QStringLiteral("TQRGarant"), QStringLiteral("TQRStiker")};
    for (const reports::FormDefinition &form : sales::salespaperforms::all())
        ids << form.id;
    for (const QString &id : std::as_const(ids)) {
        const reports::Document d = print(id);
        QVERIFY(!d.isEmpty());
        const Status saved = test::savePageImages(d, id);
        QVERIFY2(saved, qPrintable(saved.error()));
    }
}

void TestPapers::pdfTextOfTheSavedPaper_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QString words = reports::amountInWords(658);
    // The net 567,06 is 200 + 222.73 + 83.33 + 61, the last being the line without VAT; with the
    // VAT of 22.27 and 56.67 and the 12 of sales tax it makes 658. The 12,00 must be missing,
    // because method 2 drops the sales tax column. The VAT label is written here with one space
    // between the rates, where vatLabel() puts two.
    QTest::newRow("TQRShet") << "TQRShet" << Setup([](auto &p, auto &) { p.method = 2; })
                             << QStringList{"Счет - фактура №", "Всего к оплате", "658,00",
                                            "567,06", "НДС10% 22,27 НДС20% 56,67"}
                             << QStringList{"12,00"};
    QTest::newRow("TQNakladSum") << "TQNakladSum"
                                 << Setup([](auto &, auto &o) { o.showPaymentType = false; })
                                 << QStringList{"ТОВАРНАЯ НАКЛАДНАЯ", "Всего по накладной",
                                                "658,00", "ВСЕГО отпущено на сумму: " + words}
                                 << QStringList{"Тип оплаты:", "Наличные"};
    QTest::newRow("TQRPO_Legal") << "TQRPO_Legal" << Setup([](auto &p, auto &) {
        p.method = 2;
    }) << QStringList{"Приходный кассовый ордер", "КВИТАНЦИЯ", "658,00", words}
                                 << QStringList{"НСП 5%"};
    QTest::newRow("TQRCheck") << "TQRCheck" << Setup([](auto &p, auto &) { p.legal = false; })
                              << QStringList{"ТОВАРНЫЙ", "ИТОГО", "658,00", words}
                              << QStringList{"6901001234", "ИНН"};
    // The 3 % sales tax of the simple order is on the form but never printed.
    QTest::newRow("TQRPO_Nakl") << "TQRPO_Nakl" << Setup()
                                << QStringList{"ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №", "КВИТАНЦИЯ", "658,00",
                                               words, "В т.ч. НП 5%"}
                                << QStringList{"НП 3%"};
    // ТОРГ-12 prints the fifteen columns of the unified form and its drawn number.
    QTest::newRow("TQNakladSum columns") << "TQNakladSum" << Setup()
                                         << QStringList{"Номер по порядку",
                                                        "Товар наименование",
                                                        "ОКЕИ",
                                                        "Вид упаковки",
                                                        "Количество в одном месте",
                                                        "Количество мест, штук",
                                                        "Масса брутто",
                                                        "Количество (масса нетто)",
                                                        "Цена, руб. коп.",
                                                        "НДС ставка, %",
                                                        "Сумма с учетом НДС",
                                                        "796",
                                                        "166",
                                                        "Номер документа",
                                                        "Дата составления 312"}
                                         << QStringList{};
    // The tax invoices print each line's country from the store and their drawn number.
    QTest::newRow("TQRShet country")
        << "TQRShet" << Setup() << QStringList{"Счет - фактура № 57", "Россия"}
        << QStringList{"НДС20% 0 "};
    QTest::newRow("TQRLQueryShet country")
        << "TQRLQueryShet" << Setup() << QStringList{"Счет - фактура № 57", "Россия"}
        << QStringList{};
    QTest::newRow("TQRSFLarg country")
        << "TQRSFLarg" << Setup() << QStringList{"СЧЕТ - ФАКТУРА № 57", "Россия"} << QStringList{};
    QTest::newRow("TQRGarant") << "TQRGarant" << Setup()
                               << QStringList{"Гарантийный талон №", "Гарнтийный срок", "658,00",
                                              "ООО \"Пчелка\" сервисный центр", "ПРОДАВЕЦ"}
                               << QStringList{};
}

// The paper saved as PDF (what "Сохранить в PDF..." writes) read back by pdftotext: the
// Cyrillic captions, the total and the words are there, and no hidden item is.
void TestPapers::pdfTextOfTheSavedPaper()
{
    QFETCH(QString, id);
    QFETCH(Setup, setup);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    // Saves the document as a PDF and extracts its text again, so a failure here may come from the
    // font or the export even when the document's own texts are right.
    const Result<QString> text = test::savedPdfText(print(id, setup));
    QVERIFY2(text, qPrintable(text.error()));
    // The helper returns a description of what is missing or should not be there, and an empty
    // string when the text fits both lists.
    const QString problem = test::textProblem(*text, shown, hidden);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPapers::simpleReceiptOrders_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("gone");
    const QString words = reports::amountInWords(658);
    // The invoice's order: numbered with the internal code, for the invoice total, with
    // its taxes; the 3 % sales tax never prints.
    QTest::newRow("TQRPO_Nakl")
        << "TQRPO_Nakl"
        << QStringList{"ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №",           "1204",  "658,00",     words,
                       "выручка за товар по накладной № 1204", "22,27", "ООО Ромашка"}
        << QStringList{"В т.ч. НП 3%", "оплата за сертификат"};
    // The certificate order: its own number and sum, the payer's form and name apart, no
    // invoice taxes.
    QTest::newRow("TQRSertif")
        << "TQRSertif"
        << QStringList{"15",  "120,00",  reports::amountInWords(120), "оплата за сертификат",
                       "ООО", "Ромашка", "Спасибо за покупку!"}
        << QStringList{"658,00", words, "В т.ч. НДС 10%", "1204"};
}

void TestPapers::simpleReceiptOrders()
{
    QFETCH(QString, id);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, gone);
    const reports::Document d = print(id);
    const QStringList texts = d.texts();
    for (const QString &t : shown)
        QVERIFY2(texts.count(t) == 2 || containsText(d, t), qPrintable(t));
    for (const QString &t : gone)
        QVERIFY2(!containsText(d, t), qPrintable(t));
    // The order and its receipt both carry the number.
    QVERIFY(texts.count(shown.at(1)) >= 2);
}

// Every line is listed; a line with two certificates prints its name once and both
// certificates under it; a line without any prints its name alone.
void TestPapers::certificatesOfEveryLine()
{
    // Four lines give five rows, because the dill seeds have two certificates and take rows 2 and
    // 3. The second of them has an empty name, which is how the name comes to be printed once. Row
    // 0 belongs to a line without certificates and keeps its numbers empty.
    const QList<QVariantMap> rows = sales::CertificateListForm().rows(test::paperInvoice(), {});
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(2).value("Name").toString(), QStringLiteral("Семена укропа"));
    // The registration number and the form number share one field, separated by a line break.
    QCOMPARE(rows.at(2).value("Numbers").toString(),
             QStringLiteral("РОСС RU.АЯ01.В12345\n0012345"));
    QCOMPARE(rows.at(2).value("Period").toString(), QStringLiteral("01.09.2023 - 31.08.2025"));
    QCOMPARE(rows.at(3).value("Name").toString(), QString());
    QCOMPARE(rows.at(3).value("Fab").toString(), QStringLiteral("ООО \"Сады Поволжья\""));
    QCOMPARE(rows.at(0).value("Numbers").toString(), QString());
    const QStringList texts = print(QStringLiteral("TQRSert")).texts();
    QCOMPARE(texts.count(QStringLiteral("Семена укропа")), 1);
    QVERIFY(texts.contains(QStringLiteral("Хлеб ржаной")));
    QVERIFY(containsText(print(QStringLiteral("TQRSert")), QStringLiteral("0000777")));
}

void TestPapers::priceTagsFourAcross_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("codeCaption");
    QTest::addColumn<QString>("price");
    QTest::newRow("medium") << "TQRLCena" << true << "24,50";
    QTest::newRow("mini") << "TQRLCena2" << false << "24,50";
}

// Five cards make a row of four tags and one below; the medium tag names the code, the mini
// one does not. No card, no page.
void TestPapers::priceTagsFourAcross()
{
    QFETCH(QString, id);
    QFETCH(bool, codeCaption);
    QFETCH(QString, price);
    QList<QVariantMap> cards = test::markedCards();
    // Taken as a copy, because appending to the list may move its elements and a reference into it
    // would no longer be valid.
    const QVariantMap bread = cards.at(1);
    while (cards.size() < 5)
        cards.append(bread);
    sales::SalesPapers papers(test::paperInvoice(), pinnedOptions());
    Result<reports::Document> d = papers.priceTags(id, cards);
    QVERIFY2(d.ok(), qPrintable(d.error()));
    QCOMPARE(d->pageCount(), 1);
    QList<double> names;
    for (const reports::DocumentItem &item : d->page(0).items) {
        if (item.text == QStringLiteral("Хлеб ржаной"))
            names.append(item.rect.left());
    }
    // Water and three breads in the first row, the fifth tag starts the next one.
    QCOMPARE(names.size(), 4);
    QCOMPARE(names.at(1) - names.at(0), 48.0);
    QCOMPARE(names.at(0) - names.at(3), 48.0);
    QCOMPARE(d->texts().contains(QStringLiteral("Код товара")), codeCaption);
    QVERIFY(d->texts().contains(price));
    QVERIFY(d->texts().contains(QStringLiteral("Иванов И.И.")));
    // No cards is a valid request: the result is a successful but empty document, not an error.
    Result<reports::Document> none = papers.priceTags(id, {});
    QVERIFY(none.ok());
    QVERIFY(none->isEmpty());
}

// The card of the invoice: the seller's template, the number and date, each line with its
// lot, serial number and guarantee, and the total every paper of the invoice prints.
void TestPapers::warrantyCardOfTheInvoice()
{
    const reports::Document d = print(QStringLiteral("TQRGarant"));
    const QStringList texts = d.texts();
    for (const char *t : {"Гарантийный талон  №", "1204", "05.03.2024", "881", "ВМ-05", "6 мес.",
                          "Итого:", "658,00", "руб.", "М.П.", "ПРОДАВЕЦ", "Тел. сервиса 32-10-03",
                          "Гарнтийный срок"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)) || containsText(d, QString::fromUtf8(t)), t);
    QVERIFY(containsText(d, QStringLiteral("сервисный центр")));
}

// One sticker per line, ten across, each with the seller and the line's lot.
void TestPapers::stickersOfTheLines()
{
    const reports::Document d = print(QStringLiteral("TQRStiker"));
    const QStringList texts = d.texts();
    for (const char *lot : {"881", "882", "883", "884"})
        QVERIFY2(texts.contains(QLatin1String(lot)), lot);
    // The seller's name is counted as a whole item, so four lines must give exactly four stickers;
    // one more or one less fails.
    QCOMPARE(texts.count(QStringLiteral("ООО \"Пчелка\"")), 4);
    QList<double> lefts;
    for (const reports::DocumentItem &item : d.page(0).items) {
        if (item.text == QLatin1String("881") || item.text == QLatin1String("882"))
            lefts.append(item.rect.left());
    }
    // Each lot number must occur once on the page. Two neighbouring stickers are 20 apart, which
    // is the column width of the row of ten.
    QCOMPARE(lefts.size(), 2);
    QCOMPARE(lefts.at(1) - lefts.at(0), 20.0);
}

// The class above is declared in a source file, so its moc output has to be included here, after
// the class is complete.
QTEST_MAIN(TestPapers)
#include "tst_papers.moc"
