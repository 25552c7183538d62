/*
 * Carries out the header commands of an invoice. Commands that edit an existing header mostly pass
 * a small change function to `runCommand`, which supplies the transaction, the lock, the
 * editability check and the journal entry around it. Deleting and changing the payment method are
 * handed to `InvoiceDeletion` and `InvoicePricing` instead, while creating an invoice, preparing
 * the sellers directory and making a note row open their own transaction. Errors travel as
 * `Status` or `Result`, and the first one ends the command. Values kept both on the header and on
 * its lines are written to both within the same transaction.
 */
#include "invoiceheadercommands.h"

#include "data/fieldchecks.h"
#include "data/names.h"
#include "engine/retriedtransaction.h"
#include "invoicedeletion.h"
#include "invoicepricing.h"
#include "invoicetotals.h"
#include "salesmessages.h"

#include "engine/connection.h"
#include "engine/value.h"

#include <QDateTime>

#include <functional>
#include <utility>

namespace kestrel::sales {

using engine::Connection;
using engine::FieldType;

namespace {

// Dates bound into the SQL of these commands pass through here, so they take the engine's stored
// form rather than Qt's own conversion.
QVariant storedDate(const QDate &d)
{
    return engine::toStored(d, FieldType::Date);
}

// A code the header takes from a directory: a number its field holds, not negative, of a row
// that `table` has; read inside the command's transaction, so the row cannot go before it
// commits.
Status checkCode(Connection &c, const QString &field, double code, const QString &caption,
                 const QString &table, const QString &key)
{
    // The field's limits come first, so a negative code is reported under its caption before the
    // directory table is queried.
    if (Status s = data::checkFields(data::Db::Vespera, QStringLiteral("Naklad"),
                                     {{field, code, caption, engine::ValueLimits::notNegative()}});
        !s)
        return s;
    return engine::checkReference(c, table, key, code, caption);
}

// Client, consignee and shipper codes all refer to the same client directory, so they share this
// check and differ only in the field and the caption shown in the error.
Status checkClient(Connection &c, const QString &field, double client, const QString &caption)
{
    return checkCode(c, field, client, caption, QStringLiteral("Vado.Klient_"),
                     QStringLiteral("Kod"));
}

using Change = std::function<Status(Connection &, InvoiceTotals &, const InvoiceHeader &)>;

// One header command: the invoice read and checked inside the transaction, the change made,
// the header journalled from its row before to its row after, all committed together.
Status runCommand(const SalesContext &context, qint64 invoiceKod, const QString &label,
                  const Change &change)
{
    // The store handle has to outlive the transaction, because the connection and the totals
    // object below only refer to it.
    auto store = InvoiceTotals::openStore();
    if (!store)
        return Status::failure(store.error());
    Connection &c = **store;
    InvoiceTotals totals(c, context);
    return engine::rowLockedTransaction(c, [&] {
        // The lock is taken before the row is read, so the header handed to `change` is the one
        // the checks and the client's total work from. Reading first would let another workstation
        // alter it in between.
        if (Status s = totals.lockInvoice(invoiceKod); !s)
            return s;
        auto invoice = totals.readInvoice(invoiceKod);
        if (!invoice)
            return Status::failure(invoice.error());
        if (Status s = totals.checkEditable(*invoice); !s)
            return s;
        // `change` may run more than once if the transaction is repeated, so it should touch
        // nothing but the database. It receives the header as it was before the change.
        if (Status s = change(c, totals, *invoice); !s)
            return s;
        // The row is read again rather than patched in memory, so the journal compares what the
        // table really holds after the update. A journal error fails the command as well, and the
        // change is not kept without its entry.
        auto after = totals.readInvoice(invoiceKod);
        if (!after)
            return Status::failure(after.error());
        return totals.journal(invoice->row, after->row, label);
    });
}

// True when one of the invoice's lines has a dispatch record moved to another warehouse.
Result<bool> hasMovedDispatch(Connection &c, qint64 invoiceKod)
{
    // `KodPrihoda` of a dispatch record holds the `Kod` of an invoice line here. An empty `Move_`
    // counts as not moved: records with NULL, 0 and 5 give a count of 1, hence true. An invoice
    // without lines or records gives 0, hence false.
    auto n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Sklad_R WHERE COALESCE(Move_, 0) <> 0 "
                                     "AND KodPrihoda IN (SELECT Kod FROM Rashod WHERE "
                                     "Kod_Nakladnoi = ?)"),
                      {invoiceKod});
    if (!n)
        return Result<bool>::failure(n.error());
    return n->toLongLong() > 0;
}

} // namespace

