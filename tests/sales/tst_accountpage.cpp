// The sub-page "Счет" as the operator uses it, clicked by name offscreen: a new account from
// the navigator, the discount on every line, the recalculation, header and lines copied and
// pasted, "Документ" refused for short stock and then done; with pictures of the page and of
// the firm's extra settlement accounts window.
#include "data/dmfixture.h"

#include "engine/connection.h"
#include "engine/table.h"
#include "paperfixture.h"
#include "reports/reportviewer.h"
#include "sales/accountlinkwindow.h"
#include "sales/pages/accountpage.h"
#include "sales/purchaseorderwindow.h"
#include "sales/rules/accountlinks.h"
#include "sales/rules/purchaseplanning.h"
#include "sales/settlementaccountswindow.h"
#include "ui/clicklabel.h"
#include "ui/dbgrid.h"
#include "ui/dblabel.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using namespace kestrel;

namespace {

// A data module fixture with one client, plus a recorder in place of message boxes. Messages the
// interface would show are appended to `told` and answered yes, so a test runs without a person at
// the keyboard and then compares the texts.
struct Page : test::DmFixture
{
    std::shared_ptr<engine::Connection> work = store(data::Db::Vespera);
    qint64 client = 0;
    // Tests take an expected text off with `takeLast()`, so a later comparison with an empty or
    // short list also proves that no other message appeared in between.
    QStringList told;
    ui::MessageHandler previous;

    Page()
    {
        // The handler captures `this`, so a Page has to stay where it was built for as long as the
        // handler is installed.
        previous =
            ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &t) {
                told << t;
                return true; // "Да" to every question
            });
        // The new client is made the current row of the `Klient_` view, because an account
        // inserted from the navigator takes its client from there. A test that adds another client
        // has to locate this one again.
        client = add("Klient_", {{"NAME", "Ромашка"}});
        (void)view("Klient_").refresh();
        (void)view("Klient_").locate("Kod", double(client));
    }
    // Puts the earlier handler back; otherwise the next message would call a lambda whose Page is
    // gone.
    ~Page() { ui::setMessageHandler(previous); }

    // Gives -1 when the call yields no value, so a query that failed cannot pass for an expected
    // 0.
    double number(const QString &sql, const QVariantList &params = {})
    {
        auto v = work->scalar(sql, params);
        return v ? v->toDouble() : -1;
    }
    // Writes a stock card with the whole quantity in warehouse 2 and a purchase price of half the
    // selling price. For example `card(1, 5, 100)` gives 5 pieces bought at 50, so both warehouse
    // 2 sums are 250.
    void card(double goods, double kol, double price)
    {
        QVariantMap v{{"Kod_Tovar", goods},
                      {"Kod_Kategorii", 1},
                      {"NAME", "Товар"},
                      {"Cena", price / 2},
                      {"Cena_Pokup", price / 2},
                      {"Cena_Prodag", price},
                      {"Nds", 20},
                      {"No", 0},
                      {"Kol_All", kol},
                      {"Kol_SkladN2", kol},
                      {"Ostatok_Kol_SkladN2", kol},
                      {"Sum_SkladN2", kol * price / 2},
                      {"Ostatok_Sum_SkladN2", kol * price / 2},
                      {"Old", 0}};
        // The remaining quantities and sums are written as explicit zeros, so the card does not
        // depend on column defaults.
        for (const char *zero :
             {"Kol_SkladN1", "Sum_SkladN1", "Rashod_Kol_SkladN1", "Rashod_Sum_SkladN1",
              "Ostatok_Kol_SkladN1", "Ostatok_Sum_SkladN1", "Rashod_Kol_SkladN2",
              "Rashod_Sum_SkladN2", "BeginOstatok_Kol_SkladN1", "BeginOstatok_Sum_SkladN1",
              "BeginOstatok_Kol_SkladN2", "BeginOstatok_Sum_SkladN2"})
            v.insert(QLatin1String(zero), 0.0);
        QStringList names, marks;
        QVariantList params;
        // Names, marks and values are filled in one pass, which keeps the n-th placeholder in step
        // with the n-th column whatever order the map iterates in.
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            params << it.value();
        }
        // QVERIFY returns only from this helper. A failed insert marks the test as failed, but the
        // calling test runs on with no card.
        QVERIFY(work->exec(QStringLiteral("INSERT INTO Karta (%1) VALUES (%2)")
                               .arg(names.join(u','), marks.join(u',')),
                           params));
    }
};

