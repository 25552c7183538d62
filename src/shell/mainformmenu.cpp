// The main menu and the pop-up menus of the main window. An item whose window is not part of
// the program yet stands disabled, so that the menu reads as it will.

#include "mainform.h"

#include "cataloguelink.h"
#include "ui/dbcheckbox.h"
#include "ui/dbgrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace kestrel::shell {

// Creates an action that the menu owns, appends it at the end and returns it. Calls therefore run
// in display order, and a caller may go on configuring the result, as the "Помощь" item does with
// its key. With an empty `action` nothing is connected, so a click has no effect until someone
// connects the returned action.
QAction *TMainForm::addItem(QMenu *menu, const QString &name, const QString &text, bool enabled,
                            std::function<void()> action)
{
    auto *a = new QAction(text, menu);
    // The object name is a lookup key as well as a label: `enable` in `buildShopPopup` finds its
    // actions by it. Renaming an item means changing those strings too, and the compiler will not
    // notice a mismatch.
    a->setObjectName(name);
    a->setEnabled(enabled);
    // Calling an empty `std::function` throws `std::bad_function_call`, so an item without an
    // action gets no connection. The lambda also drops the `checked` argument that `triggered`
    // carries, and with `this` as context the connection ends with the form.
    if (action)
        connect(a, &QAction::triggered, this, [action = std::move(action)] { action(); });
    menu->addAction(a);
    return a;
}

// Adds an enabled item that opens one directory. The item is created without an action and
// connected here, because the handler needs the action pointer itself, which does not exist until
// `addItem` returns.
void TMainForm::addDirectoryItem(QMenu *menu, const QString &name, const QString &text,
                                 const QString &dataSource)
{
    QAction *a = addItem(menu, name, text, true);
    // The caption passed to `openDirectory` is read at the click, so a text changed after the menu
    // was built is the one used. `dataSource` is captured by copy because the parameter is a
    // reference that may refer to a temporary of the caller.
    connect(a, &QAction::triggered, this,
            [this, a, dataSource] { openDirectory(dataSource, a->text()); });
}