InvoiceHeaderCommands::InvoiceHeaderCommands(SalesContext context)
    : m_context(std::move(context))
{}

Result<NewInvoiceOutcome> InvoiceHeaderCommands::create(const NewInvoice &n)
{
    using R = Result<NewInvoiceOutcome>;
    auto store = InvoiceTotals::openStore();
    if (!store)
        return R::failure(store.error());
    Connection &c = **store;
    // A new invoice locks nothing: it is only inserted, and the seller's default client is a
    // setting read as it stands.
    return engine::rowLockedTransaction(c, [&] { return createIn(c, n); });
}

// Checks the seller, reads the default client from the seller's numbering record and inserts the
// header. With no record the client is 0 and no choice is asked for; with a record whose
// `Sum_User` is 0 or empty the client is 0 and the choice is asked for; with `Sum_User` 17 the
// client is 17 and none is needed.
Result<NewInvoiceOutcome> InvoiceHeaderCommands::createIn(Connection &c, const NewInvoice &n)
{
    using R = Result<NewInvoiceOutcome>;
    // Seller 0 is an installation with no firm of its own yet: the invoice names none.
    if (n.seller != 0) {
        if (Status s = checkCode(c, names::field::Naklad::Kod_Prodavca, n.seller,
                                 QStringLiteral("Фирма-продавец"), QStringLiteral("Vado.REKVIZ"),
                                 QStringLiteral("KOD"));
            !s)
            return R::failure(s.error());
    }
    // Several records for one seller are possible as far as this query goes, so the one with the
    // lowest `System` is taken. Seller 0 is looked up in the same way.
    auto numbering = c.select(QStringLiteral("SELECT Sum_User FROM %1.system WHERE KOdProdavca = ? "
                                             "ORDER BY System LIMIT 1")
                                  .arg(InvoiceTotals::vado()),
                              {n.seller});
    if (!numbering)
        return R::failure(numbering.error());
    const bool hasRecord = !numbering->isEmpty();
    const double defaultClient = hasRecord ? numbering->first().value(0).toDouble() : 0;
    // Taken once, so the three dates of the new header agree even if midnight passes during the
    // insert.
    const QDate today = QDate::currentDate();
    // The bound values follow the column list: three dates, the operator, `Legal`, then the
    // default client as both client and consignee, and the seller. The sums and `KodPoruch` are
    // written as literal zeros, so a new column must be placed with its value at the same
    // position.
    auto kod = c.insert(
        QStringLiteral("INSERT INTO Naklad (Data, DateReal, CreateDate, Operator, Legal, Oplata, "
                       "Payment, NP3SUM, NP5SUM, NP3BazaSUM, NP5BazaSUM, SumSkid, Sum_Prodagi, "
                       "SUM_Pokupki, Dohod, NDS10, NDS20, SUMN10NDS, SUMN20NDS, SUM0NDS, "
                       "KodPoruch, Kod_Klienta, Kod_GruzPol, Kod_Prodavca, Met) VALUES (?, ?, ?, "
                       "?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?, 1)"),
        {storedDate(today), storedDate(today), storedDate(today), m_context.user,
         engine::toStored(hasRecord && n.legal, FieldType::Logical), defaultClient, defaultClient,
         n.seller});
    if (!kod)
        return R::failure(kod.error());
    // A new invoice has no sum yet: its client's total does not move.
    return NewInvoiceOutcome{*kod, hasRecord && defaultClient == 0};
}

// Turns the outcome of `InvoiceDeletion` into the window's form. Lines become a failure with a
// message, whereas payments become a success with `deleted` false and the list filled, so a caller
// must test `deleted` and not only the result.
Result<DeleteOutcome> InvoiceHeaderCommands::remove(qint64 invoiceKod)
{
    using R = Result<DeleteOutcome>;
    auto gone = InvoiceDeletion(m_context).deleteInvoice(invoiceKod);
    if (!gone)
        return R::failure(gone.error());
    if (gone->refusal == InvoiceDeletion::Refusal::HasLines)
        return R::failure(SalesMessages::hasGoods());
    DeleteOutcome out;
    out.deleted = gone->deleted;
    if (gone->refusal == InvoiceDeletion::Refusal::HasPayments) {
        for (const InvoiceDeletion::Payment &p : std::as_const(gone->payments))
            out.payments.append({p.date, p.sum, p.note});
        out.invoicePayment = gone->paid;
    }
    return out;
}

