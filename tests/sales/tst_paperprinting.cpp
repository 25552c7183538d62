/*
 * Checks which sales paper each print command produces, with which figures and in how many copies,
 * by running the printing code on a fixture database and catching its output. Helpers fill the
 * tables with plain SQL: addInvoice() makes invoice 901 the current row, and addTareMoves() adds
 * crates and bottles around it, relying on 901 for the sales of the day. init() puts hooks in
 * place of the preview, the printer and the message boxes; a test then calls SalesPrinting::run()
 * or clicks a panel button and reads m_previews and m_jobs. Settings are stored before the
 * printing object is made. The tare turnover is also tested directly, without a paper.
 */
#include "salesfixture.h"

#include "../shell/fakewindows.h"
#include "shell/mainwindow.h"

#include "data/options.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "reports/reportviewer.h"
#include "sales/papers/salesprinting.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/tareturnover.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QtTest>

// Lets the plan be a column of a QTest data table: addColumn() and QFETCH() handle values by their
// meta type.
Q_DECLARE_METATYPE(kestrel::sales::TareTurnover::Plan)

using namespace kestrel;

namespace {

// Naklad, Rashod, Dok and Detail are filled through this connection, while the goods in Tovar go
// through reference(). A helper that adds rows has to pick the one that holds its table.
engine::Connection &store(test::SalesFixture &fx)
{
    return *fx.dm().table(QStringLiteral("Naklad"))->connection();
}

engine::Connection &reference(test::SalesFixture &fx)
{
    return *fx.dm().table(QStringLiteral("Klient_"))->connection();
}

// An invoice of three lines of 0.5 × 20.01 for the client 77 on 05.03.2024, the current row.
bool addInvoice(test::SalesFixture &fx, bool legal)
{
    engine::Connection &c = store(fx);
    // The header keeps the raw 30.015, which is 30.02 to the kopeck, while each line's 10.005
    // becomes 10.01 and three of them make 30.03. The difference is deliberate input: a paper that
    // took its total from the header would show 30,02, and the preview tests refuse that text.
    if (!c.exec(QStringLiteral("INSERT INTO Naklad (Kod, N_nakladnoi, N_SHET, Data, DateReal, "
                               "Met, Legal, Oplata, SumSkid, Kod_Klienta) VALUES (901, '77', "
                               "'55', ?, ?, 2, ?, 0, 30.015, 77)"),
                {QDate(2024, 3, 5), QDate(2024, 3, 5), legal ? 1 : 0})
             .ok())
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!c.exec(QStringLiteral("INSERT INTO Rashod (Kod_Nakladnoi, Name, Kod_Tovar1, Kol, "
                                   "CenaSkid, SumSkid, Nds, No, Met, Ci) VALUES (901, 'Гвозди "
                                   "100', 5, 0.5, 20.01, 10.005, 20, 0, 2, 'кг')"))
                 .ok())
            return false;
    }
    // The rows were inserted by SQL, past this table object, so it has to reread before locate()
    // can find 901. run() is given no invoice number and prints the current row, which makes a
    // successful locate() a condition for every printing test.
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    return naklad->refresh().ok() && naklad->locate(QStringLiteral("Kod"), 901.0);
}