// Builds the whole menu bar in one pass, left to right and top to bottom: the order of the
// statements is the order on screen. `sub` opens a nested menu, `off` adds a disabled item,
// `addItem` a working one and `addDirectoryItem` one that opens a directory. Handlers look at
// hooks and members when clicked, so what they use may be set after this runs.
void TMainForm::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // A parent passed to the `QMenu` constructor gives ownership only; the menu appears once
    // `addMenu` is called on that parent. Bar and menu are unrelated classes with their own
    // `addMenu`, hence the two casts. The parent must be one of the two, as the second cast is
    // used without a check.
    auto sub = [](QWidget *parent, const QString &name, const QString &title) {
        auto *m = new QMenu(title, parent);
        m->setObjectName(name);
        if (auto *bar = qobject_cast<QMenuBar *>(parent))
            bar->addMenu(m);
        else
            qobject_cast<QMenu *>(parent)->addMenu(m);
        return m;
    };
    // Shorthand for a disabled item with no handler. To bring such an item to life, replace the
    // call with `addItem`, passing `true` and an action; keeping the object name leaves lookups by
    // name intact.
    auto off = [this](QMenu *m, const QString &name, const QString &text) {
        return addItem(m, name, text, false);
    };

    // Документы: printed documents and reports.
    QMenu *docs = sub(bar, QStringLiteral("MenuDocuments"), QStringLiteral("Документы"));
    QMenu *order = sub(docs, QStringLiteral("MenuOrder"), QStringLiteral("Ордер"));
    QMenu *orderIn = sub(order, QStringLiteral("MenuOrderPrihod"), QStringLiteral("Приходный"));
    off(orderIn, QStringLiteral("NOrderStandard"), QStringLiteral("Стандарт"));
    off(orderIn, QStringLiteral("NOrderSimple"), QStringLiteral("Простой"));
    off(orderIn, QStringLiteral("NOrderSertif"), QStringLiteral("За серификат"));
    off(order, QStringLiteral("NOrderRashod"), QStringLiteral("Расходный"));
    QMenu *invoice = sub(docs, QStringLiteral("MenuNaklad"), QStringLiteral("Накладная"));
    off(invoice, QStringLiteral("NNakladSvod"), QStringLiteral("Товарная сводная"));
    QMenu *simple = sub(invoice, QStringLiteral("MenuNakladSimple"), QStringLiteral("Простая"));
    QMenu *two = sub(simple, QStringLiteral("MenuNakladTwo"), QStringLiteral("Две колонки"));
    off(two, QStringLiteral("NNakladTwoOut"), QStringLiteral("Внешняя"));
    off(two, QStringLiteral("NNakladTwoIn"), QStringLiteral("Внутреняя"));
    QMenu *one = sub(simple, QStringLiteral("MenuNakladOne"), QStringLiteral("Одна"));
    off(one, QStringLiteral("NNakladOneOut"), QStringLiteral("Внешняя"));
    off(one, QStringLiteral("NNakladOneIn"), QStringLiteral("Внутреняя"));
    off(invoice, QStringLiteral("NNakladZakup"), QStringLiteral("С закупкой"));
    QMenu *sf = sub(docs, QStringLiteral("MenuSF"), QStringLiteral("Счет-фактура"));
    off(sf, QStringLiteral("NSFSimple"), QStringLiteral("Простая"));
    off(sf, QStringLiteral("NSFSvod"), QStringLiteral("Сводная"));
    QMenu *check = sub(docs, QStringLiteral("MenuChek"), QStringLiteral("Товарный чек"));
    off(check, QStringLiteral("NChekSimple"), QStringLiteral("Простой"));
    QMenu *twice = sub(check, QStringLiteral("MenuChekDouble"), QStringLiteral("Двойной"));
    off(twice, QStringLiteral("NChekOut"), QStringLiteral("Внешний"));
    off(twice, QStringLiteral("NChekIn"), QStringLiteral("Внутрений"));
    QMenu *receipt = sub(docs, QStringLiteral("MenuVPrihode"), QStringLiteral("В приходе"));
    off(receipt, QStringLiteral("NPrihodBase"), QStringLiteral("База (накладная по закупке)"));
    off(receipt, QStringLiteral("NPrihodSklad"), QStringLiteral("Склад (накладная по продаже)"));
    off(receipt, QStringLiteral("NPrihodAll"), QStringLiteral("Общая (с разноской по складам)"));
    off(receipt, QStringLiteral("NPrihodRaspr"), QStringLiteral("По складу распределение "));
    off(receipt, QStringLiteral("NPrihodRashod"), QStringLiteral("Расход товара (с документа)"));
    off(receipt, QStringLiteral("NPrihodRaschet"), QStringLiteral("Расчеты с поставщиками"));
    QMenu *agentBuy =
        sub(receipt, QStringLiteral("MenuAgentZakup"), QStringLiteral("Агент (Отдел закупок)"));
    // Disabling a `QMenu` also disables its entry in the parent menu, so the submenu cannot be
    // opened. Enabling it later would still show its items grey, since each was added disabled in
    // its own right.
    agentBuy->setEnabled(false);
    off(agentBuy, QStringLiteral("NAgentSF"), QStringLiteral("Счет-фактура"));
    off(agentBuy, QStringLiteral("NAgentNaklad"), QStringLiteral("Накладная"));
    off(agentBuy, QStringLiteral("NAgentPoruch"), QStringLiteral("Поручение"));
    off(agentBuy, QStringLiteral("NAgentOtchet"), QStringLiteral("Отчет агента"));
    QMenu *tags = sub(docs, QStringLiteral("MenuCennik"), QStringLiteral("Ценник"));
    off(tags, QStringLiteral("NCennikBig"), QStringLiteral("Большой"));
    off(tags, QStringLiteral("NCennikMiddle"), QStringLiteral("Средний"));
    off(tags, QStringLiteral("NCennikMini"), QStringLiteral("Мини"));
    off(docs, QStringLiteral("NSertif"), QStringLiteral("Сертификаты"));
    off(docs, QStringLiteral("NZayavka"), QStringLiteral("Заявка на закупку"));
    QMenu *principal = sub(docs, QStringLiteral("MenuPrincipal"), QStringLiteral("Принципал"));
    off(principal, QStringLiteral("NPrincipalSF"), QStringLiteral("Счет-фактура"));
    off(principal, QStringLiteral("NPrincipalNaklad"), QStringLiteral("Накладная"));
    off(principal, QStringLiteral("NPrincipalPoruch"), QStringLiteral("Поручение"));
    off(principal, QStringLiteral("NPrincipalOtchet"), QStringLiteral("Отчет агента"));
    off(docs, QStringLiteral("NKartaKompl"), QStringLiteral("Карта комплектации"));
    QMenu *byCode = sub(docs, QStringLiteral("MenuByKod"), QStringLiteral("По коду товара"));
    off(byCode, QStringLiteral("NByKodPrihod"), QStringLiteral("Приход"));
    off(byCode, QStringLiteral("NByKodRashod"), QStringLiteral("Расход"));
    off(byCode, QStringLiteral("NByKodKarta"), QStringLiteral("Карточка товара"));

    // Режимы
    QMenu *modes = sub(bar, QStringLiteral("MenuModes"), QStringLiteral("Режимы"));
    QMenu *shop = sub(modes, QStringLiteral("MenuModesShop"), QStringLiteral("Магазин"));
    addItem(shop, QStringLiteral("NShop"), QStringLiteral("Магазин"), true, [this] { showShop(); });
    off(shop, QStringLiteral("NShopFilter"), QStringLiteral("Фильтр"));
    // The handler toggles, so the same item both shows and hides the list; the action is not
    // checkable and its text does not tell which state is current.
    addItem(shop, QStringLiteral("NShopNR"), QStringLiteral("Накладные/Строки"), true,
            [this] { toggleInvoiceList(); });
    // Goes through the control's own `click()` instead of repeating what it does, so the menu and
    // the control cannot drift apart. The member is read at the click, not while the menu is
    // built.
    addItem(shop, QStringLiteral("NShopLook"), QStringLiteral("Настройка 1/2"), true,
            [this] { m_installations->click(); });
    off(modes, QStringLiteral("NPrihodWindow"), QStringLiteral("Ввод товара"));
    off(modes, QStringLiteral("NSkladWindow"), QStringLiteral("Складские карты"));
    off(modes, QStringLiteral("NGroup"), QStringLiteral("Группа"));
    off(modes, QStringLiteral("NSkid"), QStringLiteral("Простые скидки %/Сумма"));
    off(modes, QStringLiteral("NPSSkid"), QStringLiteral("PS и скидки"));
    off(modes, QStringLiteral("NRashodOrder"), QStringLiteral("Расходный ордер"));
    off(modes, QStringLiteral("NZavod"), QStringLiteral("Завод (комплектация)"));
    off(modes, QStringLiteral("NSertifSum"), QStringLiteral("№ и сумма за серификат"));
    QMenu *request = sub(modes, QStringLiteral("MenuModesZakup"), QStringLiteral("Запрос/Закупка"));
    off(request, QStringLiteral("NZakupView"), QStringLiteral("Заказ/товар"));
    off(request, QStringLiteral("NZakupFilter"), QStringLiteral("Фильтр"));
    off(request, QStringLiteral("NZakupGroup"), QStringLiteral("Группа"));
    addItem(modes, QStringLiteral("NStiker"), QStringLiteral("Поиск по стикеру"), true,
            [this] { stickerSearch(); });

    // Отчеты
    QMenu *reports = sub(bar, QStringLiteral("MenuReports"), QStringLiteral("Отчеты"));
    // `std::pair{...}` deduces `const char *` for both halves because array arguments decay. The
    // elements thus share one type although the literals differ in length, which the braced list
    // needs in order to be iterated.
    for (const auto &[name, text] :
         {std::pair{"MenuReportsStandard", "Стандартные"},
          std::pair{"MenuReportsDebt", "Дебиторы-Кредиторы"},
          std::pair{"MenuReportsOst", "Остатки"}, std::pair{"MenuReportsMen", "Работа менеджеров"},
          std::pair{"MenuReportsZakaz", "О выполнении заказа"}}) {
        // Object names are plain ASCII, so Latin-1 conversion is enough, but the titles are UTF-8.
        // "Остатки" has 7 letters in 14 bytes; `fromLatin1` would turn it into 14 wrong
        // characters.
        QMenu *m = sub(reports, QString::fromLatin1(name), QString::fromUtf8(text));
        // These submenus receive no items here, so the entry is disabled and does not offer an
        // empty popup.
        m->setEnabled(false);
    }
    off(reports, QStringLiteral("NGrafPrint"), QStringLiteral("График продаж"));
    QMenu *production =
        sub(reports, QStringLiteral("MenuReportsProd"), QStringLiteral("О продукции за период"));
    production->setEnabled(false);
    off(reports, QStringLiteral("NAktUcen"), QStringLiteral("Акт уценки"));
    off(reports, QStringLiteral("NAktDoocen"), QStringLiteral("Акт дооценки"));
    off(reports, QStringLiteral("NOborotArtikul"), QStringLiteral("Оборот по артикулу/таре"));
    off(reports, QStringLiteral("NPraisKateg"), QStringLiteral("Прайс по категории"));
    off(reports, QStringLiteral("NOstKateg"), QStringLiteral("Остатки по категории"));
    QMenu *stores =
        sub(reports, QStringLiteral("MenuReportsSvod"), QStringLiteral("Свод по складам"));
    stores->setEnabled(false);
    off(stores, QStringLiteral("NSvodSklad"), QStringLiteral("Свод по складам"));

    // Настройка
    QMenu *setup = sub(bar, QStringLiteral("MenuSetup"), QStringLiteral("Настройка"));
    off(setup, QStringLiteral("NNumFilter"), QStringLiteral("№ и фильтр"));
    addItem(setup, QStringLiteral("NSystemParams"), QStringLiteral("Параметры системы"), true,
            [this] { systemSettings(); });

    // Сервис
    QMenu *service = sub(bar, QStringLiteral("MenuService"), QStringLiteral("Сервис"));
    QMenu *dirs = sub(service, QStringLiteral("MenuDirectories"), QStringLiteral("Справочники"));
    // The hook is tested at the click, not when the menu is built, so it may be installed later.
    // While it is unset the item looks enabled and a click does nothing.
    addItem(dirs, QStringLiteral("NRekviz"), QStringLiteral("Реквизиты фирмы"), true, [this] {
        if (m_hooks.sellers)
            m_hooks.sellers(this);
    });
    // The hook runs first and hands back a caption, which is then put on `Button28`. Without the
    // hook the handler returns before touching the button.
    addItem(dirs, QStringLiteral("NKlient"), QStringLiteral("Клиенты"), true, [this] {
        if (!m_hooks.clients)
            return;
        // The client page's word-filter button shows what the directory left it at.
        const QString caption = m_hooks.clients(this);
        // The button is searched for by name on each click, through all descendants of the form,
        // so no pointer is kept that could outlive it. If no such button exists, or the caption is
        // empty, the old text stays.
        if (auto *b = findChild<QAbstractButton *>(QStringLiteral("Button28"));
            b && !caption.isEmpty())
            b->setText(caption);
    });
    // `currentWarehouse()` is called at the click, so the goods window receives the warehouse
    // chosen at that moment and not the one in force when the menu was built.
    addItem(dirs, QStringLiteral("NTovar"), QStringLiteral("Товар"), true, [this] {
        if (m_hooks.goods)
            m_hooks.goods(this, currentWarehouse());
    });
    // In these calls the last argument is the data source name that `openDirectory` receives
    // unchanged. It is a plain string, so a misspelling shows up only when the item is clicked,
    // not at compile time.
    addDirectoryItem(dirs, QStringLiteral("NKateg"), QStringLiteral("Категорий товара"),
                     QStringLiteral("DSKateg"));
    addDirectoryItem(dirs, QStringLiteral("NCI"), QStringLiteral("Ед.Изм."),
                     QStringLiteral("DSCI"));
    addDirectoryItem(dirs, QStringLiteral("NNDS"), QStringLiteral("НДС"), QStringLiteral("DSNDS"));
    addDirectoryItem(dirs, QStringLiteral("NCountry"), QStringLiteral("Страны"),
                     QStringLiteral("DSS_CountrDetail"));
    addDirectoryItem(dirs, QStringLiteral("NMet"), QStringLiteral("Тип оплат"),
                     QStringLiteral("DSNakladMet"));
    addDirectoryItem(dirs, QStringLiteral("NSprCivil"), QStringLiteral("Кураторы-Сотрудники"),
                     QStringLiteral("DSSprCivil"));
    addDirectoryItem(dirs, QStringLiteral("NBank"), QStringLiteral("Банки"),
                     QStringLiteral("DSBank"));
    addDirectoryItem(dirs, QStringLiteral("NTipOrder"), QStringLiteral("Тип расч.счета"),
                     QStringLiteral("DSTipOrder"));
    addDirectoryItem(dirs, QStringLiteral("NTipShet"), QStringLiteral("Тип счета (руб,$)"),
                     QStringLiteral("DSTipShet"));
    addDirectoryItem(dirs, QStringLiteral("NS_Sys"), QStringLiteral("Статус заявки"),
                     QStringLiteral("DSS_Sys"));
    addDirectoryItem(dirs, QStringLiteral("NS_Status"), QStringLiteral("Состояние заявки"),
                     QStringLiteral("DSS_Status"));
    addDirectoryItem(dirs, QStringLiteral("NFlow"), QStringLiteral("Типы оснований"),
                     QStringLiteral("DSFLOW_SPR"));
    addDirectoryItem(dirs, QStringLiteral("NS_Tip"),
                     QStringLiteral("Тип собственности (ЗАО,ЧП...)"), QStringLiteral("DS_S_Tip"));
    off(dirs, QStringLiteral("NRS"), QStringLiteral("Расч. счета"));
    addItem(service, QStringLiteral("NCalendar"), QStringLiteral("Календарь"), true,
            [this] { toggleCalendar(); });
    addItem(service, QStringLiteral("NRestoreSQL"), QStringLiteral("Восстановить SQL *.txt"), true);
    QMenu *db = sub(service, QStringLiteral("MenuDb"), QStringLiteral("Управление БД"));
    addItem(db, QStringLiteral("NChangeDb"), QStringLiteral("Перейти в другую БД"), true,
            [this] { changeDatabase(); });
    addItem(db, QStringLiteral("NArchive"), QStringLiteral("Архив"), true, [this] { archive(); });
    // `m_catalogue` may be null, and is checked at the click; the item then does nothing.
    addItem(db, QStringLiteral("NCreateDb"), QStringLiteral("Создание БД"), true, [this] {
        if (m_catalogue)
            m_catalogue->runDatabaseWork();
    });
    off(db, QStringLiteral("NReglament"), QStringLiteral("Регламент БД"));
    off(db, QStringLiteral("NRecalcRashod"), QStringLiteral("Пересчет расхода"));
    off(db, QStringLiteral("NRecalcPrihod"), QStringLiteral("Пересчет в приходе"));
    off(service, QStringLiteral("NDemo"), QStringLiteral("Демо"));
    off(service, QStringLiteral("NMaster"), QStringLiteral("Мастер по обучению"));
    off(service, QStringLiteral("NBufRashod"), QStringLiteral("Буффер расхода"));
    addItem(service, QStringLiteral("NCalc"), QStringLiteral("Калькулятор Windows"), true,
            [this] { startCalculator(); });

    // Справка
    QMenu *help = sub(bar, QStringLiteral("MenuHelp"), QStringLiteral("Справка"));
    QAction *helpItem = off(help, QStringLiteral("NHelp"), QStringLiteral("Помощь"));
    // The key is displayed beside the item, but Qt does not trigger a disabled action from its
    // shortcut, so F1 has no effect through this item while it stays disabled.
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    addItem(help, QStringLiteral("NAbout"), QStringLiteral("О программе"), true,
            [this] { showAbout(); });

    QMenu *access = sub(bar, QStringLiteral("MenuAccess"), QStringLiteral("Доступ"));
    addItem(access, QStringLiteral("NChangeUser"), QStringLiteral("Смена пользователя"), true,
            [this] { changeUser(); });

    QMenu *game = sub(bar, QStringLiteral("MenuGame"), QStringLiteral("Игра"));
    off(game, QStringLiteral("NTetris"), QStringLiteral("Тетрис"));

    // This action sits directly on the bar, without a menu, so one click runs it. It calls
    // `close()` and does not quit the application outright, so the form's close event still takes
    // place and can refuse.
    auto *exit = new QAction(QStringLiteral("Выход"), bar);
    exit->setObjectName(QStringLiteral("NExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    bar->addAction(exit);
    auto *info = new QAction(QStringLiteral("<ИНФОРМАЦИЯ>"), bar);
    info->setObjectName(QStringLiteral("NInfo"));
    connect(info, &QAction::triggered, this, &TMainForm::showInformation);
    bar->addAction(info);
}

// Builds the shop page's context menu and, from the same actions, its keyboard shortcuts, then a
// second menu for the cards. `m_cards` must exist before this is called because it is configured
// at once; the two search boxes and the category grid are only touched when an item runs.
void TMainForm::buildShopPopup(QWidget *page)
{
    m_shopPopup = new QMenu(page);
    m_shopPopup->setObjectName(QStringLiteral("PopupMenuShop"));
    struct Item
    {
        const char *name;
        const char *text;
        QKeySequence key;
    };
    // The order here is the order in the menu. Keep each key unique within the page: Qt treats two
    // enabled actions with the same key in overlapping contexts as ambiguous and triggers neither.
    // A focused widget may also claim a key first; a `QLineEdit` takes Ctrl+A to select its text.
    const QList<Item> items{
        {"NAddNaklad", "Добавить накладную", QKeySequence(Qt::Key_F2)},
        {"NDelNaklad", "Удалить накладную", QKeySequence(Qt::Key_F3)},
        {"NAddTovar", "Добавить товар", QKeySequence(Qt::Key_F4)},
        {"NDelTovar", "Удалить товар", QKeySequence(Qt::Key_F5)},
        {"NSeekKod", "Поиск по коду", QKeySequence(Qt::Key_F6)},
        {"NSeekName", "Поиск по имени", QKeySequence(Qt::Key_F7)},
        {"NFilterName", "вкл/выкл фильтр по имени", QKeySequence(Qt::Key_F8)},
        {"NPrintSF", "Печать счет/фактуры", QKeySequence(Qt::Key_F9)},
        {"NPrintNaklad", "Печать накладной", QKeySequence(Qt::Key_F10)},
        {"NPrintChek", "Печать товарного чека", QKeySequence(Qt::Key_F11)},
        {"NPrintPrihod", "Печать приходника", QKeySequence(Qt::Key_F12)},
        {"NPrintSertif", "Печать сертификатов", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"NSkidLine", "Переход в скидку по строке", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {"NSeekKateg", "Поиск по категории", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"NWriteOffRest", "Списать остаток в накладную", QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    // Each item starts disabled, which silences both its menu entry and its key. This loop must
    // run before the `enable` calls below, which look the finished actions up by name.
    for (const Item &i : items) {
        QAction *a =
            addItem(m_shopPopup, QString::fromLatin1(i.name), QString::fromUtf8(i.text), false);
        a->setShortcut(i.key);
        // Limits the key to moments when the focus is on the page or inside it. The account page
        // uses F2 and F3 too, for its supplier filter; with a window-wide context the two sets
        // could collide once enabled.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut context is measured from the widgets an action has been added to. Being in
        // the popup alone would not make the key work while the focus is on the page. The popup
        // remains the owner; the page only lists the action.
        page->addAction(a);
    }
    // Switches on one item of the list above and connects its handler, which then serves the menu
    // entry and the key alike. The name must be in the list, since the search result is used
    // unchecked. Calling it twice for one name would connect two handlers, and both would run.
    auto enable = [this](const char *name, std::function<void()> action) {
        QAction *a = m_shopPopup->findChild<QAction *>(QString::fromLatin1(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, std::move(action));
    };
    // The lambda reads `m_editKod` when it runs, so the member only has to be valid by then, not
    // while the popup is being built.
    enable("NSeekKod", [this] { m_editKod->setFocus(); });
    enable("NSeekName", [this] { m_editName->setFocus(); });
    enable("NSeekKateg", [this] { m_gridKateg->setFocus(); });
    // The index counts from zero, so 1 is the second page. `aboutToShow` comes before the menu is
    // visible, so that page is already current when an item is chosen. A shortcut does not open
    // the menu and so skips this switch.
    connect(m_shopPopup, &QMenu::aboutToShow, this, [this] { m_pages->setCurrentIndex(1); });
    // With this policy Qt emits a signal on a right-click and shows nothing itself, which leaves
    // the choice of menu to the handler. The actions added to the page for their keys do not form
    // a second menu, as they would under `Qt::ActionsContextMenu`.
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the page's own coordinates while `popup` expects screen
    // coordinates, hence the mapping. For a page whose corner is at (200, 100), a click at (30,
    // 40) opens the menu at (230, 140). `popup` returns at once, without waiting for a choice.
    connect(page, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint &pos) { m_shopPopup->popup(page->mapToGlobal(pos)); });

    // No member keeps this menu: the page owns it, the handler below captures the pointer, and
    // other code can reach it or its items by object name.
    auto *cards = new QMenu(page);
    cards->setObjectName(QStringLiteral("PopupMenuCards"));
    addItem(cards, QStringLiteral("NWriteOff"), QStringLiteral("Списать"), false);
    addItem(cards, QStringLiteral("NWriteOffAll"), QStringLiteral("Списать все"), false);
    m_cards->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_cards, &QWidget::customContextMenuRequested, this,
            [this, cards](const QPoint &pos) { cards->popup(m_cards->mapToGlobal(pos)); });
}

// Follows the pattern of `buildShopPopup` for the account page, but enables no item and switches
// no page. The menu is held by no member; the page owns it, and its object name is the way to find
// it from elsewhere.
void TMainForm::buildAccountPopup(QWidget *page)
{
    auto *menu = new QMenu(page);
    menu->setObjectName(QStringLiteral("PopupMenuZakaz"));
    struct Item
    {
        const char *name;
        const char *text;
        QKeySequence key;
    };
    // These keys need to be unique only within this page, for the reason given by the shortcut
    // context set below. F2 here switches a supplier filter on, while on the shop page it belongs
    // to adding an invoice.
    const QList<Item> items{
        {"NCopyHeader", "Копировать заголовок", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"NPasteHeader", "Вставить заголовок", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"NClearHeader", "Очистить буффер заголовка", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"NCopyContent", "Копировать содержимое счета", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"NPasteContent", "Вставить содержимое счета", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"NClearContent", "Очистить буффер содержимого", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"NFilterSupplierOn", "Фильтр по коду поставщика - ВКЛ.", QKeySequence(Qt::Key_F2)},
        {"NFilterSupplierOff", "Фильтр по коду поставщика - ВЫКЛ.", QKeySequence(Qt::Key_F3)},
    };
    for (const Item &i : items) {
        QAction *a = addItem(menu, QString::fromLatin1(i.name), QString::fromUtf8(i.text), false);
        a->setShortcut(i.key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the page is what ties its key to the page's focus. It has no effect
        // yet, because the action is disabled; enabling it later activates the menu entry and the
        // key together.
        page->addAction(a);
    }
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    // `menu` and `page` are captured by value because both are local names that are gone when the
    // signal arrives; the objects themselves live on, the menu as a child of the page.
    connect(page, &QWidget::customContextMenuRequested, this,
            [menu, page](const QPoint &pos) { menu->popup(page->mapToGlobal(pos)); });
}

} // namespace kestrel::shell
