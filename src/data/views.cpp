// The views of the data module, in declaration order: the reference directories of Vado first,
// then the sales, receipt and stock tables of Vespera, then orders, transport, cash, staff and
// users, each table with its views in the order the data model lists them.
//
// Columns: component, database, table, index name, index fields, master source, master fields,
// note. A view linked by `Kod` to a code field of a master is ordered by its primary key and
// names the master's code field. Where the data model names a view without its link, the note
// says what the view serves; such views are unlinked (lookups, directories, lists).
//
// Links taken from the windows that use the views rather than from the table lists:
// - Tovar follows the category view KategTovar by "Kateg".
// - The card chain of the remainders view: SKLADko (lot of the current KartaOborot card),
//   Detailko (its receipt line), Dokko (its document), Rekvizko (that document's firm).
// - DokPoruc, DetailFree, DetailDokPoruc, RekvizDokFree: the agent tab of the receipt window.
// - PSDok follows Dok; ZDetail follows PokupSh; AtomCust and Molekula follow ProdCust, Atom
//   follows Produkt; Dogovor and ZAKAZCAR follow Klient_; DataCar follows SprCar.
// Sertif_Detail and Sertif_Rashod are declared bound to the goods; the data module re-links them
// to the receipt lots at start-up when the certificate setting asks for it.
#include "views.h"

#include "data/tables.h"

#include <QHash>