// Finds a child by object name and type and gives null when either does not match. Several callers
// use the result unchecked, so renaming a control on the page crashes them instead of failing a
// check.
template<typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}

// Shows the widget and handles pending events first, so that the picture is taken after layout.
// The widget stays visible afterwards.
void save(QWidget &w, const QString &name)
{
    w.show();
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTREL_SCREENSHOT_DIR));
    QVERIFY(w.grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/") + name));
}

} // namespace

// Each slot builds its own Page, so the slots do not depend on one another's rows. A slot with the
// `_data` ending supplies the rows for its namesake, which Qt Test runs once per row.
class TestAccountPage : public QObject
{
    Q_OBJECT

private slots:
    void operatorWorksAnAccount();
    void percentBoxRefusesBadInput_data();
    void percentBoxRefusesBadInput();
    void settlementAccountsWindow();
    void printsTheAccount_data();
    void printsTheAccount();
    void linkWindow();
    void planningIntoAnAccount();
};

// One continuous scenario: the later steps use the account, lines and prices left by the earlier
// ones, so a step cannot be moved or dropped alone.
void TestAccountPage::operatorWorksAnAccount()
{
    // Declared before the page so that it is destroyed after it; the page works on this fixture's
    // data module until its own end.
    Page f;
    QVERIFY(f.isValid());
    sales::AccountPage page;
    page.resize(1024, 700);
    page.attach(f.dm(), nullptr);
    // Without accounts only the navigator is there to make one.
    QVERIFY(!page.headerPanel()->isEnabled());
    QVERIFY(!page.addButton()->isEnabled());
    QVERIFY(!page.documentButton()->isEnabled());

    auto *navigator = child<ui::DBNavigator>(page, "DBNavigatorZakaz");
    QVERIFY(navigator);
    navigator->click(ui::DBNavigator::Insert);
    engine::Table &accounts = f.view("Zakaz");
    // Insert has to post the row at once. Only a stored account has a key that the lines below can
    // refer to.
    QCOMPARE(accounts.state(), engine::Table::State::Browse);
    const qint64 first = accounts.fieldByName("Kod").asInteger();
    QCOMPARE(accounts.fieldByName("N_SHET").asFloat(), 1.0);
    QCOMPARE(accounts.fieldByName("Kod_Klienta").asFloat(), double(f.client));
    QVERIFY(page.headerPanel()->isEnabled());
    QVERIFY(page.addButton()->isEnabled());
    QVERIFY(!page.documentButton()->isEnabled()); // no lines yet

    // Lines of 3 at 100 and 2 at 50, which is 400 in all. The discounted price starts equal to the
    // list price, so any later difference comes from the discount button.
    for (const auto &[goods, name, kol, list] :
         {std::tuple{1.0, "Болт", 3.0, 100.0}, std::tuple{2.0, "Гайка", 2.0, 50.0}})
        QVERIFY(
            f.work->exec(QStringLiteral("INSERT INTO DetZakaz (Kod_Nakladnoi, Kod_Tovar1, Name, "
                                        "Kol, Cena_Prodagi, CenaSkid, Nds, No) VALUES "
                                        "(?, ?, ?, ?, ?, ?, 20, 0)"),
                         {double(first), goods, QString::fromUtf8(name), kol, list, list}));
    // The lines were written by SQL past the view, so it has to be read again before the page can
    // enable the buttons that need lines.
    QVERIFY(f.view("DetZakaz").refresh());
    QVERIFY(page.documentButton()->isEnabled());
    QVERIFY(page.percentButton()->isEnabled());

    // "=>" 10 "Скидка", then the recalculation.
    page.percentBox()->setText(QStringLiteral("10"));
    QCOMPARE(page.percentSwitch()->text(), QStringLiteral("Скидка"));
    page.percentButton()->click();
    QCOMPARE(f.told, QStringList());
    // The sum is of unit prices, without quantities: 100 less 10% is 90, and 50 less 10% is 45.
    QCOMPARE(f.number("SELECT SUM(CenaSkid) FROM DetZakaz WHERE Kod_Nakladnoi = ?", {first}),
             90.0 + 45.0);
    child<QPushButton>(page, "ButtonPereschet")->click();
    // The header is the sum over quantities: 3 × 90 + 2 × 45 = 360 discounted, against 3 × 100 + 2
    // × 50 = 400 at list price.
    QCOMPARE(f.number("SELECT SumSkid FROM Zakaz WHERE Kod = ?", {first}), 3 * 90.0 + 2 * 45.0);
    QCOMPARE(f.number("SELECT Sum_Prodagi FROM Zakaz WHERE Kod = ?", {first}), 400.0);
    // Read from the view without a refresh in the test, so the recalculation itself has to bring
    // the new totals to the current row. The discount is 400 - 360 = 40.
    QCOMPARE(accounts.fieldByName("SumSkid").asFloat(), 360.0);
    QCOMPARE(accounts.fieldByName("Skid").asFloat(), 40.0);
    save(page, QStringLiteral("accounts-TabSheetShet-1024x700.png"));

    // Header and lines copied into a new account ("Да" to "Вставить в новый").
    QVERIFY(f.work->exec("UPDATE Zakaz SET Kod_Prodavca = 2, KodPlatelshika = 7 WHERE Kod = ?",
                         {first}));
    // The seller and payer were changed by SQL. Without the refresh the copy could take the old
    // values, and the locate makes sure that the first account is the one copied.
    QVERIFY(accounts.refresh());
    QVERIFY(accounts.locate("Kod", first));
    page.copyHeader();
    QVERIFY(page.hasHeaderBuffer());
    page.copyLines();
    QVERIFY(page.hasLinesBuffer());
    // The yes answer makes a new account and leaves it current. The seller 2 and payer 7 come from
    // the buffer, while the account number does not: the new one gets its own, 2.
    page.pasteHeader();
    QCOMPARE(f.told.takeLast(), QStringLiteral("Вставить в новый[Да] - текущий[Нет]"));
    const qint64 second = accounts.fieldByName("Kod").asInteger();
    QVERIFY(second != first);
    QCOMPARE(accounts.fieldByName("N_SHET").asFloat(), 2.0);
    QCOMPARE(accounts.fieldByName("Kod_Prodavca").asFloat(), 2.0);
    QCOMPARE(accounts.fieldByName("KodPlatelshika").asFloat(), 7.0);
    // Lines go into the current account, which is why the header is pasted first.
    page.pasteLines();
    QCOMPARE(f.number("SELECT COUNT(*) FROM DetZakaz WHERE Kod_Nakladnoi = ?", {second}), 2.0);
    page.clearHeaderBuffer();
    page.clearLinesBuffer();
    QVERIFY(!page.hasHeaderBuffer());
    QVERIFY(!page.hasLinesBuffer());

    // "Документ" without stock: both lines named, no invoice made.
    QVERIFY(accounts.locate("Kod", first));
    // The spy has to exist before the clicks. It covers both the refused attempt and the
    // successful one, so the count goes from 0 to 1.
    QSignalSpy opened(&page, &sales::AccountPage::invoiceOpened);
    page.documentButton()->click();
    QCOMPARE(f.told.takeLast(), QStringLiteral("Недостаточно компонента Болтс кодом 1\n"
                                               "Недостаточно компонента Гайкас кодом 2"));
    QCOMPARE(f.number("SELECT COUNT(*) FROM Naklad"), 0.0);
    QCOMPARE(opened.count(), 0);

    // With stock: a new invoice for the account's client with every line written off. The
    // account's seller is a firm of the directory, as a new invoice needs.
    f.card(1, 5, 100);
    // Exactly the 2 pieces that the account needs, so this also covers writing a card off down to
    // zero. The first card keeps 2 of its 5.
    f.card(2, 2, 50);
    QVERIFY(f.store(data::Db::Vado)->exec("INSERT INTO REKVIZ (KOD, NAME) VALUES (2, 'Фирма')"));
    page.documentButton()->click();
    // The whole list is compared: earlier messages were taken off one by one, so these three
    // questions, in this order, are all that the second click may show.
    QCOMPARE(f.told, (QStringList{QStringLiteral("Добавить накладную?"),
                                  QStringLiteral("Изменить клиента в документе согласно счета"),
                                  QStringLiteral("Добавить в текущий документ согласно счета ?")}));
    QCOMPARE(opened.count(), 1);
    const qint64 invoice = opened.first().first().toLongLong();
    QCOMPARE(f.number("SELECT Kod_Klienta FROM Naklad WHERE Kod = ?", {invoice}), double(f.client));
    QCOMPARE(f.number("SELECT SUM(Kol) FROM Rashod WHERE Kod_Nakladnoi = ?", {invoice}), 5.0);
    // The expected total is 400, from the prices 100 and 50, and not the 360 of the account's
    // discounted lines.
    QCOMPARE(f.number("SELECT SumSkid FROM Naklad WHERE Kod = ?", {invoice}), 3 * 100.0 + 2 * 50.0);
}

