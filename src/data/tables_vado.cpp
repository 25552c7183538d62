// Reference directories of the database Vado, shared by every warehouse of an installation.
//
// Choices where the data model leaves a type or key open:
// - Info, garant: no key is named; both get an auto-increment `Kod` first, like every table.
// - garant: `KodFirm` floating (a seller code); `StrTitle`, `StrHeader`, `StrItogo`,
//   `StrFooter` are formatted texts, kept as memo.
// - S_Status: `Kod` auto-increment, `Name` string 25 (as `S_Sys.Name`).
// - system: `ParolHash` string 128 right after `Parol` holds the salted hash of the supervisor
//   password; `Parol` stays for values found stored in readable form.
// Indexes added beyond the named ones, so that every ordering by fields has an index:
// - Karteg "NameKod" (NAME, KOD) for the operator's alternative order "NAME;KOD".
// - Sertif "KodPrihod" (Kod_Prihod) for certificates bound to receipt lots.
// The index "klient" of Klient_ is on NAME (the client chooser's order).
#include "tabledefs.h"

namespace kestrel::data::detail {

using namespace engine;

QList<TableDef> referenceTables()
{
    return {
        // Klient_: clients, suppliers and every other counterparty.
        {"Klient_",
         {def::autoinc("Kod"),    def::str("NAME", 200),    def::str("ADRES", 100),
          def::str("FHONE", 20),  def::str("FAKS", 10),     def::str("RS", 20),
          def::str("BANK", 200),  def::str("BIK", 10),      def::str("KS", 20),
          def::str("INN", 12),    def::str("INN_BANK", 10), def::str("OKONX", 5),
          def::str("OKPO", 8),    def::str("BOSS", 30),     def::str("BUX", 30),
          def::memo("PRICE"),     def::flt("OstOpen"),      def::flt("Prihod"),
          def::flt("Rashod"),     def::smallint("Tip"),     def::str("KPP", 12),
          def::smallint("NCena"), def::str("EMail", 50),    def::str("Www", 155)},
         {"Kod"},
         {def::index("klient", {"NAME"})},
         {"NAME", "INN"}},

        // Tovar: goods.
        {"Tovar",
         {def::autoinc("Kod"),     def::flt("Kateg_Tovara"),  def::str("Name", 255),
          def::str("Ed_Izm", 10),  def::flt("In_Pack"),       def::flt("NDS"),
          def::str("Artikul", 25), def::flt("Min"),           def::flt("Ci"),
          def::flt("ProcPlus"),    def::flt("Knz"),           def::flt("Cena1"),
          def::flt("Cena2"),       def::flt("Cena3"),         def::flt("Cena4"),
          def::date("DateReg"),    def::flt("CenaGosReestr"), def::str("Fab", 100),
          def::flt("MinMet"),      def::flt("KolOut"),        def::flt("KolPut"),
          def::logical("Check"),   def::flt("Country"),       def::flt("In_Pack2")},
         {"Kod"},
         {def::index("Name_", {"Name"}, true), def::index("Kateg", {"Kateg_Tovara"})},
         {"Name"}},

        // Karteg: goods categories.
        {"Karteg",
         {def::autoinc("KOD"), def::str("NAME", 40)},
         {"KOD"},
         {def::index("NameKod", {"NAME", "KOD"})}},

        // CI: units of measure.
        {"CI", {def::autoinc("Kod"), def::str("Name", 10)}, {"Kod"}, {}},

        // NDS: VAT rates in percent.
        {"NDS", {def::autoinc("Kod"), def::flt("NDS")}, {"Kod"}, {}},

        // Met: payment methods.
        {"Met", {def::autoinc("Kod"), def::str("Name", 20), def::str("M", 1)}, {"Kod"}, {}},

        // REKVIZ: the firm's own legal entities (sellers).
        {"REKVIZ",
         {def::autoinc("KOD"), def::str("NAME", 100), def::str("ADRES", 100), def::str("FHONE", 20),
          def::str("FAKS", 10), def::str("RS", 20), def::str("BANK", 100), def::str("BIK", 10),
          def::str("KS", 20), def::str("INN", 12), def::str("INN_BANK", 10), def::str("OKONX", 5),
          def::str("OKPO", 8), def::str("BOSS", 30), def::str("BUX", 30), def::memo("PRICE"),
          def::str("KPP", 12), def::str("Email", 50)},
         {"KOD"},
         {}},

        // system: numbering and control values, one row per seller.
        {"system",
         {def::autoinc("System"), def::flt("N_po"), def::flt("N_po_sertif"), def::flt("N_ScetFact"),
          def::str("Parol", 10), def::str("ParolHash", 128), def::money("Sum_Kontrol"),
          def::money("Sum_User"), def::str("Kod_Softa", 31), def::flt("N_SHET"),
          def::flt("KOdProdavca"), def::logical("Installations")},
         {"System"},
         {def::index("prodavec", {"KOdProdavca"})}},

        // Box: the warehouses; the same rows as the catalogue when both live in one directory.
        {"Box",
         {def::autoinc("Kod"), def::str("Name", 50), def::str("Adres", 100), def::str("Dir", 255),
          def::str("IP", 255)},
         {"Kod"},
         {}},

        // S_Tip: kinds of firm (ownership forms).
        {"S_Tip",
         {def::autoinc("Kod"), def::str("Name_Smoll", 10), def::str("Name_Large", 50)},
         {"Kod"},
         {}},

        // Info: advertising text printed in documents.
        {"Info", {def::autoinc("Kod"), def::memo("Info")}, {"Kod"}, {}},

        // Pict: pictures (logos) of sellers.
        {"Pict",
         {def::autoinc("Kod"), def::graphic("Pick"), def::str("Ps", 45), def::flt("Kod_Prodavca")},
         {"Kod"},
         {def::index("P", {"Kod_Prodavca"})}},

        // Sertif: quality certificates of goods.
        {"Sertif",
         {def::autoinc("Kod"), def::flt("Kod_Tovar"), def::flt("Kod_Prihod"), def::str("Name", 255),
          def::date("Date_Open"), def::date("Date_Close"), def::str("Num", 25),
          def::str("Reg_Num", 25), def::str("Fab", 100)},
         {"Kod"},
         {def::index("KodTovar", {"Kod_Tovar"}), def::index("KodPrihod", {"Kod_Prihod"})}},

        // garant: guarantee-certificate texts per seller.
        {"garant",
         {def::autoinc("Kod"), def::flt("KodFirm"), def::graphic("GarantPict"),
          def::memo("StrTitle"), def::memo("StrHeader"), def::memo("StrItogo"),
          def::memo("StrFooter")},
         {"Kod"},
         {def::index("KodFirm_", {"KodFirm"})}},

        // Gurnal: journal of logins and document changes.
        {"Gurnal",
         {def::autoinc("Kod"), def::str("InfoOld", 255), def::date("DateTimeOpen"),
          def::str("InfoNew", 255), def::date("DateTimeClose"), def::flt("TipOper"),
          def::flt("KodOperator"), def::flt("NumSklad"), def::flt("KodSystem"),
          def::time("TimeOpen"), def::time("TimeClose")},
         {"Kod"},
         {}},

        // S_Text: standard texts.
        {"S_Text", {def::autoinc("Kod"), def::str("Name", 255)}, {"Kod"}, {}},

        // S_Sys: states of purchase requests.
        {"S_Sys", {def::autoinc("Kod"), def::str("Name", 25), def::time("Time_")}, {"Kod"}, {}},

        // S_Status: conditions of purchase requests.
        {"S_Status", {def::autoinc("Kod"), def::str("Name", 25)}, {"Kod"}, {}},
    };
}

} // namespace kestrel::data::detail