// Moves the invoice's sum between two clients' totals. For a sum of 500, the old client loses 500
// and the new one gains 500; choosing the same client again takes 500 out and puts it back,
// leaving the total as it was.
Status InvoiceHeaderCommands::changeClient(qint64 invoiceKod, double client)
{
    return runCommand(
        m_context, invoiceKod, QStringLiteral("Смена клиента"),
        [invoiceKod, client](Connection &c, InvoiceTotals &totals, const InvoiceHeader &h) {
            if (Status s = checkClient(c, names::field::Naklad::Kod_Klienta, client,
                                       QStringLiteral("Клиент"));
                !s)
                return s;
            // Checked before the first write and inside the transaction, although
            // `mayChangeClient` asks the same question earlier: a dispatch record may have been
            // moved while the operator was choosing.
            auto moved = hasMovedDispatch(c, invoiceKod);
            if (!moved)
                return Status::failure(moved.error());
            if (*moved)
                return Status::failure(SalesMessages::movedForClient());
            // Uses the client and the sum read before the update, since after it the header no
            // longer names the old client.
            if (Status s = totals.adjustClientSales(h.client, -h.totals.sum); !s)
                return s;
            // The consignee is overwritten along with the client, so one set earlier through
            // `changeConsignee` is lost and has to be chosen again.
            if (Status s =
                    c.exec(QStringLiteral("UPDATE Naklad SET Kod_Klienta = ?, Kod_GruzPol = ? "
                                          "WHERE Kod = ?"),
                           {client, client, invoiceKod});
                !s)
                return s;
            if (Status s = c.exec(QStringLiteral("UPDATE Rashod SET Kod_klienta = ? WHERE "
                                                 "Kod_Nakladnoi = ?"),
                                  {client, invoiceKod});
                !s)
                return s;
            return totals.adjustClientSales(client, h.totals.sum);
        });
}

// Takes no lock and opens no transaction, so the answer holds only for the moment it is given.
// `changeClient` repeats the checks when it writes.
Status InvoiceHeaderCommands::mayChangeClient(qint64 invoiceKod)
{
    auto store = InvoiceTotals::openStore();
    if (!store)
        return Status::failure(store.error());
    Connection &c = **store;
    InvoiceTotals totals(c, m_context);
    auto invoice = totals.readInvoice(invoiceKod);
    if (!invoice)
        return Status::failure(invoice.error());
    if (Status s = totals.checkEditable(*invoice); !s)
        return s;
    auto moved = hasMovedDispatch(c, invoiceKod);
    if (!moved)
        return Status::failure(moved.error());
    return *moved ? Status::failure(SalesMessages::movedForClient()) : Status();
}

Status InvoiceHeaderCommands::changeDate(qint64 invoiceKod, InvoiceDate which, const QDate &date)
{
    // An invalid date is refused before any store is opened. `changeRealizationDate` differs:
    // there an invalid date has a meaning of its own.
    if (!date.isValid())
        return Status::failure(QStringLiteral("Неверная дата!"));
    const bool data = which == InvoiceDate::Data;
    // The column name goes into the SQL text below, which works because it is one of these two
    // constants and not operator input. The same name is used for `Naklad` and `Rashod`, so both
    // tables must have the column.
    const QString field = data ? names::field::Naklad::Data : names::field::Naklad::CreateDate;
    if (Status s = data::checkFields(
            data::Db::Vespera, QStringLiteral("Naklad"),
            {{field, date, data ? QStringLiteral("Дата") : QStringLiteral("Дата создания")}});
        !s)
        return s;
    const QString label =
        data ? QStringLiteral("Смена даты расхода") : QStringLiteral("Смена даты создания расхода");
    return runCommand(
        m_context, invoiceKod, label, [=](Connection &c, InvoiceTotals &, const InvoiceHeader &) {
            const QVariant stored = storedDate(date);
            if (Status s =
                    c.exec(QStringLiteral("UPDATE Naklad SET %1 = ? WHERE Kod = ?").arg(field),
                           {stored, invoiceKod});
                !s)
                return s;
            if (Status s = c.exec(
                    QStringLiteral("UPDATE Rashod SET %1 = ? WHERE Kod_Nakladnoi = ?").arg(field),
                    {stored, invoiceKod});
                !s)
                return s;
            // `CreateDate` ends here; only a change of `Data` goes on to the production order.
            if (!data)
                return Status();
            return c.exec(QStringLiteral("UPDATE ProdCust SET Data = ? WHERE Nakladnaj = ?"),
                          {stored, invoiceKod});
        });
}

