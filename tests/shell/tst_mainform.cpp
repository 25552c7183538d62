/*
 * Drives the main window over a fixture database and checks what the operator would notice:
 * captions, menus, messages, journal entries and the rows the tables stand on. init() empties the
 * records of messages and opened windows, and makeForm() builds a window whose requests for other
 * windows are answered from the test's own table. A test then triggers actions by object name and
 * reads the outcome from child widgets, tables, m_windows or m_shown. The fixture is declared
 * before the form, so the form goes first. The archive command line and the category query are
 * also tested directly, without a window.
 */
#include "fakewindows.h"
#include "sales/salesfixture.h"

#include "../directories/typing.h"
#include "../support/screenshots.h"
#include "../support/verifyok.h"
#include "admin/adminapi.h"
#include "admin/settingswindow.h"
#include "engine/connection.h"
#include "engine/dbfwriter.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"
#include "reports/reportpreview.h"
#include "reports/reportviewer.h"
#include "sales/pages/salescategorychartpage.h"
#include "sales/salesbycategory.h"
#include "shell/archivecommand.h"
#include "shell/mainwindow.h"
#include "stock/stockcommands.h"
#include "ui/commandmenus.h"
#include "ui/commandregistry.h"
#include "ui/dbgrid.h"
#include "ui/gridmodel.h"
#include "ui/messages.h"
#include "ui/russianlocale.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

using namespace kestrel;

namespace {

// One call of the message handler, kept as it came. Recording it instead of showing a box lets a
// test run on without an operator and compare the order and the texts afterwards.
struct Shown
{
    ui::MessageKind kind;
    QString title;
    QString text;
};

} // namespace

// Each test makes its own fixture and form. What the tests share is held in the members below, and
// init() resets it, so no test depends on the one before it.
class TestMainForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pages();
    void gridsShowRussianTitles();
    void directoryItemsOpenTheirWindows();
    void clientDirectoryCaptionCopied_data();
    void clientDirectoryCaptionCopied();
    void menuItems_data();
    void menuItems();
    void popupKeys_data();
    void popupKeys();
    void menuOrder_data();
    void menuOrder();
    void registryIsSound();
    void persistRoundTrip();
    void persistWritesMissingIgnoresStale();
    void checkOperator_data();
    void checkOperator();
    void startUpLogin_data();
    void startUpLogin();
    void firmNameCheck_data();
    void firmNameCheck();
    void closeRequest_data();
    void closeRequest();
    void settingsRights_data();
    void settingsRights();
    void timerCaption_data();
    void timerCaption();
    void clientBalance();
    void archiveCommandLine_data();
    void archiveCommandLine();
    void archiveAction_data();
    void archiveAction();
    void changeDatabase();
    void pagesBoundWhenShown_data();
    void pagesBoundWhenShown();
    void changeUser_data();
    void changeUser();
    void invoiceListSwitch();
    void syncPeriodPickers_data();
    void syncPeriodPickers();
    void settingsActivatedBringsThePeriod();
    void goodsDirectoryFollowsThePeriod_data();
    void goodsDirectoryFollowsThePeriod();
    void cardQuantityFormat_data();
    void cardQuantityFormat();
    void remainderSearchKeys_data();
    void remainderSearchKeys();
    void stickerSearch();
    void chartQuery();
    void screenshots();
    void chartPagePrintsAndExports();
    void goodsCardByCode_data();
    void goodsCardByCode();

private:
    /// A window bound to the fixture, logging in as `user` when asked.
    std::unique_ptr<shell::MainWindow> makeForm(test::SalesFixture &fx, bool loginOk = true);
    // Finds a menu action by its object name, or gives null when the form has none. The menu tests
    // check for null first, so that a lost action is reported by name.
    QAction *action(QWidget *form, const QString &name);

    // Messages since init(), oldest first. Tests that check only what happens after start-up clear
    // the list themselves once start-up is done.
    QList<Shown> m_shown;
    // The reply to every message, questions included. It is read when the message comes, so a test
    // may change it at any time before the action.
    bool m_answer = true;
    // The forms are given the address of this object. init() therefore assigns a new value to it,
    // and the address stays the same for the whole run.
    test::FakeWindows m_windows;
};

void TestMainForm::initTestCase()
{
    // As the program runs: Qt's own buttons and calendars in Russian.
    QVERIFY(ui::installRussianLocale(*QCoreApplication::instance()));
}

// Runs before every test row, so the answers and counters one row left behind cannot reach the
// next.
void TestMainForm::init()
{
    m_shown.clear();
    m_answer = true;
    // One assignment clears the answers, the exec, start and run hooks and the lists of what was
    // opened.
    m_windows = test::FakeWindows();
    // The handler belongs to the whole program, not to a form, and it refers to this object. It
    // has to be installed before a form is made, as a message may come at any point after that.
    ui::setMessageHandler([this](ui::MessageKind kind, const QString &title, const QString &text) {
        m_shown.append({kind, title, text});
        return m_answer;
    });
}

// Takes back the handler that init() installed, so that no message reaches the members of this
// object between tests or after the last one.
void TestMainForm::cleanup()
{
    ui::setMessageHandler({});
}

// Builds a window in the state before start-up: attached to the data, not shown, nobody logged in.
// A test that needs a login calls startUp() itself.
std::unique_ptr<shell::MainWindow> TestMainForm::makeForm(test::SalesFixture &fx, bool loginOk)
{
    auto form = std::make_unique<shell::MainWindow>();
    // The tag is the warehouse number. It is seen again as catalogueKod 1 in window requests, as
    // "Склад 1" in the title and in currentWarehouse().
    form->setTag(1);
    // Set before attach(), so that a window asked for while attaching would already go to the
    // fake.
    form->setWindowOpener(&m_windows);
    form->attach(fx.dm(), &fx.catalogue());
    // Inserted on every call, and insert() replaces an earlier answer. A test with its own login
    // answer must therefore set it after makeForm(), as changeUser() does. The flag is captured by
    // value because the answer is used long after this call has returned.
    m_windows.m_answers.insert(QStringLiteral("TFormPassword"),
                               [loginOk](const ui::WindowRequest &) {
                                   return ui::WindowResult{loginOk, QStringLiteral("123")};
                               });
    return form;
}

// Three directories are opened in turn. Only the clients window has an answer here; the other two
// get the fake's default, accepted with no text.
void TestMainForm::directoryItemsOpenTheirWindows()
{
    test::SalesFixture fx;
    auto form = makeForm(fx);
    m_windows.m_answers.insert(QStringLiteral("TFKlient"), [](const ui::WindowRequest &) {
        return ui::WindowResult{true, QStringLiteral("Вкл.")};
    });
    action(form.get(), "NRekviz")->trigger();
    action(form.get(), "NKlient")->trigger();
    action(form.get(), "NTovar")->trigger();
    // The order is compared too: each action opens exactly one window, under the name of that
    // window and not of the action.
    QCOMPARE(m_windows.m_opened, (QStringList{"TFRekvizit", "TFKlient", "TFTovar"}));
    // Every request must carry what the window needs to work on the same data: its parent, the
    // data module and the catalogue code, which is 1 from the form's tag.
    for (const ui::WindowRequest &r : std::as_const(m_windows.m_requests)) {
        QCOMPARE(r.parent, form.get());
        QCOMPARE(r.dm, &fx.dm());
        QCOMPARE(r.catalogueKod, 1);
    }
}

// The clients window reports the state of its filter as text when it closes, and the main window
// shows that text on a button. An empty report counts as the filter being off.
void TestMainForm::clientDirectoryCaptionCopied_data()
{
    QTest::addColumn<QString>("leftAt");
    QTest::addColumn<QString>("caption");
    QTest::newRow("filter on") << "Вкл."
                               << "Вкл.";
    QTest::newRow("filter off") << "Выкл."
                                << "Выкл.";
    QTest::newRow("nothing reported") << ""
                                      << "Выкл.";
}

void TestMainForm::clientDirectoryCaptionCopied()
{
    QFETCH(QString, leftAt);
    QFETCH(QString, caption);
    test::SalesFixture fx;
    auto form = makeForm(fx);
    // Captured by reference, which is enough here: the action is triggered before the test
    // function ends.
    m_windows.m_answers.insert(QStringLiteral("TFKlient"), [&](const ui::WindowRequest &) {
        return ui::WindowResult{true, leftAt};
    });
    auto *button = form->findChild<QAbstractButton *>("Button28");
    QVERIFY(button);
    // The button already reads "Выкл." before the directory is opened, so the "filter on" row is
    // the one that shows the text being taken over.
    QCOMPARE(button->text(), QStringLiteral("Выкл."));
    action(form.get(), "NKlient")->trigger();
    QCOMPARE(button->text(), caption);
}

QAction *TestMainForm::action(QWidget *form, const QString &name)
{
    return form->findChild<QAction *>(name);
}

// Walks every grid of the window and collects the column titles that still look like field names.
// They are gathered in one list, so a single run reports all of them with the name of their grid.
void TestMainForm::gridsShowRussianTitles()
{
    test::SalesFixture fx;
    auto form = makeForm(fx);
    QStringList raw;
    const QList<ui::DBGrid *> grids = form->findChildren<ui::DBGrid *>();
    // Without this check the test would pass on a window in which no grid was found.
    QVERIFY(grids.size() > 5);
    for (ui::DBGrid *grid : grids) {
        auto *model = qobject_cast<ui::TableGridModel *>(grid->model());
        QVERIFY(model);
        for (int c = 0; c < model->columnCount(); ++c) {
            // Two Latin letters in a row are needed for a match, so a single letter such as N in a
            // Russian title is accepted.
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            // A title in Latin letters is a field name shown as it is stored ("sn" is the
            // serial number's own caption).
            if (title.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))) &&
                !title.startsWith(QLatin1String("sn/")))
                raw << grid->objectName() + u':' + title;
        }
    }
    QVERIFY2(raw.isEmpty(), qPrintable(raw.join(u' ')));
}

