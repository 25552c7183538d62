/*
 * Prints sales papers from a fixture invoice and checks them against golden files, by the texts
 * and totals they show, as page images and as text read back from a PDF. Most tests are
 * data-driven: a _data function fills a table and Qt Test runs the test once per row. print() is
 * the common path: it builds the invoice and its options, lets a row's Setup alter both, and lays
 * out one form by id. Three tests need no document and check the paperchoice functions, which pick
 * forms and copy counts from settings. The paper store is opened before the first test and closed
 * after the last.
 */
#include "paperfixture.h"

#include "base/moneytext.h"
#include "reports/documentrenderer.h"
#include "reports/formregistry.h"
#include "reports/goldenfile.h"
#include "reports/reportpreview.h"
#include "sales/papers/consolidatedtaxinvoiceform.h"
#include "sales/papers/paperchoice.h"
#include "sales/papers/paperform.h"
#include "sales/papers/salespaperforms.h"
#include "sales/papers/salespapers.h"
#include "sales/papers/tareturnoverform.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace kestrel;
using test::containsText;
using test::goldenPath;

namespace {

using Setup = std::function<void(sales::InvoicePaper &, sales::PaperOptions &)>;

// The buyer's crates and bottles: a balance carried in, crates back and out on the day.
QList<sales::TareBalance> tare()
{
    // After the name come the opening, received and issued counts. The closing balances are 24 + 0
    // - 12 = 12 and 3 + 2 - 2 = 3, the figures tareFigures() counts on the paper.
    return {{QStringLiteral("Бутылка 0,5"), 24, 0, 12},
            {QStringLiteral("Ящик пластиковый (тара)"), 3, 2, 2}};
}

// Lays out one form of the fixture invoice. A layout error is logged and comes back as an empty
// document, so callers that expect a paper test isEmpty() or look for a text in it.
reports::Document print(const QString &id, const Setup &setup = {}, int copies = 1)
{
    sales::InvoicePaper paper = test::paperInvoice();
    paper.tare = tare();
    // What the goods cost the shop, for the paper that shows it.
    const QList<double> purchase = {98.5, 19.2, 9.75, 40};
    // QList::value() gives 0 past the end of the list, so a fixture invoice with more than four
    // lines would print a zero purchase price for the extra ones and not go out of range.
    for (int i = 0; i < paper.lines.size(); ++i)
        paper.lines[i].purchasePrice = purchase.value(i);
    // Written out by hand as 197 + 192 + 39 + 80 = 508. It has to be changed together with the
    // price list above and with the quantities of the fixture's lines.
    paper.purchaseSum = 2 * 98.5 + 10 * 19.2 + 4 * 9.75 + 2 * 40;
    sales::PaperOptions options;
    options.printTime = test::kPaperPrintTime;
    // Setup runs after the defaults are in place, so it can override any of them. One that
    // replaces the options as a whole also loses the fixed print time and must set it again, as
    // documentNames() does.
    if (setup)
        setup(paper, options);
    Result<reports::Document> d =
        sales::SalesPapers(test::stored(paper), options).layout(id, copies);
    if (!d.ok())
        qWarning() << d.error();
    return d.ok() ? *d : reports::Document();
}

// The invoices and tax invoices among the paper classes; the two-column and ТОРГ-12 invoices,
// the simple tax invoice, the sales check, the receipt orders, the certificate list, the price
// tags, the warranty card and the stickers are the papers of tst_papers.
QStringList formIds()
{
    // This list works by exclusion: a form newly added to paperForms() and not named here joins
    // the tests below by itself. It then needs a golden file under its own id and, through
    // lineForms(), has to show the invoice total.
    static const QStringList others = {"TQRNaklad", "TQNakladSum", "TQRShet",    "TQRPO_Legal",
                                       "TQRCheck",  "TQRCena0",    "TQRPO_Nakl", "TQRSertif",
                                       "TQRSert",   "TQRLCena",    "TQRLCena2",  "TQRGarant",
                                       "TQRStiker"};
    QStringList ids;
    for (const sales::PaperForm *form : sales::paperForms()) {
        if (!others.contains(form->definition().id))
            ids << form->definition().id;
    }
    return ids;
}

// The forms of an invoice's lines (not the tare turnover).
QStringList lineForms()
{
    QStringList ids = formIds();
    // The tare turnover prints container balances, so the checks for the invoice total would find
    // nothing on it.
    ids.removeAll(QStringLiteral("TQRTara"));
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared, apart from the reserved
// names and the _data functions; a helper placed among them would be run as a test too. As the
// Q_OBJECT class sits in a .cpp file, the .moc include at the end is needed for it to link.
class TestPaperForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::openPaperStore(); }
    void cleanupTestCase() { test::closePaperStore(); }
    void everyFormIsRegistered();
    void goldenDocuments_data();
    void goldenDocuments();
    void noLines_data();
    void noLines();
    void hiddenItemsPrintNothing_data();
    void hiddenItemsPrintNothing();
    void oneTotalOnEveryPaper_data();
    void oneTotalOnEveryPaper();
    void linesRoundApartAgreeToTheKopeck_data();
    void linesRoundApartAgreeToTheKopeck();
    void vatIsTheLinesVatPerRate_data();
    void vatIsTheLinesVatPerRate();
    void documentNames_data();
    void documentNames();
    void consigneeAndConsignor_data();
    void consigneeAndConsignor();
    void tareFigures();
    void invoiceFormBySettings_data();
    void invoiceFormBySettings();
    void invoiceCopiesBySettings_data();
    void invoiceCopiesBySettings();
    void taxInvoiceFormBySetting_data();
    void taxInvoiceFormBySetting();
    void copiesOfTheOneColumnInvoice();
    void printerMargins_data();
    void printerMargins();
    void documentTitles_data();
    void documentTitles();
    void pageImages();
    void pdfText_data();
    void pdfText();
};

