#include "stockcommands.h"

#include "stockapi.h"

#include "ui/commandregistry.h"

#include <QDate>
#include <QWidget>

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

} // namespace

void registerCommands(ui::CommandRegistry &r)
{
    r.addWindow(QStringLiteral("TFTovar"), [](const ui::WindowRequest &q) {
        if (!q.dm)
            return ui::WindowResult{};
        GoodsPick pick;
        pick.catalogueKod = q.catalogueKod;
        // The pickers follow the working period of the window it opens over (the main
        // window's "periodStart"/"periodEnd") and write back the dates picked here.
        WorkingPeriod period;
        const bool hasPeriod = q.parent && q.parent->property("periodStart").isValid();
        if (hasPeriod) {
            period.start = q.parent->property("periodStart").toDate();
            period.end = q.parent->property("periodEnd").toDate();
            pick.period = &period;
        }
        runGoodsDirectory(*q.dm, q.parent, pick);
        if (hasPeriod) {
            q.parent->setProperty("periodStart", period.start);
            q.parent->setProperty("periodEnd", period.end);
        }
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
    later(r, "NPrihodWindow", "MenuModes", 20, "Ввод товара");
    later(r, "NSkladWindow", "MenuModes", 30, "Складские карты");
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
