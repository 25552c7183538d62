/*
 * Writes a wanted invoice into the tables of a test installation and reads it back through the
 * program's own invoice reader. `read` drives the rest: the seller, the parties, the payment type
 * and the footer go first because the invoice row holds or needs their codes, then come the
 * invoice, its lines and the postscript. The numbers are drawn only after that, and the views are
 * refreshed and positioned last, since the reader takes the current rows. Rows are inserted by
 * SQL, past the open views, and the first failing step ends the read with its error. Repeated
 * reads share one installation, so rows with fixed codes are removed or updated first.
 */
#include "paperstore.h"

#include "engine/connection.h"
#include "engine/table.h"
#include "sales/papers/invoicepaperreader.h"
#include "sales/rules/documentnumbers.h"
#include "sales/rules/salescontext.h"

namespace kestrel::test {

namespace {

// Picks a database by naming a view that lives in it: `Klient_` for the reference data, `Naklad`
// for the working data, `S_CountrDetail` for the countries. The view has to exist and have its
// connection, as both are used directly.
engine::Connection &storeOf(data::DataModule &dm, const char *view)
{
    return *dm.table(QLatin1String(view))->connection();
}

// Inserts `row` with its keys as columns and returns the new row's code, which the callers store
// as a link. Fields, marks and values are gathered in one pass and so stay in step; {"Name": x}
// for S_Countr gives `INSERT INTO S_Countr (Name) VALUES (?)`. The values are bound, but the table
// and column names become part of the SQL text and have to be plain identifiers.
Result<qint64> insert(engine::Connection &c, const QString &table, const QVariantMap &row)
{
    QStringList fields;
    QStringList marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        fields << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    return c.insert(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
}

// The counter that draws `number` next: one below it, or nothing drawn yet.
double counterFor(const QString &number)
{
    bool ok = false;
    const double n = number.toDouble(&ok);
    // "312" gives 311; an empty, non-numeric or non-positive text gives 0, from which the first
    // number drawn is 1.
    return ok && n > 0 ? n - 1 : 0;
}

} // namespace

// The member `m_fx` does the set-up: it creates the installation and opens its data module before
// the first `read`.
PaperStore::PaperStore() = default;

// Adds a client row and returns its code. A party without a name gives 0 and no row, and that 0
// goes into the invoice as its code.
Result<qint64> PaperStore::party(const sales::PaperParty &p)
{
    if (p.name.isEmpty())
        return qint64(0);
    engine::Connection &ref = storeOf(dm(), "Klient_");
    QVariantMap row{{"NAME", p.name}, {"ADRES", p.address}, {"FHONE", p.phone},
                    {"FAKS", p.fax},  {"INN", p.inn},       {"OKPO", p.okpo},
                    {"BOSS", p.boss}, {"BUX", p.accountant}};
    // The ownership form is a row of its own that the client points to by `Tip`, so it has to be
    // inserted first to have a code. Each party with a form adds another such row, even for the
    // same form.
    if (!p.shortForm.isEmpty()) {
        Result<qint64> kind = insert(ref, QStringLiteral("S_Tip"),
                                     {{"Name_Smoll", p.shortForm}, {"Name_Large", p.shortForm}});
        if (!kind.ok())
            return kind;
        row.insert(QStringLiteral("Tip"), *kind);
    }
    return insert(ref, QStringLiteral("Klient_"), row);
}

// Adds a new seller for each read, so its counters start from the wanted numbers whatever earlier
// reads have drawn. The requisites go first, as the numbering record and the warranty row both
// carry the seller's code.
Result<qint64> PaperStore::seller(const sales::InvoicePaper &wanted)
{
    engine::Connection &ref = storeOf(dm(), "Klient_");
    const sales::PaperParty &s = wanted.seller;
    Result<qint64> kod = insert(ref, QStringLiteral("REKVIZ"),
                                {{"NAME", s.name},
                                 {"ADRES", s.address},
                                 {"FHONE", s.phone},
                                 {"FAKS", s.fax},
                                 {"INN", s.inn},
                                 {"OKPO", s.okpo},
                                 {"BOSS", s.boss},
                                 {"BUX", s.accountant}});
    if (!kod.ok())
        return kod;
    // The seller's numbering record: each counter one below the number the invoice draws.
    Result<qint64> numbering = insert(ref, QStringLiteral("system"),
                                      {{"KOdProdavca", double(*kod)},
                                       {"N_po", counterFor(wanted.number)},
                                       {"N_SHET", counterFor(wanted.taxNumber)},
                                       {"N_ScetFact", counterFor(wanted.certificateOrder)},
                                       {"Installations", wanted.taxFromSum ? 1 : 0}});
    if (!numbering.ok())
        return numbering;
    if (!wanted.warranty.isEmpty()) {
        // A copy, because the seller's code joins the texts and `wanted` must stay as it is.
        QVariantMap row = wanted.warranty;
        row.insert(QStringLiteral("KodFirm"), double(*kod));
        if (Result<qint64> g = insert(ref, QStringLiteral("garant"), row); !g.ok())
            return g;
    }
    return kod;
}

// Finds the country by name and adds it only when there is none, so the four lines of a sample
// invoice, all from one country, share a single row. An empty name gives 0, no country.
Result<double> PaperStore::country(const QString &name)
{
    if (name.isEmpty())
        return 0.0;
    engine::Connection &buh = storeOf(dm(), "S_CountrDetail");
    Result<QVariant> known =
        buh.scalar(QStringLiteral("SELECT Kod FROM S_Countr WHERE Name = ?"), {name});
    // A lookup that finds nothing, or fails, goes on to the insert, whose own error is then the
    // one reported.
    if (known.ok() && known->isValid() && !known->isNull())
        return known->toDouble();
    Result<qint64> kod = insert(buh, QStringLiteral("S_Countr"), {{"Name", name}});
    if (!kod.ok())
        return Result<double>::failure(kod.error());
    return double(*kod);
}

// Writes the lines to the working database and their certificates to the reference one. Prices and
// sums go in exactly as `wanted` has them; nothing is recalculated.
Status PaperStore::lines(qint64 invoice, const sales::InvoicePaper &wanted)
{
    engine::Connection &ref = storeOf(dm(), "Klient_");
    engine::Connection &work = storeOf(dm(), "Naklad");
    // The certificates follow the goods: an earlier print's certificates of them go first.
    for (const sales::PaperLine &l : wanted.lines) {
        // A loop of its own, finished before any insert: certificates belong to the goods code,
        // and with the deletion inside the next loop a second line of the same goods would wipe
        // the ones just written for the first.
        if (Status s =
                ref.exec(QStringLiteral("DELETE FROM Sertif WHERE Kod_Tovar = ?"), {l.goods});
            !s.ok())
            return s;
    }
    for (const sales::PaperLine &l : wanted.lines) {
        // The line holds the country's code, so the country is found or added before the line's
        // row is built.
        Result<double> land = country(l.country);
        if (!land.ok())
            return Status::failure(land.error());
        QVariantMap row{{"Kod_Nakladnoi", double(invoice)},
                        {"Name", l.name},
                        {"Kod_Tovar1", l.goods},
                        {"Kod_Kateg", l.category},
                        {"Ci", l.unit},
                        {"PAK", l.pak},
                        {"Orig_Pak", l.origPak},
                        {"Kol", l.quantity},
                        {"CenaSkid", l.price},
                        {"SumSkid", l.sum},
                        {"Cena_Prodagi", l.listPrice},
                        {"SUM_Prodag", l.listSum},
                        {"Cena_Pokup", l.purchasePrice},
                        {"Nds", l.vat},
                        {"No", l.salesTax},
                        {"Met", l.method},
                        {"KodTD", l.customs},
                        {"Artikul", l.article},
                        {"KodPrihoda", l.lot},
                        {"Country", *land}};
        // The warranty period is counted from the invoice date to the line's `Data_Max`.
        if (l.guarantee.endsWith(QStringLiteral(" мес.")))
            row.insert(QStringLiteral("Data_Max"),
                       wanted.date.addMonths(l.guarantee.section(u' ', 0, 0).toInt()));
        if (Result<qint64> r = insert(work, QStringLiteral("Rashod"), row); !r.ok())
            return Status::failure(r.error());
        // Keyed by the goods and not by the line, so two lines of the same goods that both list
        // certificates add up under one code.
        for (const sales::PaperCertificate &c : l.certificates) {
            if (Result<qint64> r = insert(ref, QStringLiteral("Sertif"),
                                          {{"Kod_Tovar", l.goods},
                                           {"Reg_Num", c.regNum},
                                           {"Num", c.num},
                                           {"Name", c.issuer},
                                           {"Fab", c.maker},
                                           {"Date_Open", c.opens},
                                           {"Date_Close", c.closes}});
                !r.ok())
                return Status::failure(r.error());
        }
    }
    return {};
}

// Makes the views show the rows written by SQL and moves them to this invoice, its seller and its
// footer. The refresh comes before each `locate`, which could not find a row the view has not
// loaded.
Status PaperStore::position(qint64 invoice, qint64 sellerKod, qint64 info)
{
    for (const char *view : {"REKVIZ", "NakladMet", "Info", "Klient_"}) {
        if (Status s = dm().table(QLatin1String(view))->refresh(); !s.ok())
            return s;
    }
    engine::Table *naklad = dm().table(QStringLiteral("Naklad"));
    if (Status s = naklad->refresh(); !s.ok())
        return s;
    // Codes are compared as doubles, the form in which `read` and `seller` also store them.
    if (!naklad->locate(QStringLiteral("Kod"), double(invoice)))
        return Status::failure(QStringLiteral("the invoice is not in the Naklad view"));
    if (!dm().table(QStringLiteral("REKVIZ"))->locate(QStringLiteral("KOD"), double(sellerKod)))
        return Status::failure(QStringLiteral("the seller is not in the REKVIZ view"));
    // 0 means an invoice without a footer; the Info view is then refreshed but not moved.
    if (info > 0 &&
        !dm().table(QStringLiteral("Info"))->locate(QStringLiteral("Kod"), double(info)))
        return Status::failure(QStringLiteral("the footer is not in the Info view"));
    return {};
}

// Returns what the reader finds, not `wanted`: a field that is not stored or not read back comes
// out empty. The steps do not share a transaction here, so a failure leaves the rows already
// written.
Result<sales::InvoicePaper> PaperStore::read(const sales::InvoicePaper &wanted)
{
    using R = Result<sales::InvoicePaper>;
    engine::Connection &ref = storeOf(dm(), "Klient_");
    engine::Connection &work = storeOf(dm(), "Naklad");
    Result<qint64> sellerKod = seller(wanted);
    if (!sellerKod.ok())
        return R::failure(sellerKod.error());
    Result<qint64> buyer = party(wanted.buyer);
    Result<qint64> consignee = party(wanted.consignee);
    Result<qint64> consignor = party(wanted.consignor);
    // All three parties have been attempted by now; the first failure in the order buyer,
    // consignee, consignor is the one returned.
    for (const Result<qint64> *r : {&buyer, &consignee, &consignor}) {
        if (!r->ok())
            return R::failure(r->error());
    }
    // The payment type keeps the code the invoice asks for, so an existing row is renamed to
    // `paymentName` and a missing one is inserted with that code.
    Result<QVariant> method =
        ref.scalar(QStringLiteral("SELECT Kod FROM Met WHERE Kod = ?"), {wanted.method});
    if (!method.ok() || !method->isValid() || method->isNull()) {
        if (Result<qint64> m = insert(ref, QStringLiteral("Met"),
                                      {{"Kod", wanted.method}, {"Name", wanted.paymentName}});
            !m.ok())
            return R::failure(m.error());
    } else if (Status s = ref.exec(QStringLiteral("UPDATE Met SET Name = ? WHERE Kod = ?"),
                                   {wanted.paymentName, wanted.method});
               !s.ok()) {
        return R::failure(s.error());
    }
    // Stays 0 when the invoice has no footer text, which tells `position` not to look for one.
    qint64 info = 0;
    if (!wanted.info.isEmpty()) {
        Result<qint64> i = insert(ref, QStringLiteral("Info"), {{"Info", wanted.info}});
        if (!i.ok())
            return R::failure(i.error());
        info = *i;
    }
    const sales::SalesContext context = sales::SalesContext::of(dm());
    // The invoice keeps its code: an earlier print's invoice of that code goes first.
    if (wanted.kod > 0) {
        // The lines and the postscript go before the invoice they point to. Without this the fixed
        // code 1204 of the samples would meet the rows of the previous read.
        for (const char *sql :
             {"DELETE FROM Rashod WHERE Kod_Nakladnoi = ?", "DELETE FROM PS WHERE Kod_Shet = ?",
              "DELETE FROM Naklad WHERE Kod = ?"}) {
            if (Status s = work.exec(QLatin1String(sql), {double(wanted.kod)}); !s.ok())
                return R::failure(s.error());
        }
    }
    // Without a wanted code a null goes in, and the code that `insert` returns is the one the
    // lines, the postscript and the numbers use from here on.
    Result<qint64> invoice =
        insert(work, QStringLiteral("Naklad"),
               {{"Kod", wanted.kod > 0 ? QVariant(double(wanted.kod)) : QVariant()},
                {"Data", wanted.date},
                {"DateReal", wanted.shipDate},
                {"Legal", wanted.legal ? 1 : 0},
                {"Met", wanted.method},
                {"Oplata", wanted.taxOnTop ? 1 : 0},
                {"Kod_Klienta", double(*buyer)},
                {"Kod_GruzPol", double(*consignee)},
                {"Kod_GruzOut", double(*consignor)},
                {"Kod_Prodavca", double(*sellerKod)},
                {"SUM_Pokupki", wanted.purchaseSum},
                {"NP5SUM", wanted.np5},
                {"NP5BazaSUM", wanted.np5Base},
                {"NP3SUM", wanted.np3},
                {"NP3BazaSUM", wanted.np3Base},
                {"SUM_Sertifikat", wanted.certificateSum},
                {"Operator", double(context.user)}});
    if (!invoice.ok())
        return R::failure(invoice.error());
    if (Status s = lines(*invoice, wanted); !s.ok())
        return R::failure(s.error());
    if (!wanted.postscript.isEmpty()) {
        if (Result<qint64> ps = insert(work, QStringLiteral("PS"),
                                       {{"Kod_Shet", double(*invoice)}, {"Ps", wanted.postscript}});
            !ps.ok())
            return R::failure(ps.error());
    }
    // The numbers come from the seller's counters, drawn as the header's commands draw them.
    sales::DocumentNumbers numbers(context);
    // Each draw needs the stored invoice and the seller's counters, hence its place after both.
    // Only an error stops the loop; an empty result, a kind for which no number is drawn, passes.
    for (const sales::DocumentNumber kind :
         {sales::DocumentNumber::ReceiptOrder, sales::DocumentNumber::TaxInvoice,
          sales::DocumentNumber::CertificateOrder}) {
        Result<std::optional<double>> drawn = numbers.draw(*invoice, kind, double(*sellerKod));
        if (!drawn.ok())
            return R::failure(drawn.error());
    }
    // After the draws, so that the refreshed Naklad view already holds the numbers.
    if (Status s = position(*invoice, *sellerKod, info); !s.ok())
        return R::failure(s.error());
    // The reader works on the current rows of the views, so nothing may move them between
    // `position` and this call.
    return sales::InvoicePaperReader(dm()).current();
}

} // namespace kestrel::test
