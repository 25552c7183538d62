#include "stockcommands.h"

#include "receiptwindow.h"
#include "stockapi.h"
#include "stockwindow.h"

#include "ui/commandregistry.h"
#include "ui/windowopener.h"

namespace kestrel::stock {

namespace {

/// A menu item whose window is not part of the program yet.
void later(ui::CommandRegistry &r, const char *id, const char *menu, int order, const char *caption)
{
    r.addCommand({.id = QString::fromLatin1(id),
                  .menu = QString::fromLatin1(menu),
                  .order = order,
                  .caption = QString::fromUtf8(caption),
                  .enabled = false});
}

// The receipt window over the command's context; the supplier of "Смена клиента" is chosen in
// the client directory, which the directories area registers as "TFKlient" (an argument,
// the current supplier, asks for its choice mode).
void openReceiptWindow(const ui::CommandContext &c)
{
    if (!c.dm)
        return;
    ReceiptWindow w(*c.dm, c.catalogueKod, c.parent);
    w.hooks().pickSupplier = [&c](QWidget *, qint64 current, qint64 *kod) {
        const ui::WindowResult chosen = c.open(QStringLiteral("TFKlient"), QVariant(current));
        bool ok = false;
        *kod = chosen.text.toLongLong(&ok);
        return chosen.accepted && ok;
    };
    if (c.windows)
        c.windows->exec(w);
    else
        w.exec();
}

void openStockWindow(const ui::CommandContext &c)
{
    if (!c.dm)
        return;
    StockWindow w(*c.dm, c.catalogueKod, c.parent);
    if (c.windows)
        c.windows->exec(w);
    else
        w.exec();
}

} // namespace

void registerCommands(ui::CommandRegistry &r)
{
    r.addWindow(QStringLiteral("TFTovar"), [](const ui::WindowRequest &q) {
        if (!q.dm)
            return ui::WindowResult{};
        GoodsPick pick;
        pick.catalogueKod = q.catalogueKod;
        runGoodsDirectory(*q.dm, q.parent, pick);
        return ui::WindowResult{true, {}};
    });

    // Документы / В приходе: the receipt-side printouts.
    r.addMenu({.id = QStringLiteral("MenuVPrihode"),
               .parent = QStringLiteral("MenuDocuments"),
               .order = 50,
               .title = QStringLiteral("В приходе")});
    later(r, "NPrihodBase", "MenuVPrihode", 10, "База (накладная по закупке)");
    later(r, "NPrihodSklad", "MenuVPrihode", 20, "Склад (накладная по продаже)");
    later(r, "NPrihodAll", "MenuVPrihode", 30, "Общая (с разноской по складам)");
    later(r, "NPrihodRaspr", "MenuVPrihode", 40, "По складу распределение ");
    later(r, "NPrihodRashod", "MenuVPrihode", 50, "Расход товара (с документа)");
    later(r, "NPrihodRaschet", "MenuVPrihode", 60, "Расчеты с поставщиками");
    // The purchasing department's agent papers are switched off in this program for good.
    r.addMenu({.id = QStringLiteral("MenuAgentZakup"),
               .parent = QStringLiteral("MenuVPrihode"),
               .order = 70,
               .title = QStringLiteral("Агент (Отдел закупок)"),
               .enabled = false});
    later(r, "NAgentSF", "MenuAgentZakup", 10, "Счет-фактура");
    later(r, "NAgentNaklad", "MenuAgentZakup", 20, "Накладная");
    later(r, "NAgentPoruch", "MenuAgentZakup", 30, "Поручение");
    later(r, "NAgentOtchet", "MenuAgentZakup", 40, "Отчет агента");
    later(r, "NKartaKompl", "MenuDocuments", 100, "Карта комплектации");
    r.addMenu({.id = QStringLiteral("MenuByKod"),
               .parent = QStringLiteral("MenuDocuments"),
               .order = 110,
               .title = QStringLiteral("По коду товара")});
    later(r, "NByKodPrihod", "MenuByKod", 10, "Приход");
    later(r, "NByKodRashod", "MenuByKod", 20, "Расход");
    later(r, "NByKodKarta", "MenuByKod", 30, "Карточка товара");

    // Режимы: the receipt, stock card, markdown and manufacturing windows.
    r.addCommand({.id = QStringLiteral("NPrihodWindow"),
                  .menu = QStringLiteral("MenuModes"),
                  .order = 20,
                  .caption = QStringLiteral("Ввод товара"),
                  .run = [](const ui::CommandContext &c) { openReceiptWindow(c); }});
    r.addCommand({.id = QStringLiteral("NSkladWindow"),
                  .menu = QStringLiteral("MenuModes"),
                  .order = 30,
                  .caption = QStringLiteral("Складские карты"),
                  .run = [](const ui::CommandContext &c) { openStockWindow(c); }});
    later(r, "NGroup", "MenuModes", 40, "Группа");
    later(r, "NZavod", "MenuModes", 80, "Завод (комплектация)");

    // Сервис
    r.addCommand({.id = QStringLiteral("NTovar"),
                  .menu = QStringLiteral("MenuDirectories"),
                  .order = 30,
                  .caption = QStringLiteral("Товар"),
                  .run = [](const ui::CommandContext &c) { c.open(QStringLiteral("TFTovar")); }});
    later(r, "NRecalcPrihod", "MenuDb", 60, "Пересчет в приходе");
    later(r, "NBufRashod", "MenuService", 70, "Буффер расхода");
}

} // namespace kestrel::stock
