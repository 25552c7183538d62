/*
 * Exercises the menu registry and the widgets built from it. The tests that go as far as widgets
 * fill a local ui::CommandRegistry first, then build ui::CommandMenus over a QMainWindow and look
 * up or trigger the resulting actions by id. Rights reach the menus through a callback that
 * returns a string of 0s and 1s, so a test changes them by assigning to its local string. Message
 * texts are collected in m_messages through a handler that init() installs and cleanup() removes.
 */
#include "ui/commandmenus.h"
#include "ui/commandregistry.h"
#include "ui/messages.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace kestrel;

namespace {

/// Records the windows asked for and answers each with its name.
class RecordingOpener : public ui::WindowOpener
{
public:
    // Keeps the request and answers with its window id as the text, so a test can check both what
    // a command asked for and that the answer found its way back to the command.
    ui::WindowResult open(const ui::WindowRequest &request) override
    {
        m_requests << request;
        return {true, request.window};
    }
    // Accepts at once without showing the dialog, so no modal loop can hold up a test.
    int exec(QDialog &) override { return QDialog::Accepted; }
    Status start(const QString &, const QStringList &, const QString &) override
    {
        return Status();
    }
    // Requests in the order they were made; the tests read the list directly.
    QList<ui::WindowRequest> m_requests;
};

// Builds a disabled command with no run function and no access position: members left out of the
// designated initializer keep their defaults. Ids are plain ASCII and read as Latin-1, but
// captions are Cyrillic literals and have to be read as UTF-8.
ui::Command later(const char *id, const char *menu, int order, const char *caption)
{
    return {.id = QString::fromLatin1(id),
            .menu = QString::fromLatin1(menu),
            .order = order,
            .caption = QString::fromUtf8(caption),
            .enabled = false};
}

// An empty `parent` puts the menu on the bar, where entries(QString()) finds it; otherwise it is
// the id of the menu that holds this one.
ui::Menu menu(const char *id, const char *parent, int order, const char *title)
{
    return {.id = QString::fromLatin1(id),
            .parent = QString::fromLatin1(parent),
            .order = order,
            .title = QString::fromUtf8(title)};
}

/// The skeleton of a window with "Режимы" and "Сервис", filled by two areas in a different
/// order from the one the menu shows.
void skeletonWithTwoAreas(ui::CommandRegistry &r)
{
    // The order values decide the places, not the sequence of these calls. In MenuModes, NStiker
    // (110) is registered before the areas add 30, 20, 50 and 100, yet has to come out last.
    r.addMenu(menu("MenuModes", "", 20, "Режимы"));
    r.addMenu(menu("MenuService", "", 30, "Сервис"));
    r.addMenu(menu("MenuModesShop", "MenuModes", 10, "Магазин"));
    // Without a parent, as the bar menus are, but marked as a popup, which has to keep it off the
    // bar.
    r.addMenu({.id = QStringLiteral("PopupMenuShop"), .popup = true});
    r.addCommand({.id = QStringLiteral("NStiker"),
                  .menu = QStringLiteral("MenuModes"),
                  .order = 110,
                  .caption = QStringLiteral("Поиск по стикеру")});
    // the stock area
    r.addCommand(later("NSkladWindow", "MenuModes", 30, "Складские карты"));
    // Order 20 is registered after order 30 on purpose: without sorting, "Ввод товара" would stand
    // behind "Складские карты".
    r.addCommand(later("NPrihodWindow", "MenuModes", 20, "Ввод товара"));
    r.addCommand({.id = QStringLiteral("NTovar"),
                  .menu = QStringLiteral("MenuService"),
                  .order = 30,
                  .caption = QStringLiteral("Товар"),
                  .shortcut = QKeySequence(Qt::CTRL | Qt::Key_T)});
    // the sales area
    r.addCommand(later("NSkid", "MenuModes", 50, "Простые скидки %/Сумма"));
    r.addCommand(later("NAddNaklad", "PopupMenuShop", 10, "Добавить накладную"));
    // An area may also add a submenu to a menu of the skeleton and then fill it itself.
    r.addMenu(menu("MenuModesZakup", "MenuModes", 100, "Запрос/Закупка"));
    r.addCommand(later("NZakupView", "MenuModesZakup", 10, "Заказ/товар"));
}

// Texts of a menu's or bar's actions in display order. An action that opens a submenu is
// represented by that submenu's title.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *a : actions)
        result << (a->menu() ? a->menu()->title() : a->text());
    return result;
}

} // namespace