Status InvoiceHeaderCommands::changeRealizationDate(qint64 invoiceKod, const QDate &date)
{
    return runCommand(
        m_context, invoiceKod, QString(),
        [=](Connection &c, InvoiceTotals &, const InvoiceHeader &h) {
            // An invalid date is checked as an empty value, not as a bad one, so the request to
            // fall back on `Data` can get through to the step below.
            if (Status s = data::checkFields(
                    data::Db::Vespera, QStringLiteral("Naklad"),
                    {{names::field::Naklad::DateReal, date.isValid() ? QVariant(date) : QVariant(),
                      QStringLiteral("Реализация до")}});
                !s)
                return s;
            // The fallback takes `Data` from the row read under the lock. With `Data` at 5 March
            // and an invalid `date`, `DateReal` becomes 5 March; the value is already in stored
            // form and is bound unchanged.
            const QVariant stored =
                date.isValid() ? storedDate(date) : h.row.value(names::field::Naklad::Data);
            return c.exec(QStringLiteral("UPDATE Naklad SET DateReal = ? WHERE Kod = ?"),
                          {stored, invoiceKod});
        });
}

Status InvoiceHeaderCommands::toggleType(qint64 invoiceKod)
{
    return runCommand(
        m_context, invoiceKod, QStringLiteral("Смена статуса"),
        [invoiceKod](Connection &c, InvoiceTotals &, const InvoiceHeader &h) {
            // An empty `Legal` reads as 0, so the first toggle sets it. The lines receive the
            // header's new value instead of being turned over one by one, which brings a line that
            // differed back in step with its header.
            const bool legal = h.row.value(names::field::Naklad::Legal).toDouble() != 0;
            const QVariant next = engine::toStored(!legal, FieldType::Logical);
            if (Status s = c.exec(QStringLiteral("UPDATE Naklad SET Legal = ? WHERE Kod = ?"),
                                  {next, invoiceKod});
                !s)
                return s;
            return c.exec(QStringLiteral("UPDATE Rashod SET Legal = ? WHERE Kod_Nakladnoi = ?"),
                          {next, invoiceKod});
        });
}

// Does not go through `runCommand`: the pricing class receives only the context and the invoice,
// not a connection from here.
Status InvoiceHeaderCommands::changePaymentMethod(qint64 invoiceKod, double method)
{
    return InvoicePricing(m_context).changePaymentMethod(invoiceKod, method);
}

Status InvoiceHeaderCommands::changeSeller(qint64 invoiceKod, double seller)
{
    return runCommand(
        m_context, invoiceKod, QString(),
        [invoiceKod, seller](Connection &c, InvoiceTotals &, const InvoiceHeader &) {
            if (Status s = checkCode(c, names::field::Naklad::Kod_Prodavca, seller,
                                     QStringLiteral("Фирма-продавец"),
                                     QStringLiteral("Vado.REKVIZ"), QStringLiteral("KOD"));
                !s)
                return s;
            // The test must come before the delete below, which would remove the moved records too
            // and leave nothing to refuse on.
            auto moved = hasMovedDispatch(c, invoiceKod);
            if (!moved)
                return Status::failure(moved.error());
            if (*moved)
                return Status::failure(SalesMessages::movedForSeller());
            // The records are found through the invoice's lines, so this depends on the lines
            // still carrying `Kod_Nakladnoi`. If a later update fails, the whole transaction fails
            // with it, and the records stay.
            if (Status s = c.exec(QStringLiteral("DELETE FROM Sklad_R WHERE KodPrihoda IN (SELECT "
                                                 "Kod FROM Rashod WHERE Kod_Nakladnoi = ?)"),
                                  {invoiceKod});
                !s)
                return s;
            if (Status s =
                    c.exec(QStringLiteral("UPDATE Naklad SET Kod_Prodavca = ? WHERE Kod = ?"),
                           {seller, invoiceKod});
                !s)
                return s;
            return c.exec(
                QStringLiteral("UPDATE Rashod SET Kod_Prodavca = ? WHERE Kod_Nakladnoi = ?"),
                {seller, invoiceKod});
        });
}

// Written without `runCommand` because an invoice that may not be edited is no error here, and no
// journal entry is made. The order matters: a moved record refuses first, even on an invoice of
// another operator, and only then does editability decide whether anything is deleted.
Status InvoiceHeaderCommands::prepareSellersDirectory(qint64 invoiceKod)
{
    auto store = InvoiceTotals::openStore();
    if (!store)
        return Status::failure(store.error());
    Connection &c = **store;
    InvoiceTotals totals(c, m_context);
    return engine::rowLockedTransaction(c, [&] {
        if (Status s = totals.lockInvoice(invoiceKod); !s)
            return s;
        auto invoice = totals.readInvoice(invoiceKod);
        if (!invoice)
            return Status::failure(invoice.error());
        auto moved = hasMovedDispatch(c, invoiceKod);
        if (!moved)
            return Status::failure(moved.error());
        if (*moved)
            return Status::failure(SalesMessages::movedForSeller());
        // Only the invoice's own operator changes it, and only while no commission holds it.
        if (!totals.checkEditable(*invoice))
            return Status();
        // The delete stands even if the operator then closes the directory without choosing a
        // seller, since `changeSeller` is a separate transaction.
        return c.exec(QStringLiteral("DELETE FROM Sklad_R WHERE KodPrihoda IN (SELECT Kod FROM "
                                     "Rashod WHERE Kod_Nakladnoi = ?)"),
                      {invoiceKod});
    });
}