// Text, an empty box and a value beyond each end of the range 0 to 100. The fraction is written
// with a decimal comma.
void TestAccountPage::percentBoxRefusesBadInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("not a number") << "десять";
    QTest::newRow("above 100") << "100,5";
    QTest::newRow("below 0") << "-3";
    QTest::newRow("empty") << "";
}

void TestAccountPage::percentBoxRefusesBadInput()
{
    QFETCH(QString, text);
    Page f;
    QVERIFY(f.isValid());
    sales::AccountPage page;
    page.attach(f.dm(), nullptr);
    child<ui::DBNavigator>(page, "DBNavigatorZakaz")->click(ui::DBNavigator::Insert);
    const qint64 account = f.view("Zakaz").fieldByName("Kod").asInteger();
    // The discounted price of 77 fits no percentage in the rows. An empty box read as 0 would
    // write 100, and -3 would write 103, so an unchanged 77 proves that nothing was written.
    QVERIFY(f.work->exec("INSERT INTO DetZakaz (Kod_Nakladnoi, Cena_Prodagi, CenaSkid, Kol) "
                         "VALUES (?, 100, 77, 1)",
                         {double(account)}));
    QVERIFY(f.view("DetZakaz").refresh());
    page.percentBox()->setText(text);
    page.percentButton()->click();
    QCOMPARE(f.told, QStringList{sales::Accounts::percentError()});
    QCOMPARE(f.number("SELECT CenaSkid FROM DetZakaz WHERE Kod_Nakladnoi = ?", {account}), 77.0);
}

