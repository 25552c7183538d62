#include "salescommands.h"

#include "accountlinkwindow.h"
#include "pages/accountpage.h"

#include "invoicenotewindow.h"
#include "invoiceviews.h"
#include "numberingwindow.h"
#include "recalculationcommand.h"
#include "reserveremaindersreport.h"
#include "sales/clientchooser.h"
#include "sales/papers/salesprinting.h"
#include "sales/paymenthistorywindow.h"
#include "sales/paymentwindow.h"
#include "sales/shop/shoppage.h"
#include "simplediscountwindow.h"

#include "directories/directoriesapi.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "ui/calendarwindow.h"
#include "ui/commandregistry.h"
#include "ui/messages.h"
#include "ui/numberentrywindow.h"
#include "ui/progressfeedback.h"
#include "ui/windowopener.h"

namespace kestrel::sales {

namespace {

/// A paper of the current invoice, printed by SalesPrinting with the print panel's output
/// controls.
void paper(ui::CommandRegistry &r, const char *id, const char *menu, int order, const char *caption,
           const QKeySequence &key = {})
{
    const QString command = QString::fromLatin1(id);
    r.addCommand({.id = command,
                  .menu = QString::fromLatin1(menu),
                  .order = order,
                  .caption = QString::fromUtf8(caption),
                  .shortcut = key,
                  .run = [command](const ui::CommandContext &ctx) {
                      if (!ctx.dm)
                          return;
                      const Status s =
                          SalesPrinting(*ctx.dm, ctx.catalogueKod)
                              .run(command, ShopPage::printPanelStateOf(ctx.parent), ctx.parent);
                      if (!s.ok())
                          ui::showError(ctx.parent, s.error());
                  }});
}

void menu(ui::CommandRegistry &r, const char *id, const char *parent, int order, const char *title)
{
    // Nesting comes from ids alone: NNakladTwoOut names MenuNakladTwo, which names
    // MenuNakladSimple, then MenuNaklad, then MenuDocuments. A changed id must be changed in its
    // children too.
    r.addMenu({.id = QString::fromLatin1(id),
               .parent = QString::fromLatin1(parent),
               .order = order,
               .title = QString::fromUtf8(title)});
}

void documents(ui::CommandRegistry &r)
{
    paper(r, "NOborotArtikul", "MenuReports", 100, "Оборот по артикулу/таре");
    menu(r, "MenuOrderPrihod", "MenuOrder", 10, "Приходный");
    paper(r, "NOrderStandard", "MenuOrderPrihod", 10, "Стандарт");
    paper(r, "NOrderSimple", "MenuOrderPrihod", 20, "Простой");
    paper(r, "NOrderSertif", "MenuOrderPrihod", 30, "За серификат");
    menu(r, "MenuNaklad", "MenuDocuments", 20, "Накладная");
    paper(r, "NNakladSvod", "MenuNaklad", 10, "Товарная сводная");
    menu(r, "MenuNakladSimple", "MenuNaklad", 20, "Простая");
    menu(r, "MenuNakladTwo", "MenuNakladSimple", 10, "Две колонки");
    paper(r, "NNakladTwoOut", "MenuNakladTwo", 10, "Внешняя");
    paper(r, "NNakladTwoIn", "MenuNakladTwo", 20, "Внутреняя");
    menu(r, "MenuNakladOne", "MenuNakladSimple", 20, "Одна");
    paper(r, "NNakladOneOut", "MenuNakladOne", 10, "Внешняя");
    paper(r, "NNakladOneIn", "MenuNakladOne", 20, "Внутреняя");
    paper(r, "NNakladZakup", "MenuNaklad", 30, "С закупкой");
    menu(r, "MenuSF", "MenuDocuments", 30, "Счет-фактура");
    paper(r, "NSFSimple", "MenuSF", 10, "Простая");
    paper(r, "NSFSvod", "MenuSF", 20, "Сводная");
    menu(r, "MenuChek", "MenuDocuments", 40, "Товарный чек");
    paper(r, "NChekSimple", "MenuChek", 10, "Простой");
    menu(r, "MenuChekDouble", "MenuChek", 20, "Двойной");
    paper(r, "NChekOut", "MenuChekDouble", 10, "Внешний");
    paper(r, "NChekIn", "MenuChekDouble", 20, "Внутрений");
    menu(r, "MenuCennik", "MenuDocuments", 60, "Ценник");
    paper(r, "NCennikBig", "MenuCennik", 10, "Большой");
    paper(r, "NCennikMiddle", "MenuCennik", 20, "Средний");
    paper(r, "NCennikMini", "MenuCennik", 30, "Мини");
    paper(r, "NSertif", "MenuDocuments", 70, "Сертификаты");
    r.addPlaceholder("NZayavka", "MenuDocuments", 80, "Заявка на закупку");
    menu(r, "MenuPrincipal", "MenuDocuments", 90, "Принципал");
    r.addPlaceholder("NPrincipalSF", "MenuPrincipal", 10, "Счет-фактура");
    r.addPlaceholder("NPrincipalNaklad", "MenuPrincipal", 20, "Накладная");
    r.addPlaceholder("NPrincipalPoruch", "MenuPrincipal", 30, "Поручение");
    r.addPlaceholder("NPrincipalOtchet", "MenuPrincipal", 40, "Отчет агента");
}

void modes(ui::CommandRegistry &r)
{
    // The discount windows work on the current invoice; without one they do not open.
    r.addCommand({.id = QStringLiteral("NSkid"),
                  .menu = QStringLiteral("MenuModes"),
                  .order = 50,
                  .caption = QStringLiteral("Простые скидки %/Сумма"),
                  .run = [](const ui::CommandContext &c) {
                      if (!c.dm || invoiceviews::currentInvoice(*c.dm) == 0)
                          return;
                      SimpleDiscountWindow w(*c.dm, c.parent);
                      w.exec();
                  }});
    r.addCommand({.id = QStringLiteral("NPSSkid"),
                  .menu = QStringLiteral("MenuModes"),
                  .order = 60,
                  .caption = QStringLiteral("PS и скидки"),
                  .run = [](const ui::CommandContext &c) {
                      if (!c.dm || invoiceviews::currentInvoice(*c.dm) == 0)
                          return;
                      InvoiceNoteWindow w(*c.dm, c.windows, c.parent);
                      w.exec();
                  }});
    // "№ и сумма за серификат" (MenuModes, 90) toggles the shop page's certificate row: the
    // main window registers it with its page.
    menu(r, "MenuModesZakup", "MenuModes", 100, "Запрос/Закупка");
    r.addPlaceholder("NZakupView", "MenuModesZakup", 10, "Заказ/товар");
    r.addPlaceholder("NZakupFilter", "MenuModesZakup", 20, "Фильтр");
    r.addPlaceholder("NZakupGroup", "MenuModesZakup", 30, "Группа");
    r.addCommand(
        {.id = QStringLiteral("NNumFilter"),
         .menu = QStringLiteral("MenuSetup"),
         .order = 10,
         .caption = QStringLiteral("№ и фильтр"),
         .run = [](const ui::CommandContext &c) { c.open(QStringLiteral("TFormSystem")); }});
    r.addPlaceholder("NRS", "MenuDirectories", 170, "Расч. счета");
    r.addCommand({.id = QStringLiteral("NRecalcRashod"),
                  .menu = QStringLiteral("MenuDb"),
                  .order = 50,
                  .caption = QStringLiteral("Пересчет расхода"),
                  .run = [](const ui::CommandContext &c) {
                      if (c.dm)
                          recalculateAllInvoices(*c.dm, c.parent);
                  }});
}

void popups(ui::CommandRegistry &r)
{
    // The sales counter's keys; the searches (F6, F7, Ctrl+A) and the lines' keys (F4, F5,
    // F8, Ctrl+F3, Ctrl+M) are the page's own.
    paper(r, "NPrintSF", "PopupMenuShop", 80, "Печать счет/фактуры", Qt::Key_F9);
    paper(r, "NPrintNaklad", "PopupMenuShop", 90, "Печать накладной", Qt::Key_F10);
    paper(r, "NPrintChek", "PopupMenuShop", 100, "Печать товарного чека", Qt::Key_F11);
    paper(r, "NPrintPrihod", "PopupMenuShop", 110, "Печать приходника", Qt::Key_F12);
    paper(r, "NPrintSertif", "PopupMenuShop", 120, "Печать сертификатов",
          QKeySequence(Qt::CTRL | Qt::Key_F2));

    // The copy/paste menu of "Счет": each item acts on the account page it was opened over.
    // They start disabled; the page enables them as its buffers and the account allow.
    using AccountCommand = void (AccountPage::*)();
    const QList<std::tuple<const char *, int, const char *, QKeySequence, AccountCommand>>
        accountItems{
            {"NCopyHeader", 10, "Копировать заголовок", QKeySequence(Qt::CTRL | Qt::Key_S),
             &AccountPage::copyHeader},
            {"NPasteHeader", 20, "Вставить заголовок", QKeySequence(Qt::CTRL | Qt::Key_W),
             &AccountPage::pasteHeader},
            {"NClearHeader", 30, "Очистить буффер заголовка",
             QKeySequence(Qt::CTRL | Qt::Key_Delete), &AccountPage::clearHeaderBuffer},
            {"NCopyContent", 40, "Копировать содержимое счета",
             QKeySequence(Qt::CTRL | Qt::Key_Insert), &AccountPage::copyLines},
            {"NPasteContent", 50, "Вставить содержимое счета", QKeySequence(Qt::CTRL | Qt::Key_Z),
             &AccountPage::pasteLines},
            {"NClearContent", 60, "Очистить буффер содержимого", QKeySequence(Qt::CTRL | Qt::Key_D),
             &AccountPage::clearLinesBuffer},
        };
    for (const auto &[id, order, caption, key, command] : accountItems) {
        r.addCommand({.id = QString::fromLatin1(id),
                      .menu = QStringLiteral("PopupMenuZakaz"),
                      .order = order,
                      .caption = QString::fromUtf8(caption),
                      .shortcut = key,
                      .enabled = false,
                      // Init-captured: a structured binding cannot be captured in C++20.
                      .run = [act = command](const ui::CommandContext &c) {
                          if (AccountPage *page = AccountPage::of(c.parent))
                              (page->*act)();
                      }});
    }
    for (const bool on : {true, false}) {
        r.addCommand(
            {.id = on ? QStringLiteral("NFilterSupplierOn") : QStringLiteral("NFilterSupplierOff"),
             .menu = QStringLiteral("PopupMenuZakaz"),
             .order = on ? 70 : 80,
             .caption = on ? QStringLiteral("Фильтр по коду поставщика - ВКЛ.")
                           : QStringLiteral("Фильтр по коду поставщика - ВЫКЛ."),
             .shortcut = on ? QKeySequence(Qt::Key_F2) : QKeySequence(Qt::Key_F3),
             .enabled = false,
             .run = [on](const ui::CommandContext &c) {
                 if (AccountPage *page = AccountPage::of(c.parent))
                     page->filterBySupplier(on);
             }});
    }
}

/// `Name` of the catalogue row of the database in use: the warehouse of the report headings.
QString warehouseName(int catalogueKod)
{
    // The lookup uses a table object of its own, opened read-only, so the locate() below moves
    // this object's position and not that of a table some window is showing.
    engine::Table box;
    box.setDatabaseName(QStringLiteral("c:\\super.db\\db"));
    box.setTableName(QStringLiteral("BOX.DB"));
    box.setReadOnly(true);
    // A table that does not open and a code that is not found both end in an empty name; the
    // report then still runs, with no warehouse name passed to it.
    if (!box.open().ok() || !box.locate(QStringLiteral("Kod"), catalogueKod))
        return {};
    return box.fieldByName(QStringLiteral("Name")).asString();
}

void remainders(ui::CommandRegistry &r)
{
    // The menu runs the list with its reservations over the whole stock, in preview and
    // without the print panel's top-margin switch.
    r.addCommand({.id = QStringLiteral("NOstRezerv"),
                  .menu = QStringLiteral("MenuReportsOst"),
                  .order = 10,
                  .caption = QStringLiteral("Расшифр. резерва (цена продажи)"),
                  .run = [](const ui::CommandContext &c) {
                      ReserveRemaindersReport report;
                      report.report().setPrintDateTime(QDateTime::currentDateTime());
                      if (const Status s = report.open(QStringLiteral("Vespera"), 0,
                                                       warehouseName(c.catalogueKod), false);
                          !s) {
                          ui::showError(c.parent, s.error());
                          return;
                      }
                      if (report.rowCount() == 0) { // nothing prints without a card in stock
                          ui::showInfo(c.parent, QStringLiteral("Нет карточек с остатком."));
                          return;
                      }
                      // Thousands of pages take seconds: a progress dialog that can cancel.
                      ui::ProgressFeedback feedback(c.parent,
                                                    QStringLiteral("Остатки: строки отчета"), true);
                      report.report().setProgress(
                          [&feedback](int done, int all) { return feedback.step(done, all); });
                      const reports::Document pages = report.report().layout();
                      if (!report.report().layoutStopped())
                          reports::ReportViewer::show(pages, c.parent);
                  }});
    r.addPlaceholder("NOstSmol", "MenuReportsOst", 20, "Без расшифр.");
    r.addPlaceholder("NOstZakProd", "MenuReportsOst", 30, "Остатки по закупке+продажа");
    r.addPlaceholder("NOstKol", "MenuReportsOst", 40, "Наименование + количество");
    r.addPlaceholder("NOstZakup", "MenuReportsOst", 50, "Закупка (txt,html)");
}

} // namespace

// Registers the dialogs that other code opens by name. Each handler runs its dialog modally and
// returns when it is closed. The calendar and the number entry need no data module; the numbering
// window does, and without one it answers with a default-made result.
void windows(ui::CommandRegistry &r)
{
    // The calendar prompt: the argument is the date it opens on; it answers the picked date
    // (ISO) and is accepted only when "&Выбрать" ended it.
    r.addWindow(QStringLiteral("TFKalendar"), [](const ui::WindowRequest &q) {
        ui::CalendarWindow w(q.parent);
        w.setDate(q.argument.toDate());
        w.exec();
        // The date is filled in whether or not it was picked, so a caller has to look at the
        // accepted flag before using it.
        return ui::WindowResult{w.chosen(), w.date().toString(Qt::ISODate)};
    });
    r.addWindow(QStringLiteral("TFormSystem"), [](const ui::WindowRequest &q) {
        if (!q.dm)
            return ui::WindowResult{};
        NumberingWindow w(*q.dm, q.parent);
        w.exec();
        // Accepted here means that the window was shown and closed, not that anything in it was
        // saved.
        return ui::WindowResult{true, {}};
    });
    // The number entry: the argument is the number it starts with; it answers the number.
    r.addWindow(QStringLiteral("TForm_Num"), [](const ui::WindowRequest &q) {
        ui::NumberEntryWindow w(q.parent);
        // toInt() gives 0 for an empty or unreadable argument, so the entry then starts at 0; "25"
        // starts it at 25.
        w.setValue(q.argument.toInt());
        w.exec();
        // The number is returned after a cancel as well; the flag alone tells the two cases apart.
        return ui::WindowResult{!w.cancelled(), QString::number(w.value())};
    });
}

namespace {

// The payment windows by name, so the receipt window reaches them through the window opener
// without linking the sales windows. The argument of "TFPlat"/"TFPlatPrihod" is the list
// {document code, payer code} for a new payment or {document code, payer code, payment code}
// for a stored one; the answer is accepted with the stored payment's code, or not accepted
// when nothing was stored. "TFormKlient" answers the chosen client's code.
void paymentWindows(ui::CommandRegistry &r)
{
    for (const bool receipts : {false, true}) {
        const PaymentBook book = receipts ? PaymentBook::receipts() : PaymentBook::invoices();
        r.addWindow(receipts ? QStringLiteral("TFPlatPrihod") : QStringLiteral("TFPlat"),
                    [book](const ui::WindowRequest &q) {
                        const QVariantList a = q.argument.toList();
                        if (!q.dm || a.size() < 2)
                            return ui::WindowResult{};
                        PaymentDraft draft =
                            PaymentWindow::newDraft(a[0].toLongLong(), a[1].toLongLong());
                        if (a.size() > 2) {
                            auto stored = PaymentWindow::storedDraft(book, a[2].toLongLong());
                            if (!stored)
                                return ui::WindowResult{false, stored.error()};
                            draft = *stored;
                        }
                        PaymentWindow w(*q.dm, book, draft, q.parent);
                        w.exec();
                        const qint64 kod = w.posted().kod;
                        return ui::WindowResult{kod != 0, kod ? QString::number(kod) : QString()};
                    });
        r.addWindow(receipts ? QStringLiteral("TFHistory") : QStringLiteral("TAllPlat"),
                    [book](const ui::WindowRequest &q) {
                        if (!q.dm)
                            return ui::WindowResult{};
                        PaymentHistoryWindow w(*q.dm, book, q.parent);
                        w.exec();
                        return ui::WindowResult{true, {}};
                    });
    }
    // The client card on the current client of `Klient_` (the receipt window's "&О клиенте").
    r.addWindow(QStringLiteral("Tf_Klient"), [](const ui::WindowRequest &q) {
        if (!q.dm)
            return ui::WindowResult{};
        directories::runClientCard(*q.dm, q.parent);
        return ui::WindowResult{true, {}};
    });
    // "№ Заказа" of the invoice note window: the current invoice linked to an account number.
    r.addWindow(QStringLiteral("TFZakaz"), [](const ui::WindowRequest &q) {
        if (!q.dm)
            return ui::WindowResult{};
        AccountLinkWindow w(*q.dm, q.parent);
        w.exec();
        return ui::WindowResult{true, {}};
    });
    r.addWindow(QStringLiteral("TFormKlient"), [](const ui::WindowRequest &q) {
        if (!q.dm)
            return ui::WindowResult{};
        const auto kod = ClientChooser::pick(*q.dm, q.parent);
        return ui::WindowResult{kod.has_value(), kod ? QString::number(*kod) : QString()};
    });
}

} // namespace

// Submenus and commands are stored under ids and names, and "TFormSystem" is asked for when its
// command is chosen, so all six steps should be finished before the first command runs.
void registerCommands(ui::CommandRegistry &r)
{
    windows(r);
    paymentWindows(r);
    documents(r);
    modes(r);
    popups(r);
    remainders(r);
}

} // namespace kestrel::sales
