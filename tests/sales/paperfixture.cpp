/*
 * Builds the sample invoices and price-tag cards of the paper tests and turns finished documents
 * into images, PDFs and searchable text. The sample builders only fill structures in memory;
 * `stored` sends one through a single PaperStore shared by the whole test process and returns what
 * the invoice reader makes of it. That store exists only between `openPaperStore` and
 * `closePaperStore`, so `stored` has to be called between the two. For the output side,
 * `savedPdfText` folds the white space of a printed document and `textProblem` searches text
 * folded in that way.
 */
#include "paperfixture.h"

#include "paperstore.h"

#include "reports/documentrenderer.h"
#include "reports/reportpreview.h"

#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace kestrel::test {

namespace {

// The one holder of the store, handed out by reference so that the open and close functions can
// replace or empty it. A store left open here would last until static destruction, after main has
// returned.
std::unique_ptr<PaperStore> &paperStore()
{
    static std::unique_ptr<PaperStore> store;
    return store;
}

// The part shared by `paperInvoice` and `kopeckInvoice`: everything but the lines, which each of
// them appends itself.
sales::InvoicePaper header()
{
    sales::InvoicePaper p;
    // PaperStore::read keeps this code and first deletes the invoice that holds it, so both
    // samples can go into the same store, and more than once.
    p.kod = 1204;
    // The number strings have to read as positive numbers: the store sets the seller's counter one
    // below, here 311, and the draw then gives 312.
    p.number = QStringLiteral("312");
    p.taxNumber = QStringLiteral("57");
    p.date = QDate(2024, 3, 5);
    p.shipDate = QDate(2024, 3, 6);
    p.legal = true;
    p.method = 1;
    p.paymentName = QStringLiteral("Наличные");
    // The party values go by position, so a member added or moved in PaperParty shifts the ones
    // after it. The empty third value, the short ownership form, means that no S_Tip row is
    // written for the seller.
    p.seller = {QStringLiteral("ООО \"Пчелка\""),
                QString(),
                QString(),
                QStringLiteral("г. Тверь, ул. Советская, 1"),
                QStringLiteral("32-10-01"),
                QStringLiteral("32-10-02"),
                QStringLiteral("6901001234"),
                QStringLiteral("12345678"),
                QStringLiteral("Иванов И.И."),
                QStringLiteral("Петрова А.С.")};
    // The full names as the client views make them: the ownership form before the name.
    p.buyer = {QStringLiteral("Ромашка"),
               QStringLiteral("ООО Ромашка"),
               QStringLiteral("ООО"),
               QStringLiteral("г. Тверь, пр. Ленина, 5"),
               QStringLiteral("44-55-66"),
               QStringLiteral("44-55-67"),
               QStringLiteral("6902005678"),
               QStringLiteral("87654321"),
               QString(),
               QString()};
    p.consignee = {QStringLiteral("\"Ромашка\", склад"),
                   QStringLiteral("ООО \"Ромашка\", склад"),
                   QStringLiteral("ООО"),
                   QStringLiteral("г. Тверь, ул. Складская, 7"),
                   QStringLiteral("44-55-68"),
                   QString(),
                   QString(),
                   QStringLiteral("87654322"),
                   QString(),
                   QString()};
    p.consignor = {QStringLiteral("База Север"),
                   QString(),
                   QString(),
                   QStringLiteral("г. Тверь, ул. Северная, 3"),
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   QString()};
    p.postscript = QStringLiteral("Оплата в течение 5 дней");
    p.info = QStringLiteral("Спасибо за покупку!");
    p.certificateOrder = QStringLiteral("15");
    p.certificateSum = 120;
    // The keys are column names: PaperStore::seller inserts this map as a row of `garant`, so a
    // key without a column there makes the whole read fail.
    p.warranty = {
        {QStringLiteral("StrTitle"), QStringLiteral("<b>ООО \"Пчелка\"</b> сервисный центр")},
        {QStringLiteral("StrHeader"), QStringLiteral("Гарантия действует при наличии талона.")},
        {QStringLiteral("StrItogo"), QStringLiteral("Товар получен, претензий нет.")},
        {QStringLiteral("StrFooter"), QStringLiteral("Тел. сервиса 32-10-03")}};
    return p;
}

// A line sold at its list price, with sums left unrounded: 0.5 at 20.01 gives 10.005. A caller
// that wants a discount has to change `listPrice` and `listSum` together.
sales::PaperLine line(const QString &name, double goods, double kol, double price, double vat)
{
    sales::PaperLine l;
    l.name = name;
    l.goods = goods;
    l.unit = QStringLiteral("шт");
    l.pak = 1;
    l.origPak = 1;
    l.quantity = kol;
    l.price = price;
    l.sum = kol * price;
    l.listPrice = price;
    l.listSum = kol * price;
    l.vat = vat;
    l.method = 1;
    l.country = QStringLiteral("Россия");
    return l;
}

} // namespace