class TestCommandRegistry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void entriesInOrder();
    void equalPlacesKeepRegistration();
    void problems_data();
    void problems();
    void allows_data();
    void allows();
    void menusBuilt();
    void accessDisables();
    void accessRefuses();
    void commandRunsWithContext();
    void buttonFollowsCommand();
    void placeholderStandsDisabled();

private:
    QStringList m_messages;
};

// QTest calls this before each test function and each data row, so messages of one run are not
// counted in the next. The handler answers true for any message after noting its text.
void TestCommandRegistry::init()
{
    m_messages.clear();
    ui::setMessageHandler([this](ui::MessageKind, const QString &, const QString &text) {
        m_messages << text;
        return true;
    });
}

// The handler captures `this`, so it is taken out after each test, including one that failed
// half-way.
void TestCommandRegistry::cleanup()
{
    ui::setMessageHandler({});
}

void TestCommandRegistry::entriesInOrder()
{
    ui::CommandRegistry r;
    skeletonWithTwoAreas(r);
    QStringList modes;
    for (const ui::CommandRegistry::Entry &e : r.entries(QStringLiteral("MenuModes")))
        modes << (e.menu ? e.menu->id : e.command->id);
    // Sorted by order, submenus and commands together: 10, 20, 30, 50, 100, 110.
    QCOMPARE(modes, (QStringList{"MenuModesShop", "NPrihodWindow", "NSkladWindow", "NSkid",
                                 "MenuModesZakup", "NStiker"}));
    QStringList bar;
    // Entries of the bar are read as menus without a null check, which holds because the skeleton
    // puts no command directly on the bar. The popup must be missing here and be counted by
    // popups() instead.
    for (const ui::CommandRegistry::Entry &e : r.entries(QString()))
        bar << e.menu->id;
    QCOMPARE(bar, (QStringList{"MenuModes", "MenuService"}));
    QCOMPARE(r.popups().size(), 1);
    QCOMPARE(r.entries(QStringLiteral("PopupMenuShop")).value(0).command->id,
             QStringLiteral("NAddNaklad"));
    QVERIFY2(r.problems().isEmpty(), qPrintable(r.problems().join(u'\n')));
}

// Three entries share order 5, a submenu between two commands. They must keep their registration
// sequence across both kinds, so sorting menus and commands separately or with an unstable sort
// could break this. NZero has order 1 and comes first although it is registered last.
void TestCommandRegistry::equalPlacesKeepRegistration()
{
    ui::CommandRegistry r;
    r.addMenu(menu("MenuService", "", 10, "Сервис"));
    r.addCommand(later("NFirst", "MenuService", 5, "Первая"));
    r.addMenu(menu("MenuSecond", "MenuService", 5, "Вторая"));
    r.addCommand(later("NThird", "MenuService", 5, "Третья"));
    r.addCommand(later("NZero", "MenuService", 1, "Нулевая"));
    QStringList ids;
    for (const ui::CommandRegistry::Entry &e : r.entries(QStringLiteral("MenuService")))
        ids << (e.menu ? e.menu->id : e.command->id);
    QCOMPARE(ids, (QStringList{"NZero", "NFirst", "MenuSecond", "NThird"}));
}

// `kind` selects the one faulty registration that problems() makes; `problem` is the exact text
// expected for it.
void TestCommandRegistry::problems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    QTest::newRow("command id taken") << "command"
                                      << "command id taken or empty: NTovar";
    QTest::newRow("menu id taken by a command") << "menu"
                                                << "menu id taken or empty: NTovar";
    QTest::newRow("undeclared menu") << "orphan"
                                     << "command NOrphan in an undeclared menu MenuGone";
    QTest::newRow("undeclared parent") << "submenu"
                                       << "menu MenuSub in an undeclared menu MenuGone";
    QTest::newRow("window twice") << "window"
                                  << "window registered twice or without a function: TFTovar";
}