// Crates and bottles are tare, water is not; the client 77 and another client move them.
bool addTareMoves(test::SalesFixture &fx)
{
    engine::Connection &ref = reference(fx);
    engine::Connection &c = store(fx);
    // The third value is the tare flag and is stored in the column Min. Water has 0; the goods
    // 9004 are flagged as tare but have an empty name.
    const QList<std::tuple<int, const char *, int>> goods = {
        {9001, "Ящик", 1}, {9002, "Бутылка", 1}, {9003, "Вода", 0}, {9004, "", 1}};
    for (const auto &[kod, name, tare] : goods) {
        if (!ref.exec(QStringLiteral("INSERT INTO Tovar (Kod, Name, \"Min\") VALUES (?, ?, ?)"),
                      {kod, QString::fromUtf8(name), tare})
                 .ok())
            return false;
    }
    // Receipts: document, client, date; lines: document, goods, quantity.
    const QList<std::tuple<int, int, QDate>> docs = {{801, 77, QDate(2024, 3, 1)},
                                                     {802, 77, QDate(2024, 3, 5)},
                                                     {803, 78, QDate(2024, 3, 1)},
                                                     {804, 77, QDate(2024, 3, 6)}};
    for (const auto &[kod, client, date] : docs) {
        if (!c.exec(QStringLiteral("INSERT INTO Dok (Kod, Kod_Klienta, Data) VALUES (?, ?, ?)"),
                    {kod, client, date})
                 .ok())
            return false;
    }
    // Crates received by client 77: 10 before 05.03, 4 on the day, 50 after it; the 100 belong to
    // client 78. The quantities are far apart, so a document counted by mistake is easy to
    // recognise: with 803 included the opening balance would be 107 instead of 7.
    const QList<std::tuple<int, int, double>> details = {
        {801, 9001, 10}, {802, 9001, 4}, {803, 9001, 100}, {804, 9001, 50}, {801, 9004, 1}};
    for (const auto &[doc, item, kol] : details) {
        if (!c.exec(QStringLiteral(
                        "INSERT INTO Detail (Nakladnaj, Kod_Tovar, Kol_All) VALUES (?, ?, ?)"),
                    {doc, item, kol})
                 .ok())
            return false;
    }
    // Sales before the day and on it.
    if (!c.exec(QStringLiteral("INSERT INTO Naklad (Kod, Data, Kod_Klienta) VALUES (902, ?, 77)"),
                {QDate(2024, 2, 20)})
             .ok())
        return false;
    // Invoice 901 gets its client and date from addInvoice(); without that header the 2 crates and
    // 6 bottles belong to no sale of client 77. These lines are stored without price or sum, so
    // the invoice is still expected to total 30,03 when both helpers have run.
    const QList<std::tuple<int, int, double>> lines = {
        {902, 9001, 3}, {902, 9003, 5}, {901, 9001, 2}, {901, 9002, 6}};
    for (const auto &[invoice, item, kol] : lines) {
        if (!c.exec(QStringLiteral(
                        "INSERT INTO Rashod (Kod_Nakladnoi, Kod_Tovar1, Kol) VALUES (?, ?, ?)"),
                    {invoice, item, kol})
                 .ok())
            return false;
    }
    return true;
}

// Writes one setting under the key for number 1, the same number the tests pass to SalesPrinting
// and to the main window's tag. A bool is stored under the name with "Checked" added, so
// CheckBoxTara becomes CheckBoxTaraChecked; other values are stored as integers under the plain
// name. A failed QVERIFY leaves only this helper: the failure is recorded, but the calling test
// goes on.
void setOption(const QString &name, const QVariant &value)
{
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
    if (value.typeId() == QMetaType::Bool)
        QVERIFY(key.writeBool(name + QStringLiteral("Checked"), value.toBool()));
    else
        QVERIFY(key.writeInteger(name, value.toInt()));
}

} // namespace

class TestPaperPrinting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tareTurnover_data();
    void tareTurnover();
    void tareTurnoverRefusesABackwardPeriod();
    void commandsPreviewTheirPaper_data();
    void commandsPreviewTheirPaper();
    void invoiceWithTare();
    void purchaseInvoiceToThePrinter();
    void oneColumnInvoiceCopies();
    void copiesOfTheInvoiceForms_data();
    void copiesOfTheInvoiceForms();
    void printPanelButtonsPrintTheirPapers_data();
    void printPanelButtonsPrintTheirPapers();

private:
    // Documents handed to the preview hook since init(), one entry per preview. Three copies in
    // one preview are a single entry with more pages.
    QList<reports::Document> m_previews;
    // Copy count of each printer job since init(), in the order of printing. The printed document
    // is not kept, so the printer tests can compare counts only.
    QList<int> m_jobs;
};

// QTest calls this before each test function and again for each data row, so the lists start empty
// every time. The printer hook returns a default Status, which the tests rely on as success, and
// the message handler answers true at once, so no dialog waits for a user.
void TestPaperPrinting::init()
{
    m_previews.clear();
    m_jobs.clear();
    reports::ReportViewer::setHook(
        [this](const reports::Document &d, QWidget *) { m_previews.append(d); });
    reports::ReportViewer::setPrinterHook([this](const reports::Document &, int copies) -> Status {
        m_jobs.append(copies);
        return {};
    });
    ui::setMessageHandler([](ui::MessageKind, const QString &, const QString &) { return true; });
}

// The preview and printer hooks capture this object and write to its lists, so they are taken out
// after each run and do not outlive the test that set them.
void TestPaperPrinting::cleanup()
{
    reports::ReportViewer::setHook({});
    reports::ReportViewer::setPrinterHook({});
    ui::setMessageHandler({});
}

