// Lookup fields: a value shown through another view. The row of the lookup view whose key
// equals the view's key field gives the shown field; a code that points nowhere shows nothing.
#include "lookupfields.h"

#include "datamodule.h"

#include "data/names.h"
#include "engine/table.h"

namespace kestrel::data {

namespace {

struct LookupDef
{
    QString view;
    engine::FieldDef field;
    QString keyField;
    QString lookupView;
    QString lookupKey;
    QString shownField;
};

engine::FieldDef text(const char *name, int size)
{
    return {QLatin1String(name), engine::FieldType::String, size};
}

QList<LookupDef> lookupDefs()
{
    using engine::FieldType;
    return {
        {names::view::Klient_, text("t", 10), "Tip", names::view::S_Tip, "Kod", "Name_Smoll"},
        {names::view::Klient_S, text("t", 10), "Tip", names::view::KS_S_Tip, "Kod", "Name_Smoll"},
        {names::view::Klient_RO, text("t", 10), "Tip", names::view::KRO_S_Tip, "Kod", "Name_Smoll"},
        {names::view::All_Plat_Klient, text("t", 10), "Tip", names::view::APK_S_Tip, "Kod",
         "Name_Smoll"},
        {names::view::History_Klient, text("t", 10), "Tip", names::view::HK_S_Tip, "Kod",
         "Name_Smoll"},
        {names::view::Klient_Nakl, text("T", 10), "Tip", names::view::KN_S_Tip, "Kod",
         "Name_Smoll"},
        {names::view::GruzPNakl, text("T", 10), "Tip", names::view::GruzPTip, "Kod", "Name_Smoll"},
        {names::view::Klient_Poruch, text("T", 12), "Tip", names::view::Klient_T_Poruch, "Kod",
         "Name_Smoll"},
        {names::view::KLIENT_PolZ, text("STip", 15), "Tip", names::view::S_TIP_ZPol, "Kod",
         "Name_Smoll"},
        {names::view::KLient_OutZ, text("Stip", 15), "Tip", names::view::S_TIP_ZOut, "Kod",
         "Name_Smoll"},
        {names::view::Naklad, text("klientname", 255), "Kod_Klienta", names::view::KLIENT_Str,
         "Kod", "NAME"},
        {names::view::Naklad_K, text("user", 15), "Operator", names::view::User_Naklad_K, "Kod",
         "Name"},
        {names::view::HistoryP, text("user", 15), "Operator", names::view::UserHistoryP, "Kod",
         "Name"},
        {names::view::History, text("User", 15), "Operator", names::view::UserHistory, "Kod",
         "Name"},
        {names::view::Tovar, {"NDSL", FieldType::Money}, "NDS", "Tovar_NDS", "NDS", "NDS"},
        {names::view::Tovar, text("Ed_IzmL", 10), "Ed_Izm", names::view::TovarCI, "Name", "Name"},
        {names::view::Dok, text("Pokupatel", 20), "Firm", names::view::Rekviz_Dok, "KOD", "FAKS"},
        {names::view::Dok, {"P", FieldType::Memo}, "Kod", "DokPS", "Kod_Shet", "Ps"},
        {names::view::Dok, text("NameMet", 20), "Met", names::view::DokMet, "Kod", "Name"},
        {names::view::Sklad, text("Nam", 50), "Sklad", names::view::BoxSklad, "Kod", "Name"},
        {names::view::TableSklad, text("Nam", 50), "Sklad", names::view::BoxSklad, "Kod", "Name"},
        {names::view::Sklad_R, text("Name", 25), "Sklad", names::view::BoxSklad_R, "Kod", "Name"},
        {names::view::DetZakaz, text("postavshik", 100), "Kod_klienta", names::view::DetZakazKlient,
         "Kod", "NAME"},
        {names::view::DetZakaz, text("NameCountry", 50), "Country", names::view::S_COUNTR_ZDetail,
         "Kod", "Name"},
        {names::view::ZDetail, text("Klient", 100), "Kod_klienta", names::view::KLIENT_ZD, "Kod",
         "NAME"},
        {names::view::ZDetail, text("Kateg", 50), "Kod_Kateg", names::view::KARTEG_ZD, "KOD",
         "NAME"},
        {names::view::ZDetail, text("Prodav", 50), "Kod_Prodavca", names::view::REKVIZ_ZD, "KOD",
         "NAME"},
        {names::view::ZDetail, text("Menedg", 50), "KodPrihoda", names::view::SprCivil_ZD, "Kod",
         "Surname_Fam"},
        {names::view::ZDetail, text("GruzPoluch", 50), "KodGruzPoluch",
         names::view::KLIENT_ZDetailGruz, "Kod", "NAME"},
        {names::view::ZAKAZCAR, text("Marka", 25), "KodTipCar", names::view::ZakazCarFieldS_CarTip,
         "Kod", "Name"},
        {names::view::ZAKAZCAR, text("Met", 10), "KodPay", names::view::ZakazCarFieldsMet, "Kod",
         "Name"},
        {names::view::Dogovor, text("firma", 100), "KodPostavchika", names::view::REKVIZDogovor,
         "KOD", "NAME"},
        {names::view::Dogovor, text("men", 50), "KodMen", names::view::SprCivilDogovor, "Kod",
         "Surname_Fam"},
    };
}

} // namespace

void LookupFields::install()
{
    for (const LookupDef &d : lookupDefs()) {
        engine::Table *t = m_dm.table(d.view);
        engine::Table *lookup = m_dm.table(d.lookupView);
        if (!t || !lookup)
            continue;
        Q_ASSERT(t->fieldIndex(d.field.name) < 0);
        t->addLookupField(d.field, d.keyField, lookup, d.lookupKey, d.shownField);
    }
}

} // namespace kestrel::data
