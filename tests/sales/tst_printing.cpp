/*
 * Checks which paper a print command produces, whether it goes to the preview or the printer, and
 * what it changes in the store. Hooks set before each test collect previews, printer jobs and
 * messages in lists, so no window opens and no printer is used. A test writes its rows with SQL,
 * runs a command through SalesPrinting and inspects the collected document or copy counts. Invoice
 * papers are printed for the current row of Naklad, so the SQL must be followed by a refresh and a
 * locate before the command runs.
 */
#include "salesfixture.h"

#include "data/options.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "reports/formregistry.h"
#include "reports/reportviewer.h"
#include "sales/papers/pricetagmarks.h"
#include "sales/papers/salesprinting.h"
#include "stock/goodsreportforms.h"
#include "ui/messages.h"

#include <QtTest>

using namespace kestrel;

namespace {

// Gives the connection behind a view, so that a test's SQL reaches the store that view reads. The
// name must be one the data module knows, because the pointers are dereferenced at once.
engine::Connection &store(test::SalesFixture &fx, const char *view)
{
    return *fx.dm().table(QLatin1String(view))->connection();
}

// Marks `count` new stock cards for price tags and leaves one unmarked.
bool markCards(engine::Connection &c, int count)
{
    // A card is marked by a nonzero Key. The marked cards take goods codes from 1 to count and the
    // unmarked one takes 9, so a count below 9 keeps the codes distinct.
    for (int i = 1; i <= count; ++i) {
        if (!c.exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, Cena_Prodag, Orig_pak, Ci, "
                                   "\"Key\") VALUES (?, ?, 12.5, 1, 'шт', 1)"),
                    {i, QStringLiteral("Товар %1").arg(i)})
                 .ok())
            return false;
    }
    return c
        .exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, \"Key\") VALUES (9, 'Без "
                             "метки', 0)"))
        .ok();
}

// Counts the cards that still carry a mark. A failed query gives -1, so it cannot pass for the 0
// that the tests expect.
int markedLeft(engine::Connection &c)
{
    Result<QVariant> left =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM Karta WHERE \"Key\" <> 0"));
    return left.ok() ? left->toInt() : -1;
}

// One invoice of three lines of 0.5 × 20.01 (each 10.01 when rounded), the current row.
bool addInvoice(test::SalesFixture &fx)
{
    // The header holds the unrounded sum, 3 × 10.005 = 30.015, which would print as 30,02, while
    // three rounded lines give 3 × 10.01 = 30.03. The key 901 and the number 77 differ on purpose
    // of the checks: a title shows which of them was used.
    engine::Connection &c = store(fx, "Naklad");
    if (!c.exec(QStringLiteral("INSERT INTO Naklad (Kod, N_nakladnoi, N_SHET, Data, DateReal, "
                               "Met, Legal, Oplata, SumSkid) VALUES (901, '77', '55', ?, ?, 2, 1, "
                               "0, 30.015)"),
                {QDate(2024, 3, 5), QDate(2024, 3, 5)})
             .ok())
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!c.exec(QStringLiteral("INSERT INTO Rashod (Kod_Nakladnoi, Name, Kod_Tovar1, Kol, "
                                   "CenaSkid, SumSkid, Nds, No, Met, Ci) VALUES (901, 'Гвозди "
                                   "100', 5, 0.5, 20.01, 10.005, 20, 0, 2, 'кг')"))
                 .ok())
            return false;
    }
    // The rows were inserted behind the table's back, so it has to be read again before the new
    // invoice can be found and made current.
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    return naklad->refresh().ok() && naklad->locate(QStringLiteral("Kod"), 901.0);
}

} // namespace

// The hooks write into this object's lists, which are emptied before each test and each data row,
// so a count covers only the commands of that run.
class TestPrinting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandsPreviewTheirPaper_data();
    void commandsPreviewTheirPaper();
    void printerGetsOneJobOfTheCopies();
    void priceTagsClearTheirMarks();
    void priceTagsWithoutMarksSaySo();
    void paperCommandsPreviewTheirPaper_data();
    void paperCommandsPreviewTheirPaper();
    void certificateOrderFollowsThePanel();
    void priceTagsBySetting_data();
    void priceTagsBySetting();
    void certificatesOfTheLines_data();
    void certificatesOfTheLines();

