// Lookup fields: a value shown through another view. The row of the lookup view whose key
// equals the view's key field gives the shown field; a code that points nowhere shows nothing.
#include "lookupfields.h"

#include "datamodule.h"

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
        {"Klient_", text("t", 10), "Tip", "S_Tip", "Kod", "Name_Smoll"},
        {"Klient_S", text("t", 10), "Tip", "KS_S_Tip", "Kod", "Name_Smoll"},
        {"Klient_RO", text("t", 10), "Tip", "KRO_S_Tip", "Kod", "Name_Smoll"},
        {"All_Plat_Klient", text("t", 10), "Tip", "APK_S_Tip", "Kod", "Name_Smoll"},
        {"History_Klient", text("t", 10), "Tip", "HK_S_Tip", "Kod", "Name_Smoll"},
        {"Klient_Nakl", text("T", 10), "Tip", "KN_S_Tip", "Kod", "Name_Smoll"},
        {"GruzPNakl", text("T", 10), "Tip", "GruzPTip", "Kod", "Name_Smoll"},
        {"Klient_Poruch", text("T", 12), "Tip", "Klient_T_Poruch", "Kod", "Name_Smoll"},
        {"KLIENT_PolZ", text("STip", 15), "Tip", "S_TIP_ZPol", "Kod", "Name_Smoll"},
        {"KLient_OutZ", text("Stip", 15), "Tip", "S_TIP_ZOut", "Kod", "Name_Smoll"},
        {"Naklad", text("klientname", 255), "Kod_Klienta", "KLIENT_Str", "Kod", "NAME"},
        {"Naklad_K", text("user", 15), "Operator", "User_Naklad_K", "Kod", "Name"},
        {"HistoryP", text("user", 15), "Operator", "UserHistoryP", "Kod", "Name"},
        {"History", text("User", 15), "Operator", "UserHistory", "Kod", "Name"},
        {"Tovar", {"NDSL", FieldType::Money}, "NDS", "Tovar_NDS", "NDS", "NDS"},
        {"Tovar", text("Ed_IzmL", 10), "Ed_Izm", "TovarCI", "Name", "Name"},
        {"Dok", text("Pokupatel", 20), "Firm", "Rekviz_Dok", "KOD", "FAKS"},
        {"Dok", {"P", FieldType::Memo}, "Kod", "DokPS", "Kod_Shet", "Ps"},
        {"Dok", text("NameMet", 20), "Met", "DokMet", "Kod", "Name"},
        {"Sklad", text("Nam", 50), "Sklad", "BoxSklad", "Kod", "Name"},
        {"TableSklad", text("Nam", 50), "Sklad", "BoxSklad", "Kod", "Name"},
        {"Sklad_R", text("Name", 25), "Sklad", "BoxSklad_R", "Kod", "Name"},
        {"DetZakaz", text("postavshik", 100), "Kod_klienta", "DetZakazKlient", "Kod", "NAME"},
        {"DetZakaz", text("NameCountry", 50), "Country", "S_COUNTR_ZDetail", "Kod", "Name"},
        {"ZDetail", text("Klient", 100), "Kod_klienta", "KLIENT_ZD", "Kod", "NAME"},
        {"ZDetail", text("Kateg", 50), "Kod_Kateg", "KARTEG_ZD", "KOD", "NAME"},
        {"ZDetail", text("Prodav", 50), "Kod_Prodavca", "REKVIZ_ZD", "KOD", "NAME"},
        {"ZDetail", text("Menedg", 50), "KodPrihoda", "SprCivil_ZD", "Kod", "Surname_Fam"},
        {"ZDetail", text("GruzPoluch", 50), "KodGruzPoluch", "KLIENT_ZDetailGruz", "Kod", "NAME"},
        {"ZAKAZCAR", text("Marka", 25), "KodTipCar", "ZakazCarFieldS_CarTip", "Kod", "Name"},
        {"ZAKAZCAR", text("Met", 10), "KodPay", "ZakazCarFieldsMet", "Kod", "Name"},
        {"Dogovor", text("firma", 100), "KodPostavchika", "REKVIZDogovor", "KOD", "NAME"},
        {"Dogovor", text("men", 50), "KodMen", "SprCivilDogovor", "Kod", "Surname_Fam"},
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