void TestPaperForms::everyFormIsRegistered()
{
    reports::FormRegistry registry;
    const Status s = sales::registerSalesPaperForms(registry);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    // The ids are spelled out because formIds() follows whatever paperForms() returns: a form
    // dropped there would only shorten the tables of the other tests, not fail them.
    for (const char *id : {"TQRNaklLeg", "TQNakladStan", "TQNakladBlack", "TQRNakLarg", "TQRTara",
                           "TQNakl_Pokup", "TQRLQueryShet", "TQRSFLarg"}) {
        QVERIFY2(registry.contains(id), id);
        QVERIFY2(QFile::exists(goldenPath(id)), id);
    }
}

void TestPaperForms::goldenDocuments_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<Setup>("setup");
    // An empty std::function converts to false, so print() skips it and the form is laid out with
    // the default invoice and options.
    const Setup none;
    // The plain row of a form uses the id as the golden file name; the variants below add a suffix
    // to it, so each keeps a file of its own.
    for (const QString &id : formIds())
        QTest::newRow(qPrintable(id)) << id << id << none;
    // The lambdas are wrapped in Setup because operator<< takes the type from its argument, and
    // that type must be the one the column was declared with. A bare lambda would not match.
    QTest::newRow("TQRNaklLeg Skid and NSP off, no certificates, own title")
        << "TQRNaklLeg"
        << "TQRNaklLeg.hidden" << Setup([](auto &, auto &o) {
               o.showDiscount = false;
               o.showSalesTax = false;
               o.certificatesInLines = false;
               o.documentName.clear();
           });
    QTest::newRow("TQNakladStan Skid, NSP and NDS off")
        << "TQNakladStan"
        << "TQNakladStan.hidden" << Setup([](auto &, auto &o) {
               o.showDiscount = false;
               o.showSalesTax = false;
               o.showVat = false;
               o.largeDocumentName = QStringLiteral("Требование");
           });
    QTest::newRow("TQNakladBlack VAT off, by name")
        << "TQNakladBlack"
        << "TQNakladBlack.novat" << Setup([](auto &, auto &o) {
               o.showVat = false;
               o.largeDocumentName = QStringLiteral("Товарный чек");
           });
    QTest::newRow("TQRNakLarg no lines")
        << "TQRNakLarg"
        << "TQRNakLarg.nolines" << Setup([](auto &p, auto &) { p.lines.clear(); });
    QTest::newRow("TQRTara no tare")
        << "TQRTara"
        << "TQRTara.empty" << Setup([](auto &p, auto &) { p.tare.clear(); });
    QTest::newRow("TQNakl_Pokup Skid off")
        << "TQNakl_Pokup"
        << "TQNakl_Pokup.noskid" << Setup([](auto &, auto &o) { o.showDiscount = false; });
    QTest::newRow("TQRLQueryShet menu")
        << "TQRLQueryShet"
        << "TQRLQueryShet.menu" << Setup([](auto &, auto &o) { o.menuPrint = true; });
    QTest::newRow("TQRSFLarg no lines")
        << "TQRSFLarg"
        << "TQRSFLarg.nolines" << Setup([](auto &p, auto &) { p.lines.clear(); });
}

