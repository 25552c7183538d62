// The account form: its title with the number as "Код/Дробь" chooses, the settlement account
// with its last three digits apart, money rounded line by line so the totals add up, the sum in
// words, nothing printed without lines; a golden page model and the PDF read back as text.
#include "paperfixture.h"

#include "base/moneytext.h"
#include "reports/formregistry.h"
#include "reports/goldenfile.h"
#include "sales/papers/accountform.h"
#include "sales/papers/accounttaxinvoiceform.h"
#include "sales/papers/accountwaybillform.h"
#include "sales/papers/reserveform.h"
#include "sales/rules/accountpaper.h"

#include <QtTest>

using namespace kestrel;
using sales::AccountPaper;
using sales::AccountPapers;

namespace {

// Nearly all the expected figures in these tests come from this one account: 122.02 in total,
// 17.58 of VAT and 104.44 net. Changing a quantity, price or rate here means working out those
// numbers again. The three lines carry the rates 20, 10 and 0, so each VAT case occurs once.
AccountPaper sampleAccount()
{
    AccountPaper p;
    p.kod = 7;
    p.number = 45;
    // A day and month of one digit show the padding: the forms print this date as 05.03.2024, and
    // the seller 2 arrangement as 05 марта 2024 г.
    p.date = QDate(2024, 3, 5);
    p.seller = 1;
    // With the fraction flag off, this 3 becomes the two-digit suffix in 45/03.
    p.curator = 3;
    p.method = 1;
    p.note = QStringLiteral("Оплата в течение трех банковских дней");
    p.sellerName = QStringLiteral("ООО «Торговый дом»");
    p.sellerAddress = QStringLiteral("г. Тверь, ул. Северная, 3");
    p.sellerInn = QStringLiteral("6901000001");
    p.sellerKpp = QStringLiteral("690101001");
    p.sellerPhone = QStringLiteral("55-12-34");
    p.sellerHeading = QStringLiteral("Электротовары оптом и в розницу");
    // Differs from the seller's phone, so "Тел.: 2-34-56" in the seller 1 arrangement can only be
    // the buyer's.
    p.buyerPhone = QStringLiteral("2-34-56");
    p.boss = QStringLiteral("Петров");
    p.accountant = QStringLiteral("Сидорова");
    p.buyerName = QStringLiteral("ЗАО «Ромашка»");
    p.buyerAddress = QStringLiteral("г. Клин, ул. Лесная, 1");
    p.buyerInn = QStringLiteral("5020000002");
    // The account has 20 characters and ends in 123, the three digits that the big-digits flag
    // sets apart.
    p.bank = {QStringLiteral("40702810900000000123"), QStringLiteral("Сбербанк"),
              QStringLiteral("044525225"), QStringLiteral("30101810400000000225")};
    // 3 × 33.335 rounds to 100.01 (not 100.005 added unrounded), 0.5 × 20.01 to 10.01.
    p.lines = {{QStringLiteral("Болт М8"), QStringLiteral("шт"), 3, 33.335, 20,
                QStringLiteral("10130010/010124/0000001")},
               {QStringLiteral("Гайка М8"), QStringLiteral("кг"), 0.5, 20.01, 10, QString()},
               {QStringLiteral("Шайба"), QStringLiteral("шт"), 2, 6, 0, QString()}};
    return p;
}

// Builds, fills and lays out a tax invoice in one go. The layout comes from the argument alone and
// p.seller is not consulted here, so one sample account serves both arrangements.
reports::Document printTaxInvoice(
    const AccountPaper &p,
    sales::AccountTaxInvoiceForm::Layout layout = sales::AccountTaxInvoiceForm::Layout::First)
{
    sales::AccountTaxInvoiceForm form(layout);
    // A fixed print time keeps the page model the same from run to run, which the golden
    // comparison depends on.
    form.report().setPrintDateTime(test::kPaperPrintTime);
    form.fill(p);
    return form.report().layout();
}

// The account form's counterpart of printTaxInvoice. Mind the order of the two adjacent flags: the
// first chooses how the number is written in the title, the second whether the account's last
// digits stand apart. Swapping them still compiles.
reports::Document print(const AccountPaper &p, bool fraction, bool bigDigits,
                        sales::AccountForm::Layout layout = sales::AccountForm::Layout::General)
{
    sales::AccountForm form(layout);
    form.report().setPrintDateTime(test::kPaperPrintTime);
    form.fill(p, fraction, bigDigits);
    return form.report().layout();
}

} // namespace