// Fixes the captions of the pages, their order and the texts a window has before login and before
// the first timer tick.
void TestMainForm::pages()
{
    test::SalesFixture fx;
    auto form = makeForm(fx);
    QTabWidget *pages = form->pages();
    // The position matters as much as the text: other tests here open pages by index, 1 for the
    // shop and 3 for the chart. The ampersands are part of tabText() and mark the access keys.
    const QStringList expected{QStringLiteral("Kestrel - 2003+XP"),
                               QStringLiteral("&Магазин"),
                               QStringLiteral("Рас&ход - Счета - Заказы"),
                               QStringLiteral("Гра&фик"),
                               QStringLiteral("Схема"),
                               QStringLiteral("АГЕНТ"),
                               QStringLiteral("Запрос/Закупка")};
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    QCOMPARE(captions, expected);
    QCOMPARE(form->windowTitle(), QStringLiteral("Kestrel - 2003+XP"));
    // The operator label keeps this neutral text until a login succeeds; startUpLogin() finds it
    // unchanged after a failed one.
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelOperator"))->text(),
             QStringLiteral("[Оператор]"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelTime"))->text(),
             QStringLiteral("Время - Дата"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("StatusPanel0"))->text(),
             QStringLiteral("F2-[+]документ   F3-[-]документ   F4-[+]товар   F5-[-]товар   "
                            "F6-Поиск по коду   F7-по имени   Ctrl+A-по категории   F8-Фильтр"));
    QCOMPARE(form->menuBar()->objectName(), QStringLiteral("MainMenu1"));
}

// Each row gives an action's object name, its exact caption and whether it can be used in a window
// where nobody has logged in. Rows with false are items that are present in the menu but disabled,
// and they must stay visible under their caption.
void TestMainForm::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("shop page") << "NShop"
                               << "Магазин" << true;
    QTest::newRow("list switch") << "NShopNR"
                                 << "Накладные/Строки" << true;
    QTest::newRow("look switch") << "NShopLook"
                                 << "Настройка 1/2" << true;
    QTest::newRow("filter") << "NShopFilter"
                            << "Фильтр" << true;
    QTest::newRow("sticker") << "NStiker"
                             << "Поиск по стикеру" << true;
    QTest::newRow("settings") << "NSystemParams"
                              << "Параметры системы" << true;
    QTest::newRow("number filter") << "NNumFilter"
                                   << "№ и фильтр" << true;
    QTest::newRow("units") << "NCI"
                           << "Ед.Изм." << true;
    QTest::newRow("ownership") << "NS_Tip"
                               << "Тип собственности (ЗАО,ЧП...)" << true;
    QTest::newRow("clients") << "NKlient"
                             << "Клиенты" << true;
    QTest::newRow("goods") << "NTovar"
                           << "Товар" << true;
    QTest::newRow("sellers") << "NRekviz"
                             << "Реквизиты фирмы" << true;
    QTest::newRow("calendar") << "NCalendar"
                              << "Календарь" << true;
    QTest::newRow("restore sql") << "NRestoreSQL"
                                 << "Восстановить SQL *.txt" << true;
    QTest::newRow("switch database") << "NChangeDb"
                                     << "Перейти в другую БД" << true;
    QTest::newRow("archive") << "NArchive"
                             << "Архив" << true;
    QTest::newRow("create database") << "NCreateDb"
                                     << "Создание БД" << true;
    QTest::newRow("maintenance, later") << "NReglament"
                                        << "Регламент БД" << false;
    QTest::newRow("demo") << "NDemo"
                          << "Демо" << false;
    QTest::newRow("tutor") << "NMaster"
                           << "Мастер по обучению" << false;
    QTest::newRow("calculator") << "NCalc"
                                << "Калькулятор Windows" << true;
    QTest::newRow("help") << "NHelp"
                          << "Помощь" << false;
    QTest::newRow("about") << "NAbout"
                           << "О программе" << true;
    QTest::newRow("change user") << "NChangeUser"
                                 << "Смена пользователя" << true;
    QTest::newRow("game, later") << "NTetris"
                                 << "Тетрис" << false;
    QTest::newRow("exit") << "NExit"
                          << "Выход" << true;
    QTest::newRow("information") << "NInfo"
                                 << "<ИНФОРМАЦИЯ>" << true;
    QTest::newRow("external invoice print") << "NNakladTwoOut"
                                            << "Внешняя" << true;
    // The space at the end belongs to the caption. Captions are compared exactly, here and in
    // menuOrder(), so removing it fails both tests.
    QTest::newRow("receipt report") << "NPrihodRaspr"
                                    << "По складу распределение " << true;
    QTest::newRow("receipts of a goods code") << "NByKodPrihod"
                                              << "Приход" << true;
    QTest::newRow("sales of a goods code") << "NByKodRashod"
                                           << "Расход" << true;
    QTest::newRow("goods card") << "NByKodKarta"
                                << "Карточка товара" << true;
    QTest::newRow("tare turnover") << "NOborotArtikul"
                                   << "Оборот по артикулу/таре" << true;
    QTest::newRow("sales chart") << "NGrafPrint"
                                 << "График продаж" << true;
    // For this action menuItems() also looks at the submenu that holds it, which must be disabled
    // as a whole.
    QTest::newRow("agent purchases") << "NAgentOtchet"
                                     << "Отчет агента" << false;
    QTest::newRow("stores summary") << "NSvodSklad"
                                    << "Свод по складам" << false;
}

// Builds a fresh window for every row, so the enabled state is the one right after attach() and
// not the result of an earlier action.
void TestMainForm::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    test::SalesFixture fx;
    auto form = makeForm(fx);
    QAction *a = action(form.get(), name);
    // A missing action stops the row here with its name in the report, before the pointer is used.
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), text);
    QCOMPARE(a->isEnabled(), enabled);
    // A disabled item alone would leave the submenu open to the operator, so the menu's own state
    // and title are checked along with its item.
    if (name == QLatin1String("NAgentOtchet")) {
        auto *menu = form->findChild<QMenu *>(QStringLiteral("MenuAgentZakup"));
        QVERIFY(!menu->isEnabled());
        QCOMPARE(menu->title(), QStringLiteral("Агент (Отдел закупок)"));
    }
}

// Actions of the pop-up menus with their shortcuts. The key is compared as a QKeySequence, so the
// row does not depend on how the platform writes Ctrl.
void TestMainForm::popupKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("new invoice") << "NAddNaklad"
                                 << "Добавить накладную" << QKeySequence(Qt::Key_F2) << true;
    QTest::newRow("code search") << "NSeekKod"
                                 << "Поиск по коду" << QKeySequence(Qt::Key_F6) << true;
    QTest::newRow("name search") << "NSeekName"
                                 << "Поиск по имени" << QKeySequence(Qt::Key_F7) << true;
    QTest::newRow("certificates") << "NPrintSertif"
                                  << "Печать сертификатов" << QKeySequence(Qt::CTRL | Qt::Key_F2)
                                  << true;
    QTest::newRow("category") << "NSeekKateg"
                              << "Поиск по категории" << QKeySequence(Qt::CTRL | Qt::Key_A) << true;
    QTest::newRow("write off rest")
        << "NWriteOffRest"
        << "Списать остаток в накладную" << QKeySequence(Qt::CTRL | Qt::Key_M) << true;
    // A disabled action keeps its shortcut, so the key is checked for the disabled rows as well.
    QTest::newRow("copy header") << "NCopyHeader"
                                 << "Копировать заголовок" << QKeySequence(Qt::CTRL | Qt::Key_S)
                                 << false;
    QTest::newRow("supplier filter off")
        << "NFilterSupplierOff"
        << "Фильтр по коду поставщика - ВЫКЛ." << QKeySequence(Qt::Key_F3) << false;
}

// Checks the properties of the action only; no key is pressed here. remainderSearchKeys() presses
// F6 and F7 in a live window.
void TestMainForm::popupKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    QFETCH(bool, enabled);
    test::SalesFixture fx;
    auto form = makeForm(fx);
    QAction *a = action(form.get(), name);
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), key);
    QCOMPARE(a->isEnabled(), enabled);
}

// The full contents of each menu in display order. An item that is added, lost or moved changes
// the list, so a new menu command has to be entered here too. Submenus appear under their own
// title.
void TestMainForm::menuOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("bar") << "MainMenu1"
                         << QStringList{"Документы", "Режимы",      "Отчеты", "Настройка",
                                        "Сервис",    "Справка",     "Доступ", "Игра",
                                        "Выход",     "<ИНФОРМАЦИЯ>"};
    QTest::newRow("documents") << "MenuDocuments"
                               << QStringList{"Ордер",         "Накладная",
                                              "Счет-фактура",  "Товарный чек",
                                              "В приходе",     "Ценник",
                                              "Сертификаты",   "Заявка на закупку",
                                              "Принципал",     "Карта комплектации",
                                              "По коду товара"};
    QTest::newRow("order") << "MenuOrder" << QStringList{"Приходный", "Расходный"};
    QTest::newRow("modes") << "MenuModes"
                           << QStringList{"Магазин",
                                          "Ввод товара",
                                          "Складские карты",
                                          "Группа",
                                          "Простые скидки %/Сумма",
                                          "PS и скидки",
                                          "Расходный ордер",
                                          "Завод (комплектация)",
                                          "№ и сумма за серификат",
                                          "Запрос/Закупка",
                                          "Поиск по стикеру"};
    // "Магазин" occurs twice by design of the lists: as the submenu inside "Режимы" and as the
    // first item within it.
    QTest::newRow("shop") << "MenuModesShop"
                          << QStringList{"Магазин", "Фильтр", "Накладные/Строки", "Настройка 1/2"};
    QTest::newRow("setup") << "MenuSetup" << QStringList{"№ и фильтр", "Параметры системы"};
    QTest::newRow("service") << "MenuService" << QStringList{"Справочники",
                                                             "Календарь",
                                                             "Восстановить SQL *.txt",
                                                             "Управление БД",
                                                             "Демо",
                                                             "Мастер по обучению",
                                                             "Буффер расхода",
                                                             "Калькулятор Windows"};
    QTest::newRow("directories") << "MenuDirectories"
                                 << QStringList{"Реквизиты фирмы",
                                                "Клиенты",
                                                "Товар",
                                                "Категорий товара",
                                                "Ед.Изм.",
                                                "НДС",
                                                "Страны",
                                                "Тип оплат",
                                                "Кураторы-Сотрудники",
                                                "Банки",
                                                "Тип расч.счета",
                                                "Тип счета (руб,$)",
                                                "Статус заявки",
                                                "Состояние заявки",
                                                "Типы оснований",
                                                "Тип собственности (ЗАО,ЧП...)",
                                                "Расч. счета"};
    QTest::newRow("database") << "MenuDb"
                              << QStringList{"Перейти в другую БД", "Архив",
                                             "Создание БД",         "Регламент БД",
                                             "Пересчет расхода",    "Пересчет в приходе"};
    QTest::newRow("receipt side") << "MenuVPrihode" << QStringList{"База (накладная по закупке)",
                                                                   "Склад (накладная по продаже)",
                                                                   "Общая (с разноской по складам)",
                                                                   "По складу распределение ",
                                                                   "Расход товара (с документа)",
                                                                   "Расчеты с поставщиками",
                                                                   "Агент (Отдел закупок)"};
    // The pop-up of the shop page, found by name like the other menus although it does not hang on
    // the menu bar.
    QTest::newRow("shop pop-up") << "PopupMenuShop"
                                 << QStringList{"Добавить накладную",
                                                "Удалить накладную",
                                                "Добавить товар",
                                                "Удалить товар",
                                                "Поиск по коду",
                                                "Поиск по имени",
                                                "вкл/выкл фильтр по имени",
                                                "Печать счет/фактуры",
                                                "Печать накладной",
                                                "Печать товарного чека",
                                                "Печать приходника",
                                                "Печать сертификатов",
                                                "Переход в скидку по строке",
                                                "Поиск по категории",
                                                "Списать остаток в накладную"};
}

