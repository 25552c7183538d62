#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// One line of an account as its papers print it.
struct AccountPaperLine
{
    QString name;        ///< `Name`
    QString unit;        ///< `Ci`
    double quantity = 0; ///< `Kol`
    double price = 0;    ///< `CenaSkid`, the price with VAT
    double vat = 0;      ///< `Nds`
    QString customs;     ///< `KodTD`
};

/// A firm's bank details as an account prints them.
struct AccountBank
{
    QString account;       ///< the settlement account
    QString bank;          ///< the bank's name
    QString bik;           ///< `BIK`
    QString correspondent; ///< `KS`
};

/// Everything one print of an account reads, gathered once.
struct AccountPaper
{
    qint64 kod = 0;
    double number = 0;  ///< `N_SHET`
    QDate date;         ///< `Data`
    double seller = 0;  ///< `Kod_Prodavca`
    double curator = 0; ///< `KodPlatelshika`
    double method = 0;  ///< `Met`, the bank-account type
    QString note;       ///< `Text`
    QString header;     ///< `Header`
    QString sellerName, sellerAddress, sellerInn, sellerKpp, sellerPhone, boss, accountant;
    QString sellerHeading; ///< `PRICE`, the seller's heading text
    QString buyerName, buyerAddress, buyerInn, buyerKpp, buyerPhone;
    AccountBank bank;
    QList<AccountPaperLine> lines;
};

/// The figures of an account's papers: every line rounded to the kopeck first and the totals
/// added from the rounded lines, so "ИТОГО" and the VAT add up to what is printed as due.
struct AccountPaperMoney
{
    QList<double> lineSums; ///< each line's sum, rounded
    double total = 0;       ///< the rounded lines added
    double vat = 0;         ///< the VAT in the rounded lines, each rounded
    double net = 0;         ///< total − vat
};

/// One line of the tax-invoice form: the sum rounded to the kopeck, the sum without VAT
/// rounded, the VAT what is left.
struct AccountTaxLine
{
    double sum = 0;
    double net = 0;
    double vat = 0;
    double netPrice = 0; ///< the price without VAT, rounded
};

/// The tax-invoice form's lines and their totals, added from the rounded lines.
struct AccountTaxMoney
{
    QList<AccountTaxLine> lines;
    double sum = 0;
    double net = 0;
    double vat = 0;
};

/// Reads an account for its papers and holds the rules of what they print: the title with the
/// number as the "Код/Дробь" box chooses, the bank details by the bank-account type, the
/// settlement account with its last three digits apart, and the money.
class AccountPapers
{
public:
    /// `working` holds the accounts, `reference` the sellers and clients, `accounts` the
    /// firm's extra settlement accounts and the banks.
    AccountPapers(engine::Connection &working, engine::Connection &reference,
                  engine::Connection &accounts);

    Result<AccountPaper> read(qint64 account);

    /// "С Ч Ё Т  № " + the number: with `fraction` a "," or "." in it becomes "/"; otherwise
    /// the curator's code follows it after "/" ("/0" before a one-digit code). An account
    /// without a curator keeps its bare number.
    static QString title(double number, bool fraction, double curator);
    /// The settlement account as printed beside its last three characters in large digits:
    /// with `bigDigits` and more than three characters, the part before them followed by three
    /// blanks, and the three apart; otherwise the whole account and nothing apart.
    static std::pair<QString, QString> splitAccount(const QString &account, bool bigDigits);
    static AccountPaperMoney money(const AccountPaper &paper);
    static AccountTaxMoney taxMoney(const AccountPaper &paper);
    /// The VAT caption's rate: " 20%" when every line bears that rate, nothing when the lines
    /// differ or there are none, so the caption never names a rate a line does not bear.
    static QString vatRate(const AccountPaper &paper);
    /// "СЧЕТ - ФАКТУРА № Счф-" + the number + " от " + the date as dd.mm.yyyy.
    static QString taxInvoiceTitle(const AccountPaper &paper);

private:
    engine::Connection &m_working;
    engine::Connection &m_reference;
    engine::Connection &m_accounts;
};

} // namespace kestrel::sales