private:
    // Documents passed to the preview hook, in the order they came.
    QList<reports::Document> m_previews;
    // One entry per printer job, holding its number of copies: {1} is one job of one copy, not one
    // of three.
    QList<int> m_jobs;
    QStringList m_errors;
};

// The warranty card and the stickers are the stock area's forms, registered at start-up.
void TestPrinting::initTestCase()
{
    // QtTest calls this once before the first test. The registry is a shared instance, so the
    // forms stay registered for the tests that follow; the SpeedButton24 and SpeedButton25 rows
    // need them.
    QVERIFY(stock::registerGoodsReportForms(reports::FormRegistry::instance()).ok());
}

void TestPrinting::init()
{
    m_previews.clear();
    m_jobs.clear();
    m_errors.clear();
    // The hook returns at once, so for the printing code a preview is over as soon as it has been
    // recorded.
    reports::ReportViewer::setHook(
        [this](const reports::Document &d, QWidget *) { m_previews.append(d); });
    reports::ReportViewer::setPrinterHook([this](const reports::Document &, int copies) -> Status {
        // An empty Status reports success, so the command carries on as after a finished print.
        m_jobs.append(copies);
        return {};
    });
    // Recording the text and returning straight away keeps a message from waiting for an operator.
    ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &text) {
        m_errors.append(text);
        return true;
    });
}

// The hooks capture this object but are kept outside it, so they are replaced with empty ones.
// QtTest calls this after a failed test as well, so no hook stays behind.
void TestPrinting::cleanup()
{
    reports::ReportViewer::setHook({});
    reports::ReportViewer::setPrinterHook({});
    ui::setMessageHandler({});
}

void TestPrinting::commandsPreviewTheirPaper_data()
{
    QTest::addColumn<QString>("command");
    // The text is compared with whole entries of the document's text list, not with parts of them,
    // so spaces and a closing № must match exactly.
    QTest::addColumn<QString>("text");
    // The document name is the setting's caption, "ТРЕБОВАНИЕ" by design.
    QTest::newRow("Button18") << "Button18"
                              << "ТРЕБОВАНИЕ №";
    QTest::newRow("Button10") << "Button10"
                              << "Счет - фактура №";
    QTest::newRow("Button16") << "Button16"
                              << "КВИТАНЦИЯ";
    QTest::newRow("SpeedButton8") << "SpeedButton8"
                                  << "Т О В А Р Н Ы Й   Ч Е К  №";
    // The row is labelled with the key, while the command passed is the menu item's name.
    QTest::newRow("F9") << "NPrintSF"
                        << "Всего к оплате";
    QTest::newRow("Товарная сводная") << "NNakladSvod"
                                      << "ТОВАРНАЯ НАКЛАДНАЯ";
    QTest::newRow("Счет-фактура › Простая") << "NSFSimple"
                                            << "Счет - фактура №";
    QTest::newRow("Ордер › Стандарт") << "NOrderStandard"
                                      << "Приходный кассовый ордер";
    QTest::newRow("Товарный чек › Простой") << "NChekSimple"
                                            << "ИТОГО";
}

// Every total on the paper is the rounded lines' 30.03, whatever the header held.
void TestPrinting::commandsPreviewTheirPaper()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx));
    sales::SalesPrinting printing(fx.dm(), 1);
    // The empty braces pass a default panel state. Button18 sends its paper to the printer when
    // preview is false, so its row here also shows that the default is to preview.
    const Status s = printing.run(command, {}, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("30,03")));
    // 30,02 is what the header's 30.015 would give, so finding it would mean that the stored sum
    // had been printed.
    QVERIFY(!texts.contains(QStringLiteral("30,02")));
}