void TestPaperForms::goldenDocuments()
{
    QFETCH(QString, id);
    QFETCH(QString, golden);
    QFETCH(Setup, setup);
    const reports::Document d = print(id, setup);
    // Checked before the comparison, so that a failed layout is reported as such and not as a
    // difference from the golden file.
    QVERIFY(!d.isEmpty());
    const Status s = reports::GoldenFile::compare(d, goldenPath(golden));
    QVERIFY2(s.ok(), qPrintable(s.error()));
}

void TestPaperForms::noLines_data()
{
    QTest::addColumn<QString>("id");
    // True where the form is expected to come out even with nothing to list, false where the
    // document must be empty.
    QTest::addColumn<bool>("page");
    for (const char *id :
         {"TQRNaklLeg", "TQNakladStan", "TQNakladBlack", "TQNakl_Pokup", "TQRLQueryShet"})
        QTest::newRow(id) << id << false;
    // These print their headings with no lines.
    for (const char *id : {"TQRNakLarg", "TQRSFLarg", "TQRTara"})
        QTest::newRow(id) << id << true;
}

void TestPaperForms::noLines()
{
    QFETCH(QString, id);
    QFETCH(bool, page);
    // Lines and tare are both cleared so that one setup serves all the rows: TQRTara lists the
    // tare, the other forms the invoice lines.
    const reports::Document d = print(id, [](auto &p, auto &) {
        p.lines.clear();
        p.tare.clear();
    });
    QCOMPARE(!d.isEmpty(), page);
}

void TestPaperForms::hiddenItemsPrintNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("keepsPlace");
    // Shared by the rows below that switch off all three sums at once; the single-item rows bring
    // their own setup.
    const Setup allOff([](auto &, auto &o) {
        o.showDiscount = false;
        o.showSalesTax = false;
        o.showVat = false;
    });
    for (const char *id : {"TQNakladStan", "TQNakladBlack"})
        QTest::newRow(qPrintable(QStringLiteral("%1 all off").arg(id)))
            << id << allOff << QStringList{"Сумма без скидки",
                                           "Скидка",
                                           "В т.ч. НП 5%",
                                           "В т.ч. НДС 20%",
                                           "10%",
                                           "56,67",
                                           "22,27",
                                           "240,00"}
            << "ИТОГО" << true;
    // The two-column form keeps its VAT whatever the VAT setting says.
    QTest::newRow("TQRNaklLeg all off")
        << "TQRNaklLeg" << allOff
        << QStringList{"Сумма без скидки", "Скидка", "В т.ч. НП 5%", "240,00"} << "В т.ч. НДС 20%"
        << true;
    QTest::newRow("TQRNaklLeg certificate")
        << "TQRNaklLeg" << Setup([](auto &, auto &o) { o.certificatesInLines = false; })
        << QStringList{"Сертификат РОСС RU.АЯ01.В12345 0012345"} << "Семена укропа" << false;
    QTest::newRow("TQNakl_Pokup discount")
        << "TQNakl_Pokup" << Setup([](auto &, auto &o) { o.showDiscount = false; })
        << QStringList{"Сумма без скидки", "Скидка"} << "ИТОГО" << true;
}