// Compares the visible entries of one menu with the expected list as a whole, so the report shows
// the first position that differs.
void TestMainForm::menuOrder()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, captions);
    test::SalesFixture fx;
    auto form = makeForm(fx);
    // The menu bar is not a QMenu, so it is taken from the form directly; everything else is found
    // by name. Both are handled as QWidget, whose actions() gives the entries in display order.
    QWidget *holder = menu == QLatin1String("MainMenu1") ? static_cast<QWidget *>(form->menuBar())
                                                         : form->findChild<QMenu *>(menu);
    QVERIFY2(holder, qPrintable(menu));
    QStringList shown;
    // An entry that opens a submenu is listed by the menu's title, any other by its own text.
    // Separators are not skipped: a plain one would appear as an empty caption and fail the
    // comparison.
    for (const QAction *a : holder->actions())
        shown << (a->menu() ? a->menu()->title() : a->text());
    QCOMPARE(shown, captions);
}

// Checks that the commands registered by the different areas fit the menu skeleton, that is, that
// the registry reports no problem and that sample commands can be found in the menus.
void TestMainForm::registryIsSound()
{
    test::SalesFixture fx;
    auto form = makeForm(fx);
    // The problems are joined into the failure text, one to a line, so that all of them can be
    // mended after one run.
    QVERIFY2(form->commands().problems().isEmpty(),
             qPrintable(form->commands().problems().join(u'\n')));
    // every area's commands are in the skeleton: one from each
    for (const char *id : {"NTovar", "NRekviz", "NSystemParams", "NAddNaklad", "NOrderRashod",
                           "NAktUcen", "NTetris", "NShop"})
        QVERIFY2(form->menus().action(QString::fromLatin1(id)), id);
    // the page buttons that stand for commands follow them
    auto *receipt = form->findChild<QAbstractButton *>(QStringLiteral("ButtonPrihodWindow"));
    QVERIFY(receipt);
    // Compares the two states with each other rather than with a fixed value, so the check holds
    // whether the command is enabled or not.
    QCOMPARE(receipt->isEnabled(),
             action(form.get(), QStringLiteral("NPrihodWindow"))->isEnabled());
}

// Saves the controls of one window and restores them into another. The first window is destroyed
// at the end of the inner block, so the values can only travel through the settings store.
void TestMainForm::persistRoundTrip()
{
    test::SalesFixture fx;
    {
        auto form = makeForm(fx);
        form->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("гвозди"));
        form->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(3);
        // click() runs the handlers of the clicked signal as the operator's mouse would, which
        // setChecked() does not.
        form->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->click();
        form->persistControls(ui::PersistDirection::Save);
    }
    auto form = makeForm(fx);
    // Before the restore the new window still has its defaults, 1 and ticked. This shows that the
    // 3 and the cleared tick below come from the restore and not from building the window.
    QCOMPARE(form->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->value(), 1);
    QVERIFY(form->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
    form->persistControls(ui::PersistDirection::Restore);
    QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("EditName"))->text(),
             QStringLiteral("гвозди"));
    QCOMPARE(form->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->value(), 3);
    // The caption comes back and the tick follows it.
    QCOMPARE(form->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->text(),
             QStringLiteral("П р и н т е р"));
    QVERIFY(!form->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(m_shown.isEmpty());
}

// A restore with no earlier save. Controls without a stored value write their current one, and a
// stored value without a control is left as it is.
void TestMainForm::persistWritesMissingIgnoresStale()
{
    test::SalesFixture fx;
    // "EditGone" is the name of no control in the window; it plays the part of a value kept from a
    // control that has since been removed.
    auto key = platform::SettingsStore::instance().openKey(shell::MainWindow::registryKey(), true);
    QVERIFY(key.writeString(QStringLiteral("EditGone"), QStringLiteral("old")));
    auto form = makeForm(fx);
    form->persistControls(ui::PersistDirection::Restore);
    // Opened again to read what the restore has written.
    key = platform::SettingsStore::instance().openKey(shell::MainWindow::registryKey(), false);
    // A check box is stored as its caption and a spin box as an integer, so the two are read back
    // in different ways.
    QCOMPARE(key.readString(QStringLiteral("CheckBox2")), QStringLiteral("По умолчанию"));
    bool ok = false;
    QCOMPARE(key.readInteger(QStringLiteral("SpinEdit1"), &ok), 1);
    // Tells a stored 1 from a read that failed.
    QVERIFY(ok);
    QVERIFY(key.valueExists(QStringLiteral("EditKod")));
    QCOMPARE(key.readString(QStringLiteral("EditGone")), QStringLiteral("old"));
    // the editor inside a spin box is not a control of its own
    QVERIFY(!key.valueExists(QStringLiteral("qt_spinbox_lineedit")));
    QVERIFY(m_shown.isEmpty());
}

// The operator on the document must be the current user. A document with operator 0 belongs to
// nobody and is refused as well, not open to everyone.
void TestMainForm::checkOperator_data()
{
    QTest::addColumn<double>("documentOperator");
    QTest::addColumn<double>("user");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("same operator") << 3.0 << 3.0 << true;
    QTest::newRow("another operator") << 2.0 << 3.0 << false;
    QTest::newRow("no operator recorded") << 0.0 << 3.0 << false;
}

// The answer and the message go together: an allowed document is passed in silence, a refused one
// brings exactly one message.
void TestMainForm::checkOperator()
{
    QFETCH(double, documentOperator);
    QFETCH(double, user);
    QFETCH(bool, allowed);
    test::SalesFixture fx;
    auto form = makeForm(fx);
    QCOMPARE(form->checkOperator(documentOperator, user), allowed);
    if (allowed) {
        QVERIFY(m_shown.isEmpty());
    } else {
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, QStringLiteral("Документ введен другим оператором!"));
    }
}

// Both outcomes of the login are journalled, each with its own opening words.
void TestMainForm::startUpLogin_data()
{
    QTest::addColumn<bool>("loginOk");
    QTest::addColumn<QString>("entryStart");
    QTest::newRow("login") << true << "Вход в систему:{";
    QTest::newRow("failed login") << false << "Попытка входа в систему:{";
}

// Runs start-up with a login that succeeds or fails, then checks the return value, the journal,
// the window and the operator label against the same flag.
void TestMainForm::startUpLogin()
{
    QFETCH(bool, loginOk);
    QFETCH(QString, entryStart);
    test::SalesFixture fx;
    // With a firm name in place the name check of start-up has nothing to ask, which the empty
    // message list at the end relies on.
    fx.addFirm(QStringLiteral("ООО Ромашка"));
    fx.addUser(QStringLiteral("Иванов"), QStringLiteral("1"));
    auto form = makeForm(fx, loginOk);
    form->show();
    QCOMPARE(form->startUp(), loginOk);
    const QStringList journal = fx.journal();
    // Exactly one entry in both cases: a failed attempt is recorded too, and a successful one is
    // not recorded twice.
    QCOMPARE(journal.size(), 1);
    QVERIFY2(journal[0].startsWith(entryStart), qPrintable(journal[0]));
    // The start of the entry holds the moment, which changes with every run, so only the beginning
    // and the end are compared. The end names the user and the working folder.
    QVERIFY2(
        journal[0].endsWith(QStringLiteral("}[Иванов]<") + test::Installation::workingDir() + u'>'),
        qPrintable(journal[0]));
    // The window was shown before start-up, so a failed login has to hide it again.
    QCOMPARE(form->isVisible(), loginOk);
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelOperator"))->text(),
             loginOk ? QStringLiteral("[Иванов]") : QStringLiteral("[Оператор]"));
    QVERIFY(m_shown.isEmpty());
}

// What start-up does about the firm's name. Each row gives the stored name, what happens in the
// sellers directory, the messages in order, how often the directory opens and the name that
// remains.
void TestMainForm::firmNameCheck_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("directory"); // what the operator does in the sellers directory
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("name");
    const QString ask = QStringLiteral("ВВЕДИТЕ НАИМЕНОВАНИЕ ВАШЕЙ ФИРМЫ!");
    const QString computer = QStringLiteral("КОМПЬЮТЕР ВВОДИТ НАИМЕНОВАНИЕ ВАШЕЙ ФИРМЫ!");
    const QString placeholder = QStringLiteral("ВАША ДОРОГО ЛЮБИМАЯ ФИРМА");
    // One pass asks for a name and, if there is still none, announces that the computer enters it.
    // When the name is undone every time, this goes on for four passes and then stops.
    QStringList fourPasses;
    for (int i = 0; i < 4; ++i)
        fourPasses << ask << computer;
    QTest::newRow("named") << "ООО Ромашка"
                           << "" << QStringList{} << 0 << "ООО Ромашка";
    // A name of spaces alone counts as blank. Once a name is typed the check is satisfied, so
    // there is one message and one opening.
    QTest::newRow("blank, typed in the directory")
        << "   "
        << "type ЗАО Василёк" << QStringList{ask} << 1 << "ЗАО Василёк";
    // One pass: asked and opened, then filled by the computer and opened again. The second opening
    // leaves the name alone, so there are two openings and the placeholder stays.
    QTest::newRow("blank, left blank") << ""
                                       << "" << QStringList{ask, computer} << 2 << placeholder;
    // A null string, unlike an empty one, makes the test add no seller row at all.
    QTest::newRow("no seller row")
        << QString() << "" << QStringList{ask, computer} << 2 << placeholder;
    // The operator undoes the computer's name every time: the name is still kept at the end.
    QTest::newRow("name cleared every time") << ""
                                             << "clear" << fourPasses << 7 << placeholder;
    QTest::newRow("seller row deleted every time") << ""
                                                   << "delete" << fourPasses << 7 << placeholder;
}