void TestPrinting::printerGetsOneJobOfTheCopies()
{
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx));
    sales::SalesPrinting printing(fx.dm(), 1);
    // The panel asks for the printer and three copies; each command below is checked for how far
    // it follows that.
    sales::PrintPanelState state;
    state.preview = false;
    state.copies = 3;
    QVERIFY(printing.run(QStringLiteral("Button18"), state, nullptr).ok());
    // Checked before the second command, so that the one preview counted at the end can only come
    // from the menu item.
    QCOMPARE(m_previews.size(), 0);
    // `SpinEdit1` copies the one-column invoice only: the two-column one is one copy.
    QCOMPARE(m_jobs, QList<int>{1});
    // The menu items preview whatever the panel says.
    QVERIFY(printing.run(QStringLiteral("NSFSimple"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 1);
}

void TestPrinting::priceTagsClearTheirMarks()
{
    test::SalesFixture fx;
    // The view is named only to reach the store that holds Karta.
    engine::Connection &c = store(fx, "KartaOborot");
    for (int i = 1; i <= 3; ++i)
        QVERIFY(c.exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, Cena_Prodag, Orig_pak, "
                                      "Ci, \"Key\") VALUES (?, ?, 12.5, 1, 'шт', 1)"),
                       {i, QStringLiteral("Товар %1").arg(i)})
                    .ok());
    QVERIFY(c.exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, \"Key\") VALUES (9, "
                                  "'Без метки', 0)"))
                .ok());
    sales::SalesPrinting printing(fx.dm(), 1);
    const Status s = printing.run(QStringLiteral("Button9"), {}, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    // The first and the last marked card must be on the paper, and the card with Key 0 must not.
    QVERIFY(texts.contains(QStringLiteral("Товар 1")));
    QVERIFY(texts.contains(QStringLiteral("Товар 3")));
    QVERIFY(!texts.contains(QStringLiteral("Без метки")));
    Result<QVariant> left =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM Karta WHERE \"Key\" <> 0"));
    QVERIFY(left.ok());
    // No mark may be left, or the next run would print the same tags again.
    QCOMPARE(left->toInt(), 0);
}

void TestPrinting::priceTagsWithoutMarksSaySo()
{
    // No card marked: the operator is told so and no blank page is previewed.
    test::SalesFixture fx;
    engine::Connection &c = store(fx, "KartaOborot");
    // An unmarked card is stored so that the refusal comes from the missing mark and not from an
    // empty table.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, \"Key\") VALUES (9, "
                                  "'Без метки', 0)"))
                .ok());
    sales::SalesPrinting printing(fx.dm(), 1);
    const Status s = printing.run(QStringLiteral("Button9"), {}, nullptr);
    QVERIFY(!s.ok());
    QCOMPARE(s.error(), sales::SalesPrinting::noPriceTagsMarked());
    QVERIFY(m_previews.isEmpty());
}

void TestPrinting::paperCommandsPreviewTheirPaper_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<QString>("text");
    // The number in a title tells its source: 901 is the invoice's key, 77 its N_nakladnoi, and 12
    // the N_ScetFact that the test writes.
    QTest::addColumn<QString>("title");
    // "При&ходный" prints the simple order numbered with the code for an internal invoice
    // and КО-1 numbered with the official number for an external one.
    QTest::newRow("Button16 internal") << "Button16" << false << "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №"
                                       << "Приходный кассовый ордер 901 от 05.03.2024";
    QTest::newRow("Button16 external") << "Button16" << true << "Приходный кассовый ордер"
                                       << "Приходный кассовый ордер 77 от 05.03.2024";
    QTest::newRow("F12 internal") << "NPrintPrihod" << false << "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №"
                                  << "Приходный кассовый ордер 901 от 05.03.2024";
    // The menu item fixes the form: even with legal set, it prints the simple order with the key
    // 901, where Button16 would switch to the other form and 77.
    QTest::newRow("Ордер › Простой") << "NOrderSimple" << true << "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №"
                                     << "Приходный кассовый ордер 901 от 05.03.2024";
    QTest::newRow("Ордер › За серификат")
        << "NOrderSertif" << false << "Основание: оплата за сертификат"
        << "Приходный кассовый ордер за сертификат 12 от 05.03.2024";
    // Three commands must give the same paper, so its text and title are written once.
    const QString appendix = QStringLiteral("Приложение к накладной (товарному чеку) №");
    const QString list = QStringLiteral("Сертификаты к накладной 77 от 05.03.2024");
    QTest::newRow("Button19") << "Button19" << false << appendix << list;
    QTest::newRow("Ctrl+F2") << "NPrintSertif" << false << appendix << list;
    QTest::newRow("Документы › Сертификаты") << "NSertif" << false << appendix << list;
    QTest::newRow("SpeedButton24") << "SpeedButton24" << false << "Гарантийный талон  №"
                                   << "Гарантийный талон 901 от 05.03.2024";
    // 4711 is the KodPrihoda that the test writes to the invoice's lines.
    QTest::newRow("SpeedButton25") << "SpeedButton25" << false << "4711"
                                   << "Стикеры к накладной 901 от 05.03.2024";
}