// Qt Test runs the private slots in the order declared and calls the slot with the same name plus
// _data first to get the rows. Each test makes its own account and forms, so none depends on what
// an earlier one left behind.
class TestAccountPaper : public QObject
{
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void splitAccount_data();
    void splitAccount();
    void money();
    void golden();
    void noLines();
    void pdfText_data();
    void pdfText();
    void layoutBySeller_data();
    void layoutBySeller();
    void sellerLayouts_data();
    void sellerLayouts();
    void waybill_data();
    void waybill();
    void reserves();
    void taxMoney();
    void taxInvoice();
};

void TestAccountPaper::title_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("fraction");
    QTest::addColumn<double>("curator");
    QTest::addColumn<QString>("title");
    // The curator code is padded to two digits, so 3 gives 03.
    QTest::newRow("45 with curator 3: 45/03") << 45.0 << false << 3.0 << "С Ч Ё Т  № 45/03";
    QTest::newRow("two-digit curator") << 45.0 << false << 12.0 << "С Ч Ё Т  № 45/12";
    // The digit after the decimal point goes behind the slash. The curator is 3 here as well, but
    // its suffix would read /03, so 12/3 can come only from the number itself.
    QTest::newRow("12.3 as a fraction: 12/3") << 12.3 << true << 3.0 << "С Ч Ё Т  № 12/3";
    // With nothing after the point there is no slash, and the curator does not step in to fill the
    // place.
    QTest::newRow("a whole number as a fraction") << 12.0 << true << 3.0 << "С Ч Ё Т  № 12";
    // Curator 0 means none, so the number stands alone and not as 500/00.
    QTest::newRow("no curator") << 500.0 << false << 0.0 << "С Ч Ё Т  № 500";
}

void TestAccountPaper::title()
{
    QFETCH(double, number);
    QFETCH(bool, fraction);
    QFETCH(double, curator);
    QFETCH(QString, title);
    // The comparison is exact, down to the two blanks before the number sign. The PDF tests look
    // for the same title with single blanks.
    QCOMPARE(AccountPapers::title(number, fraction, curator), title);
}

void TestAccountPaper::splitAccount_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("big");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("apart");
    // The first part keeps 17 characters and gets three blanks in place of the digits taken out,
    // which brings it back to 20 characters.
    QTest::newRow("big digits") << "40702810900000000123" << true << "40702810900000000   "
                                << "123";
    QTest::newRow("box clear") << "40702810900000000123" << false << "40702810900000000123"
                               << "";
    // An account of just three characters stays whole even with the flag on; otherwise the first
    // part would hold nothing but blanks.
    QTest::newRow("three characters") << "123" << true << "123"
                                      << "";
    // An empty account gives two empty parts and no padding.
    QTest::newRow("empty") << "" << true << ""
                           << "";
}

void TestAccountPaper::splitAccount()
{
    QFETCH(QString, account);
    QFETCH(bool, big);
    QFETCH(QString, printed);
    QFETCH(QString, apart);
    // The pair comes back as the main part first, then the digits set apart.
    const auto [p, a] = AccountPapers::splitAccount(account, big);
    QCOMPARE(p, printed);
    QCOMPARE(a, apart);
}

