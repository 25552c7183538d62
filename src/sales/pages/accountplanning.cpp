// ">>>ЗАЯВКА<<<" on the page of accounts: the questions of purchase planning, the plan read by
// the rules with the progress shown, and the order window over it.
#include "accountpage.h"

#include "sales/purchaseorderwindow.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/purchaseplanning.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "ui/messages.h"
#include "ui/simpledirectorywindow.h"
#include "ui/windowopener.h"

#include <QProgressDialog>

namespace kestrel::sales {

namespace field = data::names::field;

namespace {

/// "EditKNZ" as the settings hold it ("1,50"); what is not a number counts as no norm.
double stockNorm(const data::Options &options)
{
    // Trimming comes first, so a setting of blanks alone counts as empty and takes "1,50" instead
    // of failing the parse.
    QString text = options.text(QStringLiteral("EditKNZ")).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("1,50");
    text.replace(u',', u'.');
    bool ok = false;
    const double k = text.toDouble(&ok);
    return ok ? k : 0;
}

} // namespace

void AccountPage::planPurchase(const QDate &from, const QDate &to)
{
    if (!m_dm)
        return;
    if (!ui::succeeded(this, PurchasePlanning::checkPeriod(from, to)))
        return;
    // No answer ends the planning; true keeps the whole range, false leads to the choice of a
    // category.
    const std::optional<bool> wholeRange =
        ui::ask(this, QStringLiteral("Весь товар-[Да],По категории-[Нет]?"));
    if (!wholeRange)
        return;
    // The 1.5 and 7 are starting values that the settings replace below; an empty category stands
    // for the whole range.
    PlanningRequest request{from, to, std::nullopt, 1.5, 7};
    if (!*wholeRange) {
        engine::Table *categories = m_dm->table(QStringLiteral("Kateg"));
        ui::SimpleDirectoryWindow w(m_dm->sourceOf(QStringLiteral("Kateg")),
                                    QStringLiteral("Выбор -2-ой клик мышью"), this);
        const int answer = m_windows ? m_windows->exec(w) : w.exec();
        if (answer != QDialog::Accepted || !categories || categories->isEmpty())
            return;
        // The category comes from the table's current row once the window is accepted, hence the
        // check for an empty table before this read.
        request.category = categories->fieldByName(field::Karteg::KOD).asFloat();
    }
    const data::Options options(m_dm->workSession().catalogueKod());
    request.stockNorm = stockNorm(options);
    request.liquidityPeriod = options.number(QStringLiteral("SpinEditPeriodLikvid"));

    auto store = InvoiceTotals::openStore();
    if (!ui::succeeded(this, Status::from(store)))
        return;
    // The empty button text leaves the dialog without a cancel button, so the user is offered no
    // way to stop a plan halfway.
    QProgressDialog progress(QStringLiteral("Индикатор заявки"), QString(), 0, 100, this);
    progress.setObjectName(QStringLiteral("ProgressBarZayavka"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    auto plan = PurchasePlanning(**store).plan(request, [&progress](int done, int of) {
        // The total arrives with each report, so the maximum is set before the value that is
        // measured against it.
        progress.setMaximum(of);
        progress.setValue(done);
    });
    // The dialog is closed before an error message or the order window can appear.
    progress.reset();
    if (!ui::succeeded(this, Status::from(plan)))
        return;
    PurchaseOrderWindow window(std::move(*plan), currentClient(), currentAccount(), this);
    // A runner, if set, takes the place of the usual display. The copied account is read right
    // after, so the window must be finished with when any of these branches returns.
    if (m_orderWindowRunner)
        m_orderWindowRunner(window);
    else if (m_windows)
        m_windows->exec(window);
    else
        window.exec();
    if (window.copiedAccount() == 0)
        return;
    // The views are reloaded first, so that the new account's row is there to be located.
    refreshViews();
    (void)m_accountView->locate(field::Zakaz::Kod, window.copiedAccount());
}

} // namespace kestrel::sales
