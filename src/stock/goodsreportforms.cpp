/*
 * Declares printed forms as data and adds them to a registry. A definition joins a source to
 * columns matched by field name, so an alias in the SQL and the name in the column list have to
 * change together. The receipts and sales forms carry a query with the parameters `Kod`,
 * `DateBegin` and `DateEnd`, while the movement card names just the fields of rows gathered in
 * code.
 */
#include "goodsreportforms.h"

#include "goodsreportparts.h"

#include "reports/formregistry.h"
#include "reports/report.h"

namespace kestrel::stock::goodsforms {

using reports::FormColumn;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

// The orders say where empty values go, so that both stores list the documents alike.

reports::FormDefinition receipts()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRLKodP");
    f.title = QStringLiteral("Приход товара");
    f.area = QStringLiteral("stock");
    // A document without a date fails the period comparison and is not listed here, unlike on the
    // movement card, which has no period. The LEFT JOIN keeps documents whose client is not found.
    f.source = FormSource::query(
        QStringLiteral("Vespera"),
        QStringLiteral(
            "SELECT Dok.Data AS Data, Dok.N_nakladnoi AS N_nakladnoi, K.NAME AS Klient, "
            "Detail.Kol_All AS Kol, Detail.Cena_Pokup AS Cena_Pokup, "
            "Detail.Cena_Prodag AS Cena_Prodag, Detail.Sum_All AS Sum_All "
            "FROM Detail JOIN Dok ON Dok.Kod = Detail.Nakladnaj "
            "LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Dok.Kod_Klienta "
            "WHERE Detail.Kod_Tovar = :Kod AND Dok.Data >= :DateBegin AND Dok.Data <= :DateEnd "
            "ORDER BY Dok.Data NULLS FIRST, Dok.N_nakladnoi NULLS FIRST"));
    // The widths add up to 190 (22 + 18 + 62 + 20 + 22 + 22 + 24), the width of the title labels
    // in `declareBands()`. Widening one column means narrowing another.
    f.columns = {
        {QStringLiteral("Дата"), QStringLiteral("Data"), 22, Kind::Date},
        {QStringLiteral("№ док."), QStringLiteral("N_nakladnoi"), 18},
        {QStringLiteral("Поставщик"), QStringLiteral("Klient"), 62},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 20, Kind::Quantity, true},
        {QStringLiteral("Закупка"), QStringLiteral("Cena_Pokup"), 22, Kind::Money},
        {QStringLiteral("Продажа"), QStringLiteral("Cena_Prodag"), 22, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("Sum_All"), 24, Kind::Money},
    };
    // The function is stored, not called: it needs a report to add to, and there is none until the
    // form is built.
    f.bands = goodsreport::declareBands;
    return f;
}

// Mirrors the receipts over the sales tables. The goods code is matched in `Rashod.Kod_Tovar1`
// here, and the price and sum come from `CenaSkid` and `SumSkid`. The columns again add up to 190.
reports::FormDefinition sales()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRLKod");
    f.title = QStringLiteral("Расход товара");
    f.area = QStringLiteral("stock");
    f.source = FormSource::query(
        QStringLiteral("Vespera"),
        QStringLiteral(
            "SELECT Naklad.Data AS Data, Naklad.N_nakladnoi AS N_nakladnoi, K.NAME AS Klient, "
            "Rashod.Kol AS Kol, Rashod.CenaSkid AS CenaSkid, Rashod.SumSkid AS SumSkid "
            "FROM Rashod JOIN Naklad ON Naklad.Kod = Rashod.Kod_Nakladnoi "
            "LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Naklad.Kod_Klienta "
            "WHERE Rashod.Kod_Tovar1 = :Kod AND Naklad.Data >= :DateBegin "
            "AND Naklad.Data <= :DateEnd "
            "ORDER BY Naklad.Data NULLS FIRST, Naklad.N_nakladnoi NULLS FIRST"));
    f.columns = {
        {QStringLiteral("Дата"), QStringLiteral("Data"), 22, Kind::Date},
        {QStringLiteral("№ накл."), QStringLiteral("N_nakladnoi"), 18},
        {QStringLiteral("Клиент"), QStringLiteral("Klient"), 78},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 22, Kind::Quantity, true},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 24, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid"), 26, Kind::Money},
    };
    f.bands = goodsreport::declareBands;
    return f;
}

reports::FormDefinition movementCard()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRLKodPutOut");
    f.title = QStringLiteral("Карточка движения товара");
    f.area = QStringLiteral("stock");
    // These names must match the keys that `GoodsMovementReport` puts in its rows. The text only
    // describes the source; the rows themselves are set on the report before printing.
    f.source = FormSource::rows(
        QStringLiteral("distributed receipt lines, then sales lines with negative quantities"),
        {QStringLiteral("Artikul"), QStringLiteral("Data"), QStringLiteral("N_nakladnoi"),
         QStringLiteral("Kol"), QStringLiteral("KodTD"), QStringLiteral("NAME")});
    // Supplier and client share one column because both movement queries return the name as
    // `NAME`. The widths come to 190 here too.
    f.columns = {
        {QStringLiteral("Дата"), QStringLiteral("Data"), 22, Kind::Date},
        {QStringLiteral("№ док."), QStringLiteral("N_nakladnoi"), 18},
        {QStringLiteral("Артикул"), QStringLiteral("Artikul"), 30},
        {QStringLiteral("Код ТД"), QStringLiteral("KodTD"), 28},
        {QStringLiteral("Поставщик / клиент"), QStringLiteral("NAME"), 70},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 22, Kind::Quantity, true},
    };
    f.bands = goodsreport::declareBands;
    return f;
}

// A form missing from this list is not registered by `registerGoodsReportForms()`. The receipts
// and movement reports would still work, as they call their form functions directly.
QList<reports::FormDefinition> all()
{
    return {receipts(), sales(), movementCard(), guaranteeCard(), stickers()};
}

} // namespace kestrel::stock::goodsforms

namespace kestrel::stock {

// Stops at the first form the registry refuses and returns that error; forms added before it are
// not taken out again here.
Status registerGoodsReportForms(reports::FormRegistry &registry)
{
    for (const reports::FormDefinition &form : goodsforms::all()) {
        if (Status s = registry.add(form); !s)
            return s;
    }
    return {};
}

} // namespace kestrel::stock