void TestPrinting::paperCommandsPreviewTheirPaper()
{
    QFETCH(QString, command);
    QFETCH(bool, legal);
    QFETCH(QString, text);
    QFETCH(QString, title);
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx));
    engine::Connection &c = store(fx, "Naklad");
    // Overwrites the Legal value 1 set by addInvoice and fills the two columns needed by the
    // certificate order.
    QVERIFY(c.exec(QStringLiteral("UPDATE Naklad SET Legal = ?, N_ScetFact = 12, SUM_Sertifikat = "
                                  "40 WHERE Kod = 901"),
                   {legal ? 1 : 0})
                .ok());
    QVERIFY(c.exec(QStringLiteral("UPDATE Rashod SET KodPrihoda = 4711 WHERE Kod_Nakladnoi = 901"))
                .ok());
    // The invoice was already current, but it was changed by SQL since then; without a new read
    // the command could still see the old Legal.
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    QVERIFY(naklad->refresh().ok() && naklad->locate(QStringLiteral("Kod"), 901.0));
    sales::SalesPrinting printing(fx.dm(), 1);
    sales::PrintPanelState state;
    state.preview = true;
    const Status s = printing.run(command, state, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
    QCOMPARE(m_previews.first().title(), title);
    // With preview on, no paper may reach the printer as well.
    QVERIFY(m_jobs.isEmpty());
}

