// Sales documents of the working database Vespera: invoices, their lines, payments received,
// tax-invoice notes, forwarded parts, agent orders and production orders.
//
// Choices where the data model leaves a type or key open:
// - Fields typed "floating (money)" are stored as floating numbers (def::flt); only fields
//   typed "money" use the currency type.
// - Poruch takes its types from the same-named fields of Naklad.
// - PorucDok has the layout of Poruch: the fields it is shown with (`Kod`, `Kod_Klienta`,
//   `Data`, `SumSkid`, `KodPoruch`) and its index on `Kod_Prodavca` need no more, and a
//   commission header reads like an agent order.
// - PS: an auto-increment `Kod` key, `Kod_Shet` floating (an invoice code), `Ps` memo.
#include "tabledefs.h"

namespace kestrel::data::detail {

using namespace engine;

namespace {

// The agent-order header shared by Poruch and PorucDok.
QList<FieldDef> agentOrderFields()
{
    return {def::autoinc("Kod"),
            def::flt("Kod_Klienta"),
            def::flt("Kod_Prodavca"),
            def::flt("N_nakladnoi"),
            def::date("Data"),
            def::money("SUM_Pokupki"),
            def::money("Sum_Prodagi"),
            def::money("SUM_Sertifikat"),
            def::logical("Legal"),
            def::logical("Oplata"),
            def::flt("N_ScetFact"),
            def::flt("NDS10"),
            def::flt("NDS20"),
            def::flt("SUMN10NDS"),
            def::flt("SUMN20NDS"),
            def::flt("SUM0NDS"),
            def::date("DateReal"),
            def::flt("Met"),
            def::flt("Payment"),
            def::flt("SumSkid"),
            def::flt("N_SHET"),
            def::money("Dohod"),
            def::money("NP3SUM"),
            def::money("NP3BazaSUM"),
            def::money("NP5SUM"),
            def::money("NP5BazaSUM"),
            def::flt("KodPlatelshika"),
            def::flt("N_Zakaz"),
            def::smallint("Kod_GruzPol"),
            def::flt("KodPoruch")};
}

} // namespace

QList<TableDef> salesTables()
{
    return {
        // Naklad: sales invoice header.
        {"Naklad",
         {def::autoinc("Kod"),
          def::flt("SumSkid"),
          def::date("Data"),
          def::flt("N_Zakaz"),
          def::flt("N_nakladnoi"),
          def::flt("N_SHET"),
          def::money("SUM_Pokupki"),
          def::money("Dohod"),
          def::flt("Payment"),
          def::flt("NDS10"),
          def::flt("NDS20"),
          def::money("Sum_Prodagi"),
          def::money("SUM_Sertifikat"),
          def::logical("Legal"),
          def::logical("Oplata"),
          def::date("DateReal"),
          def::flt("N_ScetFact"),
          def::money("NP3SUM"),
          def::money("NP3BazaSUM"),
          def::money("NP5SUM"),
          def::money("NP5BazaSUM"),
          def::flt("Kod_Klienta"),
          def::smallint("Kod_GruzPol"),
          def::flt("KodPlatelshika"),
          def::flt("Kod_Prodavca"),
          def::flt("SUMN10NDS"),
          def::flt("SUMN20NDS"),
          def::flt("SUM0NDS"),
          def::flt("KodPoruch"),
          def::flt("Met"),
          def::flt("Kod_GruzOut"),
          def::date("CreateDate"),
          def::smallint("Operator"),
          def::flt("KodOut")},
         {"Kod"},
         // "Data" serves the invoice list's date filters (today, a month); "KlientData" the
         // client's balance (its sum read from the index alone) and the client page's period.
         {def::index("KodKlient", {"Kod_Klienta"}), def::index("KodProdavca", {"Kod_Prodavca"}),
          def::index("KPoruch", {"KodPoruch"}), def::index("Data", {"Data"}),
          def::index("KlientData", {"Kod_Klienta", "Data", "SumSkid"})}},

        // Rashod: sales invoice lines, one per goods and stock card written off.
        {"Rashod",
         {def::autoinc("Kod"),        def::date("Data"),       def::flt("N_Nakladnoi"),
          def::flt("Kod_Tovar"),      def::flt("Kod_Kateg"),   def::flt("Kod_Nakladnoi"),
          def::str("Name", 255),      def::flt("Kol"),         def::money("SUM_Pokup"),
          def::money("SUM_Prodag"),   def::flt("Nds"),         def::money("Cena_Pokup"),
          def::money("Cena_Prodagi"), def::str("Ci", 10),      def::flt("Orig_pak"),
          def::logical("Legal"),      def::logical("Oplata"),  def::flt("Kod_klienta"),
          def::flt("Kod_Prodavca"),   def::flt("Kod_Tovar1"),  def::flt("PAK"),
          def::flt("Sklad"),          def::flt("Met"),         def::money("CenaSkid"),
          def::money("SumSkid"),      def::flt("KodPrihoda"),  def::money("Cena"),
          def::money("Sum"),          def::flt("No"),          def::money("SumNo"),
          def::flt("N_Zakaz"),        def::time("Time_"),      def::flt("Country"),
          def::str("KodTD", 25),      def::str("Artikul", 25), def::date("CreateDate"),
          def::flt("KodOut"),         def::date("Data_Min"),   def::date("Data_Max"),
          def::smallint("Operator")},
         {"Kod"},
         {def::index("Kod_Naklad", {"Kod_Nakladnoi"}), def::index("KodPrihoda_", {"KodPrihoda"})}},

        // HistoryP: payments received for sales invoices.
        {"HistoryP",
         {def::autoinc("KOD"), def::flt("KOD_SHETA"), def::flt("KOD_PLAT"), def::date("DATA"),
          def::time("TIME"), def::money("SUM"), def::str("PS", 255), def::flt("TipPlat"),
          def::flt("Firm"), def::flt("KodFio"), def::smallint("Operator")},
         {"KOD"},
         // "PlatData": the client's balance reads its payments' sum from the index alone.
         {def::index("KodSheta", {"KOD_SHETA"}), def::index("KodPlat", {"KOD_PLAT"}),
          def::index("PlatData", {"KOD_PLAT", "DATA", "SUM"})}},

        // PS: the note printed on the tax invoice, one row per invoice.
        {"PS",
         {def::autoinc("Kod"), def::flt("Kod_Shet"), def::memo("Ps")},
         {"Kod"},
         {def::index("KodShet", {"Kod_Shet"})}},

        // Sklad_R: parts of sales lines forwarded to other warehouses.
        {"Sklad_R",
         {def::autoinc("Kod"), def::flt("Kol"), def::money("CenaProdag"), def::logical("Move_"),
          def::flt("KodPrihoda"), def::smallint("Sklad"), def::date("Data"), def::time("Time_")},
         {"Kod"},
         {def::index("Kpd_Prihoda", {"KodPrihoda"})}},

        // Poruch: agent orders on the sales side.
        {"Poruch", agentOrderFields(), {"Kod"}, {def::index("KodProdavca", {"Kod_Prodavca"})}},

        // PorucDok: agent orders on the receipt side.
        {"PorucDok", agentOrderFields(), {"Kod"}, {def::index("KodProdavca", {"Kod_Prodavca"})}},

        // ProdCust: production orders made from a sales invoice.
        {"ProdCust",
         {def::autoinc("Kod"),
          def::flt("Kod_Tovar"),
          def::str("NAME", 40),
          def::flt("Kol_All"),
          def::str("Ci", 10),
          def::money("Cena_Pokup"),
          def::money("Sum_All"),
          def::logical("Key"),
          def::logical("Old"),
          def::logical("Met_Raznoski"),
          def::money("Cena"),
          def::money("Sum"),
          def::money("Cena_Prodag"),
          def::flt("Nds"),
          def::flt("No"),
          def::flt("Nakladnaj"),
          def::flt("Kod_Kategorii"),
          def::flt("Kod_Postavshika"),
          def::date("Data"),
          def::flt("Orig_pak"),
          def::flt("Sklad"),
          def::flt("KodPrihoda"),
          def::flt("N_Zakaz"),
          def::time("Time_"),
          def::date("Data_Min"),
          def::date("Data_Max"),
          def::flt("Country"),
          def::str("KodTD", 25)},
         {"Kod"},
         {def::index("Naklad", {"Nakladnaj"})}},
    };
}

} // namespace kestrel::data::detail
