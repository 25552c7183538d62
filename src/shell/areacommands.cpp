#include "areacommands.h"

#include <string_view>

#include "admin/adminapi.h"
#include "directories/directoriesapi.h"
#include "sales/salesapi.h"
#include "stock/stockapi.h"
#include "ui/commandregistry.h"

namespace kestrel::shell {

namespace {

// The areas below have no folder yet: their menu items stand here, disabled, until the
// cash orders, the report families and the game register their own.

void cashCommands(ui::CommandRegistry &r)
{
    r.addPlaceholder("NOrderRashod", "MenuOrder", 20, "Расходный");
    r.addPlaceholder("NRashodOrder", "MenuModes", 70, "Расходный ордер");
}

void reportCommands(ui::CommandRegistry &r)
{
    int order = 10;
    for (const auto &[id, title] :
         {std::pair{"MenuReportsStandard", "Стандартные"},
          std::pair{"MenuReportsDebt", "Дебиторы-Кредиторы"},
          std::pair{"MenuReportsOst", "Остатки"}, std::pair{"MenuReportsMen", "Работа менеджеров"},
          std::pair{"MenuReportsZakaz", "О выполнении заказа"}}) {
        r.addMenu({.id = QString::fromLatin1(id),
                   .parent = QStringLiteral("MenuReports"),
                   .order = order,
                   .title = QString::fromUtf8(title),
                   // The remainders have their first report; the others wait for theirs.
                   .enabled = std::string_view(id) == "MenuReportsOst"});
        order += 10;
    }
    r.addMenu({.id = QStringLiteral("MenuReportsProd"),
               .parent = QStringLiteral("MenuReports"),
               .order = 70,
               .title = QStringLiteral("О продукции за период"),
               .enabled = false});
    r.addPlaceholder("NAktUcen", "MenuReports", 80, "Акт уценки");
    r.addPlaceholder("NAktDoocen", "MenuReports", 90, "Акт дооценки");
    r.addPlaceholder("NPraisKateg", "MenuReports", 110, "Прайс по категории");
    r.addPlaceholder("NOstKateg", "MenuReports", 120, "Остатки по категории");
    // The summary over warehouses is switched off in this program for good.
    r.addMenu({.id = QStringLiteral("MenuReportsSvod"),
               .parent = QStringLiteral("MenuReports"),
               .order = 130,
               .title = QStringLiteral("Свод по складам"),
               .enabled = false});
    r.addPlaceholder("NSvodSklad", "MenuReportsSvod", 10, "Свод по складам");
}

void gameCommands(ui::CommandRegistry &r)
{
    r.addPlaceholder("NTetris", "MenuGame", 10, "Тетрис");
}

} // namespace

void registerAreaCommands(ui::CommandRegistry &r)
{
    admin::registerCommands(r);
    directories::registerCommands(r);
    stock::registerCommands(r);
    sales::registerCommands(r);
    cashCommands(r);
    reportCommands(r);
    gameCommands(r);
}

} // namespace kestrel::shell