// A hidden item keeps its place and prints nothing: not even white text is left.
void TestPaperForms::hiddenItemsPrintNothing()
{
    QFETCH(QString, id);
    QFETCH(Setup, setup);
    QFETCH(QStringList, gone);
    QFETCH(QString, kept);
    const QStringList shown = print(id).texts();
    const reports::Document d = print(id, setup);
    // Each text must be on the paper with default options before its absence counts for anything;
    // otherwise a misspelled caption would pass. QStringList::contains() compares whole texts, so
    // "10%" is not found inside a longer caption.
    for (const QString &g : gone) {
        QVERIFY2(shown.contains(g), qPrintable(g));
        QVERIFY2(!d.texts().contains(g), qPrintable(g));
    }
    QVERIFY(containsText(d, kept));
    // The hidden items keep their places: what follows them stays where it was. (The
    // certificate band is switched off, so the lines close up.)
    QFETCH(bool, keepsPlace);
    if (!keepsPlace)
        return;
    const reports::DocumentItem *before = print(id).findText(QStringLiteral("Принял"));
    const reports::DocumentItem *after = d.findText(QStringLiteral("Принял"));
    QVERIFY(before && after);
    QCOMPARE(after->rect, before->rect);
}

void TestPaperForms::oneTotalOnEveryPaper_data()
{
    QTest::addColumn<QString>("id");
    for (const QString &id : lineForms())
        QTest::newRow(qPrintable(id)) << id;
}

// 252 + 245 + 61 + 100: every paper of the invoice prints the same total.
void TestPaperForms::oneTotalOnEveryPaper()
{
    QFETCH(QString, id);
    // On failure the message lists all the texts of the paper, separated by bars, which shows what
    // total was printed instead.
    QVERIFY2(print(id).texts().contains(QStringLiteral("658,00")),
             qPrintable(print(id).texts().join(u'|')));
}

void TestPaperForms::linesRoundApartAgreeToTheKopeck_data()
{
    QTest::addColumn<QString>("id");
    for (const QString &id : lineForms())
        QTest::newRow(qPrintable(id)) << id;
}

// Three lines of 0.5 × 20.01: the papers add the rounded lines, 30.03, in figures and words.
void TestPaperForms::linesRoundApartAgreeToTheKopeck()
{
    QFETCH(QString, id);
    // print() is tied to the ordinary fixture invoice, so this test lays out the kopeck invoice
    // itself and has to set the fixed print time too.
    sales::PaperOptions o;
    o.printTime = test::kPaperPrintTime;
    const sales::SalesPapers papers(test::kopeckInvoice(), o);
    Result<reports::Document> d = papers.layout(id);
    QVERIFY2(d.ok(), qPrintable(d.error()));
    const QStringList texts = d->texts();
    QVERIFY2(texts.contains(QStringLiteral("30,03")), qPrintable(texts.join(u'|')));
    // Half of 20.01 is 10.005, which rounds to 10.01 per line and so to 30.03 for three. Rounding
    // only the sum, 30.015, would give 30.02, so that figure must not appear on any of the papers.
    QVERIFY(!texts.contains(QStringLiteral("30,02")));
    // The two tax invoices are left out of the check in words; for TQRLQueryShet, pdfText_data()
    // even expects the words to be absent.
    const bool words = id != QLatin1String("TQRLQueryShet") && id != QLatin1String("TQRSFLarg");
    // The first letter is cut off and the rest lower-cased, so a capital at the start of the
    // amount does not decide the match.
    if (words)
        QVERIFY(containsText(*d, reports::amountInWords(30.03).toLower().mid(1)));
    // At 20 % included, a line of 10.01 holds 10.01 × 20 / 120 = 1.668, rounded to 1.67, which
    // leaves 8.34 net. These forms add the rounded lines, so net and VAT come to 25.02 and 5.01.
    if (id == QLatin1String("TQRSFLarg") || id == QLatin1String("TQRNakLarg")) {
        // Net 3 × 8.34 and VAT 3 × 1.67 make the total.
        QVERIFY(texts.contains(QStringLiteral("25,02")));
        QVERIFY(texts.contains(QStringLiteral("5,01")));
    } else if (id == QLatin1String("TQRLQueryShet")) {
        // The grouped line splits its VAT off its price (the "Настройка" default): 1.5 × 20.01
        // holds 5.00 of VAT, and the net is what that leaves of the total.
        QVERIFY2(texts.contains(QStringLiteral("25,03")), qPrintable(texts.join(u'|')));
        // Here the tax is rounded once for the whole group: 30.015 × 20 / 120 = 5.0025, so 5.00,
        // and 30.03 - 5.00 = 25.03. Each figure is a kopeck away from the forms that add line by
        // line, yet the total is the same.
        QVERIFY(texts.contains(QStringLiteral("5,00")));
    }
}

