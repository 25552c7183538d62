// Lookup fields: a value shown through another view. The row of the lookup view whose key
// equals the view's key field gives the shown field; a code that points nowhere shows nothing.
#include "lookupfields.h"

#include "datamodule.h"

#include "data/names.h"
#include "engine/table.h"

namespace kestrel::data {

namespace {

// One lookup field as data: `view` receives `field`, and the value in a row's `keyField` is
// searched in `lookupKey` of `lookupView`. `lookupDefs()` fills the members by position and five
// of them are strings, so two swapped entries still compile and show only at run time, as a
// missing or wrong field.
struct LookupDef
{
    QString view;
    // Added to `view`, not to the lookup view. The name must be new within that view only;
    // different views may share one, as `t` and `user` do.
    engine::FieldDef field;
    // Holds the code to look for. Views over similar rows share one group of field names:
    // `Klient_S` and `GruzPNakl` both use `names::field::Klient_::Tip`.
    QString keyField;
    QString lookupView;
    // Mostly a code column, but not by rule: `Tovar` is matched by tax rate and by unit name,
    // `DokPS` by `Kod_Shet`.
    QString lookupKey;
    // May equal `lookupKey`, as in the two `Tovar` entries. The field then repeats the key if the
    // lookup view has it and is empty otherwise: a rate of 20 shows as 20 only while `Tovar_NDS`
    // has a row with 20.
    QString shownField;
};

// The size is chosen for each entry, not taken from the source field: the client name gets 255 in
// `Naklad` but 100 in `DetZakaz`. `QLatin1String` reads the name as Latin-1, so field names passed
// here must keep to that range.
engine::FieldDef text(const char *name, int size)
{
    return {QLatin1String(name), engine::FieldType::String, size};
}

// No view that receives a field here also serves as a lookup view, so no entry depends on a field
// added by another. The order of entries decides only the order in which a view with several
// lookup fields, such as `ZDetail`, gets them.
QList<LookupDef> lookupDefs()
{
    using engine::FieldType;
    // Traced for the first entry: a `Klient_` row with `Tip` 3 finds the `S_Tip` row whose `Kod`
    // is 3, and `t` shows its `Name_Smoll`. `ZDetail` looks up clients by two codes and uses a
    // separate lookup view for each. The money and memo entries are written out because `text()`
    // makes strings only.
    return {
        {names::view::Klient_, text("t", 10), names::field::Klient_::Tip, names::view::S_Tip,
         names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::Klient_S, text("t", 10), names::field::Klient_::Tip, names::view::KS_S_Tip,
         names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::Klient_RO, text("t", 10), names::field::Klient_::Tip, names::view::KRO_S_Tip,
         names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::All_Plat_Klient, text("t", 10), names::field::Klient_::Tip,
         names::view::APK_S_Tip, names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::History_Klient, text("t", 10), names::field::Klient_::Tip,
         names::view::HK_S_Tip, names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::Klient_Nakl, text("T", 10), names::field::Klient_::Tip, names::view::KN_S_Tip,
         names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::GruzPNakl, text("T", 10), names::field::Klient_::Tip, names::view::GruzPTip,
         names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::Klient_Poruch, text("T", 12), names::field::Klient_::Tip,
         names::view::Klient_T_Poruch, names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::KLIENT_PolZ, text("STip", 15), names::field::Klient_::Tip,
         names::view::S_TIP_ZPol, names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::KLient_OutZ, text("Stip", 15), names::field::Klient_::Tip,
         names::view::S_TIP_ZOut, names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll},
        {names::view::Naklad, text("klientname", 255), names::field::Naklad::Kod_Klienta,
         names::view::KLIENT_Str, names::field::Klient_::Kod, names::field::Klient_::NAME},
        {names::view::Naklad_K, text("user", 15), names::field::Naklad::Operator,
         names::view::User_Naklad_K, names::field::User::Kod, names::field::User::Name},
        {names::view::HistoryP, text("user", 15), names::field::HistoryP::Operator,
         names::view::UserHistoryP, names::field::User::Kod, names::field::User::Name},
        {names::view::History, text("User", 15), names::field::History::Operator,
         names::view::UserHistory, names::field::User::Kod, names::field::User::Name},
        {names::view::Tovar,
         {"NDSL", FieldType::Money},
         names::field::Tovar::NDS,
         names::view::Tovar_NDS,
         names::field::NDS::NDS,
         names::field::NDS::NDS},
        {names::view::Tovar, text("Ed_IzmL", 10), names::field::Tovar::Ed_Izm, names::view::TovarCI,
         names::field::CI::Name, names::field::CI::Name},
        {names::view::Dok, text("Pokupatel", 20), names::field::Dok::Firm, names::view::Rekviz_Dok,
         names::field::REKVIZ::KOD, names::field::REKVIZ::FAKS},
        {names::view::Dok,
         {"P", FieldType::Memo},
         names::field::Dok::Kod,
         names::view::DokPS,
         names::field::PSDok::Kod_Shet,
         names::field::PSDok::Ps},
        {names::view::Dok, text("NameMet", 20), names::field::Dok::Met, names::view::DokMet,
         names::field::Met::Kod, names::field::Met::Name},
        {names::view::Sklad, text("Nam", 50), names::field::Sklad::Sklad, names::view::BoxSklad,
         names::field::Box::Kod, names::field::Box::Name},
        {names::view::TableSklad, text("Nam", 50), names::field::Sklad::Sklad,
         names::view::BoxSklad, names::field::Box::Kod, names::field::Box::Name},
        {names::view::Sklad_R, text("Name", 25), names::field::Sklad_R::Sklad,
         names::view::BoxSklad_R, names::field::Box::Kod, names::field::Box::Name},
        {names::view::DetZakaz, text("postavshik", 100), names::field::DetZakaz::Kod_klienta,
         names::view::DetZakazKlient, names::field::Klient_::Kod, names::field::Klient_::NAME},
        {names::view::DetZakaz, text("NameCountry", 50), names::field::DetZakaz::Country,
         names::view::S_COUNTR_ZDetail, names::field::S_Countr::Kod, names::field::S_Countr::Name},
        {names::view::ZDetail, text("Klient", 100), names::field::ZDetail::Kod_klienta,
         names::view::KLIENT_ZD, names::field::Klient_::Kod, names::field::Klient_::NAME},
        {names::view::ZDetail, text("Kateg", 50), names::field::ZDetail::Kod_Kateg,
         names::view::KARTEG_ZD, names::field::Karteg::KOD, names::field::Karteg::NAME},
        {names::view::ZDetail, text("Prodav", 50), names::field::ZDetail::Kod_Prodavca,
         names::view::REKVIZ_ZD, names::field::REKVIZ::KOD, names::field::REKVIZ::NAME},
        {names::view::ZDetail, text("Menedg", 50), names::field::ZDetail::KodPrihoda,
         names::view::SprCivil_ZD, names::field::SprCivil::Kod,
         names::field::SprCivil::Surname_Fam},
        {names::view::ZDetail, text("GruzPoluch", 50), names::field::ZDetail::KodGruzPoluch,
         names::view::KLIENT_ZDetailGruz, names::field::Klient_::Kod, names::field::Klient_::NAME},
        {names::view::ZAKAZCAR, text("Marka", 25), names::field::ZAKAZCAR::KodTipCar,
         names::view::ZakazCarFieldS_CarTip, names::field::S_CarTip::Kod,
         names::field::S_CarTip::Name},
        {names::view::ZAKAZCAR, text("Met", 10), names::field::ZAKAZCAR::KodPay,
         names::view::ZakazCarFieldsMet, names::field::Met::Kod, names::field::Met::Name},
        {names::view::Dogovor, text("firma", 100), names::field::Dogovor::KodPostavchika,
         names::view::REKVIZDogovor, names::field::REKVIZ::KOD, names::field::REKVIZ::NAME},
        {names::view::Dogovor, text("men", 50), names::field::Dogovor::KodMen,
         names::view::SprCivilDogovor, names::field::SprCivil::Kod,
         names::field::SprCivil::Surname_Fam},
    };
}

} // namespace

// Meant to run once for a data module: a second run would add the same names again, which the
// assertion below rules out.
void LookupFields::install()
{
    for (const LookupDef &d : lookupDefs()) {
        engine::Table *t = m_dm.table(d.view);
        engine::Table *lookup = m_dm.table(d.lookupView);
        // An entry is skipped without a message when either view is missing, so a lookup field
        // absent at run time can mean a view name the data module does not know.
        if (!t || !lookup)
            continue;
        // Fields are addressed by name, so a lookup field must not take one the view has already.
        // `Q_ASSERT` works in debug builds only, which is why its condition just reads.
        Q_ASSERT(t->fieldIndex(d.field.name) < 0);
        t->addLookupField(d.field, d.keyField, lookup, d.lookupKey, d.shownField);
    }
}

} // namespace kestrel::data