// Plays the operator inside the sellers directory by editing the REKVIZ table from the window's
// answer, while start-up is still running its check.
void TestMainForm::firmNameCheck()
{
    QFETCH(QString, stored);
    QFETCH(QString, directory);
    QFETCH(QStringList, messages);
    QFETCH(int, opened);
    QFETCH(QString, name);
    test::SalesFixture fx;
    // Null means no row, empty means a row with an empty name. isEmpty() would treat both alike
    // and lose the difference between the two rows of data.
    if (!stored.isNull())
        fx.addFirm(stored);
    fx.addUser(QStringLiteral("Иванов"), QStringLiteral("1"));
    auto form = makeForm(fx);
    int openings = 0;
    m_windows.m_answers.insert(QStringLiteral("TFRekvizit"), [&](const ui::WindowRequest &) {
        // Counted before the early return, so an opening in which nothing is done is included in
        // the expected number.
        ++openings;
        engine::Table *rekviz = fx.dm().table(QStringLiteral("REKVIZ"));
        // The table may have no row when the directory opens, for example in the "deleted every
        // time" row after an earlier deletion. There is then nothing to edit or delete.
        if (directory.isEmpty() || rekviz->isEmpty())
            return ui::WindowResult{};
        // The check macros return without a value when they fail, which a function returning a
        // WindowResult cannot do. The inner function, called at once, gives them a void one to
        // leave.
        [&] {
            VERIFY_OK(rekviz->first());
            if (directory == QLatin1String("delete")) {
                VERIFY_OK(rekviz->remove());
                return;
            }
            QVERIFY(rekviz->edit());
            // "type ЗАО Василёк" gives "ЗАО Василёк", as the prefix is five characters long with
            // its space. Any other word, such as "clear", gives an empty name.
            const QString typed =
                directory.startsWith(QLatin1String("type ")) ? directory.mid(5) : QString();
            QVERIFY(rekviz->fieldByName(QStringLiteral("NAME")).setValue(typed));
            QVERIFY(rekviz->post());
        }();
        return ui::WindowResult{true, {}};
    });
    QVERIFY(form->startUp());
    QStringList shown;
    for (const Shown &s : std::as_const(m_shown))
        shown << s.text;
    QCOMPARE(shown, messages);
    QCOMPARE(openings, opened);
    engine::Table *rekviz = fx.dm().table(QStringLiteral("REKVIZ"));
    // One row in every case, also when there was none to begin with or when it was deleted: the
    // check adds a row when it needs one and does not add a second.
    QCOMPARE(rekviz->recordCount(), 1);
    VERIFY_OK(rekviz->first());
    QCOMPARE(rekviz->fieldByName(QStringLiteral("NAME")).asString(), name);
}

// Closing asks for confirmation while the user's days and hours are valid. Once they have passed,
// the window closes without a question and without an exit entry in the journal.
void TestMainForm::closeRequest_data()
{
    QTest::addColumn<bool>("stillValid");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("exitEntry");
    QTest::newRow("valid, yes") << true << true << true << true << true;
    QTest::newRow("valid, no") << true << false << false << true << false;
    QTest::newRow("time window passed") << false << true << true << false << false;
}

// Sets the user's days and hours, logs in and then closes the window, checking the question, the
// window and the journal.
void TestMainForm::closeRequest()
{
    QFETCH(bool, stillValid);
    QFETCH(bool, answer);
    QFETCH(bool, closes);
    QFETCH(bool, asked);
    QFETCH(bool, exitEntry);
    test::SalesFixture fx;
    fx.addFirm(QStringLiteral("ООО Ромашка"));
    fx.addUser(QStringLiteral("Петров"), QStringLiteral("1"));
    // The closing check is the login's own: password 123, the user's days and hours.
    engine::Table *user = fx.dm().table(QStringLiteral("User"));
    QVERIFY(user->edit());
    QVERIFY(user->fieldByName(QStringLiteral("KodModule")).setValue(123.0));
    QVERIFY(user->fieldByName(QStringLiteral("Date_Open")).setValue(QDate(2000, 1, 1)));
    // An end in 2001 lies in the past on any run. The login still succeeds with it, because the
    // login window is answered by the fake, and the difference shows when closing.
    QVERIFY(user->fieldByName(QStringLiteral("Date_Close"))
                .setValue(stillValid ? QDate(2999, 12, 31) : QDate(2001, 1, 1)));
    QVERIFY(user->fieldByName(QStringLiteral("Time_Open")).setValue(QTime(0, 0)));
    QVERIFY(user->fieldByName(QStringLiteral("Time_Close")).setValue(QTime(23, 59, 59, 999)));
    QVERIFY(user->post());
    auto form = makeForm(fx);
    form->show();
    QVERIFY(form->startUp());
    // Drops whatever start-up may have shown, so the count below covers the closing alone.
    m_shown.clear();
    // Set after start-up, so that the reply is meant for the closing question only.
    m_answer = answer;

    // close() returns whether the window accepted the request, and a refused one must leave it
    // visible.
    QCOMPARE(form->close(), closes);
    QCOMPARE(!form->isVisible(), closes);
    QCOMPARE(m_shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_shown[0].kind, ui::MessageKind::Question);
        QCOMPARE(m_shown[0].title, QStringLiteral("Подтверждение"));
        QCOMPARE(m_shown[0].text, QStringLiteral("Закрыть приложение?"));
    }
    const QStringList journal = fx.journal();
    // The first entry is the login. The exit adds a second one; a declined question or a passed
    // time window leaves the journal at one.
    QCOMPARE(journal.size(), exitEntry ? 2 : 1);
    if (exitEntry) {
        QVERIFY2(journal[1].startsWith(QStringLiteral("Выход из системы:{")),
                 qPrintable(journal[1]));
        QVERIFY(journal[1].endsWith(QStringLiteral("}[Петров]")));
    }
}

// The right to the system settings is the 255th character of the access string, counted from one.
// Only a 0 in that very place refuses; a string too short to reach it does not.
void TestMainForm::settingsRights_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<bool>("refused");
    // 1 + 253 + 1 characters make 255, with the 0 as the last of them.
    QTest::newRow("255 is 0") << (QStringLiteral("1") + QString(253, u'1') + u'0') << true;
    QTest::newRow("255 is 1") << QString(255, u'1') << false;
    QTest::newRow("short access string") << QStringLiteral("1111") << false;
    // Also 255 characters long, but with the 0 in second place, so a search for any 0 in the
    // string would give the wrong result here.
    QTest::newRow("0 elsewhere") << (QStringLiteral("10") + QString(253, u'1')) << false;
}

// Triggers the settings command as a user with the given access string and checks whether the
// window opens, what is said otherwise and who the current user is afterwards.
void TestMainForm::settingsRights()
{
    QFETCH(QString, access);
    QFETCH(bool, refused);
    test::SalesFixture fx;
    const int kod = fx.addUser(QStringLiteral("Сидоров"), access);
    fx.addUser(QStringLiteral("Другой"), QStringLiteral("1"));
    // Adding the second user moves the table to that row, so the user under test has to be made
    // current again before the form is built.
    fx.dm().table(QStringLiteral("User"))->locate(QStringLiteral("Kod"), kod);
    auto form = makeForm(fx);
    int opened = 0;
    m_windows.m_answers.insert(QStringLiteral("TFormAdmCFG"), [&](const ui::WindowRequest &r) {
        ++opened;
        // Wrapped in a function of its own, as the check macros can only return from one without a
        // result.
        [&] {
            QCOMPARE(r.catalogueKod, 1);
            // the settings window may move the user view; the command finds its user again
            VERIFY_OK(fx.dm().table(QStringLiteral("User"))->last());
        }();
        return ui::WindowResult{true, {}};
    });
    action(form.get(), QStringLiteral("NSystemParams"))->trigger();
    // A refusal comes before the window: it is not opened at all and one message is shown.
    QCOMPARE(opened, refused ? 0 : 1);
    QCOMPARE(m_shown.size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(m_shown[0].text,
                 QStringLiteral("У Вас отсутствуют права доступа к этому модулю!"));
    // The answer above left the table on its last row, "Другой". The command must bring it back,
    // or the rest of the session would run under another user's name.
    QCOMPARE(fx.dm().workSession().userName(), QStringLiteral("Сидоров"));
}

// The remark in the window title depends on the hour. Hours 8 and 0 show the support phone; 9, 13,
// 18 and 23 each have a remark of their own.
void TestMainForm::timerCaption_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("remark");
    const QString support =
        QStringLiteral(" Если проблемы с программой - ") + shell::MainWindow::defaultSupportPhone();
    QTest::newRow("08") << 8 << support;
    QTest::newRow("00") << 0 << support;
    QTest::newRow("09") << 9 << " Вот и начался рабочий день!";
    QTest::newRow("13") << 13 << " Кушать надо!";
    QTest::newRow("18") << 18 << " Выключай меня! Знаешь где кнопка?";
    QTest::newRow("23") << 23 << " Когда же вы дадите мне отдохнуть?";
}

// Passes a moment of its own to timerTick(), so the result does not depend on the time of the run.
void TestMainForm::timerCaption()
{
    QFETCH(int, hour);
    QFETCH(QString, remark);
    test::SalesFixture fx;
    auto form = makeForm(fx);
    const QDateTime moment(QDate(2024, 3, 5), QTime(hour, 7, 9));
    form->timerTick(moment);
    QCOMPARE(form->windowTitle(), QStringLiteral("Склад 1 |  | ") + remark);
    // The hour is padded to two digits as the label shows it: 8 gives "08:07:09  05.03.2024".
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelTime"))->text(),
             QStringLiteral("%1:07:09  05.03.2024").arg(hour, 2, 10, QLatin1Char('0')));
    const QString indicator = form->findChild<QLabel *>(QStringLiteral("LabelKeyboard"))->text();
    // The indicator follows the keyboard layout of the machine that runs the test, so either value
    // is accepted.
    QVERIFY(indicator == QLatin1String("RU") || indicator == QLatin1String("EN"));
}