void TestPaperForms::vatIsTheLinesVatPerRate_data()
{
    QTest::addColumn<QString>("id");
    for (const char *id : {"TQRNaklLeg", "TQNakladStan", "TQNakladBlack"})
        QTest::newRow(id) << id;
}

// The lines' VAT per rate, 56.67 at 20 % and 22.27 at 10 %, whatever the header held.
void TestPaperForms::vatIsTheLinesVatPerRate()
{
    QFETCH(QString, id);
    const QStringList texts = print(id).texts();
    QVERIFY(texts.contains(QStringLiteral("56,67")));
    // The figure agrees with the line of 245 at 10 % included: 245 × 10 / 110 = 22.27.
    QVERIFY(texts.contains(QStringLiteral("22,27")));
}

void TestPaperForms::documentNames_data()
{
    QTest::addColumn<QString>("id");
    // A row gives either a menu command, from which the options are built, or a document name as
    // the setting. The setting is read only when the command is empty.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    // A name from the setting is expected in capitals with the number sign added: "Товарный чек"
    // becomes "ТОВАРНЫЙ ЧЕК №". The menu command NChekOut below gives the same name in ordinary
    // case.
    QTest::newRow("two-column by setting") << "TQRNaklLeg"
                                           << ""
                                           << "Товарный чек"
                                           << "ТОВАРНЫЙ ЧЕК №"
                                           << "312";
    QTest::newRow("Две колонки › Внешняя") << "TQRNaklLeg"
                                           << "NNakladTwoOut"
                                           << ""
                                           << "НАКЛАДНАЯ №"
                                           << "312";
    QTest::newRow("Двойной › Внешний") << "TQRNaklLeg"
                                       << "NChekOut"
                                       << ""
                                       << "Товарный чек №"
                                       << "312";
    QTest::newRow("one column external") << "TQNakladStan"
                                         << ""
                                         << "Требование"
                                         << "ТРЕБОВАНИЕ №"
                                         << "312";
    // The fixture invoice carries several numbers. The internal one-column form is expected to
    // show 1204 where the external forms show 312.
    QTest::newRow("one column internal") << "TQNakladBlack"
                                         << "NNakladOneIn"
                                         << ""
                                         << "НАКЛАДНАЯ №"
                                         << "1204";
}

void TestPaperForms::documentNames()
{
    QFETCH(QString, id);
    QFETCH(QString, command);
    QFETCH(QString, setting);
    QFETCH(QString, title);
    QFETCH(QString, number);
    const reports::Document d = print(id, [&](auto &p, auto &o) {
        if (!command.isEmpty()) {
            // menuOptions() replaces the whole options object, including the print time that
            // print() had set, so the time is put back on the next line.
            o = sales::paperchoice::menuOptions(command, p);
            o.printTime = test::kPaperPrintTime;
        } else {
            // Both names are set because the rows cover two-column and one-column forms, and a
            // single branch then serves either kind.
            o.documentName = o.largeDocumentName = setting;
        }
    });
    // TQRNaklLeg prints the invoice twice side by side, so its title appears two times; the
    // one-column forms show it once. The count takes only texts equal to the whole title.
    QCOMPARE(d.texts().count(title), id.startsWith(QLatin1String("TQRN")) ? 2 : 1);
    QVERIFY(d.texts().contains(number));
}