// The number is taken from the header as stored, so a value typed in the window must be saved
// before this is called. An empty number is copied as empty and clears the one on the lines.
Status InvoiceHeaderCommands::copyReceiptNumberToLines(qint64 invoiceKod)
{
    return runCommand(m_context, invoiceKod, QString(),
                      [invoiceKod](Connection &c, InvoiceTotals &, const InvoiceHeader &h) {
                          return c.exec(
                              QStringLiteral("UPDATE Rashod SET N_Nakladnoi = ? WHERE "
                                             "Kod_Nakladnoi = ?"),
                              {h.row.value(names::field::Naklad::N_nakladnoi), invoiceKod});
                      });
}

// Only the header is written; the client, the lines and the client totals stay as they are.
Status InvoiceHeaderCommands::changeConsignee(qint64 invoiceKod, double client)
{
    return runCommand(m_context, invoiceKod, QString(),
                      [invoiceKod, client](Connection &c, InvoiceTotals &, const InvoiceHeader &) {
                          if (Status s = checkClient(c, names::field::Naklad::Kod_GruzPol, client,
                                                     QStringLiteral("Грузополучатель"));
                              !s)
                              return s;
                          return c.exec(
                              QStringLiteral("UPDATE Naklad SET Kod_GruzPol = ? WHERE Kod = ?"),
                              {client, invoiceKod});
                      });
}

Status InvoiceHeaderCommands::changeShipper(qint64 invoiceKod, double client)
{
    return runCommand(m_context, invoiceKod, QString(),
                      [invoiceKod, client](Connection &c, InvoiceTotals &, const InvoiceHeader &) {
                          if (Status s = checkClient(c, names::field::Naklad::Kod_GruzOut, client,
                                                     QStringLiteral("Грузоотправитель"));
                              !s)
                              return s;
                          return c.exec(
                              QStringLiteral("UPDATE Naklad SET Kod_GruzOut = ? WHERE Kod = ?"),
                              {client, invoiceKod});
                      });
}

// Safe to call repeatedly in the sense that it adds no second row: the first call inserts and
// later ones return the same `Kod`.
Result<qint64> InvoiceHeaderCommands::ensureNote(qint64 invoiceKod)
{
    using R = Result<qint64>;
    auto store = InvoiceTotals::openStore();
    if (!store)
        return R::failure(store.error());
    Connection &c = **store;
    return engine::rowLockedTransaction(c, [&] { return ensureNoteIn(c, invoiceKod); });
}

Result<qint64> InvoiceHeaderCommands::ensureNoteIn(Connection &c, qint64 invoiceKod)
{
    using R = Result<qint64>;
    // Read after the invoice's lock: two workstations opening the note make one row.
    if (Status s = InvoiceTotals(c, m_context).lockInvoice(invoiceKod); !s)
        return R::failure(s.error());
    // When an invoice has several note rows the lowest `Kod` is chosen, so each opening shows the
    // same note.
    auto found = c.scalar(
        QStringLiteral("SELECT Kod FROM PS WHERE Kod_Shet = ? ORDER BY Kod LIMIT 1"), {invoiceKod});
    if (!found)
        return R::failure(found.error());
    // No row may show up as an invalid or a null value, and both mean that a note has yet to be
    // made.
    if (found->isValid() && !found->isNull())
        return R(found->toLongLong());
    // Asked only when a row is about to be inserted, to keep a note from being made for an invoice
    // that does not exist. An existing note is returned without this query.
    auto invoice =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM Naklad WHERE Kod = ?"), {invoiceKod});
    if (!invoice)
        return R::failure(invoice.error());
    if (invoice->toLongLong() == 0)
        return R::failure(SalesMessages::invoiceMissing());
    auto made =
        c.insert(QStringLiteral("INSERT INTO PS (Kod_Shet, Ps) VALUES (?, '')"), {invoiceKod});
    if (!made)
        return R::failure(made.error());
    return R(*made);
}

} // namespace kestrel::sales
