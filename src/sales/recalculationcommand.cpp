/*
 * Runs the recalculation of all invoices as a command: two gates, the work itself under a progress
 * dialog, a refresh of the open tables and a closing message. The pricing is done by
 * InvoicePricing, which reports progress and asks about cancelling through the two callbacks given
 * to it.
 */
#include "recalculationcommand.h"

#include "sales/rules/invoicepricing.h"
#include "sales/rules/salescontext.h"

#include "admin/adminapi.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/messages.h"
#include "ui/progressfeedback.h"

#include <QWidget>

namespace kestrel::sales {

// The text is UTF-8 bytes, so a caller must decode it with fromUtf8 as below.
const char *recalculationQuestion()
{
    return "Пересчитать доход и суммы всех накладных?";
}

void recalculateAllInvoices(data::DataModule &dm, QWidget *parent)
{
    // No right guards it: the supervisor password does.
    if (!ui::confirm(parent, QString::fromUtf8(recalculationQuestion())))
        return;
    if (!admin::askSupervisorPasswordWindow(dm, parent))
        return;
    // Heard between committed chunks, never inside a transaction: cancelling stops there.
    ui::ProgressFeedback feedback(parent, QStringLiteral("Пересчет расхода: накладные"), true);
    const auto outcome = InvoicePricing(SalesContext::of(dm))
                             .recalculateAll(
                                 [&feedback](int done, int all) {
                                     (void)feedback.step(done, all); // the answer is read by stop
                                 },
                                 500, [&feedback] { return feedback.cancelled(); });
    // Refreshed before the outcome is looked at, because a run that failed or was stopped may
    // already have committed invoices. Tables that are missing or not open are passed over.
    for (const QString &view : {names::view::Naklad, names::view::Rashod, names::view::Klient_Nakl,
                                names::view::Klient_}) {
        engine::Table *t = dm.table(view);
        if (t && t->isActive() && !ui::succeeded(parent, t->refresh()))
            return;
    }
    if (!outcome) {
        ui::showError(parent, outcome.error());
        return;
    }
    QString text = QStringLiteral("Пересчитано накладных: %1, строк: %2")
                       .arg(outcome->invoices)
                       .arg(outcome->lines);
    if (outcome->skipped > 0)
        text += QStringLiteral("\nПропущено (закрыты, чужие или в производстве): %1")
                    .arg(outcome->skipped);
    // A stopped run is not an error: the counts still describe what was done, and this notice goes
    // in front of them.
    if (outcome->stopped)
        text.prepend(QStringLiteral("Пересчет остановлен: накладные после последней порции не "
                                    "пересчитаны.\n"));
    ui::showInfo(parent, text);
}

} // namespace kestrel::sales