void TestAccountPage::settlementAccountsWindow()
{
    Page f;
    QVERIFY(f.isValid());
    auto ref = f.store(data::Db::Vado);
    (void)ref->exec("INSERT INTO REKVIZ (KOD, NAME) VALUES (1, 'Торговый дом')");
    auto accounts = f.store(data::Db::Account);
    QVERIFY(
        accounts->exec("INSERT INTO Bank (Kod, BANK, BIK) VALUES (1, 'Сбербанк', '044525225')"));
    QVERIFY(accounts->exec("INSERT INTO TipShet (Kod, Name) VALUES (1, 'Рублевый')"));
    // The account points at firm 1, bank 1 and type 1, all inserted above, so the window has a
    // full set of related rows to show.
    QVERIFY(accounts->exec("INSERT INTO RS (Kod, RS, Name, Kod_Klienta, Kod_Bank, Tip) VALUES "
                           "(1, '40702810900000000001', 'Основной', 1, 1, 1)"));
    // The rows went in by SQL, so these views are read again before the window is built on them.
    for (const char *v : {"REKVIZ_ZAKAZ", "RS", "Bank", "TipShet"})
        (void)f.view(QLatin1String(v)).refresh();
    sales::SettlementAccountsWindow w(f.dm());
    QCOMPARE(w.objectName(), QStringLiteral("TFormRS"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Дополнительные расчетные счета фирмы"));
    QCOMPARE(w.bankLabel()->objectName(), QStringLiteral("L1"));
    QCOMPARE(w.kindLabel()->objectName(), QStringLiteral("L2"));
    QCOMPARE(w.grid()->model()->rowCount(), 1);
    save(w, QStringLiteral("accounts-TFormRS.png"));
}

// The values of each row must follow the order and types of the columns. The common sample line is
// 2 pieces at 60, hence the 120 and its wording in the expected texts.
void TestAccountPage::printsTheAccount_data()
{
    // The kind, the seller, the bank-account type, whether the account has lines, the texts
    // the print must hold.
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("seller");
    QTest::addColumn<double>("method");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QStringList>("texts");
    // For seller 5 the bank-account type decides whose details are printed: type 1 takes the
    // firm's own account from REKVIZ, and type 2 in the next row takes the one from RS with its
    // bank.
    QTest::newRow("the seller's bank by type 1")
        << 0 << 5.0 << 1.0 << true << QStringList{"С Ч Ё Т  № 1/04",    "Банк получателя",
                                                  "Торговый дом",       "Ромашка",
                                                  "4070281090000000",   "111",
                                                  "Сто двадцать рублей"};
    QTest::newRow("the extra settlement account otherwise")
        << 0 << 5.0 << 2.0 << true
        << QStringList{"С Ч Ё Т  № 1/04", "40802810000000000", "222", "Сбербанк"};
    QTest::newRow("seller 1 prints its own form")
        << 0 << 1.0 << 1.0 << true
        << QStringList{"С Ч Ё Т  № 1/04", "Банк поставщика:", "40702810900000000111",
                       "Сто двадцать рублей"};
    QTest::newRow("seller 2 prints its own form")
        << 0 << 2.0 << 2.0 << true
        << QStringList{"С Ч Ё Т  № 1/04", "ПОСТАВЩИК:", "40802810000000000222", "Сбербанк"};
    // The price includes the tax: 2 × 60 = 120 at 20% splits into 100 net and 20 tax.
    QTest::newRow("tax invoice") << 3 << 1.0 << 1.0 << true
                                 << QStringList{"СЧЕТ - ФАКТУРА № Счф-1 от ", "Торговый дом",
                                                "100,00", "20,00", "120,00"};
    QTest::newRow("goods invoice of seller 1") << 2 << 1.0 << 1.0 << true
                                               << QStringList{"Расходная накладная № РНк-1 от ",
                                                              "Торговый дом",
                                                              "включая НДС 20%:",
                                                              "120,00",
                                                              "20,00",
                                                              "Сто двадцать рублей"};
    QTest::newRow("goods invoice of another seller")
        << 2 << 5.0 << 1.0 << true << QStringList{"в том числе НДС 20%:", "Получил"};
    // An account without lines gives neither a preview nor a message, whereas the goods invoice in
    // the next row is still shown, with zero totals.
    QTest::newRow("no lines, no paper") << 0 << 2.0 << 1.0 << false << QStringList{};
    QTest::newRow("no lines, an empty goods invoice")
        << 2 << 5.0 << 1.0 << false << QStringList{"Расходная накладная № РНк-1 от ", "0,00"};
    QTest::newRow("a kind not printed yet") << 4 << 1.0 << 1.0 << true << QStringList{};
}

void TestAccountPage::printsTheAccount()
{
    QFETCH(int, kind);
    QFETCH(double, seller);
    QFETCH(double, method);
    QFETCH(bool, lines);
    QFETCH(QStringList, texts);
    Page f;
    QVERIFY(f.isValid());
    auto ref = f.store(data::Db::Vado);
    auto accounts = f.store(data::Db::Account);
    // The firm gets the key of the row's seller, so the account always finds its seller in the
    // directory.
    QVERIFY(ref->exec("INSERT INTO REKVIZ (KOD, NAME, RS, BANK, BIK, KS) VALUES (?, 'Торговый "
                      "дом', '40702810900000000111', 'Банк Севера', '042809679', '301')",
                      {seller}));
    QVERIFY(
        accounts->exec("INSERT INTO Bank (Kod, BANK, BIK) VALUES (1, 'Сбербанк', '044525225')"));
    // The key 5 is the same value that the update below writes into the account's `N_nakladnoi`.
    QVERIFY(accounts->exec("INSERT INTO RS (Kod, RS, Kod_Klienta, Kod_Bank) VALUES "
                           "(5, '40802810000000000222', 1, 1)"));
    sales::AccountPage page;
    page.attach(f.dm(), nullptr);
    child<ui::DBNavigator>(page, "DBNavigatorZakaz")->click(ui::DBNavigator::Insert);
    const qint64 account = f.view("Zakaz").fieldByName("Kod").asInteger();
    // The view is not refreshed here, so the click on the report button has to pick up the changed
    // seller and type by itself.
    QVERIFY(f.work->exec("UPDATE Zakaz SET Kod_Prodavca = ?, Met = ?, N_nakladnoi = 5, "
                         "KodPlatelshika = 4 WHERE Kod = ?",
                         {seller, method, account}));
    if (lines)
        QVERIFY(f.work->exec("INSERT INTO DetZakaz (Kod_Nakladnoi, Name, Ci, Kol, CenaSkid, Nds) "
                             "VALUES (?, 'Болт', 'шт', 2, 60, 20)",
                             {double(account)}));
    QStringList printed;
    int previews = 0;
    // The hook receives the document in place of the viewer and holds references to locals of this
    // function. Keep checks that return early out of the stretch before it is put back, or the
    // hook would outlive what it refers to.
    auto previous = reports::ReportViewer::setHook([&](const reports::Document &d, QWidget *) {
        ++previews;
        // Collected in the order of `texts`, so the final comparison proves that each text is
        // present but says nothing of its place on the paper. A second preview would add
        // duplicates and fail it.
        for (const QString &t : std::as_const(texts))
            if (test::containsText(d, t))
                printed << t;
    });
    page.findChild<QComboBox *>(QStringLiteral("ComboBox4"))->setCurrentIndex(kind);
    page.reportButton()->click();
    reports::ReportViewer::setHook(previous);
    const bool printable = kind == 0 || kind == 2 || kind == 3;
    QCOMPARE(f.told, printable ? QStringList()
                               : QStringList{QStringLiteral("Форма \"Заказ\" пока не печатается")});
    // Kind 0 without lines expects 0 previews, kind 2 without lines expects 1, and an unprintable
    // kind expects 0 even with lines.
    QCOMPARE(previews, printable && (lines || kind == 2) ? 1 : 0);
    QCOMPARE(printed, texts);
}

void TestAccountPage::linkWindow()
{
    Page f;
    QVERIFY(f.isValid());
    (void)f.store(data::Db::Vado)
        ->exec("INSERT INTO Met (Kod, Name, M) VALUES (1, 'наличные', 'T')");
    sales::AccountPage page;
    page.attach(f.dm(), nullptr);
    auto *navigator = child<ui::DBNavigator>(page, "DBNavigatorZakaz");
    navigator->click(ui::DBNavigator::Insert);
    // The second insert leaves account 2 current, so the searches below have two numbers to tell
    // apart.
    navigator->click(ui::DBNavigator::Insert);
    QCOMPARE(f.view("Zakaz").fieldByName("N_SHET").asFloat(), 2.0);
    // `ZakazP` is a view of its own and has to be read again to see the accounts inserted through
    // `Zakaz`.
    QVERIFY(f.view("ZakazP").refresh());
    const qint64 invoice = f.add("Naklad", {{"Kod_Klienta", double(f.client)}, {"Met", 1}});
    QVERIFY(invoice > 0);
    QVERIFY(f.view("Naklad").locate("Kod", invoice));
    // The lines take their operator from the current invoice, so the locate above has to come
    // first.
    for (int i = 0; i < 2; ++i)
        QVERIFY(f.work->exec("INSERT INTO Rashod (Kod_Nakladnoi, Name, Kol, CenaSkid, SumSkid, "
                             "Operator) VALUES (?, 'Болт', 1, 10, 10, ?)",
                             {double(invoice), f.view("Naklad").fieldByName("Operator").value()}));
    QVERIFY(f.view("Rashod").refresh());
    sales::AccountLinkWindow w(f.dm());
    QCOMPARE(w.objectName(), QStringLiteral("TFZakaz"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Привязка счета к № заказа"));
    w.searchBox()->setText(QStringLiteral("x"));
    w.search(w.searchBox()->text());
    QCOMPARE(f.told.takeLast(), sales::AccountLinks::searchError());
    // A successful search makes the found account current in `ZakazP`, and the link buttons then
    // write its number.
    w.search(QStringLiteral("1"));
    QCOMPARE(f.view("ZakazP").fieldByName("N_SHET").asFloat(), 1.0);
    w.wholeButton()->click();
    QCOMPARE(f.told, QStringList());
    QCOMPARE(f.number("SELECT N_Zakaz FROM Naklad WHERE Kod = ?", {invoice}), 1.0);
    // Linking the whole invoice marks the header and both lines, so the lines add up to 1 + 1 = 2.
    QCOMPARE(f.number("SELECT SUM(N_Zakaz) FROM Rashod WHERE Kod_Nakladnoi = ?", {invoice}), 2.0);
    w.search(QStringLiteral("2"));
    w.lineButton()->click();
    // Only the current line moves to account 2, so the sum is 2 + 1 = 3. Linking the whole invoice
    // again would have given 4.
    QCOMPARE(f.number("SELECT SUM(N_Zakaz) FROM Rashod WHERE Kod_Nakladnoi = ?", {invoice}), 3.0);
    save(w, QStringLiteral("accounts-TFZakaz.png"));
    // Cancelling clears the header and both lines, including the one linked separately to another
    // account.
    w.cancelWholeButton()->click();
    QCOMPARE(f.number("SELECT N_Zakaz FROM Naklad WHERE Kod = ?", {invoice}), 0.0);
    QCOMPARE(f.number("SELECT SUM(N_Zakaz) FROM Rashod WHERE Kod_Nakladnoi = ?", {invoice}), 0.0);
    QCOMPARE(f.told, QStringList());
}

void TestAccountPage::planningIntoAnAccount()
{
    Page f;
    QVERIFY(f.isValid());
    sales::AccountPage page;
    page.attach(f.dm(), nullptr);
    // Two goods with a minimum; the first sold 10 in January with 4 left, the second unsold.
    f.add("Tovar", {{"Kod", 1},
                    {"Name", "Болт"},
                    {"Kateg_Tovara", 1},
                    {"Min", 1},
                    {"Ed_Izm", "шт"},
                    {"In_Pack", 1},
                    {"NDS", 20}});
    f.add("Tovar", {{"Kod", 2}, {"Name", "Гайка"}, {"Kateg_Tovara", 1}, {"Min", 1}});
    f.card(1, 4, 100);
    f.card(2, 3, 50);
    const double supplier = double(f.add("Klient_", {{"NAME", "Поставщик"}}));
    // The account is for the client chosen on the page, not the supplier just added.
    (void)f.view("Klient_").refresh();
    QVERIFY(f.view("Klient_").locate("Kod", double(f.client)));
    // The purchase price of 70 differs from the card's 50, which shows at the end of the test
    // where the price in the account came from. Goods 2 get no purchase and so have no supplier
    // here.
    QVERIFY(f.work->exec(QStringLiteral("INSERT INTO Detail (Kod, Kod_Tovar, Kod_Postavshika, "
                                        "Data, Cena_Pokup) VALUES (900, 1, ?, '2026-12-01', 70)"),
                         {supplier}));
    // Ties a warehouse row to the purchase above through the same key, 900.
    QVERIFY(f.work->exec(QStringLiteral("INSERT INTO Sklad (KodPrihoda, Move_) VALUES (900, 1)")));
    QVERIFY(f.work->exec(
        QStringLiteral("INSERT INTO Rashod (Kod_Tovar1, Data, Kol) VALUES (1, '2027-01-05', 10)")));

    // A period that ends before it starts: refused, no window.
    bool opened = false;
    // The runner is called in place of showing the window, so the test can see whether it would
    // open and work in it without blocking.
    page.setOrderWindowRunner([&opened](sales::PurchaseOrderWindow &) { opened = true; });
    page.planPurchase(QDate(2027, 1, 31), QDate(2027, 1, 1));
    QCOMPARE(f.told.takeLast(), sales::PurchasePlanning::periodError());
    QVERIFY(!opened);

    // Every goods item ("Да"); the window filters by supplier, takes a changed quantity and
    // refuses a wrong one, and F5 writes a new account, the client having none.
    page.setOrderWindowRunner([&](sales::PurchaseOrderWindow &w) {
        // Set before the checks: a failing QVERIFY or QCOMPARE leaves only this lambda, and
        // `planPurchase` then carries on.
        opened = true;
        QCOMPARE(w.table()->rowCount(), 2);
        QCOMPARE(w.shown().first().toOrder, 11.0);
        // The filter takes the supplier from the current row, so a row that has one must be chosen
        // first. Only goods 1 remain.
        w.table()->setCurrentCell(0, 0);
        w.filterBySupplier();
        QCOMPARE(w.table()->rowCount(), 1);
        // The edits below address row 1, which exists only while both goods are shown.
        w.showAll();
        QCOMPARE(w.table()->rowCount(), 2);
        // The quantity to order is the last column; a column added after it would break this
        // index.
        const int quantity = w.table()->columnCount() - 1;
        // The edit is handled during `setText`, so the message is already there on the next line.
        w.table()->item(1, quantity)->setText(QStringLiteral("много"));
        QCOMPARE(f.told.takeLast(), sales::PurchaseOrderWindow::quantityError());
        QCOMPARE(w.shown().at(1).toOrder, 0.0);
        // Entered with a decimal comma, and expected in the account line as 2.5.
        w.table()->item(1, quantity)->setText(QStringLiteral("2,5"));
        save(w, QStringLiteral("accounts-TFormEditZakaz.png"));
        w.copyToAccount();
        QVERIFY(w.copiedAccount() > 0);
    });
    // Leaves the list empty so that `first()` below is the opening question of this run. The
    // runner takes only its own message off the end.
    f.told.clear();
    page.planPurchase(QDate(2027, 1, 1), QDate(2027, 1, 31));
    QVERIFY(opened);
    QCOMPARE(f.told.first(), QStringLiteral("Весь товар-[Да],По категории-[Нет]?"));
    QCOMPARE(f.number("SELECT COUNT(*) FROM Zakaz WHERE Kod_Klienta = ? AND Kod_Prodavca = 1",
                      {double(f.client)}),
             1.0);
    QCOMPARE(f.number("SELECT Kol FROM DetZakaz WHERE Kod_Tovar1 = 1"), 11.0);
    QCOMPARE(f.number("SELECT Cena FROM DetZakaz WHERE Kod_Tovar1 = 1"), 70.0);
    // The line's client column holds the supplier of the goods, while the header of the same
    // account holds the client who ordered.
    QCOMPARE(f.number("SELECT Kod_klienta FROM DetZakaz WHERE Kod_Tovar1 = 1"), supplier);
    QCOMPARE(f.number("SELECT Kol FROM DetZakaz WHERE Kod_Tovar1 = 2"), 2.5);
}

// The class with Q_OBJECT is declared in this source file, so its generated meta-object code has
// to be included after it, or the test does not link.
QTEST_MAIN(TestAccountPage)
#include "tst_accountpage.moc"
