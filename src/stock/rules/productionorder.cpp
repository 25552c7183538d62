/*
 * Fills a newly begun production order from a sample row, posts it, and then copies the chosen
 * components into two tables under the order's code. It starts from the new-record handler of
 * `ProdCust` and works on the data module's own tables, so their current rows both supply and
 * receive the values. The order has to be posted before the components are copied, because they
 * carry its code.
 */
#include "productionorder.h"

#include "data/datamodule.h"
#include "data/datamodulechoices.h"
#include "data/rowcopy.h"
#include "engine/table.h"

namespace kestrel::stock {

using engine::Table;

// The handler keeps a reference to the data module, which must therefore outlive it. It returns
// nothing, so telling the operator is its way to report a failure. Without a `ProdCust` table no
// handler is set.
void ProductionOrder::install(data::DataModule &dm)
{
    if (Table *t = dm.table(QStringLiteral("ProdCust"))) {
        t->onNewRecord = [&dm](Table &) {
            if (Status s = ProductionOrder(dm).fill(); !s)
                dm.tell(s.error());
        };
    }
}

// Two choices with a post between them: declining the first leaves the order begun but not posted,
// declining the second leaves a posted order without components. A missing table or missing
// choices also count as success.
Status ProductionOrder::fill()
{
    Table *order = m_dm.table(QStringLiteral("ProdCust"));
    Table *sample = m_dm.table(QStringLiteral("Produkt"));
    Table *components = m_dm.table(QStringLiteral("Atom"));
    data::DataModuleChoices *choices = m_dm.choices();
    if (!order || !sample || !components || !choices)
        return {};
    // An accepted choice over an empty view is treated like a declined one, as there is no row to
    // copy.
    if (!choices->chooseRow(*sample, QStringLiteral("Товар")) || sample->isEmpty())
        return {};
    if (Status c = data::copyFields(*order, *sample,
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
    // The order is dated by the current `Naklad` row and not by the sample, whose `Data` is left
    // out of the list above.
    if (Status d = order->fieldByName(QStringLiteral("Data"))
                       .setValue(data::currentValue(m_dm.table(QStringLiteral("Naklad")), "Data"));
        !d)
        return d;
    if (Status s = order->post(); !s)
        return s;
    // Taken once the order is posted and kept for the loop, where it becomes `KodNewTovara` of
    // each copied component.
    const QVariant orderKod = order->fieldByName(QStringLiteral("Kod")).value();
    if (!choices->chooseRow(*components, QStringLiteral("Компоненты")))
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
    // `read` holds the result of the last move, so a failed `first` or `next` ends the loop and is
    // returned after it instead of passing for the end of the rows.
    Status read = components->first();
    for (; read && !components->eof() && !components->isEmpty(); read = components->next()) {
        for (const char *target : {"AtomCust", "Molekula"}) {
            Table *t = m_dm.table(QLatin1String(target));
            // A target that is absent or closed is passed over, so a component can go to one of
            // the two tables, or to neither, without a failure.
            if (!t || !t->isActive())
                continue;
            if (Status a = t->append(); !a)
                return a;
            Status p = data::copyFields(*t, *components, componentFields);
            // Each step runs only if the one before it succeeded, so a failure in copying, linking
            // or posting arrives at the single check below.
            if (p)
                p = t->fieldByName(QStringLiteral("KodNewTovara")).setValue(orderKod);
            if (p)
                p = t->post();
            if (!p) {
                // Takes back the row just appended, so that the table is not left in insert state.
                // Components posted in earlier passes stay.
                t->cancel();
                return p;
            }
        }
        if (components->eof())
            break;
    }
    return read; // a read that failed half-way is the caller's to hear
}

} // namespace kestrel::stock