sales::InvoicePaper paperInvoice()
{
    sales::InvoicePaper p = header();
    // 126 is 100 with 20 % VAT, 120, and 5 % sales tax on top of that. The list price of 130 makes
    // a discount of 4 a unit, 252 against 260 for the two.
    sales::PaperLine water = line(QStringLiteral("Вода минеральная 0,5"), 101, 2, 126, 20);
    water.salesTax = 5;
    water.listPrice = 130;
    water.listSum = 260;
    water.article = QStringLiteral("ВМ-05");
    water.lot = QStringLiteral("881");
    sales::PaperLine bread = line(QStringLiteral("Хлеб ржаной"), 102, 10, 24.5, 10);
    bread.unit = QStringLiteral("кг");
    sales::PaperLine seeds = line(QStringLiteral("Семена укропа"), 103, 4, 15.25, 0);
    seeds.certificates = {
        {QStringLiteral("РОСС RU.АЯ01.В12345"), QStringLiteral("0012345"),
         QStringLiteral("ОС \"Тверьтест\", г. Тверь, ул. Лесная, 2"),
         QStringLiteral("ООО \"Сады Поволжья\""), QDate(2023, 9, 1), QDate(2025, 8, 31)},
        {QStringLiteral("РОСС RU.АЯ01.Н00777"), QStringLiteral("0000777"),
         QStringLiteral("ОС \"Тверьтест\""), QStringLiteral("ООО \"Сады Поволжья\""),
         QDate(2024, 1, 10), QDate(2026, 1, 9)}};
    // The line's own certificate fields repeat the first of its list, so the list has to be filled
    // before them.
    seeds.certificateRegNum = seeds.certificates.first().regNum;
    seeds.certificateNum = seeds.certificates.first().num;
    // PaperStore::lines takes the months from the part before the space and needs the ending "
    // мес.": 6 months from 5 March 2024 store 5 September 2024.
    seeds.guarantee = QStringLiteral("6 мес.");
    sales::PaperLine crate = line(QStringLiteral("Ящик пластиковый (тара)"), 104, 2, 50, 20);
    crate.origPak = 2;
    bread.lot = QStringLiteral("882");
    seeds.lot = QStringLiteral("883");
    crate.lot = QStringLiteral("884");
    // The lines are copied here, so a change to one of the local lines has to come before this.
    p.lines = {water, bread, seeds, crate};
    // The sales tax of the water line alone: its 252 is a base of 240 and 5 % of it, 12.
    p.np5 = 12;
    p.np5Base = 240;
    return p;
}

void openPaperStore()
{
    // The new store is built before the old one is destroyed, so a second opening has both alive
    // for a moment.
    paperStore() = std::make_unique<PaperStore>();
}

void closePaperStore()
{
    paperStore().reset();
}

// On failure a warning is logged and an empty invoice comes back, so a test notices it only
// through the contents it checks.
sales::InvoicePaper stored(const sales::InvoicePaper &paper)
{
    if (!paperStore()) {
        qWarning("the paper store is not open");
        return {};
    }
    Result<sales::InvoicePaper> read = paperStore()->read(paper);
    if (!read.ok()) {
        qWarning("the paper store: %s", qPrintable(read.error()));
        return {};
    }
    read->tare = paper.tare;
    return *read;
}

// 0.5 × 20.01 is 10.005, so a paper that adds rounded lines shows 30.03 and one that rounds the
// total of 30.015 shows 30.02. The same goods code stands on all three lines.
sales::InvoicePaper kopeckInvoice()
{
    sales::InvoicePaper p = header();
    p.method = 2;
    for (int i = 0; i < 3; ++i)
        p.lines.append(line(QStringLiteral("Гвозди 100"), 201, 0.5, 20.01, 20));
    return p;
}