namespace kestrel::data {

namespace {

// Builds the list that says which table each view opens, in what order its rows come and which
// other view it follows. A row fills either the index name or the index fields, and orderFieldsOf
// turns either one into field names. Both columns are plain strings, so a value put in the wrong
// one still compiles but is read differently: an unknown index name gives an empty order instead
// of a sort by that field. The entries are positional, so keep the eight columns in sequence and
// write "" for an unused one.
QList<ViewDef> buildViews()
{
    // The link columns work as a pair: the first field of the view's order is matched with the
    // master's field. Klient_Nakl has "Kod" and follows Naklad by "Kod_Klienta", so an invoice
    // with Kod_Klienta 12 selects the client with Kod 12. Detail goes the other way: its index
    // "KodDok" covers Nakladnaj and its master field is Dok.Kod, so document 7 selects the lines
    // whose Nakladnaj is 7. The first kind finds one parent record by its key, the second a set of
    // children.
    const Db V = Db::Vado;
    // A master is named by component, not by table, and may live in another database: Klient_Nakl
    // reads Vado but follows Naklad in Vespera, and HistoryKlient_ does the reverse. It may also
    // stand further down the list, as Naklad does for Klient_Nakl, so links can be resolved only
    // once the whole list is available. Renaming a component means changing each row that names it
    // as master, besides the code that looks it up.
    const Db W = Db::Vespera;
    // The database letter in a row must be the one whose table list holds the table, because
    // orderFieldsOf looks a table up by database and name together. Neighbouring rows can differ:
    // ZDetail is read from Vespera, while Dogovor, declared right after it, is read from Vado.
    const Db B = Db::BuhBRD;
    // Several views may share one table so that each keeps its own order and master. User,
    // NakladUser and DokUser all read the table User, but NakladUser follows the current invoice
    // and DokUser the current receipt document, so the two can stand on different operators at the
    // same time.
    const Db A = Db::Account;
    return {
        // Klient_
        {"Klient_", V, "Klient_", "", "NAME", "", "", "client directory; search filter"},
        {"Klient_S", V, "Klient_", "klient", "", "", "", "client chooser"},
        {"Klient_Nakl", V, "Klient_", "", "Kod", "Naklad", "Kod_Klienta", "invoice's client"},
        {"Plat_Klient", V, "Klient_", "", "Kod", "Naklad", "KodPlatelshika", "invoice's payer"},
        {"GruzPNakl", V, "Klient_", "", "Kod", "Naklad", "Kod_GruzPol", "invoice's consignee"},
        {"Klient_GruzOut", V, "Klient_", "", "Kod", "Naklad", "Kod_GruzOut", "invoice's consignor"},
        {"Klient_Karta", V, "Klient_", "", "Kod", "Karta", "Kod_Postavshika", "lot's supplier"},
        {"History_Klient", V, "Klient_", "", "Kod", "History", "KOD_PLAT", "supplier payee"},
        {"All_Plat_Klient", V, "Klient_", "", "Kod", "HistoryP", "KOD_PLAT", "payer of a payment"},
        {"Klient_RO", V, "Klient_", "", "Kod", "DokKassa", "Kod_Klient", "cash-order payee"},
        {"Klient_ZakazP", V, "Klient_", "", "Kod", "ZakazP", "Kod_Klienta", "account's client"},
        {"KLIENT_PolZ", V, "Klient_", "", "Kod", "Zakaz", "KodGruzPol", "order's consignee"},
        {"KLient_OutZ", V, "Klient_", "", "Kod", "Zakaz", "KodGruzOut", "order's consignor"},
        {"KlientName_ZDetail", V, "Klient_", "", "Kod", "ZDetail", "KodGruzPoluch",
         "request line's consignee"},
        {"KLIENT_PokupSh", V, "Klient_", "", "Kod", "PokupSh", "Kod_Klienta", "request's client"},
        {"KLIENT_PokupShGruz", V, "Klient_", "", "Kod", "PokupSh", "Kod_GruzPol",
         "request's consignee"},
        {"Klient_Poruch", V, "Klient_", "", "Kod", "Poruch", "Kod_Klienta", "agent"},
        {"KlientPorucDok", V, "Klient_", "", "Kod", "PorucDok", "Kod_Klienta", "commission agent"},
        {"Klient_Naklad_Poruch", V, "Klient_", "", "Kod", "Naklad_Poruch", "Kod_Klienta",
         "client of an agent-order invoice"},
        {"Klient_Rekviz_Naklad", V, "Klient_", "", "Kod", "Naklad_Rekviz", "Kod_Klienta",
         "client of a principal's invoice"},
        {"KlientDokFree", V, "Klient_", "", "Kod", "DokFree", "Kod_Klienta", "agent tab supplier"},
        {"KlientDokPoruc", V, "Klient_", "", "Kod", "DokPoruc", "Kod_Klienta",
         "supplier of a commission document"},
        {"KLIENT_ZakazCar", V, "Klient_", "", "Kod", "ZAKAZCAR", "KodKlienta",
         "transport order's client"},
        {"Klient_Sklad", V, "Klient_", "", "NAME", "", "",
         "clients when writing into another warehouse"},
        {"KLIENT_ZD", V, "Klient_", "", "Kod", "", "", "lookup: request line's supplier"},
        {"KLIENT_ZDetailGruz", V, "Klient_", "", "Kod", "", "", "lookup: request line's consignee"},
        {"KLIENT_Str", V, "Klient_", "", "Kod", "", "", "lookup: invoice's client name"},
        {"DetZakazKlient", V, "Klient_", "", "Kod", "", "", "lookup: order line's supplier"},

        // Tovar
        {"Tovar", V, "Tovar", "Kateg", "", "KategTovar", "KOD", "goods directory; search filter"},
        {"Tovar_R", V, "Tovar", "", "Kod", "Rashod", "Kod_Tovar1", "goods of an invoice line"},
        {"TovarAvto", V, "Tovar", "", "Kod", "ZAKAZCAR", "KodTovar",
         "service of a transport order"},

        // Karteg
        {"Kateg", V, "Karteg", "", "KOD", "", "", "category directory; or ordered NAME;KOD"},
        {"KategTovar", V, "Karteg", "", "KOD", "", "", "categories of the goods directory"},
        {"Kateg_Nakl", V, "Karteg", "", "KOD", "Karta", "Kod_Kategorii", "card's category"},
        {"KARTEG_ZD", V, "Karteg", "", "KOD", "", "", "lookup: request line's category"},

        // CI, NDS
        {"CI", V, "CI", "", "Kod", "", "", "units directory"},
        {"TovarCI", V, "CI", "", "Kod", "", "", "lookup: goods unit"},
        {"NDS", V, "NDS", "", "Kod", "", "", "VAT rate directory"},
        {"Tovar_NDS", V, "NDS", "", "Kod", "", "", "lookup: goods VAT rate"},

        // Met
        {"NakladMet", V, "Met", "", "Kod", "", "", "payment methods; lookup of the invoice"},
        {"DokMet", V, "Met", "", "Kod", "Dok", "Met", "receipt document's payment method"},
        {"Met_Rashod", V, "Met", "", "Kod", "", "", "lookup: payment types of the client page"},
        {"METHistory", V, "Met", "", "Kod", "", "", "lookup: supplier payments"},
        {"MetH", V, "Met", "", "Kod", "History", "TipPlat", "supplier payment's method"},
        {"METHistoryP", V, "Met", "", "Kod", "", "", "lookup: client payments"},
        {"METZakazCar", V, "Met", "", "Kod", "ZAKAZCAR", "KodPay", "transport order's payment"},
        {"ZakazCarFieldsMet", V, "Met", "", "Kod", "", "", "lookup: ZAKAZCAR.Met"},

        // REKVIZ
        {"REKVIZ", V, "REKVIZ", "", "KOD", "", "", "seller directory"},
        {"REKVIZR", V, "REKVIZ", "", "KOD", "Naklad", "Kod_Prodavca", "invoice's seller"},
        {"Rekvizko", V, "REKVIZ", "", "KOD", "Dokko", "Firm", "firm of the current card's receipt"},
        {"RekvizDokFree", V, "REKVIZ", "", "KOD", "DokFree", "Firm",
         "firm of an agent tab document"},
        {"REKVIZZAKAZCar", V, "REKVIZ", "", "KOD", "ZAKAZCAR", "KodProdavca",
         "transport order's seller"},
        {"REKVIZ_", V, "REKVIZ", "", "KOD", "", "", "sellers"},
        {"REKVIZ_ZAKAZ", V, "REKVIZ", "", "KOD", "", "", "sellers of the account forms"},
        {"REKVIZ_Naklad", V, "REKVIZ", "", "KOD", "", "", "principal of the agent page"},
        {"REKVIZ_ZD", V, "REKVIZ", "", "KOD", "", "", "lookup: request line's seller"},
        {"REKVIZPokupSh", V, "REKVIZ", "", "KOD", "", "", "sellers of purchase requests"},
        {"Rekviz_History", V, "REKVIZ", "", "KOD", "", "", "sellers of supplier payments"},
        {"Rekviz_HistoryP", V, "REKVIZ", "", "KOD", "", "", "sellers of client payments"},
        {"Rekviz_Dok", V, "REKVIZ", "", "KOD", "", "", "lookup: Dok.Pokupatel"},
        {"RekvizFree", V, "REKVIZ", "", "KOD", "", "", "principal of the receipt agent tab"},
        {"REKVIZDogovor", V, "REKVIZ", "", "KOD", "", "", "lookup: contract's seller"},

        // system
        {"system", V, "system", "prodavec", "", "REKVIZ", "KOD", "numbering row of the seller"},
        {"TableSys", V, "system", "", "System", "", "", "all numbering rows"},

        // Box
        {"Box", V, "Box", "", "Kod", "", "", "warehouses"},
        {"Box_S", V, "Box", "", "Kod", "Sklad", "Sklad", "lot's warehouse"},
        {"Box_R", V, "Box", "", "Kod", "Sklad_R", "Sklad", "warehouse of a forwarded part"},
        {"BoxPrihod", V, "Box", "", "Kod", "", "", "warehouses of the receipt window"},
        {"BoxSklad", V, "Box", "", "Kod", "", "", "lookup: Sklad.Nam"},
        {"BoxSklad_R", V, "Box", "", "Kod", "", "", "lookup: Sklad_R.Name"},

        // S_Tip: kind lookups of the client views
        {"S_Tip", V, "S_Tip", "", "Kod", "", "", "lookup: Klient_.t"},
        {"_S_Tip", V, "S_Tip", "", "Kod", "", "", "kinds directory"},
        {"KN_S_Tip", V, "S_Tip", "", "Kod", "", "", "lookup: Klient_Nakl.T"},
        {"KS_S_Tip", V, "S_Tip", "", "Kod", "", "", "lookup: Klient_S.t"},
        {"KK_S_Tip", V, "S_Tip", "", "Kod", "", "", "kind lookup"},
        {"KKS_Tip", V, "S_Tip", "", "Kod", "", "", "kind lookup"},
        {"PKS_Tip", V, "S_Tip", "", "Kod", "", "", "kind lookup"},
        {"APK_S_Tip", V, "S_Tip", "", "Kod", "", "", "lookup: All_Plat_Klient.t"},
        {"HK_S_Tip", V, "S_Tip", "", "Kod", "", "", "lookup: History_Klient.t"},
        {"KRO_S_Tip", V, "S_Tip", "", "Kod", "", "", "lookup: Klient_RO.t"},
        {"KZ_S_Tip", V, "S_Tip", "", "Kod", "", "", "kind lookup"},
        {"GruzPTip", V, "S_Tip", "", "Kod", "", "", "lookup: GruzPNakl.T"},
        {"Klient_T_Poruch", V, "S_Tip", "", "Kod", "", "", "lookup: Klient_Poruch.T"},
        {"S_TIP_ZOut", V, "S_Tip", "", "Kod", "", "", "lookup: KLient_OutZ.Stip"},
        {"S_TIP_ZPol", V, "S_Tip", "", "Kod", "", "", "lookup: KLIENT_PolZ.STip"},

        // Info, Pict, Sertif, garant
        {"Info", V, "Info", "", "Kod", "", "", "advertising text of documents"},
        {"Pict", V, "Pict", "P", "", "REKVIZ", "KOD", "seller's logo"},
        {"PictRekviz_Zakaz", V, "Pict", "P", "", "REKVIZ_ZAKAZ", "KOD",
         "logo of the account forms"},
        {"TovarSert", V, "Sertif", "KodTovar", "", "Tovar", "Kod", "certificates of the goods"},
        {"Sertif_Detail", V, "Sertif", "", "Kod_Tovar", "Detail", "Kod_Tovar",
         "certificates of a receipt line; by lot: Kod_Prihod = TableDetail.Kod"},
        {"Sertif_Rashod", V, "Sertif", "", "Kod_Tovar", "Rashod", "Kod_Tovar1",
         "certificates of an invoice line; by lot: Kod_Prihod = TableDetailR.Kod"},
        {"garant", V, "garant", "KodFirm_", "", "REKVIZ", "KOD", "guarantee texts of the seller"},

        // Gurnal and small lists
        {"Gurnal", V, "Gurnal", "", "Kod", "", "", "journal; search filter"},
        {"S_Text", V, "S_Text", "", "Kod", "", "", "standard texts"},
        {"S_Sys", V, "S_Sys", "", "Kod", "", "", "request states"},
        {"S_Status", V, "S_Status", "", "Kod", "", "", "request conditions"},

        // Naklad
        {"Naklad", W, "Naklad", "", "Kod", "", "", "all invoices; numbering-window filter"},
        {"Naklad_K", W, "Naklad", "KodKlient", "", "Klient_", "Kod", "invoices of the client page"},
        {"Naklad_", W, "Naklad", "KodKlient", "", "Klient_", "Kod",
         "invoices of the current client"},
        {"Naklad_Rekviz", W, "Naklad", "KodProdavca", "", "REKVIZ_Naklad", "KOD",
         "invoices of the principal"},
        {"Naklad_Poruch", W, "Naklad", "KPoruch", "", "Poruch", "Kod",
         "invoices of the agent order"},

        // Rashod
        {"Rashod", W, "Rashod", "Kod_Naklad", "", "Naklad", "Kod",
         "lines of the invoice; component filter"},
        {"RASHOD_K", W, "Rashod", "Kod_Naklad", "", "Naklad_K", "Kod", "lines of the client page"},
        {"Rashod_Naklad_Rekviz", W, "Rashod", "Kod_Naklad", "", "Naklad_Rekviz", "Kod",
         "lines of a principal's invoice"},
        {"Rashod_Naklad_Poruch", W, "Rashod", "Kod_Naklad", "", "Naklad_Poruch", "Kod",
         "lines of an agent-order invoice"},

        // HistoryP, PS, Sklad_R, Poruch, PorucDok, ProdCust
        {"HistoryP", W, "HistoryP", "KodSheta", "", "Naklad_K", "Kod", "payments of the invoice"},
        {"HistoryP_Naklad", W, "HistoryP", "KodSheta", "", "Naklad", "Kod",
         "payments of the current invoice"},
        {"HistorypKlient_", W, "HistoryP", "KodPlat", "", "Klient_", "Kod",
         "payments of the client"},
        {"PS", W, "PS", "KodShet", "", "Naklad", "Kod", "tax-invoice note"},
        {"Sklad_R", W, "Sklad_R", "Kpd_Prihoda", "", "Rashod", "Kod",
         "forwarded parts; filter Kol>0"},
        {"Poruch", W, "Poruch", "KodProdavca", "", "REKVIZ", "KOD", "agent orders; today's filter"},
        {"PorucDok", W, "PorucDok", "KodProdavca", "", "RekvizFree", "KOD", "agent commissions"},
        {"ProdCust", W, "ProdCust", "Naklad", "", "Naklad", "Kod", "production orders"},

        // Dok
        {"Dok", W, "Dok", "KodKlienta", "", "Klient_", "Kod", "documents of the supplier"},
        {"DokSklad", W, "Dok", "KodKlienta", "", "Klient_Sklad", "Kod",
         "documents in another warehouse"},
        {"Dokko", W, "Dok", "", "Kod", "Detailko", "Nakladnaj", "document of the card's line"},
        {"DokFree", W, "Dok", "", "Kod", "", "", "all documents of the agent tab"},
        {"DokPoruc", W, "Dok", "KPoruch", "", "PorucDok", "Kod", "documents of the commission"},

        // Detail
        {"Detail", W, "Detail", "KodDok", "", "Dok", "Kod", "lines of the document"},
        {"Detail_Sklad", W, "Detail", "KodDok", "", "DokSklad", "Kod",
         "lines in another warehouse"},
        {"DetailFree", W, "Detail", "KodDok", "", "DokFree", "Kod",
         "lines of an agent tab document"},
        {"DetailDokPoruc", W, "Detail", "KodDok", "", "DokPoruc", "Kod",
         "lines of a commission document"},
        {"TableDetail", W, "Detail", "", "Kod", "TableSklad", "KodPrihoda", "line of a lot"},
        {"TableDetailR", W, "Detail", "", "Kod", "TableSkladR", "KodPrihoda",
         "line of a sales line's lot"},
        {"Detailko", W, "Detail", "", "Kod", "SKLADko", "KodPrihoda", "line of the card's lot"},

        // Sklad
        {"Sklad", W, "Sklad", "Kpd_Prihoda", "", "Detail", "Kod", "lots of the line; filter Kol>0"},
        {"SkladSum", W, "Sklad", "Kpd_Prihoda", "", "Detail", "Kod",
         "lots of the line, unfiltered"},
        {"Sklad_Sklad", W, "Sklad", "Kpd_Prihoda", "", "Detail_Sklad", "Kod",
         "lots in another warehouse"},
        {"TableSklad", W, "Sklad", "Kpd_Prihoda", "", "Detail", "Kod", "lots of the line"},
        {"TableSkladR", W, "Sklad", "", "Kod", "Rashod", "KodPrihoda", "lot of a sales line"},
        {"SKLADko", W, "Sklad", "", "Kod", "KartaOborot", "KodPrihoda", "lot of the current card"},

        // Karta
        {"Karta", W, "Karta", "", "Kod_Kategorii;NAME", "", "", "stock cards"},
        {"KartaOborot", W, "Karta", "", "Kod_Kategorii;NAME", "", "",
         "cards to choose; remainder filter"},
        {"Karta_Sklad", W, "Karta", "", "Kod", "", "", "cards of another warehouse"},

        // Kplus, KMinus, History, PSDok
        {"Kplus", W, "Kplus", "Kod_", "", "Karta", "Kod", "mark-ups of the card"},
        {"KMinus", W, "KMinus", "kod_", "", "Karta", "Kod", "markdowns of the card"},
        {"History", W, "History", "KodSheta", "", "Dok", "Kod", "payments of the document"},
        {"HistoryKlient_", W, "History", "KodPlat", "", "Klient_", "Kod",
         "payments to the supplier"},
        {"PSDok", W, "PSDok", "KodShet", "", "Dok", "Kod", "note of the document"},
        {"DokPS", W, "PSDok", "KodShet", "", "", "", "lookup: Dok.P"},

        // OstatDay, KartaDay, manufacturing
        {"OstatDay", W, "OstatDay", "", "Kod", "", "", "daily totals; today's filter"},
        {"KartaDay", W, "KartaDay", "kod_", "", "OstatDay", "Kod", "cards archived that day"},
        {"Produkt", W, "Produkt", "", "Kod", "", "", "product samples; search filter"},
        {"Atom", W, "Atom", "KodNewTovara_", "", "Produkt", "Kod", "components of the sample"},
        {"AtomCust", W, "AtomCust", "KodNewTovara_", "", "ProdCust", "Kod",
         "components per unit of the order"},
        {"Molekula", W, "Molekula", "KodNewTovara_", "", "ProdCust", "Kod",
         "components per batch of the order"},

        // Zakaz, DetZakaz, PokupSh, ZDetail
        {"Zakaz", W, "Zakaz", "Kodklient", "", "Klient_", "Kod", "accounts of the client"},
        {"ZakazP", W, "Zakaz", "Kodklient", "", "Klient_", "Kod", "accounts of the client"},
        {"DetZakaz", W, "DetZakaz", "kod_naklad", "", "Zakaz", "Kod", "lines of the account"},
        {"DetZakazP", W, "DetZakaz", "kod_naklad", "", "ZakazP", "Kod", "lines of the account"},
        {"PokupSh", W, "PokupSh", "Men", "", "SprCivil_PokupSh", "Kod", "requests of the manager"},
        {"ZDetail", W, "ZDetail", "Kod_Nakladnoi_", "", "PokupSh", "Kod",
         "lines of the request; search filter"},

        // Dogovor, ZAKAZCAR, Car, vehicle lists, DataCar
        {"Dogovor", V, "Dogovor", "kodklienta_", "", "Klient_", "Kod", "contracts of the client"},
        {"ZAKAZCAR", V, "ZAKAZCAR", "kodklienta_", "", "Klient_", "Kod",
         "transport orders of the client; unlinked by the link switch"},
        {"Car", V, "Car", "", "Kod", "ZAKAZCAR", "KodCar", "vehicle of the order"},
        {"SprCar", V, "Car", "", "TipCar;Name", "", "", "all vehicles"},
        {"S_CarTip", V, "S_CarTip", "", "Kod", "", "", "vehicle types"},
        {"ZakazCarFieldS_CarTip", V, "S_CarTip", "", "Kod", "", "", "lookup: ZAKAZCAR.Marka"},
        {"SCarMark", V, "SCarMark", "", "Kod", "", "", "vehicle makes"},
        {"S_GSM", V, "S_GSM", "", "Kod", "", "", "fuels"},
        {"S_Garag", V, "S_Garag", "", "Kod", "", "", "garages"},
        {"DataCar", V, "DataCar", "", "KodTransport", "SprCar", "Kod",
         "busy periods of the vehicle"},

        // DokKassa, SprCivil, S_Countr
        {"DokKassa", B, "DokKassa", "", "Kod", "", "", "cash orders"},
        {"SprCivil", B, "SprCivil", "", "Kod", "", "", "persons"},
        {"SprCivil_ZD", B, "SprCivil", "", "Kod", "", "", "lookup: ZDetail.Menedg"},
        {"SprCivil_PokupSh", B, "SprCivil", "", "Kod", "", "", "managers of requests"},
        {"SprCivil_History", B, "SprCivil", "", "Kod", "", "", "persons of supplier payments"},
        {"SprCivil_HistoryP", B, "SprCivil", "", "Kod", "", "", "persons of client payments"},
        {"SprCivilDogovor", B, "SprCivil", "", "Kod", "", "", "lookup: Dogovor.men"},
        {"SprCivilZakaz", B, "SprCivil", "", "Kod", "Zakaz", "KodPlatelshika", "account's curator"},
        {"SprCivilCarBoss", B, "SprCivil", "", "Kod", "Car", "KodBoss",
         "owner of the order's vehicle"},
        {"SprCivilCarMen", B, "SprCivil", "", "Kod", "Car", "KodCarMan",
         "driver of the order's vehicle"},
        {"SprCivilSprCarBoss", B, "SprCivil", "", "Kod", "SprCar", "KodBoss", "vehicle owner"},
        {"SprCivilSprCarMen", B, "SprCivil", "", "Kod", "SprCar", "KodCarMan", "vehicle driver"},
        {"S_CountrDetail", B, "S_Countr", "", "Kod", "", "", "countries; lookup: Detail.Country"},
        {"S_CountrRashod", B, "S_Countr", "", "Kod", "Rashod", "Country", "country of the line"},
        {"RS_Countr", B, "S_Countr", "", "Kod", "Rashod", "Country", "country of the line"},
        {"S_CountrKarta", B, "S_Countr", "", "Kod", "", "", "countries of the cards"},
        {"S_Countr_Poruch", B, "S_Countr", "", "Kod", "", "",
         "country of the agent lines (Country of QueryPoruch)"},
        {"S_COUNTR_ZDetail", B, "S_Countr", "", "Kod", "", "", "lookup: DetZakaz.NameCountry"},

        // FLOW, RS, Bank, TipOrder, TipShet, User, PassMod
        {"FLOW_SPR", A, "FLOW", "", "Kod", "", "",
         "cash-flow reasons; filtered by the cash window"},
        {"FLOW_RO", A, "FLOW", "", "Kod", "DokKassa", "Kod_Osnovanie", "basis of the cash order"},
        {"RS", A, "RS", "KodKlienta", "", "REKVIZ_ZAKAZ", "KOD", "settlement accounts of the firm"},
        {"Bank", A, "Bank", "", "Kod", "", "", "banks"},
        {"BankRS", A, "Bank", "", "Kod", "RS", "Kod_Bank", "bank of the account"},
        {"TipOrder", A, "TipOrder", "", "Kod", "", "", "cost types"},
        {"TipShet", A, "TipShet", "", "Kod", "", "", "account kinds and currencies"},
        {"User", A, "User", "", "Kod", "", "", "the current user"},
        {"NakladUser", A, "User", "", "Kod", "Naklad", "Operator", "invoice's operator"},
        {"DokUser", A, "User", "", "Kod", "Dok", "Operator", "document's operator"},
        {"UserAvto", A, "User", "", "Kod", "ZAKAZCAR", "Operator", "transport order's operator"},
        {"User_Naklad_K", A, "User", "", "Kod", "", "", "lookup: Naklad_K.user"},
        {"UserHistory", A, "User", "", "Kod", "", "", "lookup: History.User"},
        {"UserHistoryP", A, "User", "", "Kod", "", "", "lookup: HistoryP.user"},
        {"PassMod", A, "PassMod", "", "Kod", "", "", "access module descriptions"},
    };
}

// Builds the fixed SELECT statements that the data module opens by component name, next to the
// table views. Values come in through named parameters, which have to be bound before the query is
// opened: QueryRashod takes :KodNaklad, QZakaz takes :DateBegin and :DateEnd, and QueryPoruch
// takes :KodPoruch. The name :K has two meanings, a goods code in QueryOk and the code of a
// production order in QueryAtom. Prais takes no parameter.
QList<QueryDef> buildQueries()
{
    // The stock sums wrap each warehouse column in COALESCE because a number plus NULL is NULL in
    // SQL: a card with 5 in the first warehouse and NULL in the second counts as 5. The outer
    // COALESCE of QueryOk covers goods without cards, where SUM itself gives NULL, so the result
    // is 0. QZakaz has no such cover, and MAX_ is NULL when the period holds no accounts. Prais
    // drops cards before summing and QueryAtom drops totals after it: cards of 5 and -5 give 5 in
    // Prais, if they share a group, but no row in QueryAtom.
    return {
        {"QueryRashod", Db::Vespera,
         "SELECT Country, KodTD, Kod_Tovar1, Name, Kod_Kateg, Kod_Nakladnoi, Ci, CenaSkid, Nds, "
         "No, Met, Orig_Pak, SUM(Kol) AS Kol_, SUM(SumSkid) AS SumSkid_, SUM(SumNo) AS SumNo_ "
         "FROM Rashod WHERE Kod_Nakladnoi = :KodNaklad "
         "GROUP BY Country, KodTD, Kod_Tovar1, Name, Kod_Kateg, Kod_Nakladnoi, Ci, CenaSkid, Nds, "
         "No, Met, Orig_Pak ORDER BY Kod_Kateg, Name"},
        {"Prais", Db::Vespera,
         "SELECT Kod_Kategorii, Kod_Tovar, NAME, Cena_Prodag, Ci, Orig_pak, "
         "SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0)) AS Kol "
         "FROM Karta WHERE COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0) > 0 "
         "GROUP BY Kod_Kategorii, Kod_Tovar, NAME, Cena_Prodag, Ci, Orig_pak"},
        {"QZakaz", Db::Vespera,
         "SELECT MAX(N_SHET) AS MAX_ FROM Zakaz WHERE Data BETWEEN :DateBegin AND :DateEnd"},
        {"QueryOk", Db::Vespera,
         "SELECT COALESCE(SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
         "COALESCE(Ostatok_Kol_SkladN2, 0)), 0) AS KartaOstatok_Kol "
         "FROM Karta WHERE Kod_Tovar = :K"},
        {"QueryAtom", Db::Vespera,
         "SELECT Molekula.Name AS NameMolekula, Karta.NAME AS NAME_Karta, "
         "SUM(COALESCE(Karta.Ostatok_Kol_SkladN1, 0) + COALESCE(Karta.Ostatok_Kol_SkladN2, 0)) "
         "AS KartaOstatok_Kol "
         "FROM ProdCust JOIN Molekula ON ProdCust.Kod = Molekula.KodNewTovara "
         "JOIN Karta ON Molekula.KodTovara = Karta.Kod_Tovar WHERE ProdCust.Kod = :K "
         "GROUP BY Molekula.Name, Karta.NAME "
         "HAVING SUM(COALESCE(Karta.Ostatok_Kol_SkladN1, 0) + "
         "COALESCE(Karta.Ostatok_Kol_SkladN2, 0)) > 0 "
         "ORDER BY Molekula.Name, Karta.NAME"},
        {"QueryPoruch", Db::Vespera,
         "SELECT Rashod.Kod_Tovar1, Rashod.Name, Rashod.Country, Rashod.KodTD, Rashod.Kod_Kateg, "
         "Rashod.Kod_Nakladnoi, Rashod.Ci, Rashod.CenaSkid, Rashod.Nds, Rashod.No, Rashod.Met, "
         "Rashod.Oplata, SUM(Rashod.Kol) AS Kol_, SUM(Rashod.SumSkid) AS SumSkid_, "
         "SUM(Rashod.SumNo) AS SumNo_ "
         "FROM Rashod JOIN Naklad ON Rashod.Kod_Nakladnoi = Naklad.Kod "
         "WHERE Naklad.KodPoruch = :KodPoruch "
         "GROUP BY Rashod.Kod_Tovar1, Rashod.Name, Rashod.Country, Rashod.KodTD, "
         "Rashod.Kod_Kateg, Rashod.Kod_Nakladnoi, Rashod.Ci, Rashod.CenaSkid, Rashod.Nds, "
         "Rashod.No, Rashod.Met, Rashod.Oplata "
         "ORDER BY Rashod.Kod_Kateg, Rashod.Name"},
    };
}

} // namespace

// Gives access to the one shared list of view definitions, in declaration order. Callers get a
// const reference, so a view that is re-linked while the program runs does not change its entry
// here: the list keeps describing the declared link. findView hands out pointers into this same
// list.
const QList<ViewDef> &dataModuleViews()
{
    // A function-local static is built on the first call, and C++ guarantees a single
    // initialisation even when several threads make that call at once. Building it here rather
    // than at namespace level also means that code running during static initialisation in another
    // source file gets a complete list.
    static const QList<ViewDef> views = buildViews();
    // The result is a reference and not a copy. With a temporary copy, the addresses taken in
    // findView would no longer be tied to a list that lives until the program ends.
    return views;
}

// Gives access to the query definitions in the same way as dataModuleViews does for views. The two
// lists are separate, but their component names should stay distinct from each other, because
// viewOfDataSource returns only a name and does not tell in which list it was found.
const QList<QueryDef> &dataModuleQueries()
{
    // Built once and then kept unchanged, so the pointers returned by findQuery stay usable until
    // static objects are destroyed at exit. A new query has to be added in buildQueries, since
    // nothing can be appended through the const reference.
    static const QList<QueryDef> queries = buildQueries();
    return queries;
}

// Looks up a view by its component name, which is not the table name: "Klient_Nakl" and
// "Plat_Klient" are both found and both read the table Klient_. The result is null for an unknown
// name, so check it before use. The pointer refers to the shared list, and the caller must not
// delete it.
const ViewDef *findView(const QString &component)
{
    // The loop variable has to be a reference. Its address is returned, and with a copy that
    // address would dangle as soon as the function ends. The search is linear and stops at the
    // first match, so if a component were declared twice, the later row would not be reached by
    // name.
    for (const ViewDef &v : dataModuleViews()) {
        // The comparison is case-sensitive, unlike the one for index names in orderFieldsOf:
        // "Rashod" is found, "RASHOD" is not. The spelling of components is mixed, as in
        // "Klient_Nakl" and "KLIENT_PolZ", so a caller has to pass the name exactly as declared.
        if (v.component == component)
            return &v;
    }
    // Null is an ordinary answer here. viewOfDataSource relies on it to go on and try the queries
    // when a name is not a view.
    return nullptr;
}

// The counterpart of findView for the SQL queries, with the same contract: an exact name, null
// when there is no match, and a pointer that remains owned by the shared list. A table view such
// as "Rashod" is not found here, while "QueryRashod" is.
const QueryDef *findQuery(const QString &component)
{
    // Iterates by reference for the same reason as findView, as the address of the element
    // outlives the loop.
    for (const QueryDef &q : dataModuleQueries()) {
        // Only the component name is compared. The database of the query plays no part, so a name
        // has to be unique across all databases.
        if (q.component == component)
            return &q;
    }
    // Reached for view names as well as for unknown ones, so a null result alone does not show
    // that the component does not exist.
    return nullptr;
}

// Translates the name of a data source into the component it shows, which may be a view or a
// query: "DSKarta" gives "Karta" and "DSPrais" gives "Prais". An empty string means that no
// component could be determined, so callers should test for it before they pass the result on.
QString viewOfDataSource(const QString &dataSource)
{
    // Data sources are named "DS" + the component they show, with one spelling of its own.
    static const QHash<QString, QString> irregular{
        {QStringLiteral("DSSCarTip"), QStringLiteral("S_CarTip")}};
    // The exception has to be tried before the general rule. Cutting the prefix from "DSSCarTip"
    // leaves "SCarTip", which is not a declared component, and the function would end with an
    // empty result. "DSSCarMark" needs no entry because "SCarMark" is declared with that spelling.
    // The value found here is returned without being checked against the lists, so a new entry
    // must name an existing component exactly.
    if (const auto it = irregular.constFind(dataSource); it != irregular.constEnd())
        return it.value();
    // The prefix test is case-sensitive, so "dsKarta" is rejected. A bare component name such as
    // "Karta" is rejected too: the function accepts names of data sources only and does not pass
    // other names through.
    if (!dataSource.startsWith(QLatin1String("DS")))
        return {};
    // Cuts exactly the two leading characters and leaves any later "DS" alone, so "DSNDS" becomes
    // "NDS". The input "DS" gives an empty name, which matches no component and ends in the empty
    // result below.
    const QString name = dataSource.mid(2);
    // The name is returned only if it is declared, which keeps a misspelled data source from
    // passing as a component. Views are tried first, and the query list is searched only when that
    // fails.
    if (findView(name) || findQuery(name))
        return name;
    // Covers names that have the prefix but no declared component behind it. The caller sees the
    // same empty string as for a missing prefix and cannot tell the two cases apart.
    return {};
}

// Works out the fields by which a view is sorted, in order of precedence: the fields of its named
// index, then its own field list, then the primary key of the table. The first field is also the
// one matched with the master in a linked view, so a change to an index definition can alter the
// link as well as the order. An empty list means that the table or the named index was not found.
QStringList orderFieldsOf(const ViewDef &view)
{
    // The table definition is needed to translate an index name and for the primary key. It is
    // fetched even for a view with its own field list, so such a view also gets an empty result
    // when its table is unknown.
    const engine::TableDef *table = findTable(view.db, view.table);
    if (!table)
        return {};
    // A named index takes precedence over the field list. The view Tovar names "Kateg", which the
    // table defines on Kateg_Tovara, so the result is that one field and not the index name.
    if (!view.indexName.isEmpty()) {
        // Searches only the indexes of this table, because an index name is not unique in a
        // database: "KodTovar" exists on both Karta and Detail, and "KodSheta" is used by more
        // than one table as well.
        for (const engine::IndexDef &index : table->indexes) {
            // Index names are compared without regard to case, so a view may write "KOD_" for an
            // index defined as "Kod_". Two indexes of one table must therefore differ by more than
            // case, otherwise the first one defined is taken.
            if (index.name.compare(view.indexName, Qt::CaseInsensitive) == 0)
                return index.fields;
        }
        // A named index that the table lacks does not fall back to the field list or the primary
        // key. The empty result keeps the mismatch visible, where a fallback would sort, and link,
        // by a different field without notice.
        return {};
    }
    // Splits the list at semicolons and keeps the sequence: "Kod_Kategorii;NAME" gives
    // Kod_Kategorii first and NAME second, the same fields as the index KategName of Karta. Empty
    // parts are dropped, so a trailing semicolon adds no nameless field. Spaces are not trimmed,
    // so write the names without any around the separator. The fields are not checked against the
    // table.
    if (!view.indexFields.isEmpty())
        return view.indexFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // With neither column filled, the rows come in primary key order. This is a list too, since a
    // key may consist of several fields; for Karta it would hold just "Kod".
    return table->primaryKey;
}

} // namespace kestrel::data