// Checks the balance of one client, computed as payments plus certificates minus invoices, when
// the box is ticked, on a timer tick and after the box is cleared.
void TestMainForm::clientBalance()
{
    test::SalesFixture fx;
    auto work = engine::Session::instance().connection(QStringLiteral("Vespera"));
    QVERIFY(work);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The key of this invoice is kept: the payments below refer to it, and the table is placed on
    // it so that client 5 becomes the current one.
    auto invoice = (*work)->insert(
        "INSERT INTO Naklad (Kod_Klienta, Data, SumSkid) VALUES (5, ?, 100)", {today});
    QVERIFY(invoice);
    VERIFY_OK((*work)->exec("INSERT INTO Naklad (Kod_Klienta, Data, SumSkid) VALUES (5, ?, 200)",
                            {today}));
    VERIFY_OK(
        (*work)->exec("INSERT INTO HistoryP (KOD_SHETA, KOD_PLAT, DATA, SUM) VALUES (?, 5, ?, 50)",
                      {*invoice, today}));
    VERIFY_OK((*work)->exec("INSERT INTO Dok (Kod_Klienta, Data, SUM_Sertifikat) VALUES (5, ?, 30)",
                            {today}));
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    // The rows were written by SQL, so the open table must be read again before locate() can find
    // the new invoice.
    VERIFY_OK(naklad->refresh());
    QVERIFY(naklad->locate(QStringLiteral("Kod"), double(*invoice)));
    auto form = makeForm(fx);
    auto *label = form->findChild<QLabel *>(QStringLiteral("LabelBalans"));
    auto *box = form->findChild<QCheckBox *>(QStringLiteral("CheckBoxBalans"));
    QVERIFY(label && box && box->isEnabled());
    QCOMPARE(label->text(), QStringLiteral("[баланс клиента]"));
    box->click();
    // Invoices 100 + 200, paid 50, certificates 30: 50 + 30 - 300 = -220. A debt of the client is
    // shown as negative.
    QCOMPARE(label->text(), QStringLiteral("[ -220 ]"));
    // The timer follows payments made elsewhere.
    VERIFY_OK(
        (*work)->exec("INSERT INTO HistoryP (KOD_SHETA, KOD_PLAT, DATA, SUM) VALUES (?, 5, ?, 20)",
                      {*invoice, today}));
    form->timerTick(QDateTime::currentDateTime());
    // Another 20 paid lowers the debt from 220 to 200. The box is not touched in between, so the
    // tick alone has to compute the balance again.
    QCOMPARE(label->text(), QStringLiteral("[ -200 ]"));
    box->click();
    // Clearing the box brings the neutral text back and does not leave the last balance standing.
    QCOMPARE(label->text(), QStringLiteral("[баланс клиента]"));
}

// Command and program as they may stand in the settings, and what is made of them. Spaces around
// both are removed, a blank program becomes "arj", and a command other than "a" is replaced by
// "a".
void TestMainForm::archiveCommandLine_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expectedProgram");
    QTest::addColumn<QString>("expectedCommand");
    QTest::newRow("defaults") << " a "
                              << " arj.exe "
                              << "arj.exe"
                              << "a";
    QTest::newRow("other command reset") << "d"
                                         << "arj"
                                         << "arj"
                                         << "a";
    // "a -r" is not split into a command and an option: the whole is taken as another command and
    // reset to "a".
    QTest::newRow("command with a second word") << "a -r"
                                                << "7z"
                                                << "7z"
                                                << "a";
    QTest::newRow("no program") << "a"
                                << "  "
                                << "arj"
                                << "a";
}

// Builds the command without running it. A folder name with a space and a semicolon shows that
// each path stays one argument, whatever characters it holds.
void TestMainForm::archiveCommandLine()
{
    QFETCH(QString, command);
    QFETCH(QString, program);
    QFETCH(QString, expectedProgram);
    QFETCH(QString, expectedCommand);
    // Needed although it is only used for its root: drive paths are mapped into this
    // installation's folder.
    test::Installation inst;
    const QString dir = QStringLiteral("C:\\Dazud.Db\\Склад 1; rm -rf x");
    const shell::ArchiveCommand c = shell::ArchiveCommand::build(dir, command, program);
    QCOMPARE(c.program, expectedProgram);
    // Exactly three arguments: the command, the archive and the files to pack. A name split at its
    // spaces would give more.
    QCOMPARE(c.arguments.size(), 3);
    QCOMPARE(c.arguments[0], expectedCommand);
    // "C:\Dazud.Db\..." becomes "Dazud.Db/..." below the root. The arguments hold the mapped path,
    // since the archiver is a native program.
    const QString native = QDir(inst.root()).filePath(QStringLiteral("Dazud.Db/Склад 1; rm -rf x"));
    QCOMPARE(c.arguments[1], native + QStringLiteral("/arx.arj"));
    QCOMPARE(c.arguments[2], native + QStringLiteral("/*"));
    // The working directory, unlike the arguments, keeps the drive form and gets a backslash at
    // its end.
    QCOMPARE(c.workingDirectory, dir + u'\\');
}

// The rows vary the reply to the question, what stands in the place of the old archive and how the
// archiver ends. The last column lists the messages that follow the question.
void TestMainForm::archiveAction_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("oldArchive");    // "none", "folder" (cannot be deleted)
    QTest::addColumn<QString>("archiverError"); // "-" runs the real archiver
    QTest::addColumn<QStringList>("messages");  // after the question
    const QString made = QStringLiteral("Архив создан");
    // The message names the file in drive form, as the operator knows it, and not by its mapped
    // path.
    const QString file = test::Installation::workingDir() + QStringLiteral("\\arx.arj");
    QTest::newRow("declined") << false << "none"
                              << "" << QStringList{};
    QTest::newRow("no old archive: nothing to report but the archive") << true << "none"
                                                                       << "" << QStringList{made};
    // An old archive that cannot be deleted is reported but does not stop the command: the
    // archiver still runs and the success message follows.
    QTest::newRow("old archive cannot be deleted")
        << true << "folder"
        << ""
        << QStringList{QStringLiteral("Ошибка при удалении файлa <") + file + QStringLiteral(">!"),
                       made};
    // When the archiver fails, its error is shown as it is and the success message is left out.
    QTest::newRow("archiver fails")
        << true << "none"
        << "Программа arj завершилась с кодом 2: нет места"
        << QStringList{QStringLiteral("Программа arj завершилась с кодом 2: нет места")};
    QTest::newRow("real archiver") << true << "none"
                                   << "-" << QStringList{made};
}

// Triggers the archive command with a fake archiver that records its program and arguments, or
// with the real one for the row marked "-".
void TestMainForm::archiveAction()
{
    QFETCH(bool, answer);
    QFETCH(QString, oldArchive);
    QFETCH(QString, archiverError);
    QFETCH(QStringList, messages);
    test::SalesFixture fx;
    auto form = makeForm(fx);
    QString program;
    QStringList args;
    // With "-" the hook stays empty, and the fake opener then passes the call on to the real
    // run().
    if (archiverError != QLatin1String("-")) {
        m_windows.m_run = [&](const QString &p, const QStringList &a, const QString &) {
            program = p;
            args = a;
            return archiverError.isEmpty() ? Status() : Status::failure(archiverError);
        };
    }
    const QString file = test::Installation::workingDir() + QStringLiteral("\\arx.arj");
    const QString native = platform::Paths::map(test::Installation::workingDir());
    // A folder with the archive's name is in the way: it exists, but it cannot be deleted as a
    // file.
    if (oldArchive == QLatin1String("folder")) // an old archive that cannot be deleted
        QVERIFY(QDir().mkpath(platform::Paths::map(file)));
    m_answer = answer;
    action(form.get(), QStringLiteral("NArchive"))->trigger();
    QVERIFY(!m_shown.isEmpty());
    // The title holds the question and the text holds the folder that would be packed.
    QCOMPARE(m_shown[0].title, QStringLiteral("Сформировать АРХИВ БД?"));
    QCOMPARE(m_shown[0].text, test::Installation::workingDir());
    QStringList shown;
    // Starts at 1, as the question itself was checked just above.
    for (int i = 1; i < m_shown.size(); ++i)
        shown << m_shown[i].text;
    QCOMPARE(shown, messages);
    if (!answer) {
        // The program name is filled in only when the archiver is called, so an empty one shows
        // that a declined question runs nothing.
        QVERIFY(program.isEmpty());
        return;
    }
    if (archiverError == QLatin1String("-")) {
        // The real archiver gives nothing to record, so the file it made is checked instead, at
        // its mapped path.
        QVERIFY(QFileInfo(native + QStringLiteral("/arx.arj")).size() > 0);
        return;
    }
    // The test writes no archive settings, so these are the program and command the main window
    // uses by itself.
    QCOMPARE(program, QStringLiteral("arj.exe"));
    QCOMPARE(args, (QStringList{QStringLiteral("a"), native + QStringLiteral("/arx.arj"),
                                native + QStringLiteral("/*")}));
}

// Switches the database twice through the menu, first with a choice made and then with the choice
// given up, and checks that the window goes on working in both cases.
void TestMainForm::changeDatabase()
{
    test::SalesFixture fx;
    fx.addUser(QStringLiteral("Иванов"), QStringLiteral("1"));
    auto form = makeForm(fx);
    fx.catalogue().m_tag = 1;
    // Spaces around the folder name are put in on purpose. The journal entry below must hold the
    // name without them.
    fx.catalogue().m_caption = QStringLiteral("  ") + test::Installation::workingDir() + u' ';
    action(form.get(), QStringLiteral("NChangeDb"))->trigger();
    QCOMPARE(fx.catalogue().m_switches, 1);
    // The timer must be running after the switch, or the clock, the title and the balance would
    // stand still from then on.
    QVERIFY(form->timer()->isActive());
    const QStringList journal = fx.journal();
    QVERIFY(!journal.isEmpty());
    QVERIFY2(journal.last().startsWith(QStringLiteral("Переход в БД:<") +
                                       test::Installation::workingDir() + QStringLiteral(">{")),
             qPrintable(journal.last()));
    QVERIFY(journal.last().endsWith(QStringLiteral("}[Иванов]")));
    // The tables must be open again on the new database, and the window must know its warehouse
    // number.
    QVERIFY(fx.dm().table(QStringLiteral("Naklad"))->isActive());
    QCOMPARE(form->currentWarehouse(), 1);

    // Now the choice is cancelled: no journal entry is added, and the timer must be running here
    // as well.
    fx.catalogue().m_choose = false;
    action(form.get(), QStringLiteral("NChangeDb"))->trigger();
    QCOMPARE(fx.journal().size(), journal.size());
    QVERIFY(form->timer()->isActive());
}

namespace {

// The grids of each page, by page and name, with the view each shows ("" when none).
QMap<QString, QString> gridBindings(const QTabWidget &pages)
{
    // The key joins the page index and the grid's name, as in "1/DBGridKateg", so grids with the
    // same name on different pages do not overwrite each other.
    QMap<QString, QString> bound;
    for (int i = 0; i < pages.count(); ++i) {
        const QList<ui::DBGrid *> grids = pages.widget(i)->findChildren<ui::DBGrid *>();
        for (const ui::DBGrid *g : grids)
            bound.insert(QString::number(i) + u'/' + g->objectName(),
                         g->dataSource() ? g->dataSource()->objectName() : QString());
    }
    return bound;
}

} // namespace

// Each of the three pages is tried in three ways: shown directly, left to the idle event loop, and
// shown after a switch of database.
void TestMainForm::pagesBoundWhenShown_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<bool>("idle");
    for (int page : {2, 5, 6}) {
        QTest::addRow("page %d shown", page) << page << false << false;
        QTest::addRow("page %d, idle loop", page) << page << false << true;
        QTest::addRow("page %d shown after a switch", page) << page << true << false;
    }
}

