/*
 * Takes a goods code from the user to a previewed paper. The code typed, or the current stock
 * card's when nothing was typed, is first resolved to a name, and only goods with a name go on to
 * a report. The movement card needs no period, while the receipt and sales lines ask for two
 * dates. An early return shows no preview, though the goods directory may already have moved to
 * the item.
 */
#include "goodsmovementprints.h"

#include "goodslinesreport.h"
#include "goodsmovementreport.h"
#include "rules/goodsrules.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "ui/calendarwindow.h"
#include "ui/commandregistry.h"
#include "ui/messages.h"
#include "ui/windowopener.h"

#include <QDate>
#include <QStringList>

namespace kestrel::stock {

namespace {

namespace names = data::names;

const QString kStock = QStringLiteral("Vespera");

// The goods of the main window's current stock card, 0 without one.
qint64 currentCardGoods(const ui::CommandContext &c)
{
    // Zero covers a missing data module, a closed table and an empty one alike, so the caller
    // needs a single test.
    engine::Table *cards = c.dm ? c.dm->table(names::view::KartaOborot) : nullptr;
    return cards && cards->isActive() && !cards->isEmpty()
               ? qint64(cards->fieldByName(names::field::Karta::Kod_Tovar).asFloat())
               : 0;
}

} // namespace

void printGoodsMovements(const ui::CommandContext &c, GoodsMovements what)
{
    if (!c.dm)
        return;
    const ui::WindowResult asked = c.open(
        QStringLiteral("InputBox"),
        QStringList{QStringLiteral("Контроль"), QStringLiteral("Введите код товара"), QString()});
    if (!asked.accepted)
        return;
    // An answer of blanks counts as empty and falls back to the current card.
    const QString typed = asked.text.trimmed();
    qint64 kod = 0;
    if (typed.isEmpty()) {
        kod = currentCardGoods(c);
        if (kod == 0) {
            ui::showError(c.parent, QStringLiteral("Нет текущей складской карточки: введите код "
                                                   "товара."));
            return;
        }
    } else {
        bool ok = false;
        kod = typed.toLongLong(&ok);
        // toLongLong() clears ok for text such as "12a" and for numbers beyond 64 bits. Zero and
        // negatives parse well, so they need the second test.
        if (!ok || kod <= 0) {
            ui::showError(c.parent,
                          QStringLiteral("'%1' не является кодом товара.").arg(asked.text));
            return;
        }
    }
    // Two levels: the Result tells whether the lookup worked, the optional inside it whether the
    // goods exist. Hence *name is tested below and **name is the text.
    const Result<std::optional<QString>> name = GoodsRules::nameOf(QStringLiteral("Vado"), kod);
    if (!ui::succeeded(c.parent, Status::from(name)))
        return;
    if (!*name) {
        ui::showError(c.parent, QStringLiteral("Товар с кодом %1 не найден.").arg(kod));
        return;
    }
    // The goods directory follows the code asked for, as the window of the goods shows it.
    if (engine::Table *tovar = c.dm->table(names::view::Tovar); tovar && tovar->isActive())
        (void)tovar->locate(names::field::Tovar::Kod, double(kod)); // another category: stays

    // Declared outside the branches because each report object ends with its own branch, while the
    // viewer runs after both.
    reports::Document pages;
    if (what == GoodsMovements::Card) {
        GoodsMovementReport report;
        if (!ui::succeeded(c.parent, report.open(kStock, kod, **name)))
            return;
        pages = report.layout();
    } else {
        const QDate today = QDate::currentDate();
        const std::optional<QDate> start =
            ui::CalendarWindow::ask(c.parent, QStringLiteral("Начало периода"), today);
        if (!start)
            return;
        const std::optional<QDate> end =
            ui::CalendarWindow::ask(c.parent, QStringLiteral("Конец периода"), today);
        if (!end)
            return;
        GoodsLinesReport report(what == GoodsMovements::Receipts ? GoodsLinesReport::Lines::Receipts
                                                                 : GoodsLinesReport::Lines::Sales);
        if (!ui::succeeded(c.parent, report.open(kStock, kod, **name, *start, *end)))
            return;
        pages = report.layout();
    }
    reports::ReportViewer::show(pages, c.parent);
}

} // namespace kestrel::stock