void TestPaperForms::consigneeAndConsignor_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("consignee");
    QTest::addColumn<QString>("consignor");
    QTest::newRow("both") << Setup() << "ООО \"Ромашка\", склад г. Тверь, ул. Складская, 7"
                          << "База Север  адрес: г. Тверь, ул. Северная, 3";
    QTest::newRow("no addresses") << Setup([](auto &p, auto &) {
        // An address of spaces alone must count as missing, just like the cleared one below: the
        // name is then printed without a trailing blank or the word "адрес".
        p.consignee.address = QStringLiteral("  ");
        p.consignor.address.clear();
    }) << "ООО \"Ромашка\", склад"
                                  << "База Север";
    // An empty consignor means that the seller ships the goods, and the paper says "Он же." in
    // place of a name and address.
    QTest::newRow("seller ships") << Setup([](auto &p, auto &) { p.consignor = {}; })
                                  << "ООО \"Ромашка\", склад г. Тверь, ул. Складская, 7"
                                  << "Он же.";
}

void TestPaperForms::consigneeAndConsignor()
{
    QFETCH(Setup, setup);
    QFETCH(QString, consignee);
    QFETCH(QString, consignor);
    sales::InvoicePaper p = test::paperInvoice();
    sales::PaperOptions o;
    // The first row has an empty Setup, and calling an empty std::function would throw.
    if (setup)
        setup(p, o);
    // The wording is checked twice, first straight from the form's functions and then on the
    // laid-out paper, which shows whether a mistake lies in the text or in the printing.
    QCOMPARE(sales::ConsolidatedTaxInvoiceForm::consigneeText(p), consignee);
    QCOMPARE(sales::ConsolidatedTaxInvoiceForm::consignorText(p), consignor);
    const QStringList texts = print(QStringLiteral("TQRLQueryShet"), setup).texts();
    QVERIFY(texts.contains(consignee));
    QVERIFY(texts.contains(consignor));
}

// Opening + received − issued, both halves; the zero receipt prints blank.
void TestPaperForms::tareFigures()
{
    const reports::Document d = print(QStringLiteral("TQRTara"));
    const QStringList texts = d.texts();
    QCOMPARE(texts.count(QStringLiteral("Оборот тары по клиенту Ромашка на 05.03.2024")), 2);
    QCOMPARE(texts.count(QStringLiteral("24,00")), 2);
    QCOMPARE(texts.count(QStringLiteral("12,00")), 4); // issued 12, closing 12
    QCOMPARE(texts.count(QStringLiteral("3,00")), 4);  // opening 3, closing 3
    // Two crates received and two issued, in both halves, make four. Only whole texts are counted,
    // so "12,00" does not add to the number of "2,00".
    QCOMPARE(texts.count(QStringLiteral("2,00")), 4);
    QVERIFY(!texts.contains(QStringLiteral("0,00")));
    // Both tare records above close at or below their opening count with figures that repeat, so
    // this one uses 3 + 2 - 4 = 1, a result that equals none of its inputs.
    QCOMPARE(sales::TareBalance({QString(), 3, 2, 4}).closing(), 1.0);
}

void TestPaperForms::invoiceFormBySettings_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("oneColumn");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<bool>("tare");
    QTest::addColumn<QStringList>("forms");
    QTest::newRow("1, one column, legal")
        << 1 << true << true << true << QStringList{"TQNakladStan"};
    QTest::newRow("1, one column, internal")
        << 1 << true << false << true << QStringList{"TQNakladBlack"};
    QTest::newRow("1, two columns, legal")
        << 1 << false << true << true << QStringList{"TQRNaklLeg"};
    // Tare adds a second paper only beside the plain two-column invoice; the legal and one-column
    // rows have it switched on as well and still expect a single form. The lists are compared in
    // order, so the invoice comes before the turnover.
    QTest::newRow("1, two columns, tare")
        << 1 << false << false << true << QStringList{"TQRNaklad", "TQRTara"};
    QTest::newRow("1, two columns") << 1 << false << false << false << QStringList{"TQRNaklad"};
    // Settings 2 and 3 name the form outright. This row has all three switches on to show that
    // they change nothing.
    QTest::newRow("2") << 2 << true << true << true << QStringList{"TQNakladSum"};
    QTest::newRow("3") << 3 << false << false << true << QStringList{"TQRNakLarg"};
}

