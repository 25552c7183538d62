/*
 * Registers what deleting a row does in five views of the data module. Each rule takes the key of
 * the table's current row, passes it to the class that performs the deletion, and answers with a
 * failure, a message to show, or an empty text for a silent success. The rules for payments and
 * invoices hold a reference to the data module, so it must outlive them.
 */
#include "invoicedeleterules.h"

#include "accountdeletion.h"
#include "invoicedeletion.h"
#include "payments.h"
#include "salescontext.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/connection.h"
#include "engine/table.h"

namespace kestrel::sales {

namespace {

using engine::Table;

Result<QString> notOpen(const Table &t)
{
    return Result<QString>::failure(QStringLiteral("Таблица %1 не открыта").arg(t.storedName()));
}

// The invoice and the client names are reached through separate connections, hence two lookups
// instead of a join. Any gap gives an empty name and not an error, because the payment is already
// deleted when this runs.
QString clientNameOfInvoice(data::DataModule &dm, engine::Connection &working, qint64 invoice)
{
    Table *names = dm.table(names::view::KLIENT_Str);
    if (!names || !names->connection())
        return {};
    auto kod = working.scalar(
        QStringLiteral("SELECT \"Kod_Klienta\" FROM \"Naklad\" WHERE \"Kod\" = ?"), {invoice});
    if (!kod || !kod->isValid())
        return {};
    auto name = names->connection()->scalar(
        QStringLiteral("SELECT \"NAME\" FROM \"Klient_\" WHERE \"Kod\" = ?"), {*kod});
    return name && name->isValid() ? name->toString() : QString();
}

} // namespace

void installInvoiceDeleteRules(data::DataModule &dm)
{
    // The client page's list tells what was deleted; the invoice's own list deletes silently.
    const auto payment = [&dm](bool tell) {
        // `tell` is copied into the rule, which is called long after this function has returned.
        return [&dm, tell](Table &t) -> Result<QString> {
            auto conn = t.connection();
            if (!conn)
                return notOpen(t);
            auto gone = Payments(*conn).deletePayment(
                t.fieldByName(names::field::HistoryP::KOD).asInteger(), SalesContext::of(dm).user);
            if (!gone)
                return Result<QString>::failure(gone.error());
            if (!tell)
                return QString();
            // The deletion result carries the invoice's code, so the client can still be found
            // once the payment row is gone.
            return Payments::deletedMessage(*gone, clientNameOfInvoice(dm, *conn, gone->invoice));
        };
    };
    dm.setDeleteRule(names::view::HistoryP, payment(true));
    dm.setDeleteRule(names::view::HistoryP_Naklad, payment(false));

    // The same delete as the header's "-": the client's total moves with it.
    dm.setDeleteRule(names::view::Naklad, [&dm](Table &t) -> Result<QString> {
        // The connection is checked just to see that the table is open; the deletion itself works
        // from the sales context.
        if (!t.connection())
            return notOpen(t);
        auto out = InvoiceDeletion(SalesContext::of(dm))
                       .deleteInvoice(t.fieldByName(names::field::Naklad::Kod).asInteger());
        if (!out)
            return Result<QString>::failure(out.error());
        // A refusal arrives as a successful result with a reason. Here it becomes a failure, so an
        // invoice that was kept is not reported as deleted.
        switch (out->refusal) {
        case InvoiceDeletion::Refusal::HasLines:
            return Result<QString>::failure(InvoiceDeletion::hasLinesMessage());
        case InvoiceDeletion::Refusal::HasPayments:
            return Result<QString>::failure(InvoiceDeletion::hasPaymentsCaption());
        case InvoiceDeletion::Refusal::None:
            break;
        }
        return QString();
    });

    // One factory serves both document views; the flag, copied into the rule, selects the deletion
    // method.
    const auto withLines = [](bool account) {
        return [account](Table &t) -> Result<QString> {
            auto conn = t.connection();
            if (!conn)
                return notOpen(t);
            AccountDeletion deletion(*conn);
            const qint64 kod = t.fieldByName(QStringLiteral("Kod")).asInteger();
            auto gone = account ? deletion.deleteAccount(kod) : deletion.deleteRequest(kod);
            if (!gone)
                return Result<QString>::failure(gone.error());
            return QString();
        };
    };
    // The flag must fit the view: true deletes the row as an account, false as a request.
    dm.setDeleteRule(names::view::Zakaz, withLines(true));
    dm.setDeleteRule(names::view::PokupSh, withLines(false));
}

} // namespace kestrel::sales