// A page binds its grids when it is first shown, or once the event loop is idle, exactly as
// if it had been bound with the shop page; a switch of database binds it again.
void TestMainForm::pagesBoundWhenShown()
{
    QFETCH(int, page);
    QFETCH(bool, switched);
    QFETCH(bool, idle);
    test::SalesFixture fx;
    QMap<QString, QString> expected;
    {
        // A first window with every page visited gives the expected bindings, so the test needs no
        // list of grids and views of its own to keep up to date.
        auto whole = makeForm(fx);
        for (int i = 0; i < whole->pages()->count(); ++i)
            whole->pages()->setCurrentIndex(i);
        expected = gridBindings(*whole->pages());
    }
    const QString prefix = QString::number(page) + u'/';
    // Counts the expected bindings of this page. Were there none, the comparison at the end would
    // pass without having checked anything.
    int boundOnPage = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (it.key().startsWith(prefix) && !it.value().isEmpty())
            ++boundOnPage;
    QVERIFY(boundOnPage > 0);

    auto form = makeForm(fx);
    // The new window starts on page 0, so the page under test has not been shown yet.
    QCOMPARE(form->pages()->currentIndex(), 0);
    // Binds the page once and leaves it before the switch, so that the bindings compared below
    // have to be made a second time.
    if (switched) {
        form->pages()->setCurrentIndex(page);
        form->pages()->setCurrentIndex(1);
        action(form.get(), QStringLiteral("NChangeDb"))->trigger();
        QCOMPARE(fx.catalogue().m_switches, 1);
    }
    if (idle)
        QCoreApplication::processEvents();
    else
        form->pages()->setCurrentIndex(page);
    const QMap<QString, QString> bound = gridBindings(*form->pages());
    // Only the page under test and the shop page are compared. Other pages may rightly be unbound
    // at this moment.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (it.key().startsWith(prefix) || it.key().startsWith(u"1/"))
            QCOMPARE(bound.value(it.key()), it.value());
}

// The user changes only when the new login succeeds. Leaving the login window must keep the one
// who was working before.
void TestMainForm::changeUser_data()
{
    QTest::addColumn<bool>("loginOk");
    QTest::addColumn<QString>("current");
    QTest::newRow("new user") << true << "Петров";
    QTest::newRow("left with Выход") << false << "Иванов";
}

// Opens the login window from the menu and checks the mode it was asked for, the current user and
// the label.
void TestMainForm::changeUser()
{
    QFETCH(bool, loginOk);
    QFETCH(QString, current);
    test::SalesFixture fx;
    const int first = fx.addUser(QStringLiteral("Иванов"), QStringLiteral("1"));
    const int second = fx.addUser(QStringLiteral("Петров"), QStringLiteral("1"));
    engine::Table *user = fx.dm().table(QStringLiteral("User"));
    user->locate(QStringLiteral("Kod"), first);
    auto form = makeForm(fx);
    // Starts with the other mode, so the check below fails if the window is never opened.
    admin::LoginMode asked = admin::LoginMode::StartUp;
    // Replaces the login answer of makeForm(). It moves the user table to "Петров" in both rows,
    // as looking through the names would; after a failed login the command has to move it back to
    // "Иванов".
    m_windows.m_answers.insert(QStringLiteral("TFormPassword"), [&](const ui::WindowRequest &r) {
        asked = admin::LoginMode(r.argument.toInt());
        user->locate(QStringLiteral("Kod"), second);
        return ui::WindowResult{loginOk, {}};
    });
    action(form.get(), QStringLiteral("NChangeUser"))->trigger();
    QCOMPARE(asked, admin::LoginMode::ChangeUser);
    QCOMPARE(fx.dm().workSession().userName(), current);
    // No start-up was run, so after a failed change the label still has its first text and not the
    // name "Иванов".
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelOperator"))->text(),
             loginOk ? QStringLiteral("[Петров]") : QStringLiteral("[Оператор]"));
}

// The menu item and the button work on one state: the list is switched on by the first and off by
// the second. The brackets on the button mark the side that is shown.
void TestMainForm::invoiceListSwitch()
{
    test::SalesFixture fx;
    auto form = makeForm(fx);
    auto *sw = form->findChild<QToolButton *>(QStringLiteral("SpeedButtonNR"));
    QCOMPARE(sw->text(), QStringLiteral("Н/[Р]"));
    action(form.get(), QStringLiteral("NShopNR"))->trigger();
    QVERIFY(form->invoiceListShown());
    QCOMPARE(sw->text(), QStringLiteral("[Н]/Р"));
    sw->click();
    QVERIFY(!form->invoiceListShown());
    QCOMPARE(sw->text(), QStringLiteral("Н/[Р]"));
}

// With the option on, the date pickers take the period of the window; with it off they keep
// today's date.
void TestMainForm::syncPeriodPickers_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("synchronised") << true;
    QTest::newRow("option off") << false;
}

// Sets the period to January 2024 and checks every picker that belongs to a period, wherever in
// the window it is.
void TestMainForm::syncPeriodPickers()
{
    QFETCH(bool, option);
    test::SalesFixture fx;
    auto key = platform::SettingsStore::instance().openKey(
        QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormAdmCFG1"), true);
    // Written before the form is made, so the window finds the option from its first moment.
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSinhroDatChecked"), option));
    auto form = makeForm(fx);
    form->setPeriodStart(QDate(2024, 1, 1));
    form->setPeriodEnd(QDate(2024, 1, 31));
    form->syncPeriodPickers();
    const QList<QDateEdit *> pickers = form->findChildren<QDateEdit *>();
    QVERIFY(pickers.size() >= 2);
    // Tag 1 marks a start date and tag 2 an end date. Pickers with other tags have nothing to do
    // with the period and are passed over.
    for (QDateEdit *d : pickers) {
        const int tag = d->property("tag").toInt();
        if (tag != 1 && tag != 2)
            continue;
        // Today's date shows that the pickers were left alone, since the period set above lies in
        // another time.
        const QDate expected = !option    ? QDate::currentDate()
                               : tag == 1 ? QDate(2024, 1, 1)
                                          : QDate(2024, 1, 31);
        QCOMPARE(d->date(), expected);
    }
}

// Activating the settings window must bring the main window's pickers back to its period, without
// a direct call of syncPeriodPickers().
void TestMainForm::settingsActivatedBringsThePeriod()
{
    test::SalesFixture fx;
    auto key = platform::SettingsStore::instance().openKey(
        QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormAdmCFG1"), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSinhroDatChecked"), true));
    auto form = makeForm(fx);
    form->setPeriodStart(QDate(2024, 3, 1));
    form->setPeriodEnd(QDate(2024, 3, 31));
    // The pickers moved away from the period since the window last synchronised them.
    QList<QDateEdit *> pickers;
    for (QDateEdit *d : form->findChildren<QDateEdit *>()) {
        if (d->property("tag").toInt() == 1 || d->property("tag").toInt() == 2) {
            // The date-change handlers must not run here: the picker is to differ from the period,
            // and a handler could carry the new date into the period itself.
            const QSignalBlocker quiet(d);
            d->setDate(QDate(2020, 5, 5));
            pickers << d;
        }
    }
    QVERIFY(pickers.size() >= 2);
    // The real settings window, not the fake, as it is its activation that sets the
    // synchronisation going.
    admin::SettingsWindow settings(fx.dm(), 1, form.get());
    settings.show();
    settings.activateWindow();
    // Activation is handled by the window system and comes later than the call, so the pickers can
    // be compared only after this wait.
    QVERIFY(QTest::qWaitForWindowActive(&settings));
    for (QDateEdit *d : pickers)
        QCOMPARE(d->date(),
                 d->property("tag").toInt() == 1 ? QDate(2024, 3, 1) : QDate(2024, 3, 31));
}

// With the option on, the period goes both ways: the directory opens with it, and a date picked
// there comes back. With it off, the directory shows today and the main window keeps its own
// dates.
void TestMainForm::goodsDirectoryFollowsThePeriod_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<QDate>("shownFrom");
    QTest::addColumn<QDate>("shownTo");
    QTest::addColumn<QDate>("keptFrom"); // the main window's period after the operator picks
    const QDate today = QDate::currentDate();
    QTest::newRow("synchronised") << true << QDate(2024, 1, 1) << QDate(2024, 1, 31)
                                  << QDate(2024, 1, 10);
    QTest::newRow("option off") << false << today << today << QDate(2024, 1, 1);
}

// Opens the real goods directory through the fake opener, picks a start date in it and compares
// the periods on both sides.
void TestMainForm::goodsDirectoryFollowsThePeriod()
{
    QFETCH(bool, option);
    QFETCH(QDate, shownFrom);
    QFETCH(QDate, shownTo);
    QFETCH(QDate, keptFrom);
    test::SalesFixture fx;
    auto key = platform::SettingsStore::instance().openKey(
        QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormAdmCFG1"), true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxSinhroDatChecked"), option));
    auto form = makeForm(fx);
    // The real goods directory, as the stock area registers it.
    ui::CommandRegistry registry;
    stock::registerCommands(registry);
    m_windows.m_answers.insert(QStringLiteral("TFTovar"), [&](const ui::WindowRequest &q) {
        return registry.window(QStringLiteral("TFTovar"))(q);
    });
    form->setPeriodStart(QDate(2024, 1, 1));
    form->setPeriodEnd(QDate(2024, 1, 31));
    QDate from;
    QDate to;
    // The action blocks while the directory is open. The timer fires in the directory's own event
    // loop, reads both dates, picks 10 January and closes the window, which lets the action
    // return.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        auto *start = w->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
        QVERIFY(start);
        from = start->date();
        to = w->findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->date();
        start->setDate(QDate(2024, 1, 10));
        w->close();
    });
    // Returns after the directory was closed, so both dates are filled in when they are compared.
    action(form.get(), QStringLiteral("NTovar"))->trigger();
    QCOMPARE(from, shownFrom);
    QCOMPARE(to, shownTo);
    QCOMPARE(form->periodStart(), keptFrom);
    // Only the start was picked, so the end stays at 31 January with the option on or off.
    QCOMPARE(form->periodEnd(), QDate(2024, 1, 31));
}

// With the box set, a quantity has three decimal places and no zero before the comma: 15.5 gives
// "15,500" and 0.25 gives ",250". With it clear, the value is shown with the places it has.
void TestMainForm::cardQuantityFormat_data()
{
    QTest::addColumn<bool>("setting"); // the chart page's "Настройка" box
    QTest::addColumn<double>("remainder");
    QTest::addColumn<QString>("shown");
    QTest::newRow("set, three places") << true << 15.5 << "15,500";
    QTest::newRow("set, below one") << true << 0.25 << ",250";
    QTest::newRow("clear, as the value is") << false << 15.5 << "15,5";
}

