// Orders, accounting, staff and transport: customer accounts and purchase requests in
// Vespera; contracts, transport orders and vehicles in Vado; cash documents, persons, countries
// and places in BuhBRD; settlement accounts, banks, cash-flow reasons, account kinds, users and
// module descriptions in Account.
//
// Choices where the data model leaves a type or key open:
// - Fields typed "floating (money)" are stored as floating numbers (def::flt).
// - DetZakaz takes its types from the same-named fields of Rashod.
// - S_Countr: `Kod` auto-increment, `Name` string 50 (the width of its lookup in DetZakaz).
// - FLOW: `Kod` auto-increment, `Name` string 100.
// - TipOrder, TipShet: `Kod` auto-increment.
// - PassMod: `Kod` auto-increment, `NumMod` small integer (module numbers 1 to 255),
//   `PS` string 255.
// - User: `KodModuleHash` string 128 right after `KodModule` holds the salted password hash;
//   `KodModule` stays for passwords found stored in readable form.
// Indexes added beyond the named ones, so that every ordering by fields has an index:
// - Car "TipCarName" (TipCar, Name) for the vehicle list.
// - DataCar "KodTransport_" (KodTransport) for the busy periods of the current vehicle.
#include "tabledefs.h"

namespace kestrel::data::detail {

using namespace engine;

namespace {

// A small directory of `Kod` and a `Name` of the given width.
TableDef smallList(const QString &name, int nameSize)
{
    return {name, {def::autoinc("Kod"), def::str("Name", nameSize)}, {"Kod"}, {}};
}

QList<TableDef> vesperaTables()
{
    return {
        // Zakaz: customer accounts and orders.
        {"Zakaz",
         {def::autoinc("Kod"),        def::flt("Kod_Klienta"),
          def::flt("Kod_Prodavca"),   def::flt("N_nakladnoi"),
          def::date("Data"),          def::money("SUM_Pokupki"),
          def::money("Sum_Prodagi"),  def::money("SUM_Sertifikat"),
          def::logical("Legal"),      def::logical("Oplata"),
          def::flt("N_ScetFact"),     def::flt("NDS10"),
          def::flt("NDS20"),          def::flt("SUMN10NDS"),
          def::flt("SUMN20NDS"),      def::flt("SUM0NDS"),
          def::date("DateReal"),      def::flt("Met"),
          def::flt("Payment"),        def::flt("SumSkid"),
          def::flt("N_SHET"),         def::money("Dohod"),
          def::money("NP3SUM"),       def::money("NP3BazaSUM"),
          def::money("NP5SUM"),       def::money("NP5BazaSUM"),
          def::flt("KodPlatelshika"), def::str("Text", 255),
          def::str("Header", 255),    def::flt("KodGruzPol"),
          def::flt("KodGruzOut")},
         {"Kod"},
         // DataShet: the year's largest number is read for every new account, and the
         // accounts of a number and day are gathered for the group request.
         {def::index("Kodklient", {"Kod_Klienta"}), def::index("DataShet", {"Data", "N_SHET"})}},

        // DetZakaz: order lines.
        {"DetZakaz",
         {def::autoinc("Kod"),      def::date("Data"),
          def::flt("N_Nakladnoi"),  def::flt("Kod_Tovar"),
          def::flt("Kod_Tovar1"),   def::str("Name", 255),
          def::flt("Kod_Kateg"),    def::flt("Kod_Nakladnoi"),
          def::flt("Kol"),          def::str("Ci", 10),
          def::flt("Orig_pak"),     def::money("SUM_Pokup"),
          def::money("SUM_Prodag"), def::flt("Nds"),
          def::money("Cena_Pokup"), def::money("Cena_Prodagi"),
          def::logical("Legal"),    def::logical("Oplata"),
          def::flt("Kod_klienta"),  def::flt("Kod_Prodavca"),
          def::flt("PAK"),          def::flt("Sklad"),
          def::flt("Met"),          def::money("CenaSkid"),
          def::money("SumSkid"),    def::flt("KodPrihoda"),
          def::money("Cena"),       def::money("Sum"),
          def::flt("No"),           def::money("SumNo"),
          def::flt("Country"),      def::str("KodTD", 25)},
         {"Kod"},
         {def::index("kod_naklad", {"Kod_Nakladnoi"})}},

        // PokupSh: purchase requests.
        {"PokupSh",
         {def::autoinc("Kod"),
          def::flt("N_SHET"),
          def::date("Data"),
          def::date("DateReal"),
          def::money("SUM_Pokupki"),
          def::flt("Payment"),
          def::flt("N_Zakaz"),
          def::money("Sum_Prodagi"),
          def::flt("Kod_Klienta"),
          def::flt("Kod_Prodavca"),
          def::flt("N_nakladnoi"),
          def::money("SUM_Sertifikat"),
          def::logical("Legal"),
          def::logical("Oplata"),
          def::flt("N_ScetFact"),
          def::flt("NDS10"),
          def::flt("NDS20"),
          def::flt("SUMN10NDS"),
          def::flt("SUMN20NDS"),
          def::flt("SUM0NDS"),
          def::flt("Met"),
          def::flt("SumSkid"),
          def::money("Dohod"),
          def::money("NP3SUM"),
          def::money("NP3BazaSUM"),
          def::money("NP5SUM"),
          def::money("NP5BazaSUM"),
          def::flt("KodPlatelshika"),
          def::smallint("Kod_GruzPol"),
          def::memo("PS"),
          def::smallint("Menedger"),
          def::time("Time")},
         {"Kod"},
         {def::index("Men", {"Menedger"})}},

        // ZDetail: purchase request lines.
        {"ZDetail",
         {def::autoinc("Kod"),
          def::date("Data"),
          def::flt("N_Nakladnoi"),
          def::flt("Kod_Tovar"),
          def::flt("Kod_Tovar1"),
          def::str("Name", 255),
          def::flt("Kod_Kateg"),
          def::flt("Kod_Nakladnoi"),
          def::flt("Kol"),
          def::str("Ci", 10),
          def::flt("Orig_pak"),
          def::money("SUM_Pokup"),
          def::money("SUM_Prodag"),
          def::flt("Nds"),
          def::money("Cena_Pokup"),
          def::money("Cena_Prodagi"),
          def::logical("Legal"),
          def::logical("Oplata"),
          def::flt("Kod_klienta"),
          def::flt("Kod_Prodavca"),
          def::flt("PAK"),
          def::flt("Sklad"),
          def::flt("Met"),
          def::money("CenaSkid"),
          def::money("SumSkid"),
          def::flt("KodPrihoda"),
          def::money("Cena"),
          def::money("Sum"),
          def::flt("No"),
          def::money("SumNo"),
          def::flt("N_Zakaz"),
          def::time("Time_"),
          def::date("DateOtvet"),
          def::flt("Country"),
          def::str("KodTD", 25),
          def::str("Artikul", 25),
          def::smallint("KodGruzPoluch"),
          def::date("DatePoluch"),
          def::time("TimePoluch")},
         {"Kod"},
         {def::index("Kod_Nakladnoi_", {"Kod_Nakladnoi"})}},
    };
}

QList<TableDef> vadoTables()
{
    return {
        // Dogovor: contracts with clients.
        {"Dogovor",
         {def::autoinc("Kod"), def::flt("KodPostavchika"), def::flt("KodKlienta"),
          def::str("Num", 15), def::date("Data"), def::date("DataOpen"), def::date("DataClose"),
          def::flt("KodMen"), def::memo("PS")},
         {"Kod"},
         {def::index("kodklienta_", {"KodKlienta"})}},

        // ZAKAZCAR: transport orders.
        {"ZAKAZCAR",
         {def::autoinc("Kod"),       def::flt("KodKlienta"),    def::flt("NumZakaz"),
          def::str("Start", 255),    def::str("Stop", 255),     def::date("DateStart"),
          def::time("TimeStart"),    def::date("DateStop"),     def::time("TimeStop"),
          def::flt("KodCar"),        def::flt("KodTipCar"),     def::flt("KodPay"),
          def::money("Summa"),       def::memo("PS"),           def::flt("KodProdavca"),
          def::date("DateCreate"),   def::time("TimeCreate"),   def::flt("KodTovar"),
          def::smallint("Operator"), def::date("DataProtokola")},
         {"Kod"},
         {def::index("kodklienta_", {"KodKlienta"})}},

        // Car: vehicles.
        {"Car",
         {def::autoinc("Kod"),     def::flt("TipCar"),   def::flt("KodCarMan"),
          def::flt("KodBoss"),     def::str("Name", 50), def::str("Numer", 20),
          def::flt("TipGSM"),      def::date("DateFab"), def::flt("MassaNetto"),
          def::flt("MassaGruz"),   def::flt("XCar"),     def::flt("YCar"),
          def::flt("ZCar"),        def::flt("XBox"),     def::flt("YBox"),
          def::flt("ZBox"),        def::flt("KolMost"),  def::flt("KolMestForPiepl"),
          def::graphic("PictCar"), def::memo("PS"),      def::flt("KodGarag"),
          def::flt("MaxSkorost"),  def::flt("KodMarka")},
         {"Kod"},
         {def::index("TipCarName", {"TipCar", "Name"})}},

        // Vehicle types, makes, fuels and garage addresses.
        smallList("S_CarTip", 25),
        smallList("SCarMark", 25),
        smallList("S_GSM", 20),
        smallList("S_Garag", 50),

        // DataCar: periods a vehicle is booked.
        {"DataCar",
         {def::autoinc("Kod"), def::flt("KodTransport"), def::date("DataBegin"),
          def::date("DataEnd"), def::time("TimeBegin"), def::time("TimeEnd"), def::date("Date"),
          def::time("Time")},
         {"Kod"},
         {def::index("KodTransport_", {"KodTransport"})}},
    };
}

QList<TableDef> buhTables()
{
    return {
        // DokKassa: cash documents.
        {"DokKassa",
         {def::autoinc("Kod"),
          def::flt("Tip_Dok"),
          def::date("Data"),
          def::time("Time_"),
          def::flt("Kod_Prodavca"),
          def::flt("Kod_Otdel"),
          def::flt("N_Dok"),
          def::flt("Tip_Klient"),
          def::money("Summa"),
          def::flt("Valuta"),
          def::flt("Kurs"),
          def::flt("Sum_Val"),
          def::str("DT", 25),
          def::str("KT", 25),
          def::str("Kod_Analit", 25),
          def::str("Klient", 255),
          def::flt("Kod_Klient"),
          def::str("Prilogenie", 255),
          def::flt("Kod_Osnovanie"),
          def::str("Osnovanie", 255),
          def::logical("Chistovik"),
          def::logical("Soc_Payment"),
          def::logical("Met_Provodki"),
          def::flt("Shifr_CN"),
          def::flt("Kod_Oper"),
          def::flt("Kod_Sub_System"),
          def::date("Date_Last_Edit"),
          def::time("Time_Last_Edit"),
          def::flt("Oper_Last_Edit"),
          def::flt("Kod_Bank"),
          def::money("Sum_Naloga"),
          def::flt("Sum_Naloga_Val"),
          def::flt("Kod_Buhgaltera"),
          def::flt("Kod_Kassira"),
          def::flt("Kod_Boss")},
         {"Kod"},
         {}},

        // SprCivil: persons (staff, curators, drivers, managers).
        {"SprCivil",
         {def::autoinc("Kod"), def::str("Name", 25), def::str("Patronymic_Otch", 30),
          def::str("Surname_Fam", 50), def::date("Data_Dok"), def::flt("Num_Dok"),
          def::str("Series_Dok", 10), def::str("Given_Dok", 75), def::str("Telephone", 15),
          def::date("Birthday")},
         {"Kod"},
         {}},

        // S_Countr: countries.
        smallList("S_Countr", 50),

        // S_Locale: places.
        {"S_Locale",
         {def::autoinc("Kod"), def::str("Name", 25), def::flt("Kod_Country"),
          def::smallint("Kod_Region")},
         {"Kod"},
         {}},
    };
}

QList<TableDef> accountTables()
{
    return {
        // FLOW: cash-flow reasons (basis types of cash orders).
        smallList("FLOW", 100),

        // RS: settlement accounts of the sellers.
        {"RS",
         {def::str("RS", 20), def::money("Ost_Sum"), def::date("Data"), def::str("Name", 100),
          def::flt("Kod_Klienta"), def::smallint("Kod_Bank"), def::smallint("Tip"),
          def::autoinc("Kod"), def::str("Num_Plan_Shet", 10), def::smallint("Kod_Valuta")},
         {"Kod"},
         {def::index("KodKlienta", {"Kod_Klienta"})}},

        // Bank: banks.
        {"Bank",
         {def::str("KS", 20), def::str("BIK", 10), def::str("BANK", 200), def::str("INN_BANK", 20),
          def::str("ADRES", 100), def::str("FHONE", 20), def::str("FAKS", 10), def::str("OKONX", 5),
          def::str("OKPO", 8), def::str("BOSS", 30), def::str("BUX", 30), def::autoinc("Kod")},
         {"Kod"},
         {}},

        // TipOrder: cost types.
        smallList("TipOrder", 20),

        // TipShet: account kinds and currencies.
        {"TipShet",
         {def::autoinc("Kod"), def::str("Name", 30), def::flt("Kurs"), def::date("Data")},
         {"Kod"},
         {}},

        // User: users and their access.
        {"User",
         {def::autoinc("Kod"), def::str("Name", 50), def::flt("KodModule"),
          def::str("KodModuleHash", 128), def::str("XFile", 255), def::smallint("Tip"),
          def::date("Date_Open"), def::date("Date_Close"), def::time("Time_Open"),
          def::time("Time_Close")},
         {"Kod"},
         {}},

        // LoginFail: each user's refused logins in a row and the time of the last one, which
        // slow the next attempt on every workstation and after a restart.
        {"LoginFail",
         {def::autoinc("Kod"), def::str("Name", 50), def::integer("Failures"),
          def::datetime("LastRefusal")},
         {"Kod"},
         {{"Name", {"Name"}, true}}},

        // PassMod: descriptions of the access modules.
        {"PassMod",
         {def::autoinc("Kod"), def::smallint("NumMod"), def::str("PS", 255)},
         {"Kod"},
         {}},
    };
}

} // namespace

QList<TableDef> ordersTables(Db db)
{
    switch (db) {
    case Db::Vespera:
        return vesperaTables();
    case Db::Vado:
        return vadoTables();
    case Db::BuhBRD:
        return buhTables();
    case Db::Account:
        return accountTables();
    case Db::Catalogue:
        break;
    }
    return {};
}

} // namespace kestrel::data::detail