void TestAccountPaper::money()
{
    const sales::AccountPaperMoney m = AccountPapers::money(sampleAccount());
    QCOMPARE(m.lineSums, (QList<double>{100.01, 10.01, 12.0}));
    // The total adds the rounded line sums: 100.01 + 10.01 + 12.00 = 122.02. Adding the raw
    // products 100.005 + 10.005 + 12 would give 122.01 and disagree with the printed lines.
    QCOMPARE(m.total, 122.02);
    // 100.01 / 120 × 20 = 16.668 → 16.67; 10.01 / 110 × 10 = 0.91.
    QCOMPARE(m.vat, 17.58);
    // Net is what remains of the total after the rounded VAT: 122.02 - 17.58 = 104.44, so the two
    // printed figures always add up to the total here.
    QCOMPARE(m.net, 104.44);
}

void TestAccountPaper::golden()
{
    // The registration of the sales forms is tested along with the page: a form that cannot be
    // declared ends the test before anything is compared.
    reports::FormRegistry registry;
    const Status declared = sales::registerAccountForms(registry);
    QVERIFY2(declared.ok(), qPrintable(declared.error()));
    // Printed with the curator suffix and the split account, so the stored page model covers both.
    const reports::Document d = print(sampleAccount(), false, true);
    QVERIFY(!d.isEmpty());
    const Status s =
        reports::GoldenFile::compare(d, test::goldenPath(QStringLiteral("TQRSchetZakaz")));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    // Reached only when the model matched, since a failed check above leaves the test at once.
    QVERIFY(test::savePageImages(d, QStringLiteral("TQRSchetZakaz")).ok());
}

// The header stays complete and only the lines go, so it is the absence of lines alone that leaves
// the document empty. The waybill follows another rule and prints an empty form.
void TestAccountPaper::noLines()
{
    AccountPaper p = sampleAccount();
    p.lines.clear();
    QVERIFY(print(p, false, true).isEmpty());
}

void TestAccountPaper::pdfText_data()
{
    QTest::addColumn<bool>("fraction");
    QTest::addColumn<bool>("big");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // The words are computed and not typed in, so the row checks that the sum in words reaches the
    // page, not how it is worded.
    const QString words = reports::amountInWords(122.02);
    // With the digits set apart, the whole account must not be found in one piece. The blank at
    // the end of the expected first part shows that the gap is really there.
    QTest::newRow("big digits, curator suffix")
        << false << true << QStringList{"С Ч Ё Т № 45/03", "от 05.03.2024",    "ЗАО «Ромашка»",
                                        "100,01",          "122,02",           "17,58",
                                        "Всего к оплате",  words.simplified(), "40702810900000000 "}
        << QStringList{"40702810900000000123"};
    // The number 45 has no fraction, so the title ends after it. The trailing blank rules out a
    // longer number, and the hidden text rules out the curator suffix.
    QTest::newRow("box clear, fraction")
        << true << false << QStringList{"С Ч Ё Т № 45 ", "40702810900000000123"}
        << QStringList{"45/03"};
}

