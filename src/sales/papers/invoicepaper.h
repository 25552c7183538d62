#pragma once

#include "sales/rules/tareturnover.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace kestrel::sales {

/// A firm as the papers print it: the seller (`REKVIZ`), the buyer (`Klient_Nakl`), the
/// consignee (`GruzPNakl`) or the consignor (`Klient_GruzOut`).
struct PaperParty
{
    QString name;       ///< `NAME`
    QString fullName;   ///< `StrTip` / `Str_Tip`: the name with the ownership form
    QString shortForm;  ///< `KN_S_Tip.Name_Smoll`
    QString address;    ///< `ADRES`
    QString phone;      ///< `FHONE`
    QString fax;        ///< `FAKS`
    QString inn;        ///< `INN`
    QString okpo;       ///< `OKPO`
    QString boss;       ///< `BOSS` (seller only)
    QString accountant; ///< `BUX` (seller only)
};

/// A quality certificate of a line's lot (`Sertif_Rashod`).
struct PaperCertificate
{
    QString regNum; ///< `Reg_Num`
    QString num;    ///< `Num`
    QString issuer; ///< `Name`: who issued it
    QString maker;  ///< `Fab`
    QDate opens;    ///< `Date_Open`
    QDate closes;   ///< `Date_Close`
};

/// One sales line (`Rashod`) as the papers read it.
struct PaperLine
{
    qint64 kod = 0;            ///< `Kod`
    QString name;              ///< `Name`
    double goods = 0;          ///< `Kod_Tovar1`
    double category = 0;       ///< `Kod_Kateg`
    QString unit;              ///< `Ci`
    double pak = 0;            ///< `PAK`
    double origPak = 0;        ///< `Orig_Pak`
    double quantity = 0;       ///< `Kol`
    double price = 0;          ///< `CenaSkid`
    double sum = 0;            ///< `SumSkid` as stored (not rounded)
    double listPrice = 0;      ///< `Cena`
    double listSum = 0;        ///< `SUM_Prodag`, the sum at list prices as stored
    double purchasePrice = 0;  ///< `Cena_Pokup`
    double vat = 0;            ///< `Nds`
    double salesTax = 0;       ///< `No`
    double method = 0;         ///< `Met`
    QString country;           ///< the country name of `Country`
    QString customs;           ///< `KodTD`
    QString article;           ///< `Artikul`
    QString lot;               ///< `KodPrihoda`
    QString guarantee;         ///< `garant`
    QString certificateRegNum; ///< `Sertif_Rashod.Reg_Num`
    QString certificateNum;    ///< `Sertif_Rashod.Num`
    /// Every certificate of the line's lot; the first gives the two fields above.
    QList<PaperCertificate> certificates;
};

/// Everything one print of an invoice's papers reads, gathered once so that every paper of
/// the invoice prints from the same figures.
struct InvoicePaper
{
    qint64 kod = 0;        ///< `Kod`
    QString number;        ///< `N_nakladnoi`
    QString taxNumber;     ///< `N_SHET`
    double client = 0;     ///< `Kod_Klienta`
    QDate date;            ///< `Data`
    QDate shipDate;        ///< `DateReal`
    bool legal = false;    ///< `Legal`
    double method = 0;     ///< `Met`
    bool taxOnTop = false; ///< `Oplata`
    /// "Настройка" (`system.Installations` of the seller): the grouped papers split the VAT off
    /// each group's sum rather than off its price.
    bool taxFromSum = false;
    double purchaseSum = 0; ///< `SUM_Pokupki`
    double np5 = 0;         ///< `NP5SUM`
    double np5Base = 0;     ///< `NP5BazaSUM`
    double np3 = 0;         ///< `NP3SUM`
    double np3Base = 0;     ///< `NP3BazaSUM`
    /// `N_ScetFact`: the number of the certificate receipt order.
    QString certificateOrder;
    double certificateSum = 0; ///< `SUM_Sertifikat`
    QString paymentName;       ///< `NakladMet.NAME`
    PaperParty seller;
    PaperParty buyer;
    PaperParty consignee;
    PaperParty consignor; ///< empty name: the seller ships itself
    QString postscript;   ///< `PS.Ps`
    QString info;         ///< `Info`, the firm's footer
    /// The seller's warranty template (`garant`: `GarantPict`, `StrTitle`, `StrHeader`,
    /// `StrItogo`, `StrFooter`); empty when the seller has none.
    QVariantMap warranty;
    QList<PaperLine> lines;
    /// The buyer's tare turnover on the invoice date, when the print asks for it.
    QList<TareBalance> tare;
};

/// The money of one line as every paper prints it: the line sum rounded to the kopeck comes
/// first, the sum without VAT is rounded, the VAT is what is left.
struct PaperLineMoney
{
    double sum = 0;         ///< the line sum rounded to the kopeck
    double base = 0;        ///< the part VAT is taken from: the sum less an included sales tax
    double net = 0;         ///< `SumNoNds`, rounded
    double vatSum = 0;      ///< `SumNds` = base − net
    double salesTaxSum = 0; ///< `SumNo`: the included sales tax of a cash line
    double netPrice = 0;    ///< `CenaNoNds`, rounded
};

/// The totals of an invoice's papers, all added from the rounded line figures.
struct PaperTotals
{
    double sum = 0; ///< the invoice total (`SumSkid`) every paper prints
    double net = 0;
    double vatSum = 0;
    double salesTaxSum = 0;
    double listSum = 0;             ///< `Sum_Prodagi`, added from the rounded line list sums
    double discount = 0;            ///< `Skid` = list sum − total
    QMap<double, double> vatByRate; ///< VAT summed per rate of the lines (rates with VAT only)
    double vat(double rate) const { return vatByRate.value(rate, 0.0); }
};

/// The money of one line.
PaperLineMoney lineMoney(const PaperLine &line, bool taxOnTop);
/// The totals of the invoice from its lines.
PaperTotals paperTotals(const InvoicePaper &paper);

/// The invoice lines as rows of a report source: the line's own fields by their names
/// (`Name`, `Kol`, `CenaSkid`, `SumSkid` rounded, `CenaNoNds`, `SumNoNds`, `SumNds`,
/// `SumNo`, ...). `SumWithNds`, the line "with tax", is the rounded line sum: net + VAT + the
/// included sales tax, so the line papers end on the invoice total.
QList<QVariantMap> lineRows(const InvoicePaper &paper);
/// The lines grouped as the consolidated papers print them (goods, name, unit, price, rates,
/// payment method, pack, country and customs number alike), ordered by category and name.
/// `Kol_`, `SumSkid_`, `SumSkid_L` and `SumNo_` add the lines' rounded figures, so the paper
/// ends on the invoice total. The VAT (`SumNDS_`, and `CenaNoNds_`) is split off the group's
/// price times its quantity, or off its sum when `taxFromSum` ("Настройка") is set and no
/// sales tax is included (`data::groupedLineTaxes`); the net (`SumNoNds_`) is what the VAT
/// leaves of the sum less an included sales tax.
QList<QVariantMap> groupedRows(const InvoicePaper &paper);

} // namespace kestrel::sales