// Starts from a valid menu, command and window, then adds a single faulty registration. The list
// is compared as a whole, so a second report for the same fault fails the test too.
void TestCommandRegistry::problems()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    ui::CommandRegistry r;
    r.addMenu(menu("MenuService", "", 10, "Сервис"));
    r.addCommand(later("NTovar", "MenuService", 10, "Товар"));
    // This function answers with `accepted` false and the duplicate one below with true, so
    // calling the stored function at the end tells which of the two was kept.
    r.addWindow(QStringLiteral("TFTovar"),
                [](const ui::WindowRequest &) { return ui::WindowResult{}; });
    if (kind == QLatin1String("command"))
        r.addCommand(later("NTovar", "MenuService", 20, "Товар ещё раз"));
    else if (kind == QLatin1String("menu"))
        r.addMenu(menu("NTovar", "MenuService", 20, "Меню"));
    else if (kind == QLatin1String("orphan"))
        r.addCommand(later("NOrphan", "MenuGone", 10, "Сирота"));
    else if (kind == QLatin1String("submenu"))
        r.addMenu(menu("MenuSub", "MenuGone", 10, "Подменю"));
    else
        r.addWindow(QStringLiteral("TFTovar"), [](const ui::WindowRequest &) {
            return ui::WindowResult{true, {}};
        });
    QCOMPARE(r.problems(), QStringList{problem});
    // the first registration stands
    QCOMPARE(r.command(QStringLiteral("NTovar"))->caption, QStringLiteral("Товар"));
    QCOMPARE(r.window(QStringLiteral("TFTovar"))({}).accepted, false);
}

// Positions count from 1: in "1100" position 2 reads a 1 and position 3 reads a 0. Position 0
// means the command needs no right.
void TestCommandRegistry::allows_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("access");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("no position") << 0 << "0000" << true;
    QTest::newRow("1 at the position") << 2 << "1100" << true;
    QTest::newRow("0 at the position") << 3 << "1100" << false;
    // The string has four characters, so position 5 lies past its end, and a missing character
    // counts as allowed.
    QTest::newRow("shorter string") << 5 << "1100" << true;
    QTest::newRow("no user") << 3 << "" << true;
    // 254 ones and then a zero: only the 255th character refuses. Reading one place too early
    // would find a 1, one place too late would run past the end, and both would wrongly allow the
    // command.
    QTest::newRow("255 is 0") << 255 << (QString(254, u'1') + u'0') << false;
    QTest::newRow("255 is 1") << 255 << QString(255, u'1') << true;
}

void TestCommandRegistry::allows()
{
    QFETCH(int, position);
    QFETCH(QString, access);
    QFETCH(bool, allowed);
    ui::Command c;
    c.access = position;
    QCOMPARE(ui::CommandRegistry::allows(c, access), allowed);
}