void TestAccountPaper::pdfText()
{
    QFETCH(bool, fraction);
    QFETCH(bool, big);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    // The document is saved as a PDF and its text read back, so this covers the drawing as well as
    // the page model. The result must be checked before it is dereferenced below.
    const Result<QString> text = test::savedPdfText(print(sampleAccount(), fraction, big));
    QVERIFY2(text, qPrintable(text.error()));
    // An empty string means that every expected text was found and no forbidden one was.
    const QString problem = test::textProblem(*text, shown, hidden);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestAccountPaper::layoutBySeller_data()
{
    QTest::addColumn<double>("seller");
    QTest::addColumn<int>("layout");
    using L = sales::AccountForm::Layout;
    // The layouts travel through the table as int, and the test casts its result the same way to
    // compare them.
    QTest::newRow("seller 1") << 1.0 << int(L::First);
    QTest::newRow("seller 2") << 2.0 << int(L::Second);
    // A seller without an arrangement of its own falls back to the general form, and so does
    // seller 0 in the next row.
    QTest::newRow("seller 5: the general form") << 5.0 << int(L::General);
    QTest::newRow("no seller") << 0.0 << int(L::General);
}

void TestAccountPaper::layoutBySeller()
{
    QFETCH(double, seller);
    QFETCH(int, layout);
    QCOMPARE(int(sales::AccountForm::layoutFor(seller)), layout);
}

void TestAccountPaper::sellerLayouts_data()
{
    // The arrangement, whether the lines bear VAT, the texts shown and those never printed.
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("vat");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    using L = sales::AccountForm::Layout;
    const QString words = reports::amountInWords(122.02).simplified();
    // The big-digits box is ticked for every row: these arrangements print the whole account.
    QTest::newRow("seller 1") << int(L::First) << true
                              << QStringList{"Электротовары оптом и в розницу",
                                             "С Ч Ё Т № 45/03",
                                             "от 05.03.2024",
                                             "Банк поставщика: Сбербанк",
                                             "Р/С: 40702810900000000123",
                                             "Тел.: 2-34-56",
                                             "Итого: 122,02",
                                             "В том числе НДС:",
                                             "17,58",
                                             "Сумма к оплате:",
                                             words,
                                             "Гл. бухгалтер"}
                              << QStringList{"Банк получателя"};
    // The label "Сумма к оплате" belongs to the seller 1 arrangement and is forbidden here, so
    // mixing up the two arrangements fails on the text too.
    QTest::newRow("seller 2") << int(L::Second) << true
                              << QStringList{"ПОСТАВЩИК: ООО «Торговый дом»",
                                             "Юридический адрес: г. Тверь",
                                             "Фактический адрес: г. Тверь",
                                             "ПЛАТЕЛЬЩИК: ЗАО «Ромашка»",
                                             "05 марта 2024 г.",
                                             "Включая НДС:",
                                             "Сумма:",
                                             words}
                              << QStringList{"Банк получателя", "Сумма к оплате"};
    QTest::newRow("seller 1, no VAT: 0,00 under one rate")
        << int(L::First) << false << QStringList{"В том числе НДС 0%: 0,00"} << QStringList{};
}

void TestAccountPaper::sellerLayouts()
{
    QFETCH(int, layout);
    QFETCH(bool, vat);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    AccountPaper p = sampleAccount();
    // Only the rates become 0. Prices and quantities stay, so the total is still 122.02 while the
    // VAT falls to 0.00.
    if (!vat)
        for (sales::AccountPaperLine &l : p.lines)
            l.vat = 0;
    const auto l = sales::AccountForm::Layout(layout);
    const reports::Document d = print(p, false, true, l);
    // The stored page model of each arrangement was made with VAT. The row without it would be
    // compared under the same form id and could not match, so only its text is checked.
    if (vat) {
        const QString id = sales::AccountForm::formId(l);
        const Status s = reports::GoldenFile::compare(d, test::goldenPath(id));
        QVERIFY2(s.ok(), qPrintable(s.error()));
        QVERIFY(test::savePageImages(d, id).ok());
    }
    const Result<QString> text = test::savedPdfText(d);
    QVERIFY2(text, qPrintable(text.error()));
    const QString problem = test::textProblem(*text, shown, hidden);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The rule that no lines give no document holds for each arrangement tested here. The document
    // above was laid out from the account before this change.
    p.lines.clear();
    QVERIFY(print(p, false, true, l).isEmpty());
}

void TestAccountPaper::waybill_data()
{
    // The seller, whether the account has lines, the texts shown and those never printed.
    QTest::addColumn<double>("seller");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QString words = reports::amountInWords(122.02).simplified();
    // Sellers 1 and 5 differ in the wording before the VAT: "включая" for the first, "в том числе"
    // for the second. Each of these two rows forbids the other's wording.
    QTest::newRow("seller 1") << 1.0 << true << "TQRZNaklad1"
                              << QStringList{"Расходная накладная № РНк-45 от 05.03.2024",
                                             "Поставщик:",
                                             "ООО «Торговый дом»",
                                             "Покупатель:",
                                             "ЗАО «Ромашка»",
                                             "100,01",
                                             "122,02",
                                             "включая НДС:",
                                             "17,58",
                                             words,
                                             "Отпустил",
                                             "Получил"}
                              << QStringList{"в том числе"};
    QTest::newRow("seller 5") << 5.0 << true << "TQRZNaklad2"
                              << QStringList{"Расходная накладная № РНк-45", "в том числе НДС:"}
                              << QStringList{"включая"};
    // Without lines the waybill is still printed, with totals of 0,00. The empty golden name tells
    // the test to skip the page model and check the text only.
    QTest::newRow("no lines: an empty form")
        << 5.0 << false << ""
        << QStringList{"Расходная накладная № РНк-45", "Итого: 0,00", "в том числе НДС: 0,00"}
        << QStringList{"Болт"};
}

void TestAccountPaper::waybill()
{
    QFETCH(double, seller);
    QFETCH(bool, lines);
    QFETCH(QString, golden);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    AccountPaper p = sampleAccount();
    // Must be set before the form is filled, so that the account and the layout chosen below
    // belong to the same seller.
    p.seller = seller;
    if (!lines)
        p.lines.clear();
    const auto layout = sales::AccountWaybillForm::layoutFor(seller);
    sales::AccountWaybillForm form(layout);
    form.report().setPrintDateTime(test::kPaperPrintTime);
    form.fill(p);
    const reports::Document d = form.report().layout();
    // Holds for the row without lines as well, unlike the account form and the tax invoice.
    QVERIFY(!d.isEmpty());
    if (!golden.isEmpty()) {
        // Ties the layout chosen for the seller to the stored model, so a row cannot pass against
        // the page of another form.
        QCOMPARE(sales::AccountWaybillForm::formId(layout), golden);
        const Status s = reports::GoldenFile::compare(d, test::goldenPath(golden));
        QVERIFY2(s.ok(), qPrintable(s.error()));
        QVERIFY(test::savePageImages(d, golden).ok());
    }
    const Result<QString> text = test::savedPdfText(d);
    QVERIFY2(text, qPrintable(text.error()));
    const QString problem = test::textProblem(*text, shown, hidden);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestAccountPaper::reserves()
{
    sales::ClientReserves r;
    r.client = QStringLiteral("ЗАО «Ромашка»");
    // The figures at the end of each line agree with one another: 3 × 20 = 60 and 3 × 33.335
    // rounds to 100.01; 0.5 × 12 = 6 and 0.5 × 20.01 rounds to 10.01. The second line leaves one
    // text empty to cover that case.
    r.lines = {{12, 1, QStringLiteral("101"), QStringLiteral("А-7"), QStringLiteral("Болт М8"),
                QStringLiteral("шт"), QDate(2024, 3, 20), 3, 20, 33.335, 60, 100.01},
               {13, 2, QStringLiteral("102"), QString(), QStringLiteral("Гайка М8"),
                QStringLiteral("кг"), QDate(2024, 4, 1), 0.5, 12, 20.01, 6, 10.01}};
    // The totals are handed over ready made and match the lines: 60 + 6 = 66 here, 100.01 + 10.01
    // = 110.02 below.
    r.purchaseSum = 66;
    r.saleSum = 110.02;
    sales::ReserveForm form;
    form.report().setPrintDateTime(test::kPaperPrintTime);
    form.fill(r);
    const reports::Document d = form.report().layout();
    const Status s = reports::GoldenFile::compare(d, test::goldenPath(QStringLiteral("TQRRezerv")));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QVERIFY(test::savePageImages(d, QStringLiteral("TQRRezerv")).ok());
    const Result<QString> text = test::savedPdfText(d);
    QVERIFY2(text, qPrintable(text.error()));
    // The text "101 сч.12 А-7" shows one cell put together from three fields of the first line,
    // with the account number in the middle.
    const QString problem =
        test::textProblem(*text,
                          {"РЕЗЕРВ ТОВАРА ПО КЛИЕНТУ", "ЗАО «Ромашка»", "101 сч.12 А-7",
                           "20.03.2024", "100,01", "ИТОГО", "66,00", "110,02", "Стр. № 1"},
                          {});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestAccountPaper::taxMoney()
{
    const sales::AccountTaxMoney m = AccountPapers::taxMoney(sampleAccount());
    // 100.01 → net 83.34, VAT 16.67; 10.01 → 9.10 and 0.91; 12.00 without VAT.
    QCOMPARE(m.lines.size(), 3);
    // 100.01 / 1.2 = 83.3417, rounded to 83.34. With the VAT of 16.67 it gives the line sum back
    // exactly.
    QCOMPARE(m.lines[0].net, 83.34);
    QCOMPARE(m.lines[0].vat, 16.67);
    QCOMPARE(m.lines[1].net, 9.1);
    QCOMPARE(m.lines[1].vat, 0.91);
    QCOMPARE(m.lines[2].vat, 0.0);
    QCOMPARE(m.sum, 122.02);
    // Net is 83.34 + 9.10 + 12.00 = 104.44 and VAT 16.67 + 0.91 = 17.58, together 122.02. Rounding
    // must not open a gap between the columns.
    QCOMPARE(m.net + m.vat, m.sum);
}

void TestAccountPaper::taxInvoice()
{
    const reports::Document d = printTaxInvoice(sampleAccount());
    QVERIFY(!d.isEmpty());
    const Status s = reports::GoldenFile::compare(d, test::goldenPath(QStringLiteral("TQRSF1")));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QVERIFY(test::savePageImages(d, QStringLiteral("TQRSF1")).ok());
    const Result<QString> text = test::savedPdfText(d);
    QVERIFY2(text, qPrintable(text.error()));
    // The line at rate 0 shows up as "без НДС", and the seller's two tax codes are joined by a
    // slash. "ВЫДАЛ" is forbidden because it marks the other layout.
    const QString problem = test::textProblem(
        *text,
        {"СЧЕТ - ФАКТУРА № Счф-45 от 05.03.2024", "ООО «Торговый дом»", "6901000001/690101001",
         "он же", "ЗАО «Ромашка»", "83,34", "16,67", "104,44", "17,58", "122,02", "без НДС",
         "10130010/010124/0000001", "К платежно-расчетному документу",
         "РасходнаяКредит №РНк-45 от 05.03.2024", "Цена за ед. изм."},
        {"ВЫДАЛ"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Kept for both layouts: each must give an empty document when there are no lines.
    AccountPaper empty = sampleAccount();
    empty.lines.clear();
    QVERIFY(printTaxInvoice(empty).isEmpty());

    // Every other seller: the price column named in full and "ВЫДАЛ" with the accountant.
    using L = sales::AccountTaxInvoiceForm::Layout;
    QCOMPARE(sales::AccountTaxInvoiceForm::layoutFor(1), L::First);
    QCOMPARE(sales::AccountTaxInvoiceForm::layoutFor(5), L::Other);
    // The sample still names seller 1. The layout argument alone brings up the second form.
    const reports::Document other = printTaxInvoice(sampleAccount(), L::Other);
    const Status second =
        reports::GoldenFile::compare(other, test::goldenPath(QStringLiteral("TQRSF2")));
    QVERIFY2(second.ok(), qPrintable(second.error()));
    QVERIFY(test::savePageImages(other, QStringLiteral("TQRSF2")).ok());
    const Result<QString> otherText = test::savedPdfText(other);
    QVERIFY2(otherText, qPrintable(otherText.error()));
    // The two layouts exclude each other by the heading of the price column: the short one is
    // expected above and forbidden here.
    const QString otherProblem =
        test::textProblem(*otherText,
                          {"СЧЕТ - ФАКТУРА № Счф-45 от 05.03.2024", "РасходнаяКредит №РНк-45",
                           "Цена за единицу измерения", "ВЫДАЛ Сидорова", "122,02"},
                          {"Цена за ед. изм."});
    QVERIFY2(otherProblem.isEmpty(), qPrintable(otherProblem));
    QVERIFY(printTaxInvoice(empty, L::Other).isEmpty());
}

// Supplies main with the application object and runs the slots. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAccountPaper)
#include "tst_accountpaper.moc"
