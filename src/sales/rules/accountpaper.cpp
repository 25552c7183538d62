/*
 * Gathers from three stores what an account's printed papers need, and works out their captions
 * and money. read() fills one AccountPaper, taking the account row first because its seller,
 * client, method and extra-account codes select the rows read after it. The static functions work
 * on that struct or on plain values and touch no store, so once it is filled they can run in any
 * order. money() rounds the VAT of each line, while taxMoney() rounds the net and leaves the VAT
 * as the remainder.
 */
#include "accountpaper.h"

#include "base/moneytext.h"
#include "engine/connection.h"

#include <QLocale>

#include <utility>

namespace kestrel::sales {

namespace {

/// The first row of a query by column; an empty list when there is none.
Result<QVariantList> firstRow(engine::Connection &c, const QString &sql, const QVariantList &params)
{
    auto rows = c.select(sql, params);
    if (!rows)
        return Result<QVariantList>::failure(rows.error());
    return rows->isEmpty() ? QVariantList() : rows->first();
}

// QVariantList::value() gives an invalid variant past the end, so the empty list of a missing row
// reads as empty text. read() relies on this: a seller, bank or buyer that is not found prints
// blank, and only a missing account is refused.
QString text(const QVariantList &row, int i)
{
    return row.value(i).toString().trimmed();
}

} // namespace

AccountPapers::AccountPapers(engine::Connection &working, engine::Connection &reference,
                             engine::Connection &accounts)
    : m_working(working)
    , m_reference(reference)
    , m_accounts(accounts)
{}

Result<AccountPaper> AccountPapers::read(qint64 account)
{
    using R = Result<AccountPaper>;
    auto head = firstRow(m_working,
                         QStringLiteral("SELECT N_SHET, Data, Kod_Prodavca, KodPlatelshika, Met, "
                                        "N_nakladnoi, Kod_Klienta, Text, Header FROM Zakaz "
                                        "WHERE Kod = ?"),
                         {account});
    if (!head)
        return R::failure(head.error());
    if (head->isEmpty())
        return R::failure(QStringLiteral("Счет не найден!"));
    AccountPaper p;
    p.kod = account;
    p.number = head->value(0).toDouble();
    // Ten characters are the ISO date, so a time part is dropped: "2024-03-05T00:00:00" reads as 5
    // March 2024. Text that does not parse gives an invalid QDate.
    p.date = QDate::fromString(head->value(1).toString().left(10), Qt::ISODate);
    p.seller = head->value(2).toDouble();
    p.curator = head->value(3).toDouble();
    p.method = head->value(4).toDouble();
    // Used as a key into RS, and only when the method is not 1.
    const double extraAccount = head->value(5).toDouble();
    const double client = head->value(6).toDouble();
    p.note = text(*head, 7);
    p.header = text(*head, 8);

    auto seller = firstRow(m_reference,
                           QStringLiteral("SELECT NAME, ADRES, INN, KPP, FHONE, BOSS, BUX, RS, "
                                          "BANK, BIK, KS, PRICE FROM REKVIZ WHERE KOD = ?"),
                           {p.seller});
    if (!seller)
        return R::failure(seller.error());
    p.sellerName = text(*seller, 0);
    p.sellerAddress = text(*seller, 1);
    p.sellerInn = text(*seller, 2);
    p.sellerKpp = text(*seller, 3);
    p.sellerPhone = text(*seller, 4);
    p.boss = text(*seller, 5);
    p.accountant = text(*seller, 6);
    p.sellerHeading = text(*seller, 11);
    // Columns 7 to 10 are RS, BANK, BIK and KS, in the member order of AccountBank. A column added
    // to the SELECT before them would shift every index here.
    if (p.method == 1) {
        p.bank = {text(*seller, 7), text(*seller, 8), text(*seller, 9), text(*seller, 10)};
    } else {
        // The chosen extra settlement account of the firm, with its bank.
        auto rs = firstRow(m_accounts,
                           QStringLiteral("SELECT RS.RS, Bank.BANK, Bank.BIK, Bank.KS FROM RS "
                                          "LEFT JOIN Bank ON Bank.Kod = RS.Kod_Bank "
                                          "WHERE RS.Kod = ?"),
                           {extraAccount});
        if (!rs)
            return R::failure(rs.error());
        // The LEFT JOIN keeps the settlement account when its bank row is absent; the other three
        // fields are then blank.
        p.bank = {text(*rs, 0), text(*rs, 1), text(*rs, 2), text(*rs, 3)};
    }

    auto buyer = firstRow(
        m_reference,
        QStringLiteral("SELECT NAME, ADRES, INN, KPP, FHONE FROM Klient_ WHERE Kod = ?"), {client});
    if (!buyer)
        return R::failure(buyer.error());
    p.buyerName = text(*buyer, 0);
    p.buyerAddress = text(*buyer, 1);
    p.buyerInn = text(*buyer, 2);
    p.buyerKpp = text(*buyer, 3);
    p.buyerPhone = text(*buyer, 4);

    auto lines = m_working.select(QStringLiteral("SELECT Name, Ci, Kol, CenaSkid, Nds, KodTD FROM "
                                                 "DetZakaz WHERE Kod_Nakladnoi = ? ORDER BY Kod"),
                                  {double(account)});
    if (!lines)
        return R::failure(lines.error());
    // Each line is filled by position, so the SELECT order has to match the member order of
    // AccountPaperLine.
    for (const QVariantList &l : std::as_const(*lines))
        p.lines.append({l.value(0).toString().trimmed(), l.value(1).toString().trimmed(),
                        l.value(2).toDouble(), l.value(3).toDouble(), l.value(4).toDouble(),
                        l.value(5).toString().trimmed()});
    return p;
}

QString AccountPapers::title(double number, bool fraction, double curator)
{
    // The C locale keeps the text independent of the workstation's settings, and 15 digits keep a
    // whole number whole: 1234 stays "1234", 12.5 stays "12.5" and becomes "12/5" with `fraction`.
    QString n = QLocale::c().toString(number, 'g', 15);
    if (fraction) {
        n.replace(u',', u'/').replace(u'.', u'/');
    } else if (curator > 0) {
        // The code is cut to a whole number first. Account 45 with curator 7 becomes "45/07", with
        // curator 12 "45/12".
        const QString code = QString::number(qint64(curator));
        n += (code.size() == 1 ? QStringLiteral("/0") : QStringLiteral("/")) + code;
    }
    return QStringLiteral("С Ч Ё Т  № ") + n;
}

std::pair<QString, QString> AccountPapers::splitAccount(const QString &account, bool bigDigits)
{
    if (!bigDigits || account.size() <= 3)
        return {account, QString()};
    // "40702810" gives "40702" with the three blanks, and "810" apart.
    return {account.left(account.size() - 3) + QStringLiteral("   "), account.right(3)};
}

AccountPaperMoney AccountPapers::money(const AccountPaper &paper)
{
    AccountPaperMoney m;
    for (const AccountPaperLine &l : paper.lines) {
        const double sum = reports::roundMoney(l.quantity * l.price);
        m.lineSums.append(sum);
        m.total += sum;
        // The sum already contains the VAT, so the tax is taken out of it: 120.00 at 20% gives 120
        // / 120 × 20 = 20.00.
        m.vat += reports::roundMoney(sum / (l.vat + 100) * l.vat);
    }
    // Adding doubles can leave a tiny binary remainder even when every term is rounded, so the
    // totals are rounded again.
    m.total = reports::roundMoney(m.total);
    m.vat = reports::roundMoney(m.vat);
    m.net = reports::roundMoney(m.total - m.vat);
    return m;
}

AccountTaxMoney AccountPapers::taxMoney(const AccountPaper &paper)
{
    AccountTaxMoney m;
    for (const AccountPaperLine &l : paper.lines) {
        AccountTaxLine t;
        t.sum = reports::roundMoney(l.quantity * l.price);
        // Taking the VAT as the remainder makes net and VAT add up to the sum on the line: 100.00
        // at 20% gives net 83.33 and VAT 16.67. The net price is rounded separately, so multiplied
        // by the quantity it need not equal the net: 100 pieces at 1.00 have a net price of 0.83
        // but a net of 83.33.
        t.net = reports::roundMoney(t.sum * 100 / (l.vat + 100));
        t.vat = reports::roundMoney(t.sum - t.net);
        t.netPrice = reports::roundMoney(l.price * 100 / (l.vat + 100));
        m.lines.append(t);
        m.sum += t.sum;
        m.net += t.net;
        m.vat += t.vat;
    }
    m.sum = reports::roundMoney(m.sum);
    m.net = reports::roundMoney(m.net);
    m.vat = reports::roundMoney(m.vat);
    return m;
}

QString AccountPapers::vatRate(const AccountPaper &paper)
{
    if (paper.lines.isEmpty())
        return QString();
    // The first line sets the rate the others are compared with. Exact comparison works because
    // the rates are taken as read, not calculated.
    const double rate = paper.lines.first().vat;
    for (const AccountPaperLine &l : paper.lines)
        if (l.vat != rate)
            return QString();
    return u' ' + QLocale::c().toString(rate, 'g', 6) + u'%';
}

QString AccountPapers::taxInvoiceTitle(const AccountPaper &paper)
{
    return QStringLiteral("СЧЕТ - ФАКТУРА № Счф-") + QLocale::c().toString(paper.number, 'g', 15) +
           QStringLiteral(" от ") + paper.date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace kestrel::sales