// "За серификат" goes where `CheckBox1` says: to the printer as one job.
void TestPrinting::certificateOrderFollowsThePanel()
{
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx));
    sales::SalesPrinting printing(fx.dm(), 1);
    sales::PrintPanelState state;
    state.preview = false;
    state.copies = 3;
    QVERIFY(printing.run(QStringLiteral("NOrderSertif"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 0);
    // The three copies on the panel do not count for this order: it is one job of one copy.
    QCOMPARE(m_jobs, QList<int>{1});
    // The certificates always preview.
    QVERIFY(printing.run(QStringLiteral("Button19"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 1);
}

void TestPrinting::priceTagsBySetting_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("setting");
    // True where the tag must carry the caption "Код товара", which the table expects of the
    // medium tag alone.
    QTest::addColumn<bool>("codeCaption");
    QTest::addColumn<QString>("price");
    QTest::newRow("Button9, big") << "Button9" << 1 << false << "12,50";
    QTest::newRow("Button9, medium") << "Button9" << 2 << true << "12,50";
    QTest::newRow("Button9, mini") << "Button9" << 3 << false << "12,50";
    // A setting outside 1 to 3 must not fail; 7 is expected to give the same result as 1.
    QTest::newRow("Button9, any other: big") << "Button9" << 7 << false << "12,50";
    // The setting asks for the big tag, so the expected caption proves that the menu item's own
    // size wins over it.
    QTest::newRow("Ценник › Средний") << "NCennikMiddle" << 1 << true << "12,50";
    QTest::newRow("Ценник › Мини") << "NCennikMini" << 1 << false << "12,50";
}

// Every tag form shows the marked cards only and clears their marks when its preview closes.
void TestPrinting::priceTagsBySetting()
{
    QFETCH(QString, command);
    QFETCH(int, setting);
    QFETCH(bool, codeCaption);
    QFETCH(QString, price);
    test::SalesFixture fx;
    // The setting is written before the command runs, under the key for the same number 1 that is
    // passed to SalesPrinting.
    platform::RegistryKey key =
        platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeInteger(QStringLiteral("SpinEditCennik"), setting));
    engine::Connection &c = store(fx, "KartaOborot");
    QVERIFY(markCards(c, 3));
    sales::SalesPrinting printing(fx.dm(), 1);
    const Status s = printing.run(command, {}, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    QVERIFY(texts.contains(QStringLiteral("Товар 3")));
    QVERIFY(!texts.contains(QStringLiteral("Без метки")));
    QCOMPARE(texts.contains(QStringLiteral("Код товара")), codeCaption);
    // The stored price 12.5 must be printed with two decimals and a comma.
    QVERIFY2(texts.contains(price), qPrintable(texts.join(u'|')));
    QCOMPARE(markedLeft(c), 0);
}

void TestPrinting::certificatesOfTheLines_data()
{
    QTest::addColumn<bool>("byLot");
    QTest::newRow("by goods") << false;
    QTest::newRow("by the lot's receipt line") << true;
}

// The certificate list reads the certificates as the certificate setting links them: of the
// line's goods, or of the receipt line its lot came from.
void TestPrinting::certificatesOfTheLines()
{
    QFETCH(bool, byLot);
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx));
    engine::Connection &work = store(fx, "Naklad");
    // The certificates are written through the connection of their own view, while the lines, lots
    // and receipts go through the invoice's.
    engine::Connection &vado = store(fx, "Sertif_Rashod");
    // Goods 5 came in on receipt line 70 as lot 700; one certificate is bound to that line,
    // another to the goods.
    QVERIFY(work.exec(QStringLiteral("INSERT INTO Detail (Kod, Kod_Tovar) VALUES (70, 5)")).ok());
    QVERIFY(work.exec(QStringLiteral("INSERT INTO Sklad (Kod, KodPrihoda) VALUES (700, 70)")).ok());
    QVERIFY(work.exec(QStringLiteral("UPDATE Rashod SET KodPrihoda = 700 WHERE Kod_Nakladnoi = "
                                     "901"))
                .ok());
    QVERIFY(
        vado.exec(QStringLiteral("INSERT INTO Sertif (Kod_Tovar, Kod_Prihod, Reg_Num, Num, Name, "
                                 "Fab, Date_Open, Date_Close) VALUES (0, 70, 'РОСС ПО ЛОТУ', "
                                 "'L-1', 'ОС Лот', 'Завод', ?, ?)"),
                  {QDate(2024, 1, 1), QDate(2025, 1, 1)})
            .ok());
    // Each certificate has 0 in the link column it does not use, so it can be found in one way
    // only and the two settings cannot give the same list.
    QVERIFY(
        vado.exec(QStringLiteral("INSERT INTO Sertif (Kod_Tovar, Kod_Prihod, Reg_Num, Num, Name, "
                                 "Fab) VALUES (5, 0, 'РОСС ПО ТОВАРУ', 'G-1', 'ОС Товар', "
                                 "'Завод')"))
            .ok());
    platform::RegistryKey key =
        platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSertifChecked"), byLot));
    // The link is set after the setting is written, because it is chosen from that value; the
    // invoice is then read again and made current under the new link.
    fx.dm().linkCertificates(1);
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    QVERIFY(naklad->refresh().ok() && naklad->locate(QStringLiteral("Kod"), 901.0));
    sales::SalesPrinting printing(fx.dm(), 1);
    QVERIFY(printing.run(QStringLiteral("Button19"), {}, nullptr).ok());
    QCOMPARE(m_previews.size(), 1);
    // Joining the texts allows a search for parts of an entry and a count over the whole paper.
    const QString texts = m_previews.first().texts().join(u'|');
    // Three lines of the same goods, each with its certificate.
    QCOMPARE(texts.count(byLot ? QStringLiteral("РОСС ПО ЛОТУ") : QStringLiteral("РОСС ПО ТОВАРУ")),
             3);
    QVERIFY(
        !texts.contains(byLot ? QStringLiteral("РОСС ПО ТОВАРУ") : QStringLiteral("РОСС ПО ЛОТУ")));
    // Only the certificate bound to the lot has dates, so the validity period is checked for that
    // case alone.
    if (byLot)
        QVERIFY(texts.contains(QStringLiteral("01.01.2024 - 01.01.2025")));
}

// Unlike the guiless variant, this main creates an application object with GUI support when the
// build uses those Qt modules.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