void TestPaperForms::invoiceFormBySettings()
{
    QFETCH(int, setting);
    QFETCH(bool, oneColumn);
    QFETCH(bool, legal);
    QFETCH(bool, tare);
    QFETCH(QStringList, forms);
    QCOMPARE(sales::paperchoice::invoiceForms(setting, oneColumn, legal, tare), forms);
}

// `SpinEdit1` copies only the one-column invoice; every other invoice form prints once.
void TestPaperForms::invoiceCopiesBySettings_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("oneColumn");
    QTest::addColumn<int>("spin");
    QTest::addColumn<int>("copies");
    QTest::newRow("1, one column, 3") << 1 << true << 3 << 3;
    // A count of zero still prints one copy.
    QTest::newRow("1, one column, 0") << 1 << true << 0 << 1;
    // A setting outside 1 to 3 is treated like 1, so the one-column invoice keeps its copy count.
    QTest::newRow("out of range, one column") << 5 << true << 2 << 2;
    QTest::newRow("1, two columns, 3") << 1 << false << 3 << 1;
    QTest::newRow("2 ТОРГ-12, one column, 3") << 2 << true << 3 << 1;
    QTest::newRow("3 landscape, one column, 3") << 3 << true << 3 << 1;
}

void TestPaperForms::invoiceCopiesBySettings()
{
    QFETCH(int, setting);
    QFETCH(bool, oneColumn);
    QFETCH(int, spin);
    QFETCH(int, copies);
    QCOMPARE(sales::paperchoice::invoiceCopies(setting, oneColumn, spin), copies);
}

void TestPaperForms::taxInvoiceFormBySetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("form");
    QTest::newRow("1") << 1 << "TQRShet";
    QTest::newRow("2") << 2 << "TQRLQueryShet";
    QTest::newRow("3") << 3 << "TQRSFLarg";
    // An unknown setting falls back to the form of setting 1.
    QTest::newRow("out of range") << 7 << "TQRShet";
}

void TestPaperForms::taxInvoiceFormBySetting()
{
    QFETCH(int, setting);
    QFETCH(QString, form);
    QCOMPARE(sales::paperchoice::taxInvoiceForm(setting), form);
}

// `SpinEdit1` = 3: one document of three copies.
void TestPaperForms::copiesOfTheOneColumnInvoice()
{
    for (const char *id : {"TQNakladStan", "TQNakladBlack"}) {
        const reports::Document one = print(QLatin1String(id));
        // The empty Setup is there only to reach the copies argument that follows it.
        const reports::Document three = print(QLatin1String(id), {}, 3);
        QCOMPARE(three.pageCount(), 3 * one.pageCount());
        // The page count alone would also be met by blank extra pages; counting the totals shows
        // that each copy's content is there.
        QCOMPARE(three.texts().count(QStringLiteral("658,00")),
                 3 * one.texts().count(QStringLiteral("658,00")));
    }
}

void TestPaperForms::printerMargins_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("removeTop");
    QTest::addColumn<double>("top");
    QTest::newRow("TQRNaklLeg default") << "TQRNaklLeg" << false << 10.0;
    QTest::newRow("TQRNaklLeg remove top") << "TQRNaklLeg" << true << 0.0;
    QTest::newRow("TQNakl_Pokup remove top") << "TQNakl_Pokup" << true << 0.0;
    // Top removal is requested here too, but this form and the next do not follow it and are
    // expected to start at 10 as before.
    QTest::newRow("TQNakladStan keeps its own") << "TQNakladStan" << true << 10.0;
    QTest::newRow("TQRNakLarg keeps its own") << "TQRNakLarg" << true << 10.0;
}