// Puts one card with the given remainder into the data and reads the text its grid cell shows.
void TestMainForm::cardQuantityFormat()
{
    QFETCH(bool, setting);
    QFETCH(double, remainder);
    QFETCH(QString, shown);
    test::SalesFixture fx;
    engine::Table *cards = fx.dm().table(QStringLiteral("KartaOborot"));
    QVERIFY(cards->append());
    QVERIFY(cards->fieldByName(QStringLiteral("Kod_Tovar")).setValue(7.0));
    QVERIFY(cards->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Гвозди")));
    QVERIFY(cards->fieldByName(QStringLiteral("Ostatok_Kol_SkladN1")).setValue(remainder));
    QVERIFY(cards->post());
    QVERIFY(cards->refresh());
    auto form = makeForm(fx);
    // Set before the shop page is shown, because turning to that page is what applies the format.
    form->findChild<QCheckBox *>(QStringLiteral("DBCheckBoxInstallations"))->setChecked(setting);
    form->pages()->setCurrentIndex(1); // "&Магазин" applies the format
    auto *grid = form->findChild<ui::DBGrid *>(QStringLiteral("DBCtrlGrid1"));
    QVERIFY(grid);
    QAbstractItemModel *model = grid->model();
    int column = -1;
    // The column is found by its title, so the test does not depend on the order of the columns.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("остаток"))
            column = c;
    }
    QVERIFY2(column >= 0, "the cards grid shows the remainder");
    QCOMPARE(model->rowCount(), 1);
    // Read from the model, so it is the formatted text that is compared and not the number behind
    // it.
    QCOMPARE(model->index(0, column).data().toString(), shown);
}

// F6 leads to the search by code and F7 to the search by name. A code or name that matches no card
// leaves the table on the first card, "Гвозди", where it stood.
void TestMainForm::remainderSearchKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("current"); // the card the remainders stand on afterwards
    QTest::newRow("F6, a code") << int(Qt::Key_F6) << "20"
                                << "EditKod"
                                << "Шурупы";
    QTest::newRow("F6, a code of no card") << int(Qt::Key_F6) << "99"
                                           << "EditKod"
                                           << "Гвозди";
    // The beginning of a name is enough: "Кле" finds "Клей".
    QTest::newRow("F7, the start of a name") << int(Qt::Key_F7) << "Кле"
                                             << "EditName"
                                             << "Клей";
    QTest::newRow("F7, a name of no card") << int(Qt::Key_F7) << "Ящик"
                                           << "EditName"
                                           << "Гвозди";
}

// Goes the operator's way from the key press to the found card: the key moves the focus to the
// search box, and the typed text moves the table.
void TestMainForm::remainderSearchKeys()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, focused);
    QFETCH(QString, current);
    test::SalesFixture fx;
    fx.addFirm(QStringLiteral("ООО Ромашка"));
    fx.addUser(QStringLiteral("Иванов"), QStringLiteral("1"));
    engine::Table *cards = fx.dm().table(QStringLiteral("KartaOborot"));
    // Three cards with codes 5, 12 and 20, so that both a match and a miss can be told from the
    // starting position.
    for (const auto &[kod, name] :
         {std::pair{5.0, "Гвозди"}, std::pair{12.0, "Клей"}, std::pair{20.0, "Шурупы"}}) {
        QVERIFY(cards->append());
        QVERIFY(cards->fieldByName(QStringLiteral("Kod_Tovar")).setValue(kod));
        QVERIFY(cards->fieldByName(QStringLiteral("NAME")).setValue(QString::fromUtf8(name)));
        QVERIFY(cards->fieldByName(QStringLiteral("Ostatok_Kol_SkladN1")).setValue(3.0));
        QVERIFY(cards->post());
    }
    QVERIFY(cards->refresh());
    // Starts on the first card, so a search that finds something has to move the table to be
    // noticed.
    QVERIFY(cards->first());
    auto form = makeForm(fx);
    form->show();
    QVERIFY(form->startUp());
    form->pages()->setCurrentIndex(1);
    form->activateWindow();
    // Keyboard focus and shortcuts work only in an active window, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The keys belong to the page: the operator works in one of its grids.
    form->findChild<QWidget *>(QStringLiteral("DBGridKateg"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // Asked again after the key, since the key is meant to have moved the focus. The text is typed
    // wherever the focus is now.
    QWidget *edit = QApplication::focusWidget();
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), focused);
    test::typeText(edit, typed);
    QCOMPARE(cards->fieldByName(QStringLiteral("NAME")).asString(), current);
}

// Looks up a sticker number, which is the KodPrihoda of a sales line, and checks that both the
// invoice and the line are found.
void TestMainForm::stickerSearch()
{
    test::SalesFixture fx;
    engine::Table *naklad = fx.dm().table(QStringLiteral("Naklad"));
    engine::Table *rashod = fx.dm().table(QStringLiteral("Rashod"));
    QVariant wanted;
    // Makes three invoices with one line each, numbered 100, 101 and 102. The middle one is
    // wanted, so standing on the first or the last invoice cannot pass for a result.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(naklad->append());
        QVERIFY(naklad->post());
        // Read after the post, when the row has its key, and written to the line to tie it to its
        // invoice.
        const QVariant kod = naklad->fieldByName(QStringLiteral("Kod")).value();
        QVERIFY(rashod->append());
        QVERIFY(rashod->fieldByName(QStringLiteral("Kod_Nakladnoi")).setValue(kod.toDouble()));
        QVERIFY(rashod->fieldByName(QStringLiteral("KodPrihoda")).setValue(100.0 + i));
        QVERIFY(rashod->post());
        if (i == 1)
            wanted = kod;
    }
    // Filling left the table on the last invoice; the search starts from the first.
    VERIFY_OK(naklad->first());
    auto form = makeForm(fx);
    m_windows.m_answers.insert(QStringLiteral("InputBox"), [](const ui::WindowRequest &r) {
        // Answers only the question for the sticker number. For any other caption or prompt the
        // result is left empty, so the search would find nothing and the test would fail.
        if (r.argument.toStringList() !=
            QStringList{QStringLiteral("Поиск по № стикера"), QStringLiteral("Введите №")})
            return ui::WindowResult{};
        return ui::WindowResult{true, QStringLiteral("101")};
    });
    action(form.get(), QStringLiteral("NStiker"))->trigger();
    // The invoice has to follow the line: 101 is the number of a line in Rashod, and the invoice
    // is reached through that line's Kod_Nakladnoi.
    QCOMPARE(naklad->fieldByName(QStringLiteral("Kod")).value().toDouble(), wanted.toDouble());
    QCOMPARE(rashod->fieldByName(QStringLiteral("KodPrihoda")).asFloat(), 101.0);
    QVERIFY(m_shown.isEmpty());
}

namespace {

// Adds one sales line of a category. The sale amount comes before the purchase amount in the
// arguments, and they go to SumSkid and Sum. A failed check leaves only this helper, but the test
// is still counted as failed.
void addLine(test::SalesFixture &fx, double kateg, const QDate &date, double kol, double sale,
             double purchase)
{
    engine::Table *rashod = fx.dm().table(QStringLiteral("Rashod"));
    QVERIFY(rashod->append());
    QVERIFY(rashod->fieldByName(QStringLiteral("Kod_Kateg")).setValue(kateg));
    QVERIFY(rashod->fieldByName(QStringLiteral("Data")).setValue(date));
    QVERIFY(rashod->fieldByName(QStringLiteral("Kol")).setValue(kol));
    QVERIFY(rashod->fieldByName(QStringLiteral("SumSkid")).setValue(sale));
    QVERIFY(rashod->fieldByName(QStringLiteral("Sum")).setValue(purchase));
    QVERIFY(rashod->post());
}

// Adds categories without giving them codes. The tests count on a fresh fixture numbering them
// from 1 in the order of the names, and use these numbers in addLine().
void addCategories(test::SalesFixture &fx, const QStringList &names)
{
    engine::Table *kateg = fx.dm().table(QStringLiteral("Kateg"));
    for (const QString &name : names) {
        QVERIFY(kateg->append());
        QVERIFY(kateg->fieldByName(QStringLiteral("NAME")).setValue(name));
        QVERIFY(kateg->post());
    }
}

} // namespace

// Checks the figures of the category query against lines that can be added up by hand, including a
// category with nothing but zeros.
void TestMainForm::chartQuery()
{
    test::SalesFixture fx;
    addCategories(fx, {QStringLiteral("Бакалея"), QStringLiteral("Напитки")});
    const QDate day(2024, 3, 5);
    addLine(fx, 1, day, 2, 150, 100);
    addLine(fx, 1, day.addDays(1), 3, 150, 100);
    addLine(fx, 2, day, 0, 0, 0);
    addLine(fx, 1, day.addDays(-1), 5, 999, 1); // before the period
    // Both ends belong to the period: the lines of the first and of the second day are counted,
    // the line of the day before is not.
    auto rows = sales::SalesByCategory::run(day, day.addDays(1));
    QVERIFY2(rows, qPrintable(rows.error()));
    // The category whose only line is all zeros still gets its row.
    QCOMPARE(rows->size(), 2);
    const sales::SalesByCategory::Row &first = rows->at(0);
    QCOMPARE(first.name, QStringLiteral("Бакалея"));
    // Quantities 2 + 3 = 5, sales 150 + 150 = 300 and purchases 100 + 100 = 200.
    QCOMPARE(first.kol, 5.0);
    QCOMPARE(first.sumSkid, 300.0);
    QCOMPARE(first.sumZakup, 200.0);
    // The margin is 300 - 200 = 100, which is 100 / 5 = 20 for each unit and 100 / 200 = 50 per
    // cent on the purchase price.
    QCOMPARE(first.margin, 100.0);
    QCOMPARE(first.marginPerUnit, 20.0);
    QCOMPARE(first.markup, 50.0);
    // nothing sold and nothing bought: no ratio, shown as zero
    QCOMPARE(rows->at(1).marginPerUnit, 0.0);
    QCOMPARE(rows->at(1).markup, 0.0);
}

