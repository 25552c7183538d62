/*
 * Registers the stock area's windows, menus and commands with the program's command registry,
 * which runs them later through the stored callbacks. A callback takes the data module, parent
 * widget and catalogue from the context it is given, and finds the document to print from the
 * current row of a shared view. The receipt window and the goods directory also exchange the
 * working period with their parent through its dynamic properties: read before the window opens,
 * written back after it closes.
 */
#include "stockcommands.h"

#include "goodsmovementprints.h"
#include "receiptprintout.h"
#include "receiptwindow.h"
#include "reports/reportviewer.h"
#include "stockapi.h"
#include "stockwindow.h"

#include "data/datamodule.h"
#include "engine/table.h"
#include "ui/commandregistry.h"
#include "ui/messages.h"
#include "ui/windowopener.h"

#include <functional>
#include <tuple>

#include <QDate>
#include <QWidget>

namespace kestrel::stock {

namespace {

// The code of the current row of a data-module view, 0 without one.
qint64 currentKod(const ui::CommandContext &c, const char *view)
{
    // A context without a data module, an unknown view, a closed one and an empty one all give 0,
    // so the printouts receive document code 0 in these cases and must answer for it themselves.
    engine::Table *t = c.dm ? c.dm->table(QLatin1String(view)) : nullptr;
    return t && t->isActive() && !t->isEmpty() ? t->fieldByName(QStringLiteral("Kod")).asInteger()
                                               : 0;
}

// The receipt window over the command's context; the supplier of "Смена клиента" is chosen in
// the client directory, which the directories area registers as "TFKlient" (an argument,
// the current supplier, asks for its choice mode).
void openReceiptWindow(const ui::CommandContext &c)
{
    if (!c.dm)
        return;
    ReceiptWindow w(*c.dm, c.catalogueKod, c.parent);
    // The hooks capture the context by reference. That holds because the window is local and runs
    // modally, so it is gone before `c` is.
    w.hooks().pickSupplier = [&c](QWidget *, qint64 current, qint64 *kod) {
        const ui::WindowResult chosen = c.open(QStringLiteral("TFKlient"), QVariant(current));
        // The directory returns the chosen code as text. Accepting is not enough: text that is no
        // number, such as an empty one, sets `*kod` to 0 and reports no choice.
        bool ok = false;
        *kod = chosen.text.toLongLong(&ok);
        return chosen.accepted && ok;
    };
    // The payment windows and the client card belong to other areas: opened by name over the
    // receipt window.
    if (c.windows) {
        // Without a window opener the hook stays unset, so it is installed only when there is
        // something to call.
        w.hooks().openWindow = [&c](QWidget *parent, const QString &name, const QVariant &arg) {
            return c.windows->open({name, parent, c.dm, c.catalogueKod, arg});
        };
    }
    // The period pickers follow the main window's working period and write back a picked date.
    WorkingPeriod period;
    // An invalid property means that the parent keeps no working period; the window then gets
    // none, and nothing is written back to the parent.
    const bool hasPeriod = c.parent && c.parent->property("periodStart").isValid();
    if (hasPeriod) {
        period.start = c.parent->property("periodStart").toDate();
        period.end = c.parent->property("periodEnd").toDate();
        // The window receives a pointer to the local `period`, which therefore has to stay in
        // scope until the modal run is over.
        w.setWorkingPeriod(&period);
    }
    // The opener runs the window when the context has one; a plain modal `exec` serves callers
    // that have none.
    if (c.windows)
        c.windows->exec(w);
    else
        w.exec();
    // Written back however the window was closed, since a picked date is a change of the working
    // period and not a result to be accepted or cancelled.
    if (hasPeriod) {
        c.parent->setProperty("periodStart", period.start);
        c.parent->setProperty("periodEnd", period.end);
    }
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

// Ids tie the entries together: a command names its menu and a menu its parent. `MenuDocuments`,
// `MenuModes`, `MenuDirectories`, `MenuDb` and `MenuService` are referred to here but not created,
// so renaming one of them elsewhere means changing it here too.
void registerCommands(ui::CommandRegistry &r)
{
    r.addWindow(QStringLiteral("TFTovar"), [](const ui::WindowRequest &q) {
        if (!q.dm)
            return ui::WindowResult{};
        // `multiSelect` keeps its default, and the request's argument is not read: opened by name,
        // the directory serves browsing only. Code that needs the chosen goods calls `pickGoods`.
        GoodsPick pick;
        pick.catalogueKod = q.catalogueKod;
        // The pickers follow the working period of the window it opens over (the main
        // window's "periodStart"/"periodEnd") and write back the dates picked here.
        WorkingPeriod period;
        // `pick.period` stays null when the parent has no period, which tells the directory that
        // there is none to follow.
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
        // Reports acceptance with an empty text however the directory was closed, so callers
        // cannot tell from it whether goods were chosen. Only a request without a data module
        // gives the default result.
        return ui::WindowResult{true, {}};
    });

    // Документы / В приходе: the receipt-side printouts.
    r.addMenu({.id = QStringLiteral("MenuVPrihode"),
               .parent = QStringLiteral("MenuDocuments"),
               .order = 50,
               .title = QStringLiteral("В приходе")});
    using Fill = std::function<Status(ReceiptPrintout &, const ui::CommandContext &)>;
    // Printouts that differ only in how they are filled share one table of id, order, caption and
    // fill function. Order 40 is left free for `NPrihodRaspr`, registered separately below because
    // it also reads a property of the parent.
    const QList<std::tuple<const char *, int, const char *, Fill>> prints{
        {"NPrihodBase", 10, "База (накладная по закупке)",
         [](ReceiptPrintout &p, const ui::CommandContext &c) {
             return p.base(currentKod(c, "Dok"));
         }},
        {"NPrihodSklad", 20, "Склад (накладная по продаже)",
         [](ReceiptPrintout &p, const ui::CommandContext &c) {
             return p.trassa(currentKod(c, "Dok"), c.catalogueKod);
         }},
        {"NPrihodAll", 30, "Общая (с разноской по складам)",
         [](ReceiptPrintout &p, const ui::CommandContext &c) {
             return p.allWarehouses(currentKod(c, "Dok"), c.catalogueKod);
         }},
        {"NPrihodRashod", 50, "Расход товара (с документа)",
         [](ReceiptPrintout &p, const ui::CommandContext &c) {
             // The one printout here that depends on two views: the current document and the
             // current row of `TableSklad`. Either code is 0 when its view has no row.
             return p.salesOfDocument(currentKod(c, "Dok"), currentKod(c, "TableSklad"));
         }},
        {"NPrihodRaschet", 60, "Расчеты с поставщиками",
         [](ReceiptPrintout &p, const ui::CommandContext &) { return p.journal(); }},
    };
    for (const auto &[id, order, caption, fill] : prints) {
        r.addCommand({.id = QString::fromLatin1(id),
                      .menu = QStringLiteral("MenuVPrihode"),
                      .order = order,
                      .caption = QString::fromUtf8(caption),
                      // A copy by name: clang (the tidy pass) cannot capture a structured binding.
                      .run = [print = fill](const ui::CommandContext &c) {
                          // The printout is built anew for each run, so nothing of an earlier
                          // document remains in the layout. The order of the tests matters:
                          // without a data module the fill function is not called, and the viewer
                          // opens only after a successful fill.
                          ReceiptPrintout p;
                          if (c.dm && ui::succeeded(c.parent, print(p, c)))
                              reports::ReportViewer::show(p.layout(), c.parent);
                      }});
    }
    // The warehouse code is the main window's "кол-во накладных" spin box, read through its
    // property; a window without one asks for warehouse 1.
    r.addCommand(
        {.id = QStringLiteral("NPrihodRaspr"),
         .menu = QStringLiteral("MenuVPrihode"),
         .order = 40,
         .caption = QStringLiteral("По складу распределение "),
         .run = [](const ui::CommandContext &c) {
             // Despite its name, `printCopies` is passed as the warehouse number: a value of 3
             // prints the distribution for warehouse 3. The default of 1 applies only when the
             // property is absent; a stored 0 is passed on as 0.
             const QVariant copies = c.parent ? c.parent->property("printCopies") : QVariant();
             ReceiptPrintout p;
             if (c.dm &&
                 ui::succeeded(c.parent, p.oneWarehouse(currentKod(c, "Dok"),
                                                        copies.isValid() ? copies.toInt() : 1)))
                 reports::ReportViewer::show(p.layout(), c.parent);
         }});
    // The purchasing department's agent papers are switched off in this program for good.
    r.addMenu({.id = QStringLiteral("MenuAgentZakup"),
               .parent = QStringLiteral("MenuVPrihode"),
               .order = 70,
               .title = QStringLiteral("Агент (Отдел закупок)"),
               .enabled = false});
    // Placeholders hold an id, a place and a caption but no `run` callback, so a working command
    // can later take over the same id and position.
    r.addPlaceholder("NAgentSF", "MenuAgentZakup", 10, "Счет-фактура");
    r.addPlaceholder("NAgentNaklad", "MenuAgentZakup", 20, "Накладная");
    r.addPlaceholder("NAgentPoruch", "MenuAgentZakup", 30, "Поручение");
    r.addPlaceholder("NAgentOtchet", "MenuAgentZakup", 40, "Отчет агента");
    r.addPlaceholder("NKartaKompl", "MenuDocuments", 100, "Карта комплектации");
    r.addMenu({.id = QStringLiteral("MenuByKod"),
               .parent = QStringLiteral("MenuDocuments"),
               .order = 110,
               .title = QStringLiteral("По коду товара")});
    // The three commands by goods code differ only in the movement kind they pass;
    // `printGoodsMovements` gets the whole context and does the rest.
    r.addCommand({.id = QStringLiteral("NByKodPrihod"),
                  .menu = QStringLiteral("MenuByKod"),
                  .order = 10,
                  .caption = QStringLiteral("Приход"),
                  .run = [](const ui::CommandContext &c) {
                      printGoodsMovements(c, GoodsMovements::Receipts);
                  }});
    r.addCommand({.id = QStringLiteral("NByKodRashod"),
                  .menu = QStringLiteral("MenuByKod"),
                  .order = 20,
                  .caption = QStringLiteral("Расход"),
                  .run = [](const ui::CommandContext &c) {
                      printGoodsMovements(c, GoodsMovements::Sales);
                  }});
    r.addCommand(
        {.id = QStringLiteral("NByKodKarta"),
         .menu = QStringLiteral("MenuByKod"),
         .order = 30,
         .caption = QStringLiteral("Карточка товара"),
         .run = [](const ui::CommandContext &c) { printGoodsMovements(c, GoodsMovements::Card); }});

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
    r.addPlaceholder("NGroup", "MenuModes", 40, "Группа");
    r.addPlaceholder("NZavod", "MenuModes", 80, "Завод (комплектация)");

    // Сервис
    r.addCommand({.id = QStringLiteral("NTovar"),
                  .menu = QStringLiteral("MenuDirectories"),
                  .order = 30,
                  .caption = QStringLiteral("Товар"),
                  .run = [](const ui::CommandContext &c) { c.open(QStringLiteral("TFTovar")); }});
    r.addPlaceholder("NRecalcPrihod", "MenuDb", 60, "Пересчет в приходе");
    r.addPlaceholder("NBufRashod", "MenuService", 70, "Буффер расхода");
}

} // namespace kestrel::stock
