// Receipts and stock of the working database Vespera: receipt documents and lines, lots per
// warehouse, stock cards, revaluations, payments to suppliers, receipt notes, daily totals, the
// archive of emptied cards and the product recipes of manufacturing.
//
// Choices where the data model leaves a type or key open:
// - Fields typed "floating (money)" are stored as floating numbers (def::flt).
// - PSDok: an auto-increment `Kod` key, `Kod_Shet` floating (a document code), `Ps` memo.
// - Atom, AtomCust, Molekula: `KodInstrukz` ("large object") is a binary value (def::blob);
//   `KolNal` of Molekula comes last.
// - KartaDay: the key is the auto-increment `KodCopy`; `Kod` is a plain floating number.
// Indexes added beyond the named ones, so that the card views' order has an index and the
// stock rules find a goods item's cards and earlier receipts without reading the whole table:
// - Karta "KategName" (Kod_Kategorii, NAME);
// - Karta "KodTovar" and Detail "KodTovar" (Kod_Tovar).
#include "tabledefs.h"

namespace kestrel::data::detail {

using namespace engine;

namespace {

// The stock-card fields from `Kod_Kategorii` to `Data_Max`, as Karta and its archive KartaDay
// share them. The archive keeps a shorter name and leaves out prices and origin.
QList<FieldDef> cardFields(bool archive)
{
    QList<FieldDef> f{def::flt("Kod_Kategorii"),
                      def::flt("Kod_Tovar"),
                      def::flt("Nakladnaj"),
                      def::flt("Kod_Postavshika"),
                      def::date("Data"),
                      def::str("NAME", archive ? 40 : 255),
                      def::money("Cena_Pokup"),
                      def::money("Cena_Prodag"),
                      def::flt("Kol_All"),
                      def::money("Sum_All"),
                      def::flt("Orig_pak"),
                      def::flt("Kol_SkladN1"),
                      def::money("Sum_SkladN1"),
                      def::flt("Kol_SkladN2"),
                      def::money("Sum_SkladN2"),
                      def::flt("Rashod_Kol_SkladN1"),
                      def::money("Rashod_Sum_SkladN1"),
                      def::flt("Ostatok_Kol_SkladN1"),
                      def::money("Ostatok_Sum_SkladN1"),
                      def::flt("Rashod_Kol_SkladN2"),
                      def::money("Rashod_Sum_SkladN2"),
                      def::flt("Ostatok_Kol_SkladN2"),
                      def::money("Ostatok_Sum_SkladN2"),
                      def::flt("BeginOstatok_Kol_SkladN1"),
                      def::money("BeginOstatok_Sum_SkladN1"),
                      def::flt("BeginOstatok_Kol_SkladN2"),
                      def::money("BeginOstatok_Sum_SkladN2"),
                      def::logical("Met_Raznoski"),
                      def::flt("Nds"),
                      def::str("Ci", 10),
                      def::logical("Key"),
                      def::flt("Prihod_kol"),
                      def::flt("Begin_kol"),
                      def::flt("Rashod_kol"),
                      def::money("Rashod_sum"),
                      def::logical("Old"),
                      def::flt("Sklad"),
                      def::flt("KodPrihoda"),
                      def::flt("No")};
    if (!archive)
        f += {def::money("Cena"), def::money("Sum")};
    f += {def::flt("N_Zakaz"), def::time("Time_"), def::date("Data_Min"), def::date("Data_Max")};
    return f;
}

// Revaluation of a card, upward (Kplus) or downward (KMinus).
TableDef revaluation(const QString &name, const QString &indexName)
{
    return {name,
            {def::autoinc("Kod"), def::flt("KodKarta"), def::date("Data"), def::time("Time"),
             def::money("CenaOld"), def::money("CenaNew"), def::flt("Kol"), def::money("Sum")},
            {"Kod"},
            {def::index(indexName, {"KodKarta"})}};
}

// Components of a product: of a sample (Atom), per unit (AtomCust), per batch (Molekula).
TableDef components(const QString &name, bool withStock)
{
    TableDef t{name,
               {def::autoinc("Kod"), def::flt("KodTovara"), def::str("Name", 255),
                def::flt("KolComponent"), def::flt("Procent"), def::str("NoNum", 25),
                def::str("Cleng", 25), def::flt("KodKategorii"), def::flt("KolNewTovara"),
                def::flt("KodNewTovara"), def::date("Data"), def::time("Time"),
                def::blob("KodInstrukz"), def::graphic("Graf")},
               {"Kod"},
               {def::index("KodNewTovara_", {"KodNewTovara"})}};
    if (withStock)
        t.fields.append(def::flt("KolNal"));
    return t;
}

// Payments of documents; History mirrors the sales-side HistoryP.
TableDef payments(const QString &name)
{
    return {name,
            {def::autoinc("KOD"), def::flt("KOD_SHETA"), def::flt("KOD_PLAT"), def::date("DATA"),
             def::time("TIME"), def::money("SUM"), def::str("PS", 255), def::flt("TipPlat"),
             def::flt("Firm"), def::flt("KodFio"), def::smallint("Operator")},
            {"KOD"},
            {def::index("KodSheta", {"KOD_SHETA"}), def::index("KodPlat", {"KOD_PLAT"})}};
}

} // namespace

QList<TableDef> stockTables()
{
    TableDef karta{"Karta",
                   QList<FieldDef>{def::autoinc("Kod")} + cardFields(false),
                   {"Kod"},
                   {def::index("kodprihoda_", {"KodPrihoda"}),
                    def::index("KategName", {"Kod_Kategorii", "NAME"}),
                    def::index("KodTovar", {"Kod_Tovar"})}};
    karta.fields += {def::flt("Country"), def::str("KodTD", 25), def::str("Artikul", 25)};
    karta.searched = {"NAME"};

    TableDef kartaDay{
        "KartaDay",
        QList<FieldDef>{def::autoinc("KodCopy"), def::flt("KodDay"), def::flt("Kod")} +
            cardFields(true),
        {"KodCopy"},
        {def::index("kod_", {"Kod"})}};
    kartaDay.fields.append(def::str("Artikul", 25));

    return {
        // Dok: receipt document header.
        {"Dok",
         {def::autoinc("Kod"),       def::date("Data"),
          def::flt("Kod_Klienta"),   def::flt("Kod_Prodavca"),
          def::flt("N_nakladnoi"),   def::money("SUM_Pokupki"),
          def::money("Sum_Prodagi"), def::money("SUM_Sertifikat"),
          def::logical("Legal"),     def::logical("Oplata"),
          def::flt("N_ScetFact"),    def::flt("NDS10"),
          def::flt("NDS20"),         def::flt("SUMN10NDS"),
          def::flt("SUMN20NDS"),     def::flt("SUM0NDS"),
          def::flt("Met"),           def::flt("Payment"),
          def::flt("N_Zakaz"),       def::time("Time_"),
          def::flt("Firm"),          def::flt("KodPoruch"),
          def::date("CreateDate"),   def::smallint("Operator"),
          def::flt("KodOut")},
         {"Kod"},
         {def::index("KodKlienta", {"Kod_Klienta"}), def::index("KPoruch", {"KodPoruch"}),
          def::index("data_", {"Data"})}},

        // Detail: receipt lines.
        {"Detail",
         {def::autoinc("Kod"),
          def::flt("Kod_Tovar"),
          def::str("NAME", 255),
          def::flt("Kod_Kategorii"),
          def::flt("Nakladnaj"),
          def::flt("Kod_Postavshika"),
          def::date("Data"),
          def::money("Cena_Pokup"),
          def::money("Cena_Prodag"),
          def::flt("Kol_All"),
          def::money("Sum_All"),
          def::flt("Orig_pak"),
          def::flt("Kol_SkladN1"),
          def::money("Sum_SkladN1"),
          def::flt("Kol_SkladN2"),
          def::money("Sum_SkladN2"),
          def::flt("Rashod_Kol_SkladN1"),
          def::money("Rashod_Sum_SkladN1"),
          def::flt("Ostatok_Kol_SkladN1"),
          def::money("Ostatok_Sum_SkladN1"),
          def::str("KodTD", 25),
          def::flt("Rashod_Kol_SkladN2"),
          def::money("Rashod_Sum_SkladN2"),
          def::flt("Ostatok_Kol_SkladN2"),
          def::money("Ostatok_Sum_SkladN2"),
          def::flt("BeginOstatok_Kol_SkladN1"),
          def::money("BeginOstatok_Sum_SkladN1"),
          def::flt("BeginOstatok_Kol_SkladN2"),
          def::money("BeginOstatok_Sum_SkladN2"),
          def::logical("Met_Raznoski"),
          def::flt("Nds"),
          def::str("Ci", 10),
          def::logical("Key"),
          def::flt("Prihod_kol"),
          def::flt("Begin_kol"),
          def::flt("Rashod_kol"),
          def::money("Rashod_sum"),
          def::logical("Old"),
          def::flt("Sklad"),
          def::flt("Met"),
          def::flt("No"),
          def::date("Data_Max"),
          def::date("Data_Min"),
          def::flt("Country"),
          def::str("Artikul", 25),
          def::date("CreateDate"),
          def::smallint("Operator"),
          def::flt("KodOut")},
         {"Kod"},
         {def::index("KodDok", {"Nakladnaj"}), def::index("KodTovar", {"Kod_Tovar"})}},

        // Sklad: lots, the parts of a receipt line per warehouse.
        {"Sklad",
         {def::flt("Kol"), def::money("CenaProdag"), def::smallint("Sklad"), def::date("Data"),
          def::time("Time_"), def::autoinc("Kod"), def::flt("KodPrihoda"), def::logical("Move_"),
          def::flt("KodOut")},
         {"Kod"},
         {def::index("Kpd_Prihoda", {"KodPrihoda"})}},

        // Karta: stock cards, one per sent lot.
        karta,

        // Kplus, KMinus: revaluations of a card upward and downward.
        revaluation("Kplus", "Kod_"),
        revaluation("KMinus", "kod_"),

        // History: payments to suppliers.
        payments("History"),

        // PSDok: the note to a receipt document.
        {"PSDok",
         {def::autoinc("Kod"), def::flt("Kod_Shet"), def::memo("Ps")},
         {"Kod"},
         {def::index("KodShet", {"Kod_Shet"})}},

        // OstatDay: stock totals at the opening and closing of each working day.
        {"OstatDay",
         {def::autoinc("Kod"), def::date("Date"), def::time("TimeOpen"), def::money("OpenDay"),
          def::money("OpenZakup"), def::flt("KolOpenDay"), def::date("DateClose"),
          def::time("TimeClose"), def::money("CloseDay"), def::money("CloseZakup"),
          def::flt("KolCloseDay")},
         {"Kod"},
         {}},

        // KartaDay: copies of emptied cards made by the period-end maintenance.
        kartaDay,

        // Produkt: product samples (recipes) of manufacturing.
        {"Produkt",
         {def::flt("Kod_Tovar"),
          def::str("NAME", 255),
          def::flt("Orig_pak"),
          def::str("Ci", 10),
          def::flt("Nds"),
          def::flt("No"),
          def::money("Cena"),
          def::flt("Kod_Kategorii"),
          def::autoinc("Kod"),
          def::flt("Nakladnaj"),
          def::flt("Kod_Postavshika"),
          def::date("Data"),
          def::money("Cena_Pokup"),
          def::money("Cena_Prodag"),
          def::flt("Kol_All"),
          def::money("Sum_All"),
          def::logical("Met_Raznoski"),
          def::logical("Key"),
          def::logical("Old"),
          def::flt("Sklad"),
          def::flt("KodPrihoda"),
          def::money("Sum"),
          def::flt("N_Zakaz"),
          def::time("Time_"),
          def::date("Data_Min"),
          def::date("Data_Max"),
          def::flt("Country"),
          def::str("KodTD", 25)},
         {"Kod"},
         {}},

        // Atom, AtomCust, Molekula: components of a sample, per unit and per batch of an order.
        components("Atom", false),
        components("AtomCust", false),
        components("Molekula", true),
    };
}

} // namespace kestrel::data::detail