// Checks the built widgets against the registry: order and titles, object names, shortcuts,
// enabled state and the owner of the pop-up.
void TestCommandRegistry::menusBuilt()
{
    ui::CommandRegistry r;
    skeletonWithTwoAreas(r);
    QMainWindow window;
    // The registry is filled before this point, since the menus are built from what it holds now.
    // The empty last argument gives neither a context nor an access callback.
    ui::CommandMenus menus(r, window.menuBar(), &window, {});
    QCOMPARE(captions(window.menuBar()->actions()), (QStringList{"Режимы", "Сервис"}));
    QMenu *modes = menus.menu(QStringLiteral("MenuModes"));
    QVERIFY(modes);
    QCOMPARE(modes->objectName(), QStringLiteral("MenuModes"));
    QCOMPARE(captions(modes->actions()),
             (QStringList{"Магазин", "Ввод товара", "Складские карты", "Простые скидки %/Сумма",
                          "Запрос/Закупка", "Поиск по стикеру"}));
    // a command of an area stands in the skeleton's menu, found by its id
    QAction *goods = window.findChild<QAction *>(QStringLiteral("NTovar"));
    QVERIFY(goods);
    QCOMPARE(goods, menus.action(QStringLiteral("NTovar")));
    // The expected list holds just this action, so the same pointer must come from the window's
    // children, from action() and from the menu.
    QCOMPARE(menus.menu(QStringLiteral("MenuService"))->actions(), QList<QAction *>{goods});
    QCOMPARE(goods->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QVERIFY(goods->isEnabled());
    QVERIFY(!menus.action(QStringLiteral("NPrihodWindow"))->isEnabled());
    QCOMPARE(menus.menu(QStringLiteral("MenuModesZakup"))->actions().value(0)->text(),
             QStringLiteral("Заказ/товар"));
    // pop-ups belong to the window, not to the bar
    QMenu *popup = window.findChild<QMenu *>(QStringLiteral("PopupMenuShop"));
    QVERIFY(popup);
    QCOMPARE(popup, menus.menu(QStringLiteral("PopupMenuShop")));
    QCOMPARE(captions(popup->actions()), QStringList{"Добавить накладную"});
}

// With the default access rule a missing right greys the action out and shows no message. Position
// 3 is tried against "11" (past the end, allowed), "110" (refused) and "111" (allowed).
void TestCommandRegistry::accessDisables()
{
    ui::CommandRegistry r;
    r.addMenu(menu("MenuModes", "", 10, "Режимы"));
    int runs = 0;
    r.addCommand({.id = QStringLiteral("NPrihodWindow"),
                  .menu = QStringLiteral("MenuModes"),
                  .caption = QStringLiteral("Ввод товара"),
                  .access = 3,
                  .run = [&runs](const ui::CommandContext &) { ++runs; }});
    r.addCommand(later("NSkladWindow", "MenuModes", 10, "Складские карты"));
    QString access = QStringLiteral("11");
    QMainWindow window;
    // The callback captures `access` by reference, so a later refresh() sees the string as it is
    // then.
    ui::CommandMenus menus(r, window.menuBar(), &window, {{}, [&access] { return access; }});
    QAction *receipt = menus.action(QStringLiteral("NPrihodWindow"));
    QVERIFY(receipt->isEnabled());
    receipt->trigger();
    QCOMPARE(runs, 1);

    access = QStringLiteral("110");
    menus.refresh();
    QVERIFY(!receipt->isEnabled());
    // Triggering the disabled action must not reach the run function, so the count stays at 1.
    receipt->trigger();
    QCOMPARE(runs, 1);
    // a disabled placeholder stays disabled whatever the rights
    access = QStringLiteral("111");
    menus.refresh();
    QVERIFY(receipt->isEnabled());
    QVERIFY(!menus.action(QStringLiteral("NSkladWindow"))->isEnabled());
    QVERIFY(m_messages.isEmpty());
}

// With AccessRule::Refuse the action stays enabled without the right; triggering it gives the
// refusal message instead of running the command.
void TestCommandRegistry::accessRefuses()
{
    ui::CommandRegistry r;
    r.addMenu(menu("MenuSetup", "", 10, "Настройка"));
    int runs = 0;
    r.addCommand({.id = QStringLiteral("NSystemParams"),
                  .menu = QStringLiteral("MenuSetup"),
                  .caption = QStringLiteral("Параметры системы"),
                  .access = 255,
                  .accessRule = ui::AccessRule::Refuse,
                  .run = [&runs](const ui::CommandContext &) { ++runs; }});
    QString access = QString(254, u'1') + u'0';
    QMainWindow window;
    ui::CommandMenus menus(r, window.menuBar(), &window, {{}, [&access] { return access; }});
    QAction *settings = menus.action(QStringLiteral("NSystemParams"));
    QVERIFY(settings->isEnabled());
    settings->trigger();
    QCOMPARE(runs, 0);
    QCOMPARE(m_messages, QStringList{ui::CommandMenus::refusal()});
    // the rights are read when the command runs, not when the menus were refreshed
    access = QString(255, u'1');
    // No refresh() precedes this trigger, deliberately: the command can run only if the access
    // callback is asked again at this moment. The message count staying at 1 shows that nothing
    // was refused this time.
    settings->trigger();
    QCOMPARE(runs, 1);
    QCOMPARE(m_messages.size(), 1);
}

// Follows one call all the way: trigger() asks the callback for a context, the run function gets
// it, c.open() turns it into a request, and the opener's answer comes back through open().
void TestCommandRegistry::commandRunsWithContext()
{
    ui::CommandRegistry r;
    r.addMenu(menu("MenuService", "", 10, "Сервис"));
    // The run function's result is not visible to the test, so the opener's answer is carried out
    // through this captured variable.
    ui::WindowResult answered;
    r.addCommand({.id = QStringLiteral("NTovar"),
                  .menu = QStringLiteral("MenuService"),
                  .caption = QStringLiteral("Товар"),
                  .run = [&answered](const ui::CommandContext &c) {
                      // The command names only the window and an argument; the parent and the
                      // catalogue code 3 in the request must come from the context.
                      answered = c.open(QStringLiteral("TFTovar"), 7);
                  }});
    QMainWindow window;
    RecordingOpener opener;
    ui::CommandMenus menus(r, window.menuBar(), &window,
                           {[&] {
                                return ui::CommandContext{&window, nullptr, 3, &opener};
                            },
                            {}});
    menus.action(QStringLiteral("NTovar"))->trigger();
    QCOMPARE(opener.m_requests.size(), 1);
    const ui::WindowRequest &q = opener.m_requests[0];
    QCOMPARE(q.window, QStringLiteral("TFTovar"));
    QCOMPARE(q.parent, &window);
    QCOMPARE(q.catalogueKod, 3);
    QCOMPARE(q.argument.toInt(), 7);
    QVERIFY(answered.accepted);
    QCOMPARE(answered.text, QStringLiteral("TFTovar"));
}

// A button bound by command id takes over the command's enabled state and runs it when clicked.
void TestCommandRegistry::buttonFollowsCommand()
{
    ui::CommandRegistry r;
    r.addMenu(menu("MenuModes", "", 10, "Режимы"));
    int runs = 0;
    r.addCommand({.id = QStringLiteral("NPrihodWindow"),
                  .menu = QStringLiteral("MenuModes"),
                  .caption = QStringLiteral("Ввод товара"),
                  .access = 2,
                  .run = [&runs](const ui::CommandContext &) { ++runs; }});
    QString access = QStringLiteral("10");
    QMainWindow window;
    ui::CommandMenus menus(r, window.menuBar(), &window, {{}, [&access] { return access; }});
    // The text carries a mnemonic mark that the command's caption lacks; the binding goes by id,
    // so the two need not match.
    auto *button = new QPushButton(QStringLiteral("Вво&д товара"), &window);
    menus.bind(button, QStringLiteral("NPrihodWindow"));
    // bind() has to apply the rights at once: position 2 of "10" is 0, and refresh() has not been
    // called yet.
    QVERIFY(!button->isEnabled());
    access = QStringLiteral("11");
    menus.refresh();
    QVERIFY(button->isEnabled());
    button->click();
    // Exactly 1: a click that reached the command twice would fail here.
    QCOMPARE(runs, 1);
}

void TestCommandRegistry::placeholderStandsDisabled()
{
    ui::CommandRegistry r;
    skeletonWithTwoAreas(r);
    // Registered last, but order 5 puts it before NTovar with order 30, as the captions at the end
    // confirm.
    r.addPlaceholder(QStringLiteral("NTetris"), QStringLiteral("MenuService"), 5,
                     QStringLiteral("Тетрис"), QKeySequence(Qt::Key_F4));
    const ui::Command *tetris = r.command(QStringLiteral("NTetris"));
    QVERIFY(tetris);
    QCOMPARE(tetris->menu, QStringLiteral("MenuService"));
    QCOMPARE(tetris->order, 5);
    QCOMPARE(tetris->caption, QStringLiteral("Тетрис"));
    QCOMPARE(tetris->shortcut, QKeySequence(Qt::Key_F4));
    QCOMPARE(tetris->access, 0);
    QVERIFY(!tetris->enabled);
    QVERIFY(!tetris->run);
    // a placeholder is a command like any other: its id is taken once
    r.addPlaceholder(QStringLiteral("NTetris"), QStringLiteral("MenuService"), 6,
                     QStringLiteral("Тетрис ещё раз"));
    // The repeated id is reported, and the first entry keeps its order 5 instead of taking 6. The
    // menu built below therefore shows the placeholder once.
    QCOMPARE(r.problems().size(), 1);
    QCOMPARE(r.command(QStringLiteral("NTetris"))->order, 5);

    QMainWindow window;
    ui::CommandMenus menus(r, window.menuBar(), &window, {});
    QAction *action = menus.action(QStringLiteral("NTetris"));
    QVERIFY(action);
    QVERIFY(!action->isEnabled());
    QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(captions(menus.menu(QStringLiteral("MenuService"))->actions()),
             (QStringList{"Тетрис", "Товар"}));
}

QTEST_MAIN(TestCommandRegistry)
#include "tst_commandregistry.moc"
