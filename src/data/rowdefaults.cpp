// Defaults of new rows, the rows posted as soon as they are begun and the numbering row of a
// new seller.
#include "rowdefaults.h"

#include "datamodule.h"

#include "datamodulechoices.h"
#include "rowcopy.h"

#include "data/accountnumbers.h"

#include "data/names.h"
#include "engine/query.h"
#include "engine/table.h"

#include <QDateTime>

namespace kestrel::data {

using engine::Table;

namespace {

// A stamp or default that does not fit its field leaves the field empty rather than refusing
// the new row: the row is still the user's to fill, and its post checks what it must.
void applyDefault(Table &row, const QString &field, const QVariant &value)
{
    // The failure goes to the log only, so callers carry on with the next default and need not
    // check anything.
    if (Status s = row.fieldByName(field).setValue(value); !s)
        qWarning("default of %s.%s not set: %s", qPrintable(row.tableName()), qPrintable(field),
                 qPrintable(s.error()));
}

} // namespace

// Gives each listed view its `onNewRecord` handler; a view the data module lacks is skipped. The
// handler is assigned, not chained, so a view may appear only once in this method, and a handler
// set earlier is replaced. The handlers capture `this`, so this object must outlive their use.
void RowDefaults::install()
{
    // Names the fields of one view to fill, grouped by the kind of value. An empty list means the
    // view has no field of that kind.
    struct Stamp
    {
        QStringList dates, times, users;
    };
    // Stamps of "now" and of the current user.
    const QList<QPair<QString, Stamp>> stamps = {
        {names::view::Naklad, {{"CreateDate"}, {}, {"Operator"}}},
        {names::view::Rashod, {{"CreateDate"}, {"Time_"}, {"Operator"}}},
        {names::view::Dok, {{"CreateDate"}, {"Time_"}, {"Operator"}}},
        {names::view::Detail, {{"CreateDate"}, {}, {"Operator"}}},
        {names::view::Sklad, {{"Data"}, {"Time_"}, {}}},
        {names::view::Karta, {{}, {"Time_"}, {}}},
        {names::view::History, {{}, {}, {"Operator"}}},
        {names::view::HistoryP, {{}, {}, {"Operator"}}},
        {names::view::DokKassa, {{"Data"}, {"Time_"}, {"Kod_Kassira"}}},
        {names::view::ZAKAZCAR,
         {{"DateCreate", "DateStart", "DateStop"},
          {"TimeCreate", "TimeStart", "TimeStop"},
          {"Operator"}}},
        {names::view::DataCar,
         {{"DataBegin", "DataEnd", "Date"}, {"TimeBegin", "TimeEnd", "Time"}, {}}},
        {names::view::Dogovor, {{"Data", "DataOpen", "DataClose"}, {}, {}}},
    };
    for (const auto &[view, stamp] : stamps) {
        Table *t = m_dm.table(view);
        if (!t)
            continue;
        const QString name = view;
        // Init-captured under another name: a structured binding cannot be captured in C++20.
        t->onNewRecord = [this, fields = stamp, name](Table &row) {
            // Read once per row, so that all its dates and times belong to one moment. Two
            // readings around midnight could pair the old date with a time just after 00:00.
            const QDateTime now = QDateTime::currentDateTime();
            for (const QString &f : fields.dates)
                applyDefault(row, f, now.date());
            for (const QString &f : fields.times)
                applyDefault(row, f, now.time());
            // The user is asked for as each row begins, not when the handlers are installed, so
            // the stamp follows the session.
            for (const QString &f : fields.users)
                applyDefault(row, f, m_dm.workSession().userKod());
            // A fixed default that fits none of the three stamp lists, hence the test by view
            // name.
            if (name == QLatin1String("DokKassa"))
                applyDefault(row, QStringLiteral("Kod_Prodavca"), 1);
        };
    }

    // Revaluations of the current card, posted at once.
    for (const QString &view : {names::view::Kplus, names::view::KMinus}) {
        Table *t = m_dm.table(view);
        if (!t)
            continue;
        // Everything is filled in before the post at the end, which stores the row before the user
        // has typed anything. If `Karta` is missing, closed or empty, `currentValue` gives empty
        // values for the card's fields and the post is still tried.
        t->onNewRecord = [this](Table &row) {
            Table *karta = m_dm.table(names::view::Karta);
            const QDateTime now = QDateTime::currentDateTime();
            applyDefault(row, QStringLiteral("Data"), now.date());
            applyDefault(row, QStringLiteral("Time"), now.time());
            applyDefault(row, QStringLiteral("KodKarta"), currentValue(karta, "Kod"));
            applyDefault(row, QStringLiteral("CenaOld"), currentValue(karta, "Cena_Prodag"));
            // The new price starts equal to the old one: for a card priced 120 both fields hold
            // 120, so the row records no change of price until `CenaNew` is edited.
            applyDefault(row, QStringLiteral("CenaNew"), currentValue(karta, "Cena_Prodag"));
            applyDefault(row, QStringLiteral("Kol"), currentValue(karta, "Kol"));
            if (Status p = row.post(); !p)
                m_dm.tell(p.error());
        };
    }

    if (Table *t = m_dm.table(names::view::Zakaz)) {
        t->onNewRecord = [this](Table &row) {
            // Taken once and used for both dates and for the number, so that the number is sought
            // in the same year the account is dated, even at midnight on New Year's Eve.
            const QDate today = QDate::currentDate();
            applyDefault(row, names::field::Zakaz::Kod_Klienta,
                         currentValue(m_dm.table(names::view::Klient_), "Kod"));
            applyDefault(row, names::field::Zakaz::Data, today);
            applyDefault(row, names::field::Zakaz::DateReal, today);
            // Without a connection there is no transaction to number in, so the row keeps its
            // defaults but is neither numbered nor posted here.
            const std::shared_ptr<engine::Connection> conn = row.connection();
            if (!conn)
                return;
            // The year's largest number is read in the transaction that inserts the row, so
            // two workstations never give two accounts one number.
            Status p = accountnumbers::numberedTransaction(*conn, [&]() -> Status {
                auto number = accountnumbers::next(*conn, today);
                if (!number)
                    return Status::failure(number.error());
                // Set directly rather than through `applyDefault`, which would swallow a refusal
                // and let the account be posted without a number. The returned failure ends the
                // work before the post and is told to the user below.
                if (Status s = row.fieldByName(names::field::Zakaz::N_SHET).setValue(*number); !s)
                    return s;
                // The post has to stay inside this function: done after it, the row would be
                // stored outside the transaction that read the number.
                return row.post();
            });
            if (!p)
                m_dm.tell(p.error());
        };
    }

    if (Table *t = m_dm.table(names::view::PokupSh)) {
        // Like the revaluations, the row is stored as soon as it has its dates, and a refused post
        // is reported to the user.
        t->onNewRecord = [this](Table &row) {
            const QDateTime now = QDateTime::currentDateTime();
            applyDefault(row, names::field::PokupSh::Data, now.date());
            applyDefault(row, names::field::PokupSh::Time, now.time());
            applyDefault(row, names::field::PokupSh::DateReal, now.date());
            if (Status p = row.post(); !p)
                m_dm.tell(p.error());
        };
    }

    if (Table *t = m_dm.table(names::view::Sertif_Detail)) {
        t->onNewRecord = [this](Table &row) {
            // The flag is read for each new certificate, so the same view serves both the card and
            // the invoice detail. With the source view closed or empty, `goods` is empty and the
            // certificate starts without goods.
            const QVariant goods = m_dm.controlState().certificateFromCard
                                       ? currentValue(m_dm.table(names::view::Karta), "Kod_Tovar")
                                       : currentValue(m_dm.table(names::view::Detail), "Kod_Tovar");
            applyDefault(row, names::field::Sertif::Kod_Tovar, goods);
        };
    }

    if (Table *t = m_dm.table(names::view::Atom)) {
        t->onNewRecord = [this](Table &row) {
            Table *tovar = m_dm.table(names::view::Tovar);
            // The order of the tests matters: the pointers are checked before use, and `isEmpty()`
            // comes after the choice because the goods are then read from the current row of
            // `Tovar`.
            if (!m_dm.choices() || !tovar || !m_dm.choices()->chooseGoods() || tovar->isEmpty())
                return;
            if (Status c = copyFields(
                    row, *tovar,
                    {{"KodTovara", "Kod"}, {"Name", "Name"}, {"KodKategorii", "Kateg_Tovara"}});
                !c) {
                m_dm.tell(c.error());
                // Leaving here keeps a row with only some of the goods' fields from being posted.
                return;
            }
            if (Status p = row.post(); !p)
                m_dm.tell(p.error());
        };
    }

    if (Table *t = m_dm.table(names::view::Produkt)) {
        // Same course as for `Atom`, with the tax rate, unit and pack size copied as well: choose,
        // copy, and post only if every field took its value.
        t->onNewRecord = [this](Table &row) {
            Table *tovar = m_dm.table(names::view::Tovar);
            if (!m_dm.choices() || !tovar || !m_dm.choices()->chooseGoods() || tovar->isEmpty())
                return;
            if (Status c = copyFields(row, *tovar,
                                      {{"Kod_Tovar", "Kod"},
                                       {"NAME", "Name"},
                                       {"Kod_Kategorii", "Kateg_Tovara"},
                                       {"Nds", "NDS"},
                                       {"Ci", "Ed_Izm"},
                                       {"Orig_pak", "In_Pack"}});
                !c) {
                m_dm.tell(c.error());
                return;
            }
            if (Status p = row.post(); !p)
                m_dm.tell(p.error());
        };
    }

    if (Table *t = m_dm.table(names::view::ZDetail)) {
        t->onNewRecord = [this](Table &row) {
            Table *tovar = m_dm.table(names::view::Tovar);
            if (!m_dm.choices() || !tovar || !m_dm.choices()->chooseGoods() || tovar->isEmpty()) {
                // Without chosen goods the new row is dropped, so backing out of the choice leaves
                // no blank request line.
                row.cancel();
                return;
            }
            const QDateTime now = QDateTime::currentDateTime();
            applyDefault(row, names::field::ZDetail::DateOtvet, now.date());
            applyDefault(row, names::field::ZDetail::Time_, now.time());
            // Unlike `Atom` and `Produkt`, the line is not posted here but stays open for the user
            // to complete. A refused field is therefore only reported; the pairs listed before it
            // are already copied, those after it are not.
            if (Status c = copyFields(row, *tovar,
                                      {{"NAME", "Name"},
                                       {"Kod_Tovar1", "Kod"},
                                       {"Kod_Kateg", "Kateg_Tovara"},
                                       {"NDS", "NDS"},
                                       {"Ci", "Ed_Izm"},
                                       {"Orig_Pak", "In_Pack"}});
                !c)
                m_dm.tell(c.error());
        };
    }
}

} // namespace kestrel::data
