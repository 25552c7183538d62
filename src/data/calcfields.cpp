// Calculated fields of the data module's views. Each row of the table below is one field: the
// view, its definition and how its value follows from the view's current record (and, for a
// few, from the current row of another view). A value that is "set only when" a condition
// holds is empty otherwise.
#include "calcfields.h"

#include "datamodule.h"

#include "guarantee.h"
#include "linetaxes.h"

#include "data/names.h"
#include "engine/table.h"

#include <QDate>

namespace kestrel::data {

namespace {

using engine::FieldDef;
using engine::FieldType;
using engine::Table;

// One row of the field table: the view's component name, the field to add and the function that
// computes it. The function gets the view on the record being calculated and the data module for
// looking into other views; an empty QVariant means a blank field.
struct CalcDef
{
    QString view;
    FieldDef field;
    std::function<QVariant(Table &, const DataModule &)> value;
};

// Takes the plain literals used below. The literal is read as Latin-1, so only ASCII field names
// may be passed this way.
double num(Table &t, const char *field)
{
    return t.fieldByName(QLatin1String(field)).asFloat();
}

QString text(Table &t, const char *field)
{
    return t.fieldByName(QLatin1String(field)).asString();
}

// The same by a checked name (names::field::…).
double num(Table &t, const QString &field)
{
    return t.fieldByName(field).asFloat();
}

QString text(Table &t, const QString &field)
{
    return t.fieldByName(field).asString();
}

QDate date(Table &t, const QString &field)
{
    return t.fieldByName(field).asDate();
}

// Percentages such as "Procent" and "proc" are declared with it too, so a Money field here does
// not have to hold a sum.
FieldDef money(const char *name)
{
    return {QLatin1String(name), FieldType::Money};
}

FieldDef floating(const char *name)
{
    return {QLatin1String(name), FieldType::Float};
}

// `size` is the declared length of the text; install() tells what becomes of a value that does not
// fit.
FieldDef string(const char *name, int size)
{
    return {QLatin1String(name), FieldType::String, size};
}

// An empty text gives an empty text, so callers that add a dot after the initial still print the
// dot.
QString firstLetter(const QString &s)
{
    return s.left(1);
}

/// Kind of firm before the name: "ООО Ромашка".
QVariant kindAndName(Table &t, const char *kindField)
{
    // The outer trim drops the joining space when one part is empty: no kind and "Ромашка" give
    // "Ромашка", not " Ромашка".
    return QString(text(t, kindField).trimmed() + u' ' + text(t, "NAME").trimmed()).trimmed();
}

/// (a / b − 1) × 100 when the difference and both sums are non-zero.
QVariant percentOf(double sum, double list)
{
    // A sum of 90 against a list sum of 100 gives -10, and 110 against 100 gives 10. Equal sums
    // leave the field empty instead of showing 0, and the zero tests keep the division defined.
    if (list - sum != 0 && sum != 0 && list != 0)
        return (sum / list - 1) * 100;
    return {};
}

/// Where a receipt lot is: "[склад]" once sent to its warehouse, "[приход]" before.
QVariant lotInfo(Table &t, const DataModule &)
{
    return t.fieldByName(names::field::Sklad::Move_).asBool() ? QStringLiteral("[склад]")
                                                              : QStringLiteral("[приход]");
}

/// The lot's markup over the current receipt line's purchase price, in percent; both lot views
/// follow `Detail`, so its current row is the lot's line.
QVariant lotMarkup(Table &t, const DataModule &dm)
{
    // A lot view can be calculated while `Detail` is closed or has no rows; there is no purchase
    // price to compare with then, so the field stays empty.
    Table *detail = dm.table(names::view::Detail);
    if (!detail || !detail->isActive() || detail->isEmpty())
        return {};
    // The divisor comes from the receipt line, not from the lot, and a zero price is turned away
    // before the division.
    const double purchase = detail->fieldByName(names::field::Detail::Rashod_Sum_SkladN1).asFloat();
    if (purchase == 0)
        return {};
    // A selling price of 125 over a purchase price of 100 gives 25. Unlike percentOf(), equal
    // prices give 0 here, not an empty field.
    return (num(t, "CenaProdag") / purchase - 1) * 100;
}

// False both for a name the data module does not have and for a view that is closed.
bool viewOpen(const DataModule &dm, const char *view)
{
    Table *t = dm.table(QLatin1String(view));
    return t && t->isActive();
}

// Gathers the inputs of lineTaxes() for the current invoice line. The four tax fields of `Rashod`
// all go through it, so they are computed from the same price, quantity and rates and agree with
// each other.
LineTaxInput invoiceLine(Table &rashod, const DataModule &dm)
{
    LineTaxInput in;
    in.price = num(rashod, "CenaSkid");
    in.quantity = num(rashod, "Kol");
    in.vat = num(rashod, "Nds");
    in.salesTax = num(rashod, "No");
    in.method = num(rashod, "Met");
    // The tax mode belongs to the invoice, not to the line, so it is read from the current row of
    // `Naklad`. With no such view, a closed one or no invoice, it falls back to false.
    Table *naklad = dm.table(names::view::Naklad);
    in.taxOnTop = naklad && naklad->isActive() && !naklad->isEmpty()
                      ? naklad->fieldByName(names::field::Naklad::Oplata).asBool()
                      : false;
    return in;
}

// Order lines have their own calculation: it also takes the line's stored discounted sum and needs
// no row of another view, so the three tax fields of `DetZakaz` depend on their own record alone.
LineTaxes orderLine(Table &t)
{
    return orderLineTaxes(num(t, "CenaSkid"), num(t, "Kol"), num(t, "Nds"), num(t, "SumSkid"));
}

// Shared by the "Kol" fields of both card views and by "Pak", so the package count always starts
// from the same quantity that "Kol" shows.
QVariant cardRemainder(Table &t, const DataModule &)
{
    return num(t, "Ostatok_Kol_SkladN1") + num(t, "Ostatok_Kol_SkladN2");
}

// Builds the whole table on each call. The formulas used by several views come first as lambdas,
// then one row per field; rows of one view are computed in the order they stand here.
QList<CalcDef> calcDefs()
{
    // The shared lambdas use literal names, so one formula serves every view that has fields of
    // these names. A sum of 1000 with 400 paid gives 600; an overpaid document gives a negative
    // balance.
    const auto balanceOfInvoice = [](Table &t, const DataModule &) -> QVariant {
        return num(t, "SumSkid") - num(t, "Payment");
    };
    const auto factorySum = [](Table &t, const DataModule &) -> QVariant {
        return num(t, "SumSkid") - num(t, "Dohod");
    };
    // Positive for a price reduction: a list sum of 1000 sold for 900 gives 100, while `percent`
    // gives -10 for the same record.
    const auto discount = [](Table &t, const DataModule &) -> QVariant {
        return num(t, "Sum_Prodagi") - num(t, "SumSkid");
    };
    const auto percent = [](Table &t, const DataModule &) -> QVariant {
        return percentOf(num(t, "SumSkid"), num(t, "Sum_Prodagi"));
    };
    // The returned function keeps only the pointer to the name, and it lives on in the view's
    // handler. Pass a string literal, which lasts for the whole run, not a temporary buffer.
    const auto kindFromLookup = [](const char *kindField) {
        return [kindField](Table &t, const DataModule &) { return kindAndName(t, kindField); };
    };
    const auto kindNameAddress = [](const char *kindField, const char *kindView) {
        return [kindField, kindView](Table &t, const DataModule &dm) -> QVariant {
            // The kind's own view must be open as well, otherwise the whole text stays empty
            // rather than being printed without its kind.
            if (!t.isActive() || !viewOpen(dm, kindView))
                return {};
            // The parts are not trimmed and the separators are fixed, so an empty address still
            // leaves ", " at the end.
            return QString(text(t, kindField) + u' ' + text(t, "NAME") + QStringLiteral(", ") +
                           text(t, "ADRES"));
        };
    };

    return {
        {names::view::Klient_, money("Balans"),
         [](Table &t, const DataModule &) -> QVariant {
             // Opening balance plus one turnover minus the other: 100 + 50 - 30 gives 120.
             return num(t, names::field::Klient_::OstOpen) + num(t, names::field::Klient_::Prihod) -
                    num(t, names::field::Klient_::Rashod);
         }},
        {names::view::Klient_, string("StrTip", 210), kindFromLookup("t")},
        {names::view::Klient_Nakl, string("StrTip", 210), kindFromLookup("T")},
        {names::view::GruzPNakl, string("Str_Tip", 210), kindFromLookup("T")},
        {names::view::Klient_Poruch, string("StrTip", 255),
         [](Table &t, const DataModule &) -> QVariant {
             // Each part is trimmed but the joined text is not, so an empty kind leaves a leading
             // space, unlike in kindAndName().
             return QString(text(t, "T").trimmed() + u' ' +
                            text(t, names::field::Klient_::NAME).trimmed());
         }},
        {names::view::KLIENT_PolZ, string("StrTip", 100), kindNameAddress("STip", "S_TIP_ZPol")},
        {names::view::KLient_OutZ, string("StrTip", 100), kindNameAddress("Stip", "S_TIP_ZOut")},

        {names::view::Naklad, money("Skid"), discount},
        {names::view::Naklad, money("Balans"), balanceOfInvoice},
        {names::view::Naklad, money("Procent"), percent},
        {names::view::Naklad, money("SumFab"), factorySum},
        {names::view::Naklad_K, money("Skid"),
         [](Table &t, const DataModule &) -> QVariant {
             // In this view an invoice with a zero discounted sum shows no discount at all, where
             // `discount` would show the full list sum.
             if (num(t, names::field::Naklad::SumSkid) == 0)
                 return {};
             return num(t, names::field::Naklad::Sum_Prodagi) -
                    num(t, names::field::Naklad::SumSkid);
         }},
        {names::view::Naklad_K, money("Balans"), balanceOfInvoice},
        {names::view::Naklad_K, money("SumFab"), factorySum},
        {names::view::Zakaz, money("Skid"), discount},
        {names::view::Zakaz, money("Procent"), percent},

        {names::view::Dok, money("Balans"),
         [](Table &t, const DataModule &) -> QVariant {
             return num(t, names::field::Dok::SUM_Sertifikat) - num(t, names::field::Dok::Payment);
         }},
        {names::view::Dok, money("Dohod"),
         [](Table &t, const DataModule &) -> QVariant {
             return num(t, names::field::Dok::Sum_Prodagi) -
                    num(t, names::field::Dok::SUM_Sertifikat);
         }},
        {names::view::Detail, string("Info", 8),
         [](Table &t, const DataModule &) -> QVariant {
             return t.fieldByName(names::field::Detail::Old).asBool() ? QStringLiteral("<СКЛАД>")
                                                                      : QStringLiteral("<ПРИХОД>");
         }},
        {names::view::Sklad, string("Info", 8), lotInfo},
        {names::view::Sklad, money("proc"), lotMarkup},
        {names::view::TableSklad, string("Info", 8), lotInfo},
        {names::view::TableSklad, money("proc"), lotMarkup},

        {names::view::Karta, floating("Kol"), cardRemainder},
        {names::view::KartaOborot, floating("Kol"), cardRemainder},
        {names::view::KartaOborot, money("Pak"),
         [](Table &t, const DataModule &dm) -> QVariant {
             // The comparison is written so that a zero, a negative value and NaN all leave the
             // field empty, which also guards the division below.
             const double pak = num(t, names::field::Karta::Orig_pak);
             if (!(pak > 0))
                 return {};
             // A remainder of 25 with 10 in a package gives 2.5. It calls cardRemainder() instead
             // of reading "Kol", so it does not depend on the order in which the fields are
             // filled.
             return cardRemainder(t, dm).toDouble() / pak;
         }},
        // The card's stored `Sum` takes the name "sum", so the package price is `SumPak`.
        {names::view::KartaOborot, money("SumPak"),
         [](Table &t, const DataModule &) -> QVariant {
             // Ten in a package at 12.50 each give 125. No guard is needed, as a zero package size
             // just gives 0.
             return num(t, names::field::Karta::Orig_pak) *
                    num(t, names::field::Karta::Cena_Prodag);
         }},
        {names::view::KartaOborot, string("NameAll", 100),
         [](Table &t, const DataModule &) -> QVariant {
             // The parts are joined untrimmed, so an empty one leaves its separating space in the
             // text.
             return QString(text(t, names::field::Karta::NAME) + u' ' +
                            text(t, names::field::Karta::Artikul) + u' ' +
                            text(t, names::field::Karta::KodTD));
         }},
        {names::view::KartaOborot, string("MetColor", 8),
         [](Table &t, const DataModule &) -> QVariant {
             // An empty best-before date gives no days to count down.
             const QDate today = QDate::currentDate();
             const QDate min = date(t, names::field::Karta::Data_Min);
             const QDate max = date(t, names::field::Karta::Data_Max);
             // Without an end date, with both dates equal or before the start date there is
             // nothing to count. A missing start date alone does not stop the count.
             if (!max.isValid() || max == min || (min.isValid() && today < min))
                 return {};
             // Five days ahead gives "5", the last day itself gives "0", and a date already past
             // gives a negative number such as "-3".
             return QString::number(today.daysTo(max));
         }},
        {names::view::KartaOborot, string("Sos", 25),
         [](Table &t, const DataModule &) -> QVariant {
             const double order = num(t, names::field::Karta::N_Zakaz);
             if (!(order > 0))
                 return {};
             // Fifteen significant digits keep a long order number whole: 1234567 prints as
             // "1234567", where the default of six digits would give "1.23457e+06".
             return QString::number(order, 'g', 15);
         }},
        {names::view::KartaOborot, string("SosCena", 6),
         [](Table &t, const DataModule &) -> QVariant {
             // Equal prices are marked too. The mark has six characters, exactly the declared
             // length of the field.
             if (num(t, names::field::Karta::Cena) >= num(t, names::field::Karta::Cena_Prodag))
                 return QStringLiteral("цз>=цп");
             return {};
         }},
        {names::view::KartaOborot, string("DDMMYYYY", 10),
         [](Table &t, const DataModule &) -> QVariant {
             const QDate max = date(t, names::field::Karta::Data_Max);
             // Two fixed dates are treated like a missing one and print as blank; any other valid
             // date fills the field's ten characters exactly.
             if (!max.isValid() || max == QDate(1899, 12, 30) || max == QDate(1999, 12, 30))
                 return {};
             return max.toString(QStringLiteral("dd.MM.yyyy"));
         }},

        {names::view::Tovar, string("Skid", 3),
         [](Table &t, const DataModule &) -> QVariant {
             return t.fieldByName(names::field::Tovar::Check).asBool() ? QStringLiteral("Да")
                                                                       : QStringLiteral("Нет");
         }},
        {names::view::SprCivil, string("FIO", 100),
         [](Table &t, const DataModule &) -> QVariant {
             // Surname, then the initials with a space between them; "fio1" below writes the
             // initials without that space. A missing name still leaves its dot.
             return QString(text(t, names::field::SprCivil::Surname_Fam) + u' ' +
                            firstLetter(text(t, names::field::SprCivil::Name)) +
                            QStringLiteral(". ") +
                            firstLetter(text(t, names::field::SprCivil::Patronymic_Otch)) + u'.');
         }},
        {names::view::SprCivilZakaz, string("fio1", 100),
         [](Table &t, const DataModule &) -> QVariant {
             return QString(text(t, names::field::SprCivil::Surname_Fam) + u' ' +
                            firstLetter(text(t, names::field::SprCivil::Name)) + u'.' +
                            firstLetter(text(t, names::field::SprCivil::Patronymic_Otch)) + u'.');
         }},
        {names::view::ProdCust, money("PlusMinus"),
         [](Table &t, const DataModule &) -> QVariant {
             // Positive when the first quantity exceeds the second: 12 against 10 gives 2, and 8
             // against 10 gives -2.
             return num(t, names::field::ProdCust::Kol_All) -
                    num(t, names::field::ProdCust::N_Zakaz);
         }},

        {names::view::Rashod, money("CenaNoNds"),
         [](Table &t, const DataModule &dm) -> QVariant {
             return lineTaxes(invoiceLine(t, dm)).cenaNoNds;
         }},
        {names::view::Rashod, money("SumNoNds"),
         [](Table &t, const DataModule &dm) -> QVariant {
             return lineTaxes(invoiceLine(t, dm)).sumNoNds;
         }},
        {names::view::Rashod, money("SumNds"),
         [](Table &t, const DataModule &dm) -> QVariant {
             return lineTaxes(invoiceLine(t, dm)).sumNds;
         }},
        {names::view::Rashod, floating("DNds"),
         [](Table &t, const DataModule &dm) -> QVariant {
             return lineTaxes(invoiceLine(t, dm)).dNds;
         }},
        {names::view::Rashod, floating("Proc_nac"),
         [](Table &t, const DataModule &) -> QVariant {
             const double kol = num(t, names::field::Rashod::Kol);
             const double cena = num(t, names::field::Rashod::Cena);
             const double sum = num(t, names::field::Rashod::SumSkid);
             // Percent of the line's sum over quantity times price: 2 pieces at 50 sold for 120
             // give (120 / 100 - 1) * 100 = 20. No difference, or a zero in any factor, leaves the
             // field empty.
             if (kol * cena - sum != 0 && sum != 0 && cena != 0 && kol != 0)
                 return (sum / (kol * cena) - 1) * 100;
             return {};
         }},
        {names::view::Rashod, string("NameArtikul", 255),
         [](Table &t, const DataModule &) -> QVariant {
             const QString artikul = text(t, names::field::Rashod::Artikul).trimmed();
             // Without an article the field is empty, not the bare name, so a reader of this field
             // has to take the name from its own field.
             if (artikul.isEmpty())
                 return {};
             return QString(text(t, names::field::Rashod::Name).trimmed() + u' ' + artikul);
         }},
        {names::view::Rashod, string("garant", 25),
         [](Table &t, const DataModule &dm) -> QVariant {
             Table *naklad = dm.table(names::view::Naklad);
             // The guarantee is dated from the current invoice. When there is none, an invalid
             // date is passed on and guaranteeText() decides what to print.
             const QDate invoiceDate =
                 naklad && naklad->isActive() && !naklad->isEmpty()
                     ? naklad->fieldByName(names::field::Naklad::Data).asDate()
                     : QDate();
             return guaranteeText(invoiceDate, date(t, names::field::Rashod::Data_Max));
         }},

        {names::view::DetZakaz, money("CenaNoNds"),
         [](Table &t, const DataModule &) -> QVariant { return orderLine(t).cenaNoNds; }},
        {names::view::DetZakaz, money("SumNoNds"),
         [](Table &t, const DataModule &) -> QVariant { return orderLine(t).sumNoNds; }},
        {names::view::DetZakaz, money("SumNds"),
         [](Table &t, const DataModule &) -> QVariant { return orderLine(t).sumNds; }},
    };
}

} // namespace

// Run it once, before the views open. The fields are grouped by view first because a view has a
// single onCalcFields handler: assigning one per field would leave just the last one working.
void CalcFields::install()
{
    // The hash loses the order of the views, which does not matter here; the list inside each
    // entry keeps the table's order of fields.
    QHash<QString, QList<CalcDef>> byView;
    for (const CalcDef &d : calcDefs())
        byView[d.view].append(d);
    for (auto it = byView.cbegin(); it != byView.cend(); ++it) {
        Table *t = m_dm.table(it.key());
        // A definition whose view the data module does not have is passed over without a message.
        if (!t)
            continue;
        for (const CalcDef &d : it.value()) {
            // Field names ignore case: a calculated field may not hide a stored one.
            Q_ASSERT(t->fieldIndex(d.field.name) < 0);
            t->addCalculatedField(d.field);
        }
        const QList<CalcDef> defs = it.value();
        // The handler outlives this function, so it holds its own copy of the definitions. The
        // data module is captured by reference and has to exist for as long as its views can
        // calculate rows.
        t->onCalcFields = [&dm = m_dm, defs](Table &view) {
            // A value that does not fit its field leaves the calculated field empty, which the
            // grid shows as a blank cell; there is no caller to tell during a row's read.
            for (const CalcDef &d : defs)
                (void)view.fieldByName(d.field.name).setValue(d.value(view, dm));
        };
    }
}

} // namespace kestrel::data