// `sum` is the price times `Orig_pak`: 126 × 12 = 1512 and 24.5 × 1 = 24.5.
QList<QVariantMap> markedCards()
{
    return {{{"Kod_Tovar", 101},
             {"NAME", QStringLiteral("Вода минеральная 0,5")},
             {"Cena_Prodag", 126.0},
             {"Orig_pak", 12},
             {"Ci", QStringLiteral("шт")},
             {"Data", QDate(2024, 3, 1)},
             {"sum", 1512.0}},
            {{"Kod_Tovar", 102},
             {"NAME", QStringLiteral("Хлеб ржаной")},
             {"Cena_Prodag", 24.5},
             {"Orig_pak", 1},
             {"Ci", QStringLiteral("кг")},
             {"Data", QDate(2024, 3, 2)},
             {"sum", 24.5}}};
}

QString goldenPath(const QString &name)
{
    // KESTREL_GOLDEN_DIR has to be a string literal set by the build, as it is joined to the slash
    // at compile time.
    return QStringLiteral(KESTREL_GOLDEN_DIR "/") + name + QStringLiteral(".txt");
}

// Looks inside one text item at a time and minds case, so a phrase split over two items is not
// found.
bool containsText(const reports::Document &d, const QString &part)
{
    const QStringList texts = d.texts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const QString &t) { return t.contains(part); });
}

// Stops at the first output that fails and leaves the files saved before it.
Status savePageImages(const reports::Document &d, const QString &id)
{
    const QString dir = QStringLiteral(KESTREL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    if (!reports::renderPageToImage(d, 0, 110.0)
             .save(dir + QStringLiteral("/paper-") + id + QStringLiteral(".png")))
        return Status::failure(QStringLiteral("the page image of ") + id +
                               QStringLiteral(" was not saved"));
    // The PDF as "Сохранить в PDF..." writes it, to read the paper at print resolution.
    if (Status pdf =
            reports::exportPdf(d, dir + QStringLiteral("/paper-") + id + QStringLiteral(".pdf"));
        !pdf.ok())
        return pdf;
    reports::ReportPreview preview(d);
    preview.resize(900, 1000);
    preview.show();
    // Lets the shown window handle its pending events, so that the page is fitted to the window's
    // real size.
    QCoreApplication::processEvents();
    preview.fitPage();
    if (!preview.grab().save(dir + QStringLiteral("/preview-") + id + QStringLiteral(".png")))
        return Status::failure(QStringLiteral("the preview of ") + id +
                               QStringLiteral(" was not saved"));
    return {};
}

Result<QString> savedPdfText(const reports::Document &d)
{
    const QString tool = QStringLiteral("/usr/bin/pdftotext");
    if (!QFile::exists(tool))
        return Result<QString>::failure(
            QStringLiteral("pdftotext is missing: scripts/deps.sh installs poppler-utils"));
    // Removes itself with the PDF inside on every return below.
    QTemporaryDir dir;
    if (!dir.isValid())
        return Result<QString>::failure(QStringLiteral("no temporary folder"));
    const QString pdf = dir.filePath(QStringLiteral("paper.pdf"));
    if (Status saved = reports::exportPdf(d, pdf); !saved)
        return Result<QString>::failure(saved.error());
    QProcess p;
    // The dash sends the text to standard output in place of a file.
    p.start(tool, {pdf, QStringLiteral("-")});
    // False after 30 seconds or when the tool could not start; a nonzero exit code catches a run
    // that ended badly.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return Result<QString>::failure(QStringLiteral("pdftotext failed: ") +
                                        QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// `shown` is checked before `hidden`, so a missing text is reported first. The expected strings
// are folded here but `text` is not, so it has to arrive folded, as `savedPdfText` gives it.
QString textProblem(const QString &text, const QStringList &shown, const QStringList &hidden)
{
    for (const QString &s : shown) {
        if (!text.contains(s.simplified()))
            return QStringLiteral("missing: ") + s + QStringLiteral(" | ") + text;
    }
    for (const QString &s : hidden) {
        if (text.contains(s.simplified()))
            return QStringLiteral("shown: ") + s + QStringLiteral(" | ") + text;
    }
    return {};
}

} // namespace kestrel::test