// Receipts and sales of the client before the day and on it; another client's receipt, one
// after the day, goods that are not tare and tare without a name stay out.
void TestPaperPrinting::tareTurnover_data()
{
    // The three plans are different ways to reach the same turnover, so the test body holds one
    // set of expected figures for all rows. A new plan needs only a row here.
    QTest::addColumn<sales::TareTurnover::Plan>("plan");
    QTest::newRow("by the client's size") << sales::TareTurnover::Plan::Auto;
    QTest::newRow("lines per goods first") << sales::TareTurnover::Plan::ByGoods;
    QTest::newRow("tare codes first") << sales::TareTurnover::Plan::ByTare;
}

void TestPaperPrinting::tareTurnover()
{
    QFETCH(sales::TareTurnover::Plan, plan);
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx, false));
    QVERIFY(addTareMoves(fx));
    // The turnover reads through a connection opened by InvoiceTotals, not through the fixture's
    // table objects.
    Result<std::shared_ptr<engine::Connection>> conn = sales::InvoiceTotals::openStore();
    QVERIFY2(conn.ok(), qPrintable(conn.error()));
    sales::TareTurnover turnover(**conn, sales::InvoiceTotals::vado());
    // The period is the single day 05.03: what happened earlier goes into the opening balance,
    // what happened on the day into received and issued, and the receipt of 06.03 into neither.
    Result<QList<sales::TareBalance>> rows =
        turnover.forClient(77, QDate(2024, 3, 5), QDate(2024, 3, 5), plan);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QCOMPARE(rows->size(), 2);
    // The bottle comes first although its code 9002 is above the crate's 9001, so the expected
    // order is that of the names. Its closing balance is 0 + 0 - 6 = -6: a balance below zero is a
    // valid result and is not cut to zero. The crate closes at 7 + 4 - 2 = 9.
    const sales::TareBalance bottle = rows->at(0);
    const sales::TareBalance crate = rows->at(1);
    QCOMPARE(bottle.name, QStringLiteral("Бутылка"));
    QCOMPARE(bottle.opening, 0.0);
    QCOMPARE(bottle.issued, 6.0);
    QCOMPARE(bottle.closing(), -6.0);
    QCOMPARE(crate.name, QStringLiteral("Ящик"));
    QCOMPARE(crate.opening, 7.0); // 10 received less 3 sold before the day
    QCOMPARE(crate.received, 4.0);
    QCOMPARE(crate.issued, 2.0);
    QCOMPARE(crate.closing(), 9.0);
    // A client without tare moves has an empty turnover.
    rows = turnover.forClient(79, QDate(2024, 3, 5), QDate(2024, 3, 5), plan);
    QVERIFY(rows.ok());
    QVERIFY(rows->isEmpty());
}

void TestPaperPrinting::tareTurnoverRefusesABackwardPeriod()
{
    test::SalesFixture fx;
    Result<std::shared_ptr<engine::Connection>> conn = sales::InvoiceTotals::openStore();
    QVERIFY(conn.ok());
    // The end lies one day before the start. This has to come back as an error with its own text,
    // because an empty list already has a meaning: a client without tare moves.
    Result<QList<sales::TareBalance>> rows =
        sales::TareTurnover(**conn, sales::InvoiceTotals::vado())
            .forClient(77, QDate(2024, 3, 5), QDate(2024, 3, 4));
    QVERIFY(!rows.ok());
    QCOMPARE(rows.error(), QStringLiteral("Неверный период оборота тары"));
}

void TestPaperPrinting::commandsPreviewTheirPaper_data()
{
    // Each row names a command, the settings it depends on, the invoice's legal flag and a text
    // that tells its paper from the others. Button18 shows why the settings matter:
    // SpinEditNumNaklad 1 gives the two-column invoice and 3 the large one. The text must equal a
    // whole printed item, down to a trailing space as in the consolidated row.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<QString>("text");
    const QVariantMap none;
    QTest::newRow("Button8") << "Button8" << none << false << "Закупка";
    QTest::newRow("Накладная › С закупкой") << "NNakladZakup" << none << false << "Закупка";
    QTest::newRow("Две колонки › Внешняя") << "NNakladTwoOut" << none << true << "НАКЛАДНАЯ №";
    QTest::newRow("Двойной › Внешний") << "NChekOut" << none << true << "Товарный чек №";
    QTest::newRow("Одна › Внешняя") << "NNakladOneOut" << none << true << "От кого:";
    QTest::newRow("Одна › Внутреняя") << "NNakladOneIn" << none << false << "НАКЛАДНАЯ №";
    QTest::newRow("Счет-фактура › Сводная") << "NSFSvod" << none << true << "Он же.";
    QTest::newRow("Button10 consolidated")
        << "Button10" << QVariantMap{{"SpinEditNumSF", 2}} << true
        << "ПОСТАНОВЛЕНИЕ Правительства РФ от 27.07.2002 №575 ";
    QTest::newRow("F9 large") << "NPrintSF" << QVariantMap{{"SpinEditNumSF", 3}} << true
                              << "СЧЕТ - ФАКТУРА №";
    QTest::newRow("Button18 large")
        << "Button18" << QVariantMap{{"SpinEditNumNaklad", 3}} << false << "ПОКУПАТЕЛЬ:";
    QTest::newRow("Button18 two columns, legal")
        << "Button18" << QVariantMap{{"SpinEditNumNaklad", 1}} << true << "От кого:";
}

