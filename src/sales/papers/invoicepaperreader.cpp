/*
 * Gathers the invoice currently selected in the data module, with its parties, texts, certificates
 * and lines, into one InvoicePaper value. Header data comes from the current rows of the module's
 * tables, so these have to stand on the wanted invoice before current() is called. Lines and
 * countries are read by pages as records, and certificates by a separate query, then joined to the
 * lines by code in memory. Just a missing invoice row is an error; other absent tables or rows
 * leave their part empty.
 */
#include "sales/papers/invoicepaperreader.h"

#include "data/datamodule.h"
#include "engine/query.h"
#include "engine/table.h"

namespace kestrel::sales {

namespace {

// The test that text() and number() rely on: a table that is null, closed or empty counts as
// having no row.
bool hasRow(engine::Table *t)
{
    return t && t->isActive() && !t->isEmpty();
}

// A missing row or field reads as empty text. That lets party() ask tables with different field
// sets for the same names.
QString text(engine::Table *t, const char *field)
{
    if (!hasRow(t) || t->fieldIndex(QLatin1String(field)) < 0)
        return {};
    return t->fieldByName(QLatin1String(field)).asString().trimmed();
}

double number(engine::Table *t, const char *field)
{
    if (!hasRow(t) || t->fieldIndex(QLatin1String(field)) < 0)
        return 0;
    return t->fieldByName(QLatin1String(field)).asFloat();
}

// Reads from a fetched record, not from the table's current row; the table serves only to find the
// field's position. An unknown field or a short record gives an invalid QVariant, which converts
// to 0 or an empty text.
QVariant valueOf(engine::Table &t, const engine::Record &r, const char *field)
{
    const int i = t.fieldIndex(QLatin1String(field));
    return i >= 0 && i < r.values.size() ? r.values.at(i) : QVariant();
}

// The full name falls back from StrTip to Str_Tip and then to the plain name, so it is empty only
// if the plain name is too. For a table without a row the result is an empty party.
PaperParty party(engine::Table *t)
{
    PaperParty p;
    p.name = text(t, "NAME");
    p.fullName = text(t, "StrTip");
    if (p.fullName.isEmpty())
        p.fullName = text(t, "Str_Tip");
    if (p.fullName.isEmpty())
        p.fullName = p.name;
    p.shortForm = text(t, "t");
    p.address = text(t, "ADRES");
    p.phone = text(t, "FHONE");
    p.fax = text(t, "FAKS");
    p.inn = text(t, "INN");
    p.okpo = text(t, "OKPO");
    p.boss = text(t, "BOSS");
    p.accountant = text(t, "BUX");
    return p;
}

// The certificates of every line of invoice `kod`, by line code, as `Sertif_Rashod` links
// them: by the line's lot (the lot's receipt line) or by the line's goods.
QHash<qint64, QList<PaperCertificate>> certificatesOf(qint64 kod, bool byLot)
{
    // One query covers the whole invoice instead of one per line. The line code is returned as
    // Line, the key of the result. Sorting by certificate code within a line matters, because
    // current() prints the first certificate of the list in the line's own fields.
    engine::Query q(QStringLiteral("Vespera"));
    q.setSql(QStringLiteral("SELECT r.Kod AS Line, s.Reg_Num AS Reg_Num, s.Num AS Num, s.Name AS "
                            "Name, s.Fab AS Fab, s.Date_Open AS Date_Open, s.Date_Close AS "
                            "Date_Close FROM Rashod r ") +
             (byLot ? QStringLiteral("JOIN Sklad k ON k.Kod = r.KodPrihoda JOIN :Vado:Sertif.DB s "
                                     "ON s.Kod_Prihod = k.KodPrihoda ")
                    : QStringLiteral("JOIN :Vado:Sertif.DB s ON s.Kod_Tovar = r.Kod_Tovar1 ")) +
             QStringLiteral("WHERE r.Kod_Nakladnoi = :Kod ORDER BY r.Kod, s.Kod"));
    q.setParam(QStringLiteral("Kod"), double(kod));
    QHash<qint64, QList<PaperCertificate>> out;
    // Without the certificate tables the papers print without certificates.
    if (!q.open())
        return out;
    for (q.first(); !q.eof(); q.next()) {
        PaperCertificate c;
        c.regNum = q.asString(QStringLiteral("Reg_Num")).trimmed();
        c.num = q.asString(QStringLiteral("Num")).trimmed();
        c.issuer = q.asString(QStringLiteral("Name")).trimmed();
        c.maker = q.asString(QStringLiteral("Fab")).trimmed();
        c.opens = q.value(QStringLiteral("Date_Open")).toDate();
        c.closes = q.value(QStringLiteral("Date_Close")).toDate();
        // A line can match several certificates; the first match creates its list and later ones
        // are added in query order.
        out[qint64(q.asFloat(QStringLiteral("Line")))].append(c);
    }
    return out;
}

// Every row of `t` by pages from the first, so the view's cursor stays where a window has it.
QList<engine::Record> allRows(engine::Table &t)
{
    QList<engine::Record> rows;
    engine::Bookmark from;
    bool inclusive = true;
    // For 1200 rows the pages hold 500, 500 and 200. With exactly 500 rows a second, empty page
    // ends the loop.
    for (;;) {
        const QList<engine::Record> page = t.page(from, 500, true, inclusive);
        rows += page;
        // The return on a short page also guarantees that last() below is called on a full page,
        // never on an empty one.
        if (page.size() < 500)
            return rows;
        from = engine::Bookmark{page.last().rowId};
        // Later pages start after the bookmarked row; if they included it, the last row of each
        // full page would be read twice.
        inclusive = false;
    }
}

// The country names by code (`S_Countr`, the list `S_CountrRashod` shows for one line),
// read once for all lines; a store without the list prints no country.
QHash<qint64, QString> countryNames(data::DataModule &dm)
{
    QHash<qint64, QString> names;
    engine::Table *countries = dm.table(QStringLiteral("S_CountrDetail"));
    if (!countries || !countries->isActive())
        return names;
    // Should a code occur twice, the later row replaces the earlier name.
    for (const engine::Record &r : allRows(*countries))
        names.insert(qint64(valueOf(*countries, r, "Kod").toDouble()),
                     valueOf(*countries, r, "Name").toString().trimmed());
    return names;
}

} // namespace

InvoicePaperReader::InvoicePaperReader(data::DataModule &dm)
    : m_dm(dm)
{}

// Returns a copy of the figures, so later moves in the tables do not alter a paper already read.
// The steps after the first check tolerate missing data, and the caller gets a failure only when
// no invoice is selected.
Result<InvoicePaper> InvoicePaperReader::current() const
{
    engine::Table *naklad = m_dm.table(QStringLiteral("Naklad"));
    if (!hasRow(naklad))
        return Result<InvoicePaper>::failure(QStringLiteral("Не выбрана накладная"));
    InvoicePaper p;
    p.kod = qint64(number(naklad, "Kod"));
    p.number = text(naklad, "N_nakladnoi");
    p.taxNumber = text(naklad, "N_SHET");
    p.client = number(naklad, "Kod_Klienta");
    p.date = naklad->fieldByName(QStringLiteral("Data")).asDate();
    p.shipDate = naklad->fieldByName(QStringLiteral("DateReal")).asDate();
    p.legal = number(naklad, "Legal") != 0;
    p.method = number(naklad, "Met");
    p.taxOnTop = number(naklad, "Oplata") != 0;
    // The seller's numbering row holds the "Настройка" switch, as the tax-invoice lines read it.
    engine::Table *sys = m_dm.table(QStringLiteral("system"));
    // The row is tested first because the field is read directly here, without the checks that
    // number() makes. With no row the switch is off, and groupedRows() gets its default way of
    // splitting the VAT.
    p.taxFromSum = hasRow(sys) && sys->fieldByName(QStringLiteral("Installations")).asBool();
    p.purchaseSum = number(naklad, "SUM_Pokupki");
    p.np5 = number(naklad, "NP5SUM");
    p.np5Base = number(naklad, "NP5BazaSUM");
    p.np3 = number(naklad, "NP3SUM");
    p.np3Base = number(naklad, "NP3BazaSUM");
    p.certificateOrder = text(naklad, "N_ScetFact");
    p.certificateSum = number(naklad, "SUM_Sertifikat");

    // The name is read from the row that locate() finds, so it is taken only after a match; an
    // unknown payment method leaves it empty.
    engine::Table *methods = m_dm.table(QStringLiteral("NakladMet"));
    if (methods && methods->isActive() &&
        methods->locate(QStringLiteral("Kod"), QVariant(p.method)))
        p.paymentName = text(methods, "NAME");
    p.seller = party(m_dm.table(QStringLiteral("REKVIZ")));
    p.buyer = party(m_dm.table(QStringLiteral("Klient_Nakl")));
    p.consignee = party(m_dm.table(QStringLiteral("GruzPNakl")));
    // The consignor table is read only if the invoice names a consignor. The empty name left
    // otherwise is what consignorText() prints as "Он же.".
    if (number(naklad, "Kod_GruzOut") != 0)
        p.consignor = party(m_dm.table(QStringLiteral("Klient_GruzOut")));
    p.postscript = text(m_dm.table(QStringLiteral("PS")), "Ps");
    p.info = text(m_dm.table(QStringLiteral("Info")), "Info");
    if (engine::Table *g = m_dm.table(QStringLiteral("garant")); hasRow(g)) {
        for (const char *f : {"GarantPict", "StrTitle", "StrHeader", "StrItogo", "StrFooter"})
            p.warranty.insert(QLatin1String(f), g->fieldByName(QLatin1String(f)).value());
    }
    // The way the certificate table is linked to the lines selects the join: a link by Kod means
    // by lot, anything else, including no such table, means by goods.
    engine::Table *sertif = m_dm.table(QStringLiteral("Sertif_Rashod"));
    const auto certificates =
        certificatesOf(p.kod, sertif && sertif->masterFields() == QLatin1String("Kod"));

    engine::Table *rashod = m_dm.table(QStringLiteral("Rashod"));
    if (rashod && rashod->isActive()) {
        // Loaded once before the loop, so a line costs a hash lookup and not a search in the
        // country table.
        const QHash<qint64, QString> countries = countryNames(m_dm);
        // By pages from the first line, so the lines grid keeps its current row.
        for (const engine::Record &r : allRows(*rashod)) {
            // Both helpers read the record of this pass, not the table's cursor, which does not
            // follow the loop.
            auto num = [&](const char *f) { return valueOf(*rashod, r, f).toDouble(); };
            auto str = [&](const char *f) { return valueOf(*rashod, r, f).toString().trimmed(); };
            PaperLine l;
            l.kod = qint64(num("Kod"));
            l.name = str("Name");
            l.goods = num("Kod_Tovar1");
            l.category = num("Kod_Kateg");
            l.unit = str("Ci");
            l.pak = num("PAK");
            l.origPak = num("Orig_Pak");
            l.quantity = num("Kol");
            l.price = num("CenaSkid");
            // Kept as stored; lineMoney() does the rounding, so that it happens in one place.
            l.sum = num("SumSkid");
            l.listPrice = num("Cena_Prodagi");
            l.listSum = num("SUM_Prodag");
            l.purchasePrice = num("Cena_Pokup");
            l.vat = num("Nds");
            l.salesTax = num("No");
            l.method = num("Met");
            // An unknown country code gives an empty name.
            l.country = countries.value(qint64(num("Country")));
            l.customs = str("KodTD");
            l.article = str("Artikul");
            l.lot = str("KodPrihoda");
            l.guarantee = str("garant");
            l.certificates = certificates.value(l.kod);
            // A line without certificates has an empty list, on which first() must not be called;
            // its two certificate fields then stay empty.
            if (!l.certificates.isEmpty()) {
                l.certificateRegNum = l.certificates.first().regNum;
                l.certificateNum = l.certificates.first().num;
            }
            p.lines.append(l);
        }
    }
    return p;
}

} // namespace kestrel::sales
