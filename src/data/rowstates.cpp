// The states of the data sources whose current row steers windows: emptiness, locks, the
// current user's ownership and the keys other views follow.
#include "rowstates.h"

#include "datamodule.h"
#include "rowstate.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/table.h"

namespace kestrel::data {

using engine::Table;

namespace {

// Fifteen significant digits keep a whole code in plain figures: 1234567 prints as "1234567",
// where the default six digits would give "1.23457e+06".
QString number(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

// Builds one RowState for each listed source that the data module has. Several of the functions
// below keep `this` and read `m_dm` through it whenever they run, so this object must stay in
// place as long as the states can be recomputed.
void RowStates::install()
{
    // A missing user code or an empty `Operator` counts as not owned, so two unset values do not
    // match each other.
    const auto byUser = [this](Table &t) {
        const QVariant user = m_dm.workSession().userKod();
        const engine::Field op = t.fieldByName(QStringLiteral("Operator"));
        return user.isValid() && !op.isNull() && op.asFloat() == user.toDouble();
    };
    const auto nothingMore = [](RowState &, Table &) {};
    // The returned function keeps the bare pointer, so `field` must be a string literal or live as
    // long as the state.
    const auto follow = [](const char *field) {
        return [field](RowState &s, Table &t) {
            if (!s.empty)
                s.followKey = t.fieldByName(QLatin1String(field)).value();
        };
    };
    // Lines marked `Old` show as distributed and closed to edits; the others ask for action and
    // stay editable. On an empty view only the text is set and the field is not read.
    const auto receiptLines = [](RowState &s, Table &t) {
        if (s.empty) {
            s.monitorText = QStringLiteral("НЕТ Товара для распределения между складами!");
            return;
        }
        const bool old = t.fieldByName(names::field::Detail::Old).asBool();
        s.monitorText = old ? QStringLiteral("Товар распределен между складами!")
                            : QStringLiteral("Распределите товар между складами!!!");
        s.monitorWarning = !old;
        s.editable = !old;
    };

    // A source listed with `nothingMore` still gets a state, so `of()` finds it and windows can
    // bind to it; the function itself adds no value.
    const QList<QPair<QString, RowState::Compute>> states = {
        {"DSNaklad",
         [](RowState &s, Table &t) {
             const double poruch = t.fieldByName(names::field::Naklad::KodPoruch).asFloat();
             if (!s.empty && poruch > 0) {
                 // A code of 4512 gives the text "Код поручения [4512]" and closes editing; a code
                 // of 0 sets no lock.
                 s.locked = true;
                 s.lockText = QStringLiteral("Код поручения [") + number(poruch) + u']';
             }
             s.editable = !s.empty && !s.locked;
         }},
        {"DSRashod",
         [this](RowState &s, Table &) {
             // The lines take their lock from the current invoice row, not from their own fields.
             // An absent, closed or empty invoice view means no lock, and the pointer must be
             // tested first.
             Table *naklad = m_dm.table(names::view::Naklad);
             s.locked = naklad && naklad->isActive() && !naklad->isEmpty() &&
                        naklad->fieldByName(names::field::Naklad::KodPoruch).asFloat() > 0;
             s.editable = !s.empty && !s.locked;
         }},
        {"DSNaklad_K",
         [byUser](RowState &s, Table &t) { s.operatorIsUser = !s.empty && byUser(t); }},
        {"DSHistoryP", nothingMore},
        {"DSHistory", nothingMore},
        {"DSDok",
         [byUser](RowState &s, Table &t) {
             if (s.empty)
                 return;
             const double poruch = t.fieldByName(names::field::Dok::KodPoruch).asFloat();
             if (poruch > 0) {
                 s.locked = true;
                 s.lockText = QStringLiteral("ВНИМАНИЕ - Документ разнесен в поручение [") +
                              number(poruch) + u']';
             }
             s.operatorIsUser = byUser(t);
             // The header panel stays open until the document has its seller.
             s.editable = !(t.fieldByName(names::field::Dok::Kod_Prodavca).asFloat() > 0);
         }},
        {"DSDetail", receiptLines},
        {"DSTableDetail", receiptLines},
        {"DSTableDetailR", receiptLines},
        {"DSKarta", nothingMore},
        {"DSKplus", nothingMore},
        {"DSKMinus", nothingMore},
        {"DSKartaOborot",
         [this](RowState &s, Table &t) {
             if (!s.empty && m_dm.controlState().remaindersPerCard)
                 s.followKey = t.fieldByName(names::field::Karta::Kod_Kategorii).value();
         }},
        {"DSKateg", follow("KOD")},
        {"DSKategTovar", follow("KOD")},
        {"DSTovar", follow("Kateg_Tovara")},
        {"DSZakaz", nothingMore},
        {"DSDetZakaz", nothingMore},
        {"DSZDetail", nothingMore},
        {"DSPoruch", nothingMore},
        {"DSNaklad_Poruch", nothingMore},
        {"DSREKVIZ", nothingMore},
        {"DSPorucDok", nothingMore},
        {"DSDokFree", nothingMore},
        {"DSDokPoruc", nothingMore},
        {"DSKlient_", nothingMore},
        {"DSDokKassa",
         [this](RowState &s, Table &t) {
             // A row marked `Chistovik` is locked whatever the settings; an unmarked one is
             // editable only while `cashOrderEditing` is on.
             s.locked = !s.empty && t.fieldByName(names::field::DokKassa::Chistovik).asBool();
             s.editable = !s.empty && !s.locked && m_dm.controlState().cashOrderEditing;
         }},
        {"DSProdCust", nothingMore},
        {"DSZAKAZCAR",
         [this, byUser](RowState &s, Table &t) {
             if (s.empty)
                 return;
             s.operatorIsUser = byUser(t);
             Table *users = m_dm.table(names::view::UserAvto);
             const engine::Field op = t.fieldByName(names::field::ZAKAZCAR::Operator);
             if (users && users->connection() && !op.isNull()) {
                 // The name is queried by code over the view's connection, so the current row of
                 // the `UserAvto` view does not move. A failed query or an unknown code leaves the
                 // name unset here.
                 auto name = users->connection()->scalar(
                     QStringLiteral("SELECT \"Name\" FROM \"User\" WHERE \"Kod\" = ?"),
                     {op.asInteger()});
                 if (name && name->isValid())
                     s.operatorName = name->toString();
             }
         }},
        {"DSSprCar", follow("TipCar")},
        {"DSSCarTip", follow("Kod")},
    };
    for (const auto &[name, compute] : states) {
        engine::DataSource *ds = m_dm.source(name);
        // A source the module lacks gets no state, and `of()` then returns nullptr for its name.
        if (!ds)
            continue;
        // The data module owns the state as its QObject parent; the hash only borrows the pointer.
        auto *state = new RowState(ds, compute, &m_dm);
        state->setObjectName(name);
        m_states.insert(name, state);
    }
}

} // namespace kestrel::data