// The print panel's `CheckBox2` moves the forms that honour it; the others keep their design.
void TestPaperForms::printerMargins()
{
    QFETCH(QString, id);
    QFETCH(bool, removeTop);
    QFETCH(double, top);
    const reports::Document d = print(id, [&](auto &, auto &o) {
        // Switched on for every row, including the one that leaves the top margin alone, so only
        // removeTop differs between the first two rows.
        o.applyPrinterMargins = true;
        o.removeTop = removeTop;
    });
    QVERIFY(!d.isEmpty());
    // The start value lies far below any real item, so a page without items would fail the
    // comparison instead of passing as 0.
    double minY = 1e9;
    for (const reports::DocumentItem &item : d.page(0).items)
        minY = std::min(minY, item.rect.top());
    QCOMPARE(minY, top);
}

// This is the title of the document itself, apart from the texts on its pages. The number in it
// depends on the form: 312, 1204 or 57 for the same invoice, and for the tare turnover the buyer
// and date without a number.
void TestPaperForms::documentTitles_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::newRow("TQRNaklLeg") << "TQRNaklLeg"
                                << "Накладная 312 от 05.03.2024";
    QTest::newRow("TQNakladBlack") << "TQNakladBlack"
                                   << "Накладная 1204 от 05.03.2024";
    QTest::newRow("TQRNakLarg") << "TQRNakLarg"
                                << "Накладная 57 от 05.03.2024";
    QTest::newRow("TQRLQueryShet") << "TQRLQueryShet"
                                   << "Счет-фактура 57 от 05.03.2024";
    QTest::newRow("TQRSFLarg") << "TQRSFLarg"
                               << "Счет-фактура 57 от 05.03.2024";
    QTest::newRow("TQNakl_Pokup") << "TQNakl_Pokup"
                                  << "Накладная с закупкой 1204 от 05.03.2024";
    QTest::newRow("TQRTara") << "TQRTara"
                             << "Оборот тары по клиенту Ромашка на 05.03.2024";
}

void TestPaperForms::documentTitles()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    QCOMPARE(print(id).title(), title);
}

void TestPaperForms::pageImages()
{
    for (const QString &id : formIds()) {
        const reports::Document d = print(id);
        QVERIFY(!d.isEmpty());
        // The images are only saved, not compared: the test fails when a form is empty or an image
        // cannot be written.
        const Status saved = test::savePageImages(d, id);
        QVERIFY2(saved, qPrintable(saved.error()));
    }
}

void TestPaperForms::pdfText_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // Worked out from the invoice total of 658, so the expected words follow amountInWords() and
    // need no copy here.
    const QString words = reports::amountInWords(658);
    QTest::newRow("TQRTara") << "TQRTara" << Setup()
                             << QStringList{"Оборот тары по клиенту Ромашка на 05.03.2024",
                                            "Наименование", "Бутылка 0,5", "24,00"}
                             << QStringList{"0,00"};
    // The discount stays on; only VAT and sales tax are hidden, and their captions and the VAT sum
    // must not be left in the PDF as text.
    QTest::newRow("TQNakladStan") << "TQNakladStan" << Setup([](auto &, auto &o) {
        o.showVat = false;
        o.showSalesTax = false;
    }) << QStringList{"НАКЛАДНАЯ №", "От кого:", "ИТОГО", "658,00", words}
                                  << QStringList{"В т.ч. НДС 20%", "56,67", "В т.ч. НП 5%"};
    // The consignor is looked for with one space before "адрес", although consignorText() puts two
    // there.
    QTest::newRow("TQRLQueryShet") << "TQRLQueryShet" << Setup()
                                   << QStringList{"Счет - фактура №", "Всего к оплате", "658,00",
                                                  "База Север адрес: г. Тверь, ул. Северная, 3"}
                                   << QStringList{words};
}

// The paper saved as PDF and read back by pdftotext shows its Cyrillic captions and figures,
// and no hidden item.
void TestPaperForms::pdfText()
{
    QFETCH(QString, id);
    QFETCH(Setup, setup);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    const Result<QString> text = test::savedPdfText(print(id, setup));
    // The text may only be read after this check, since on failure the result holds an error
    // instead.
    QVERIFY2(text, qPrintable(text.error()));
    const QString problem = test::textProblem(*text, shown, hidden);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Page images and PDF output draw text with fonts, which needs a GUI application object, so the
// GUI-less variant of this macro would not do.
QTEST_MAIN(TestPaperForms)
#include "tst_paperforms.moc"