// Saves pictures of every page in every size, then of the filled menus and the calendar. It checks
// that they can be made and saved; how they look is for a person to judge.
void TestMainForm::screenshots()
{
    test::SalesFixture fx;
    fx.addFirm(QStringLiteral("ООО «Ромашка»"));
    fx.addUser(QStringLiteral("Иванов"), QStringLiteral("1"));
    addCategories(
        fx, {QStringLiteral("Бакалея"), QStringLiteral("Напитки"), QStringLiteral("Хозтовары")});
    // The lines are dated today, so that the chart has something to show for the current day.
    const QDate today = QDate::currentDate();
    addLine(fx, 1, today, 12, 5400, 4100);
    addLine(fx, 2, today, 30, 2700, 1800);
    addLine(fx, 3, today, 7, 3900, 3300);
    auto form = makeForm(fx);
    form->show();
    QVERIFY(form->startUp());
    // A fixed moment for the clock and the title, so that these do not differ from one run to the
    // next.
    form->timerTick(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0)));
    // In the order of the pages, as the index of a page picks its file name. A page added in
    // between needs its name in the same place.
    const QStringList files{"mainform-logo",    "mainform-shop",   "mainform-clients",
                            "mainform-chart",   "mainform-scheme", "mainform-agent",
                            "mainform-requests"};
    for (const QSize &size : test::screenshotSizes()) {
        for (int i = 0; i < form->pages()->count(); ++i) {
            form->pages()->setCurrentIndex(i);
            // The chart page shows data only after its query has run.
            if (i == 3)
                form->runChartQuery();
            QVERIFY(test::saveScreenshot(*form, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                         files.value(i), size));
        }
    }
    // The menus as the areas filled them.
    for (const auto &[menu, file] : {std::pair{"MenuDocuments", "mainform-menu-documents"},
                                     std::pair{"MenuModes", "mainform-menu-modes"},
                                     std::pair{"MenuService", "mainform-menu-service"},
                                     std::pair{"MenuDirectories", "mainform-menu-directories"},
                                     std::pair{"PopupMenuShop", "mainform-menu-shop"}}) {
        auto *m = form->findChild<QMenu *>(QString::fromLatin1(menu));
        QVERIFY(m);
        // The menu has not been shown, so it has neither its style nor its size yet. Both are set
        // by hand before the picture is taken.
        m->ensurePolished();
        m->resize(m->sizeHint());
        const QString path = QStringLiteral(KESTREL_SCREENSHOT_DIR "/") +
                             QString::fromLatin1(file) + QStringLiteral(".png");
        QVERIFY(m->grab().save(path));
    }
    // The chart page's calendar, as the operator opens it: Russian months and days.
    form->pages()->setCurrentIndex(3);
    auto *start = form->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
    QVERIFY(start);
    // A fixed date, so the calendar opens on the same month in every run.
    start->setDate(QDate(2024, 3, 5));
    // Qt gives a calendar only to a date edit with the calendar pop-up switched on.
    QCalendarWidget *calendar = start->calendarWidget();
    calendar->window()->show();
    // Lets the calendar be laid out and painted before it is pictured.
    QCoreApplication::processEvents();
    QVERIFY(calendar->window()->grab().save(
        QStringLiteral(KESTREL_SCREENSHOT_DIR "/mainform-calendar.png")));
    calendar->window()->hide();
}

// Follows the chart page through its functions in one window: printing, export to dBase, zoom and
// scroll, and the limit to one client. The parts run in order and share the rows loaded at the
// start.
void TestMainForm::chartPagePrintsAndExports()
{
    test::SalesFixture fx;
    fx.addFirm(QStringLiteral("ООО «Ромашка»"));
    addCategories(
        fx, {QStringLiteral("Бакалея"), QStringLiteral("Напитки"), QStringLiteral("Хозтовары")});
    const QDate today = QDate::currentDate();
    addLine(fx, 1, today, 12, 5400, 4100);
    addLine(fx, 2, today, 30, 2700, 1800);
    addLine(fx, 3, today, 7, 3900, 3300);
    auto form = makeForm(fx);
    form->resize(1024, 768);
    form->show();
    form->pages()->setCurrentIndex(3);
    form->runChartQuery();
    QCoreApplication::processEvents(); // the chart lays its title and legend out
    auto *chart = form->findChild<sales::SalesCategoryChartPage *>();
    QVERIFY(chart);
    QCOMPARE(chart->rows().size(), 3);

    // "Печать" and Отчеты › "График продаж" preview the chart on a landscape page.
    QList<reports::Document> shown;
    // Collects the documents that would be previewed. The earlier hook is put back as soon as the
    // two actions are done, because this one refers to a local list.
    const auto before = reports::ReportViewer::setHook(
        [&shown](const reports::Document &d, QWidget *) { shown << d; });
    form->findChild<QPushButton *>(QStringLiteral("ButtonChartPrint"))->click();
    action(form.get(), QStringLiteral("NGrafPrint"))->trigger();
    reports::ReportViewer::setHook(before);
    // One document from the button and one from the menu item.
    QCOMPARE(shown.size(), 2);
    const reports::Document &paper = shown.first();
    QCOMPARE(paper.pageCount(), 1);
    // A4 on its long side, in millimetres.
    QCOMPARE(paper.page(0).sizeMm, QSizeF(297, 210));
    const QString period = today.toString(QStringLiteral("dd.MM.yyyy"));
    // The same marker stands twice in the text and arg() fills both places, as the period begins
    // and ends today.
    QCOMPARE(paper.texts(), QStringList{QStringLiteral("Общий расход с %1 по %1").arg(period)});
    // The chart has to be on the page as a picture that was really drawn and that takes up more
    // than 200 of the 297 millimetres.
    bool picture = false;
    for (const reports::DocumentItem &item : paper.page(0).items)
        picture = picture || (item.kind == reports::DocumentItem::Kind::Image &&
                              !item.image.isNull() && item.rect.width() > 200);
    QVERIFY(picture);
    // The preview of it, as the operator sees it before printing.
    reports::ReportPreview preview(paper, form.get());
    preview.resize(1024, 768);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.fitPage();
    QVERIFY(test::saveScreenshot(preview, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                 QStringLiteral("mainform-chart-print"), QSize(1024, 768)));

    // "Выгрузить в dbf": a dBase III table of the three rows.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("graf.dbf"));
    VERIFY_OK(chart->exportDbf(file));
    QFile dbf(file);
    QVERIFY(dbf.open(QIODevice::ReadOnly));
    // The fixed part of a dBase header is 32 bytes long. Its first byte is the version, and bytes
    // 4 to 7 hold the number of records with the lowest byte first.
    const QByteArray head = dbf.read(32);
    QCOMPARE(int(quint8(head.at(0))), 0x03);
    QCOMPARE(qFromLittleEndian<quint32>(head.constData() + 4), 3u);
    // Searches what follows those 32 bytes. The names are stored in code page 1251, so the
    // expected text has to be converted before it is compared.
    QVERIFY(dbf.readAll().contains(engine::DbfWriter::toCp1251(QStringLiteral("Напитки"))));

    // Zoom and scroll enable "Исходное", which undoes them and disables itself.
    auto *reset = form->findChild<QPushButton *>(QStringLiteral("ButtonZoomReset"));
    QVERIFY(!reset->isEnabled());
    form->findChild<QPushButton *>(QStringLiteral("ButtonZoomIn"))->click();
    QVERIFY(reset->isEnabled());
    reset->click();
    QVERIFY(!reset->isEnabled());
    form->findChild<QPushButton *>(QStringLiteral("ButtonLeft"))->click();
    QVERIFY(reset->isEnabled());
    // Scrolling alone was enough to enable the button. It is undone here, so the steps that follow
    // start from the original view.
    reset->click();
    form->findChild<QCheckBox *>(QStringLiteral("CheckBox3D"))->setChecked(true);

    // A client chosen limits the chart to that client's invoices: none here.
    QVERIFY(form->findChild<QCheckBox *>(QStringLiteral("CheckBoxKlient"))->isEnabled());
    // A client code that no invoice in the fixture has, so the query must come back empty.
    chart->setClient(999, QStringLiteral("Нет такого"));
    {
        // The box is ticked without running its handlers, as the client was already set above. The
        // query is then started by hand.
        const QSignalBlocker quiet(form->findChild<QCheckBox *>(QStringLiteral("CheckBoxKlient")));
        form->findChild<QCheckBox *>(QStringLiteral("CheckBoxKlient"))->setChecked(true);
    }
    form->runChartQuery();
    QVERIFY(chart->rows().isEmpty());
}

// What may be typed when a goods code is asked for. An empty answer means the current stock card,
// and as there is none here, a message asks for the code.
void TestMainForm::goodsCardByCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the card is previewed
    // The code is known only once the row is posted, so the word "GOODS" is exchanged for it in
    // the test.
    QTest::newRow("the goods' code") << "GOODS" << QString();
    QTest::newRow("not a number") << "abc"
                                  << "'abc' не является кодом товара.";
    QTest::newRow("no such goods") << "999999"
                                   << "Товар с кодом 999999 не найден.";
    QTest::newRow("empty, no stock card") << ""
                                          << "Нет текущей складской карточки: введите код товара.";
}

// Adds one item of goods, triggers the card command with the typed answer and expects either a
// preview or a message, never both.
void TestMainForm::goodsCardByCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    test::SalesFixture fx;
    engine::Table *tovar = fx.dm().table(QStringLiteral("Tovar"));
    QVERIFY(tovar && tovar->isActive());
    QVERIFY(tovar->append());
    QVERIFY(tovar->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("Гвоздь")));
    QVERIFY(tovar->post());
    const qint64 goods = tovar->fieldByName(QStringLiteral("Kod")).asInteger();
    // Has to come before the answer is set up, because the answer takes its own copy of the text.
    if (typed == u"GOODS")
        typed = QString::number(goods);
    auto form = makeForm(fx);
    m_windows.m_answers.insert(QStringLiteral("InputBox"), [typed](const ui::WindowRequest &q) {
        // The inner function gives the check macro something to return from without a value. The
        // second string of the request is the prompt.
        [&] {
            QCOMPARE(q.argument.toStringList().value(1), QStringLiteral("Введите код товара"));
        }();
        return ui::WindowResult{true, typed};
    });
    QList<reports::Document> shown;
    // Collects the card's document, and the earlier hook is put back right after the action.
    const auto before = reports::ReportViewer::setHook(
        [&shown](const reports::Document &d, QWidget *) { shown << d; });
    action(form.get(), QStringLiteral("NByKodKarta"))->trigger();
    reports::ReportViewer::setHook(before);
    if (message.isEmpty()) {
        QVERIFY(m_shown.isEmpty());
        // One document for one command, and it must name the goods that were added above.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().texts().join(u' ').contains(QStringLiteral("Гвоздь")),
                 qPrintable(shown.first().texts().join(u'|')));
    } else {
        // With a wrong code nothing is previewed, and a single message tells the operator why.
        QVERIFY(shown.isEmpty());
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().text, message);
    }
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
