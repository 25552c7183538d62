// Defaults of new rows, the rows posted as soon as they are begun, the numbering row of a new
// seller, the production order filled from a sample and the routines that add goods to an
// order.
#include "datamodule.h"

#include "datamodulechoices.h"

#include "engine/query.h"
#include "engine/table.h"

#include <QDateTime>

namespace kestrel::data {

using engine::Table;

namespace {

// Reads one field of the row a table currently stands on. A missing, closed or empty table yields
// an invalid QVariant, so the new-row handlers can take values from another view without first
// checking that it is usable.
QVariant fieldOf(Table *t, const char *field)
{
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    return t->fieldByName(QLatin1String(field)).value();
}

// Copies from the current row of `from` into the row being edited in `to`; each pair names the
// target field first and the source field second. It stops at the first value a field refuses,
// leaving the earlier ones filled in, and neither posts nor cancels, so the caller decides what
// becomes of the row.
Status copyFields(Table &to, Table &from, const QList<QPair<const char *, const char *>> &pairs)
{
    for (const auto &[target, source] : pairs) {
        if (Status s = to.fieldByName(QLatin1String(target))
                           .setValue(from.fieldByName(QLatin1String(source)).value());
            !s)
            return s;
    }
    return {};
}

// A stamp or default that does not fit its field leaves the field empty rather than refusing
// the new row: the row is still the user's to fill, and its post checks what it must.
void applyDefault(Table &row, const QString &field, const QVariant &value)
{
    if (Status s = row.fieldByName(field).setValue(value); !s)
        qWarning("default of %s.%s not set: %s", qPrintable(row.tableName()), qPrintable(field),
                 qPrintable(s.error()));
}

} // namespace

// The strict counterpart of `applyDefault`: a refused value is handed back instead of logged, so
// `fillProductionOrder` and `addGoodsToOrder` can stop before posting a row that lacks its link,
// date or price.
Status DataModule::setDefault(Table &t, const QString &field, const QVariant &value)
{
    return t.fieldByName(field).setValue(value);
}

// Gives the views their `onNewRecord` handlers, so it has to run after the views exist; a view
// that is absent is skipped. The handlers look up the other tables and the choices when a row is
// begun, not here, and therefore see the rows current at that moment. They capture `this` and must
// not be called once the module is gone.
void DataModule::installDefaults()
{
    struct Stamp
    {
        // Field names by the kind of value they receive; an empty list means the view has no stamp
        // of that kind.
        QStringList dates, times, users;
    };
    // Stamps of "now" and of the current user.
    const QList<QPair<QString, Stamp>> stamps = {
        {"Naklad", {{"CreateDate"}, {}, {"Operator"}}},
        {"Rashod", {{"CreateDate"}, {"Time_"}, {"Operator"}}},
        {"Dok", {{"CreateDate"}, {"Time_"}, {"Operator"}}},
        {"Detail", {{"CreateDate"}, {}, {"Operator"}}},
        {"Sklad", {{"Data"}, {"Time_"}, {}}},
        {"Karta", {{}, {"Time_"}, {}}},
        {"History", {{}, {}, {"Operator"}}},
        {"HistoryP", {{}, {}, {"Operator"}}},
        {"DokKassa", {{"Data"}, {"Time_"}, {"Kod_Kassira"}}},
        {"ZAKAZCAR",
         {{"DateCreate", "DateStart", "DateStop"},
          {"TimeCreate", "TimeStart", "TimeStop"},
          {"Operator"}}},
        {"DataCar", {{"DataBegin", "DataEnd", "Date"}, {"TimeBegin", "TimeEnd", "Time"}, {}}},
        {"Dogovor", {{"Data", "DataOpen", "DataClose"}, {}, {}}},
    };
    for (const auto &[view, stamp] : stamps) {
        Table *t = table(view);
        if (!t)
            continue;
        const QString name = view;
        // The handler holds its own copies of the stamp and the view name, because the list they
        // come from is local to this function and is gone by the time a row is begun.
        t->onNewRecord = [this, stamp, name](Table &row) {
            // The clock is read once for the whole row. With a reading per field, a row begun just
            // before midnight could pair the old day with a time of the new one.
            const QDateTime now = QDateTime::currentDateTime();
            for (const QString &f : stamp.dates)
                applyDefault(row, f, now.date());
            for (const QString &f : stamp.times)
                applyDefault(row, f, now.time());
            for (const QString &f : stamp.users)
                applyDefault(row, f, currentUserKod());
            // Cash documents alone get this extra fixed value, which is why the view's name
            // travels into the handler.
            if (name == QLatin1String("DokKassa"))
                applyDefault(row, QStringLiteral("Kod_Prodavca"), 1);
        };
    }

    // Revaluations of the current card, posted at once.
    for (const char *view : {"Kplus", "KMinus"}) {
        Table *t = table(QLatin1String(view));
        if (!t)
            continue;
        // Fills the revaluation from the row `Karta` stands on, so the card must be current before
        // the row is appended.
        t->onNewRecord = [this](Table &row) {
            Table *karta = table(QStringLiteral("Karta"));
            const QDateTime now = QDateTime::currentDateTime();
            applyDefault(row, QStringLiteral("Data"), now.date());
            applyDefault(row, QStringLiteral("Time"), now.time());
            applyDefault(row, QStringLiteral("KodKarta"), fieldOf(karta, "Kod"));
            // Old and new price both start as the card's selling price: a card at 120 begins as
            // 120 to 120, which is no change in price until `CenaNew` is edited.
            applyDefault(row, QStringLiteral("CenaOld"), fieldOf(karta, "Cena_Prodag"));
            applyDefault(row, QStringLiteral("CenaNew"), fieldOf(karta, "Cena_Prodag"));
            applyDefault(row, QStringLiteral("Kol"), fieldOf(karta, "Kol"));
            // The handler returns nothing, so the message is the only way the operator learns that
            // the row was not stored.
            if (Status p = row.post(); !p)
                tell(p.error());
        };
    }

    if (Table *t = table(QStringLiteral("Zakaz"))) {
        t->onNewRecord = [this](Table &row) {
            const QDate today = QDate::currentDate();
            // Stays 0 when the query is not defined, cannot be opened or returns no row, and the
            // order is then numbered 1.
            double last = 0;
            if (const QueryDef *def = findQuery(QStringLiteral("QZakaz"))) {
                engine::Query q(dbName(def->db));
                q.setSql(def->sql);
                // The range covers the whole current calendar year, so the number continues from
                // the `MAX_` the query gives for that year: 41 makes the new order 42.
                q.setParam(QStringLiteral("DateBegin"), QDate(today.year(), 1, 1));
                q.setParam(QStringLiteral("DateEnd"), QDate(today.year(), 12, 31));
                if (q.open() && q.recordCount() > 0)
                    last = q.asFloat(QStringLiteral("MAX_"));
            }
            applyDefault(row, QStringLiteral("N_SHET"), last + 1);
            // The order belongs to the client `Klient_` stands on at this moment; the caller has
            // to position that view first.
            applyDefault(row, QStringLiteral("Kod_Klienta"),
                         fieldOf(table(QStringLiteral("Klient_")), "Kod"));
            applyDefault(row, QStringLiteral("Data"), today);
            applyDefault(row, QStringLiteral("DateReal"), today);
            if (Status p = row.post(); !p)
                tell(p.error());
        };
    }

    if (Table *t = table(QStringLiteral("PokupSh"))) {
        // Stamps and stores the row in one go, with the same day as both document date and
        // `DateReal`.
        t->onNewRecord = [this](Table &row) {
            const QDateTime now = QDateTime::currentDateTime();
            applyDefault(row, QStringLiteral("Data"), now.date());
            applyDefault(row, QStringLiteral("Time"), now.time());
            applyDefault(row, QStringLiteral("DateReal"), now.date());
            if (Status p = row.post(); !p)
                tell(p.error());
        };
    }

    // A new seller gets its numbering row at once. The seller has no key until it is stored,
    // so the row is linked to it when the seller is posted; a seller abandoned before that
    // leaves its row to the next new seller rather than one more empty row.
    if (Table *t = table(QStringLiteral("REKVIZ"))) {
        t->onNewRecord = [this](Table &) {
            Table *sys = table(QStringLiteral("TableSys"));
            if (!sys || !sys->isActive())
                return;
            // The remembered row is reused only if it can still be found and still has no seller.
            // If it was linked or removed in the meantime, control falls through and a fresh row
            // is appended. Zero means that no row is waiting.
            if (m_pendingSellerSystem != 0 &&
                sys->locate(QStringLiteral("System"), m_pendingSellerSystem) &&
                sys->fieldByName(QStringLiteral("KOdProdavca")).isNull())
                return;
            // Forgotten before the append, so that a failure further down cannot leave the number
            // of a row already found unusable.
            m_pendingSellerSystem = 0;
            if (!sys->append())
                return;
            // A new row's field is empty already; clearing it only marks the row as changed.
            (void)sys->fieldByName(QStringLiteral("KOdProdavca")).clear();
            // The number is taken only after a successful post, so it always refers to a stored
            // row; a refused row is cancelled and nothing is remembered.
            if (sys->post())
                m_pendingSellerSystem = sys->fieldByName(QStringLiteral("System")).asInteger();
            else
                sys->cancel();
        };
    }

    if (Table *t = table(QStringLiteral("Sertif_Detail"))) {
        t->onNewRecord = [this](Table &row) {
            // The goods come from the current card or from the current receipt line, as the
            // control state says. The switch is read for each new row, so changing it takes effect
            // from the next certificate on.
            const QVariant goods = m_controls.certificateFromCard
                                       ? fieldOf(table(QStringLiteral("Karta")), "Kod_Tovar")
                                       : fieldOf(table(QStringLiteral("Detail")), "Kod_Tovar");
            applyDefault(row, QStringLiteral("Kod_Tovar"), goods);
        };
    }

    if (Table *t = table(QStringLiteral("Atom"))) {
        t->onNewRecord = [this](Table &row) {
            Table *tovar = table(QStringLiteral("Tovar"));
            // The copy below reads the current row of `Tovar`, so it relies on `chooseGoods()`
            // leaving that view on the chosen goods. Without a choice the new row stays open and
            // unfilled, unlike in `ZDetail`, where it is cancelled.
            if (!m_choices || !tovar || !m_choices->chooseGoods() || tovar->isEmpty())
                return;
            if (Status c = copyFields(
                    row, *tovar,
                    {{"KodTovara", "Kod"}, {"Name", "Name"}, {"KodKategorii", "Kateg_Tovara"}});
                !c) {
                tell(c.error());
                return;
            }
            // Reached only when all fields were copied, so a partly filled component is not
            // stored.
            if (Status p = row.post(); !p)
                tell(p.error());
        };
    }

    if (Table *t = table(QStringLiteral("Produkt"))) {
        // Works as the `Atom` handler does, but also carries over tax, unit and package size; the
        // row is stored only after a complete copy.
        t->onNewRecord = [this](Table &row) {
            Table *tovar = table(QStringLiteral("Tovar"));
            if (!m_choices || !tovar || !m_choices->chooseGoods() || tovar->isEmpty())
                return;
            if (Status c = copyFields(row, *tovar,
                                      {{"Kod_Tovar", "Kod"},
                                       {"NAME", "Name"},
                                       {"Kod_Kategorii", "Kateg_Tovara"},
                                       {"Nds", "NDS"},
                                       {"Ci", "Ed_Izm"},
                                       {"Orig_pak", "In_Pack"}});
                !c) {
                tell(c.error());
                return;
            }
            if (Status p = row.post(); !p)
                tell(p.error());
        };
    }

    if (Table *t = table(QStringLiteral("ZDetail"))) {
        t->onNewRecord = [this](Table &row) {
            Table *tovar = table(QStringLiteral("Tovar"));
            if (!m_choices || !tovar || !m_choices->chooseGoods() || tovar->isEmpty()) {
                // A request line without goods is withdrawn at once, so an abandoned choice leaves
                // no blank line in the request.
                row.cancel();
                return;
            }
            const QDateTime now = QDateTime::currentDateTime();
            applyDefault(row, QStringLiteral("DateOtvet"), now.date());
            applyDefault(row, QStringLiteral("Time_"), now.time());
            // The line is not posted here, unlike those of `Atom` and `Produkt`: it stays open
            // after the goods are copied, and posting it is left to whoever began it.
            if (Status c = copyFields(row, *tovar,
                                      {{"NAME", "Name"},
                                       {"Kod_Tovar1", "Kod"},
                                       {"Kod_Kateg", "Kateg_Tovara"},
                                       {"NDS", "NDS"},
                                       {"Ci", "Ed_Izm"},
                                       {"Orig_Pak", "In_Pack"}});
                !c)
                tell(c.error());
        };
    }

    if (Table *t = table(QStringLiteral("ProdCust"))) {
        t->onNewRecord = [this](Table &) {
            if (Status s = fillProductionOrder(); !s)
                tell(s.error());
        };
    }
}

// Runs from the `onNewRecord` handler of `ProdCust` and expects that table to be on the row just
// begun. It fills and posts the order from a sample, then copies the components under the order's
// key. An operator who declines a choice is not a failure and gives success; what was posted
// before a later failure stays stored.
Status DataModule::fillProductionOrder()
{
    Table *order = table(QStringLiteral("ProdCust"));
    Table *sample = table(QStringLiteral("Produkt"));
    Table *components = table(QStringLiteral("Atom"));
    if (!order || !sample || !components || !m_choices)
        return {};
    if (!m_choices->chooseRow(*sample, QStringLiteral("Товар")) || sample->isEmpty())
        return {};
    // The fields bear the same names on both sides. `Data` is left out on purpose of this list,
    // since the order takes its date from the invoice below and not from the sample.
    if (Status c = copyFields(*order, *sample,
                              {{"Kod_Tovar", "Kod_Tovar"},
                               {"NAME", "NAME"},
                               {"Orig_pak", "Orig_pak"},
                               {"Ci", "Ci"},
                               {"Nds", "Nds"},
                               {"No", "No"},
                               {"Cena", "Cena"},
                               {"Kod_Kategorii", "Kod_Kategorii"},
                               {"Kod_Postavshika", "Kod_Postavshika"},
                               {"Cena_Pokup", "Cena_Pokup"},
                               {"Cena_Prodag", "Cena_Prodag"},
                               {"Kol_All", "Kol_All"},
                               {"Sum_All", "Sum_All"},
                               {"Met_Raznoski", "Met_Raznoski"},
                               {"Key", "Key"},
                               {"Old", "Old"},
                               {"Sklad", "Sklad"},
                               {"KodPrihoda", "KodPrihoda"},
                               {"Sum", "Sum"},
                               {"N_Zakaz", "N_Zakaz"},
                               {"Time_", "Time_"},
                               {"Data_Min", "Data_Min"},
                               {"Data_Max", "Data_Max"},
                               {"Country", "Country"},
                               {"KodTD", "KodTD"}});
        !c)
        return c;
    if (Status d = setDefault(*order, QStringLiteral("Data"),
                              fieldOf(table(QStringLiteral("Naklad")), "Data"));
        !d)
        return d;
    // The order must be stored before its components, because its `Kod`, read next, is what links
    // them to it.
    if (Status s = order->post(); !s)
        return s;
    const QVariant orderKod = order->fieldByName(QStringLiteral("Kod")).value();
    // Declining here keeps the order already posted, without components. Accepting copies the view
    // from its first row to its last, whichever row was chosen.
    if (!m_choices->chooseRow(*components, QStringLiteral("Компоненты")))
        return {};
    static const QList<QPair<const char *, const char *>> componentFields = {
        {"KodTovara", "KodTovara"},
        {"KodKategorii", "KodKategorii"},
        {"Name", "Name"},
        {"KolComponent", "KolComponent"},
        {"KolNewTovara", "KolNewTovara"},
        {"Procent", "Procent"},
        {"Data", "Data"},
        {"Time", "Time"},
        {"KodInstrukz", "KodInstrukz"},
        {"Graf", "Graf"},
        {"NoNum", "NoNum"},
        {"Cleng", "Cleng"}};
    Status read = components->first();
    for (; read && !components->eof() && !components->isEmpty(); read = components->next()) {
        // Each component is written twice, once to each of these tables: three components give
        // three rows in `AtomCust` and three in `Molekula`. A table that is not open is passed
        // over and the other still gets its row.
        for (const char *target : {"AtomCust", "Molekula"}) {
            Table *t = table(QLatin1String(target));
            if (!t || !t->isActive())
                continue;
            if (Status a = t->append(); !a)
                return a;
            // The status runs through copy, link and post, and the first failure skips the
            // remaining steps.
            Status p = copyFields(*t, *components, componentFields);
            if (p)
                p = setDefault(*t, QStringLiteral("KodNewTovara"), orderKod);
            if (p)
                p = t->post();
            if (!p) {
                // Drops the half-filled row so the table is not left in the middle of an insert;
                // `p` still holds the original error for the caller.
                t->cancel();
                return p;
            }
        }
        // Leaves before `next()` is called past the end, so `read` keeps the success of the last
        // move.
        if (components->eof())
            break;
    }
    return read; // a read that failed half-way is the caller's to hear
}

// Adds the goods `Tovar` stands on as one line of `DetZakaz`. The line is either posted complete
// or cancelled, so a failure leaves no open row behind.
Status DataModule::addGoodsToOrder()
{
    Table *line = table(QStringLiteral("DetZakaz"));
    Table *tovar = table(QStringLiteral("Tovar"));
    if (!line || !tovar || !tovar->isActive() || tovar->isEmpty())
        return Status::failure(QStringLiteral("Нет товара для добавления в счет"));
    if (Status s = line->append(); !s)
        return s;
    Status filled = copyFields(*line, *tovar,
                               {{"NAME", "Name"},
                                {"Kod_Tovar1", "Kod"},
                                {"Kod_Kateg", "Kateg_Tovara"},
                                {"NDS", "NDS"},
                                {"Ci", "Ed_Izm"},
                                {"Orig_Pak", "In_Pack"}});
    if (filled && m_controls.purchasePriceOnOrder) {
        // The newest receipt line of the same goods, package and unit gives the price.
        engine::Query q(QStringLiteral("Vespera"));
        // Package and unit must match as well as the goods: a receipt in packs of 20 gives no
        // price for goods now in packs of 10. The descending key puts the latest line first, and
        // only that one is read.
        q.setSql(QStringLiteral(
            "SELECT Rashod_Sum_SkladN1 FROM Detail WHERE Kod_Kategorii = :Kod_Kategorii_ "
            "AND Kod_Tovar = :Kod_Tovar_ AND Orig_pak = :Orig_pak_ AND Ci = :Ci_ "
            "ORDER BY Kod DESC"));
        q.setParam(QStringLiteral("Kod_Kategorii_"),
                   tovar->fieldByName(QStringLiteral("Kateg_Tovara")).asFloat());
        q.setParam(QStringLiteral("Kod_Tovar_"),
                   tovar->fieldByName(QStringLiteral("Kod")).asFloat());
        q.setParam(QStringLiteral("Orig_pak_"),
                   tovar->fieldByName(QStringLiteral("In_Pack")).asFloat());
        q.setParam(QStringLiteral("Ci_"), tovar->fieldByName(QStringLiteral("Ed_Izm")).asString());
        // Finding no receipt, or failing to run the query, is no error: the line is still posted,
        // with `CenaSkid` left as it was.
        if (Status s = q.open(); s && q.recordCount() > 0)
            filled = setDefault(*line, QStringLiteral("CenaSkid"), q.value(0));
    }
    // Posts only a completely filled line; otherwise the filling error is passed on, and both
    // cases share the cancel below.
    if (Status s = filled ? line->post() : filled; !s) {
        line->cancel();
        return s;
    }
    return {};
}

// Moves `Tovar` itself from bookmark to bookmark, since `addGoodsToOrder` works on its current
// row, and does not restore the position afterwards. The first failure ends the run; lines added
// before it remain.
Status DataModule::addGoodsSelectionToOrder(const QList<engine::Bookmark> &rows)
{
    Table *tovar = table(QStringLiteral("Tovar"));
    if (!tovar)
        return {};
    for (const engine::Bookmark &b : rows) {
        // A bookmark that can no longer be reached is skipped, so one vanished row does not stop
        // the rest of the selection.
        if (!tovar->gotoBookmark(b))
            continue;
        if (Status s = addGoodsToOrder(); !s)
            return s;
    }
    return {};
}

} // namespace kestrel::data
