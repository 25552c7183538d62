// The main window's menu and pop-up skeleton and the commands that are the window's own. The
// areas add their commands and windows through `registerAreaCommands`; this file names none
// of their windows.

#include "mainwindow.h"

#include "sales/salesapi.h"

#include "areacommands.h"
#include "cataloguelink.h"
#include "ui/commandmenus.h"
#include "ui/dbcheckbox.h"
#include "ui/dbgrid.h"

#include "data/datamodule.h"
#include "engine/table.h"

#include <QAbstractButton>
#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

namespace kestrel::shell {

// Fills the registry in a fixed order: the menus and pop-ups first, then the window's own
// commands, then those of the invoice lines panel and of the areas. The handlers capture `this`
// and look up pages such as `m_shop` only when a command runs, so registering does not touch a
// page.
void MainWindow::registerCommands()
{
    ui::CommandRegistry &r = m_registry;
    // Ids are plain Latin text, but titles are Cyrillic and must go through `fromUtf8`; read as
    // Latin-1, each byte of a letter would become a character of its own. An empty parent id puts
    // the menu on the bar.
    auto menu = [&r](const char *id, const char *parent, int order, const char *title) {
        r.addMenu({.id = QString::fromLatin1(id),
                   .parent = QString::fromLatin1(parent),
                   .order = order,
                   .title = QString::fromUtf8(title)});
    };
    // A pop-up has no parent, order or title here. Commands reach it by naming its id as their
    // menu, as `NAddNaklad` does with `PopupMenuShop`.
    auto popup = [&r](const char *id) {
        r.addMenu({.id = QString::fromLatin1(id), .popup = true});
    };
    // Adapts a function without arguments to the registry's handler, which receives a context that
    // these commands ignore. Leaving out `key` gives an empty sequence, so no shortcut.
    auto own = [&r](const char *id, const char *into, int order, const char *caption,
                    std::function<void()> run, const QKeySequence &key = {}) {
        r.addCommand({.id = QString::fromLatin1(id),
                      .menu = QString::fromLatin1(into),
                      .order = order,
                      .caption = QString::fromUtf8(caption),
                      .shortcut = key,
                      .run = [run = std::move(run)](const ui::CommandContext &) {
                          // Calling an empty `std::function` throws `std::bad_function_call`; with
                          // this test a command registered with `{}` does nothing when chosen.
                          if (run)
                              run();
                      }});
    };

    // The skeleton: the menus of the bar, the sub-menus several areas fill, the pop-ups.
    menu("MenuDocuments", "", 10, "Документы");
    menu("MenuOrder", "MenuDocuments", 10, "Ордер");
    menu("MenuModes", "", 20, "Режимы");
    menu("MenuModesShop", "MenuModes", 10, "Магазин");
    menu("MenuReports", "", 30, "Отчеты");
    menu("MenuSetup", "", 40, "Настройка");
    menu("MenuService", "", 50, "Сервис");
    // `MenuService` holds these two sub-menus at 10 and 40 and also commands registered further
    // down at 20, 30, 50, 60 and 80, so a new entry has to choose its number against both places.
    menu("MenuDirectories", "MenuService", 10, "Справочники");
    menu("MenuDb", "MenuService", 40, "Управление БД");
    menu("MenuHelp", "", 60, "Справка");
    menu("MenuAccess", "", 70, "Доступ");
    menu("MenuGame", "", 80, "Игра");
    popup("PopupMenuShop");
    popup("PopupMenuZakaz");
    popup("PopupMenuCards");
    popup("PopupMenuReturn");

    // The window's own commands.
    own("NShop", "MenuModesShop", 10, "Магазин", [this] { showShop(); });
    // `m_shop` is used without a null test when the command runs, so the shop page must exist by
    // then.
    own("NShopFilter", "MenuModesShop", 20, "Фильтр",
        [this] { m_shop->filterBuilder()->toggle(); });
    own("NShopNR", "MenuModesShop", 30, "Накладные/Строки", [this] { toggleInvoiceList(); });
    own(
        "NAddNaklad", "PopupMenuShop", 10, "Добавить накладную",
        [this] { m_shop->invoiceHeader()->newInvoice(); }, Qt::Key_F2);
    own(
        "NDelNaklad", "PopupMenuShop", 20, "Удалить накладную",
        [this] { m_shop->invoiceHeader()->deleteInvoice(); }, Qt::Key_F3);
    // Presses the chart page's own button instead of repeating its work, so the menu entry and the
    // button take the same path.
    own("NShopLook", "MenuModesShop", 40, "Настройка 1/2",
        [this] { m_chart->installations()->click(); });
    own("NSertifSum", "MenuModes", 90, "№ и сумма за серификат",
        [this] { m_shop->invoiceHeader()->toggleCertificateRow(); });
    own("NStiker", "MenuModes", 110, "Поиск по стикеру", [this] { stickerSearch(); });
    // The client page's word-filter button shows what the directory left it at.
    own("NKlient", "MenuDirectories", 20, "Клиенты", [this] {
        // An empty text from the directory leaves the button's caption as it was.
        const QString caption = open(QStringLiteral("TFKlient")).text;
        if (!caption.isEmpty())
            m_clientPage->ledger()->wordFilterButton()->setText(caption);
    });
    // The thirteen directories below take 40, 50 and so on up to 160, in the order of the list;
    // inserting one shifts the numbers of those after it.
    int order = 40;
    // One row per directory: command id, caption, data source name. The handlers differ in nothing
    // else, so a further directory of this kind needs only a row here.
    for (const auto &[id, caption, source] :
         {std::tuple{"NKateg", "Категорий товара", "DSKateg"}, std::tuple{"NCI", "Ед.Изм.", "DSCI"},
          std::tuple{"NNDS", "НДС", "DSNDS"}, std::tuple{"NCountry", "Страны", "DSS_CountrDetail"},
          std::tuple{"NMet", "Тип оплат", "DSNakladMet"},
          std::tuple{"NSprCivil", "Кураторы-Сотрудники", "DSSprCivil"},
          std::tuple{"NBank", "Банки", "DSBank"},
          std::tuple{"NTipOrder", "Тип расч.счета", "DSTipOrder"},
          std::tuple{"NTipShet", "Тип счета (руб,$)", "DSTipShet"},
          std::tuple{"NS_Sys", "Статус заявки", "DSS_Sys"},
          std::tuple{"NS_Status", "Состояние заявки", "DSS_Status"},
          std::tuple{"NFlow", "Типы оснований", "DSFLOW_SPR"},
          std::tuple{"NS_Tip", "Тип собственности (ЗАО,ЧП...)", "DS_S_Tip"}}) {
        // The handler runs long after this pass of the loop has ended, so it must hold its own
        // copies of the source name and the title.
        const QString dataSource = QString::fromLatin1(source);
        const QString title = QString::fromUtf8(caption);
        own(id, "MenuDirectories", order, caption,
            [this, dataSource, title] { openDirectory(dataSource, title); });
        order += 10;
    }
    own("NCalendar", "MenuService", 20, "Календарь", [this] { toggleCalendar(); });
    own("NRestoreSQL", "MenuService", 30, "Восстановить SQL *.txt", {});
    own("NChangeDb", "MenuDb", 10, "Перейти в другую БД", [this] { changeDatabase(); });
    own("NArchive", "MenuDb", 20, "Архив", [this] { archive(); });
    // Without a catalogue link the command does nothing.
    own("NCreateDb", "MenuDb", 30, "Создание БД", [this] {
        if (m_catalogue)
            m_catalogue->runDatabaseWork();
    });
    r.addPlaceholder("NDemo", "MenuService", 50, "Демо");
    r.addPlaceholder("NMaster", "MenuService", 60, "Мастер по обучению");
    own("NCalc", "MenuService", 80, "Калькулятор Windows", [this] { startCalculator(); });
    r.addPlaceholder("NHelp", "MenuHelp", 10, "Помощь", QKeySequence(Qt::Key_F1));
    own("NAbout", "MenuHelp", 20, "О программе", [this] { showAbout(); });
    own("NChangeUser", "MenuAccess", 10, "Смена пользователя", [this] { changeUser(); });
    // The empty parent id is the one the bar's menus use, and the orders 90 and 100 continue after
    // the 80 of `MenuGame`. `close()` sends the usual close event, so leaving from here meets the
    // same closing logic as the title bar.
    own("NExit", "", 90, "Выход", [this] { close(); });
    own("NInfo", "", 100, "<ИНФОРМАЦИЯ>", [this] { showInformation(); });
    // Отчеты › "График продаж" prints the chart page as it stands.
    own("NGrafPrint", "MenuReports", 60, "График продаж", [this] { m_chart->printChart(); });
    own(
        "NSeekKod", "PopupMenuShop", 50, "Поиск по коду", [this] { m_shop->focusCodeBox(); },
        QKeySequence(Qt::Key_F6));
    own(
        "NSeekName", "PopupMenuShop", 60, "Поиск по имени", [this] { m_shop->focusNameBox(); },
        QKeySequence(Qt::Key_F7));
    own(
        "NSeekKateg", "PopupMenuShop", 140, "Поиск по категории",
        [this] { m_shop->focusCategories(); }, QKeySequence(Qt::CTRL | Qt::Key_A));

    // A one-line input box, as the window's own small window.
    r.addWindow(QStringLiteral("InputBox"), [](const ui::WindowRequest &q) {
        // The argument is a list of title, label and starting text, in that order. `value()` gives
        // an empty string for an entry that is absent, so a shorter list is accepted.
        const QStringList texts = q.argument.toStringList();
        bool ok = false;
        ui::WindowResult result;
        result.text = QInputDialog::getText(q.parent, texts.value(0), texts.value(1),
                                            QLineEdit::Normal, texts.value(2), &ok);
        // Cancelling and confirming an empty line both return an empty text; only this flag tells
        // them apart.
        result.accepted = ok;
        return result;
    });

    // The panel receives a function instead of a pointer, so the lines are looked up at each call,
    // with null as the answer while there is no shop page.
    InvoiceLinesPanel::registerCommands(
        r, [this] { return m_shop ? m_shop->invoiceLines() : nullptr; });
    registerAreaCommands(r);
}

// `menuBar()` creates the bar if the window has none yet. No entry is added here; the menus were
// described to the registry in `registerCommands`.
void MainWindow::buildMenu()
{
    // The page buttons that stand for menu commands are bound by their pages.
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
}

} // namespace kestrel::shell