// Every paper prints the rounded lines' 30.03, whatever the header held.
void TestPaperPrinting::commandsPreviewTheirPaper()
{
    QFETCH(QString, command);
    QFETCH(QVariantMap, settings);
    QFETCH(bool, legal);
    QFETCH(QString, text);
    test::SalesFixture fx;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        setOption(it.key(), it.value());
    QVERIFY(addInvoice(fx, legal));
    sales::SalesPrinting printing(fx.dm(), 1);
    QVERIFY(sales::SalesPrinting::commands().contains(command));
    // The default panel state is passed here, and the test expects it to lead to a preview.
    const Status s = printing.run(command, {}, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("30,03")));
    QVERIFY(!texts.contains(QStringLiteral("30,02")));
}

// With the tare option the internal invoice is followed by the buyer's tare turnover, in one
// preview.
void TestPaperPrinting::invoiceWithTare()
{
    test::SalesFixture fx;
    setOption(QStringLiteral("SpinEditNumNaklad"), 1);
    setOption(QStringLiteral("CheckBoxTara"), true);
    QVERIFY(addInvoice(fx, false));
    QVERIFY(addTareMoves(fx));
    sales::SalesPrinting printing(fx.dm(), 1);
    const Status s = printing.run(QStringLiteral("Button18"), {}, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(m_previews.size(), 1);
    const reports::Document &d = m_previews.first();
    QVERIFY(d.pageCount() >= 2);
    // The turnover is looked for on the last page, which proves that it follows the invoice within
    // the same document. filter() finds parts of a text, while contains() needs the whole item;
    // 9,00 is the crate's closing balance from addTareMoves().
    const QStringList last = d.pageTexts(d.pageCount() - 1);
    QVERIFY2(!last.filter(QStringLiteral("Оборот тары по клиенту ")).isEmpty(),
             qPrintable(last.join(u'|')));
    QVERIFY(last.filter(QStringLiteral(" на 05.03.2024")).size() == 2);
    QVERIFY(last.contains(QStringLiteral("Ящик")));
    QVERIFY(last.contains(QStringLiteral("9,00")));
    QVERIFY(d.texts().contains(QStringLiteral("30,03")));
}

// `CheckBox1` off: the purchase invoice goes to the printer as one job.
void TestPaperPrinting::purchaseInvoiceToThePrinter()
{
    test::SalesFixture fx;
    QVERIFY(addInvoice(fx, false));
    sales::SalesPrinting printing(fx.dm(), 1);
    sales::PrintPanelState state;
    state.preview = false;
    // Two copies are asked for, yet the job is expected to hold one: this paper does not follow
    // the panel's copy count.
    state.copies = 2;
    QVERIFY(printing.run(QStringLiteral("Button8"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 0);
    QCOMPARE(m_jobs, QList<int>{1});
}

// `Installations` on: the one-column invoice, `SpinEdit1` copies in one preview, or one job of
// that many copies on the printer.
void TestPaperPrinting::oneColumnInvoiceCopies()
{
    test::SalesFixture fx;
    setOption(QStringLiteral("SpinEditNumNaklad"), 1);
    // The seller's numbering row carries the setting.
    engine::Table *system = fx.dm().table(QStringLiteral("system"));
    // The setting sits in a table row that may not exist yet, so the row is either appended or
    // edited before the field can be set; post() then saves it. The field is read back afterwards,
    // so a value that was not kept fails here and not later as a wrong paper.
    if (system->isEmpty())
        QVERIFY(system->append().ok());
    else
        QVERIFY(system->edit().ok());
    QVERIFY(system->fieldByName(QStringLiteral("Installations")).setValue(true).ok());
    QVERIFY(system->post().ok());
    QVERIFY(system->fieldByName(QStringLiteral("Installations")).asBool());
    QVERIFY(addInvoice(fx, false));
    sales::SalesPrinting printing(fx.dm(), 1);
    sales::PrintPanelState state;
    state.copies = 3;
    QVERIFY(printing.run(QStringLiteral("Button18"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 1);
    const reports::Document &d = m_previews.first();
    QCOMPARE(d.pageCount(), 3);
    // TQNakladBlack: the internal code under the settings' document name, three times.
    QVERIFY2(d.texts().join(u'|').contains(QStringLiteral("ТРЕБОВАНИЕ №|901|от")),
             qPrintable(d.texts().join(u'|')));
    QCOMPARE(d.texts().count(QStringLiteral("ТРЕБОВАНИЕ №")), 3);
    QCOMPARE(d.texts().filter(QStringLiteral("Тип оплаты:")).size(), 3);
    // The same printing object runs again with only the preview switched off. The preview count
    // must stay at 1 and a single job of 3 copies must appear, so the copies become pages in a
    // preview but a job count on the printer.
    state.preview = false;
    QVERIFY(printing.run(QStringLiteral("Button18"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(m_jobs, QList<int>{3});
}

// To the printer, `SpinEdit1` = 3 makes one job of three copies of the one-column invoice
// and one copy of every other invoice form.
void TestPaperPrinting::copiesOfTheInvoiceForms_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("oneColumn");
    QTest::addColumn<int>("copies");
    // The one-column form needs both SpinEditNumNaklad 1 and Installations on. The last two rows
    // keep Installations on with settings 2 and 3 and expect one copy, so the flag alone must not
    // multiply the other forms.
    QTest::newRow("one column") << 1 << true << 3;
    QTest::newRow("two columns") << 1 << false << 1;
    QTest::newRow("ТОРГ-12, one column on") << 2 << true << 1;
    QTest::newRow("landscape, one column on") << 3 << true << 1;
}

void TestPaperPrinting::copiesOfTheInvoiceForms()
{
    QFETCH(int, setting);
    QFETCH(bool, oneColumn);
    QFETCH(int, copies);
    test::SalesFixture fx;
    setOption(QStringLiteral("SpinEditNumNaklad"), setting);
    engine::Table *system = fx.dm().table(QStringLiteral("system"));
    if (system->isEmpty())
        QVERIFY(system->append().ok());
    else
        QVERIFY(system->edit().ok());
    QVERIFY(system->fieldByName(QStringLiteral("Installations")).setValue(oneColumn).ok());
    QVERIFY(system->post().ok());
    QVERIFY(addInvoice(fx, false));
    sales::SalesPrinting printing(fx.dm(), 1);
    sales::PrintPanelState state;
    state.copies = 3;
    state.preview = false;
    QVERIFY(printing.run(QStringLiteral("Button18"), state, nullptr).ok());
    QCOMPARE(m_previews.size(), 0);
    QCOMPARE(m_jobs, QList<int>{copies});
}

void TestPaperPrinting::printPanelButtonsPrintTheirPapers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("С &закупкой") << "Button8"
                                 << "Закупка";
    QTest::newRow("Нак&ладная, two columns") << "Button18"
                                             << "От кого:";
}

// The main window's print panel: the button is enabled, a click previews its paper and the
// button is enabled again afterwards.
void TestPaperPrinting::printPanelButtonsPrintTheirPapers()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    test::SalesFixture fx;
    setOption(QStringLiteral("SpinEditNumNaklad"), 1);
    test::FakeWindows windows;
    // Declared after the fixture and the fake window opener, the form is destroyed before them,
    // and it holds pointers to both. The invoice is added only after attach(), so the button has
    // to work for a row that became current while the window was already connected.
    auto form = std::make_unique<shell::MainWindow>();
    form->setTag(1);
    form->setWindowOpener(&windows);
    form->attach(fx.dm(), &fx.catalogue());
    QVERIFY(addInvoice(fx, true));
    // Buttons are found by object name, the same string that serves as the print command. The
    // enabled check must come before the click, because click() does nothing on a disabled button
    // and the test would then fail only on the missing preview.
    auto *b = form->findChild<QAbstractButton *>(button);
    QVERIFY2(b, qPrintable(button));
    QVERIFY(b->isEnabled());
    b->click();
    QCOMPARE(m_previews.size(), 1);
    const QStringList texts = m_previews.first().texts();
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("30,03")));
    QVERIFY(b->isEnabled());
}

// The moc file is included below because the Q_OBJECT class is declared in a source file; without
// it the class has no meta-object code and the program does not link.
QTEST_MAIN(TestPaperPrinting)
#include "tst_paperprinting.moc"
