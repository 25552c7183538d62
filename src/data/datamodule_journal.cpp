// The journal of document changes: an entry is opened with the document's text before a
// journalled edit of an invoice or a receipt document and closed with the text about to be
// stored; it is kept only when the text changed.
#include "datamodule.h"

#include "options.h"

#include "engine/table.h"

#include <QDateTime>

namespace kestrel::data {

using engine::Table;

namespace {

// Both the old and the new text are cut to this length. The comparison in `journalClose` depends
// on the two cuts being equal, or a long unchanged text would count as changed.
constexpr int kJournalLength = 255;

// A null gives an empty string, so that going from no value to 0 shows as a change. Other numbers
// are written with up to 15 significant digits and a decimal comma: 1234.5 becomes "1234,5".
QString num(Table &t, const char *field)
{
    const engine::Field f = t.fieldByName(QLatin1String(field));
    if (f.isNull())
        return {};
    return QString::number(f.asFloat(), 'g', 15).replace(u'.', u',');
}

// An unset or invalid date becomes an empty string, which keeps the label in the text with nothing
// after it.
QString day(Table &t, const char *field)
{
    const QDate d = t.fieldByName(QLatin1String(field)).asDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

bool flag(Table &t, const char *field)
{
    return t.fieldByName(QLatin1String(field)).asBool();
}

// Sets the fields of the entry being written; the first that does not take its value stops it.
Status setFields(Table &t, const QList<QPair<QString, QVariant>> &values)
{
    for (const auto &[field, value] : values) {
        if (Status s = t.fieldByName(field).setValue(value); !s)
            return s;
    }
    return {};
}

} // namespace

// This text is both what the journal shows and what decides whether the document changed: an edit
// touching only fields not listed here leaves no entry. A field added here takes part in that
// comparison too.
QString DataModule::invoiceJournalText(Table &t)
{
    return QStringLiteral("Код док.расх.=") + num(t, "Kod") + QStringLiteral(" * №с/ф=") +
           num(t, "N_SHET") + QStringLiteral(" * №накл=") + num(t, "N_nakladnoi") +
           QStringLiteral(" * ДАТА=") + day(t, "Data") + QStringLiteral(" * СУММА=") +
           num(t, "SumSkid") + QStringLiteral(" * СУММАЗАКУП=") + num(t, "SUM_Pokupki") +
           QStringLiteral(" * Клиент=") + num(t, "Kod_Klienta") + QStringLiteral(" * Фирма=") +
           num(t, "Kod_Prodavca") + QStringLiteral(" * ДатаРеал=") + day(t, "DateReal") +
           QStringLiteral(" * №счета=") + num(t, "N_Zakaz") + QStringLiteral(" * Статус=") +
           (flag(t, "Legal") ? QStringLiteral("ВНЕШ") : QStringLiteral("ВНУТР")) +
           QStringLiteral(" * НСП+/в=") +
           (flag(t, "Oplata") ? QStringLiteral("+НСП") : QStringLiteral("в.т.ч.НСП")) +
           QStringLiteral(" * ТипОпл=") + num(t, "Met");
}

// The labels do not follow the invoice's field for field: "№с/ф" comes from `N_nakladnoi` here but
// from `N_SHET` there, and the purchase sum from `SUM_Sertifikat`.
QString DataModule::receiptJournalText(Table &t)
{
    return QStringLiteral("Код док.приход.=") + num(t, "Kod") + QStringLiteral(" * №с/ф=") +
           num(t, "N_nakladnoi") + QStringLiteral(" * ДАТА=") + day(t, "Data") +
           QStringLiteral(" * СУММАЗАКУП=") + num(t, "SUM_Sertifikat") +
           QStringLiteral(" * СУММАПРАЙС=") + num(t, "Sum_Prodagi") + QStringLiteral(" * Клиент=") +
           num(t, "Kod_Klienta") + QStringLiteral(" * Фирма=") + num(t, "Firm") +
           QStringLiteral(" * ТипОпл=") + num(t, "Met");
}

bool DataModule::journalEnabled() const
{
    return Options(m_catalogueKod).checked(QStringLiteral("CheckBoxGurnal"));
}

// Begins the entry and leaves it unposted in `Gurnal` until `journalClose` completes or drops it.
// Nothing is returned, so a closed or disabled journal does not hold up the edit of the document.
void DataModule::journalOpen(int kind, const QString &text)
{
    if (!journalEnabled())
        return;
    Table *journal = table(QStringLiteral("Gurnal"));
    if (!journal || !journal->isActive())
        return;
    // An entry left open by an edit that was never posted is dropped, not stored half-done.
    journal->cancel();
    if (!journal->append())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const Status filled = setFields(
        *journal,
        {{QStringLiteral("DateTimeOpen"), now.date()},
         {QStringLiteral("TimeOpen"), now.time()},
         {QStringLiteral("TipOper"), kind},
         {QStringLiteral("KodSystem"), 1},
         {QStringLiteral("KodOperator"), 1},
         {QStringLiteral("NumSklad"), m_currentWarehouse},
         {QStringLiteral("InfoOld"),
          QString(m_operationLabel + QStringLiteral(" * ") + text).left(kJournalLength)}});
    // An entry that cannot be filled is dropped rather than stored half-done.
    if (!filled) {
        journal->cancel();
        return;
    }
    // Set only once the entry is filled; without it `journalClose` returns at once.
    m_journalEntryOpen = true;
}

// Runs from `beforePost`, so it gets the document's text as it is about to be stored, before the
// post itself is known to succeed.
void DataModule::journalClose(const QString &text)
{
    Table *journal = table(QStringLiteral("Gurnal"));
    if (!m_journalEntryOpen || !journal || !journal->isActive())
        return;
    m_journalEntryOpen = false;
    // The option is read again, so switching the journal off during an edit drops the entry
    // already begun.
    if (!journalEnabled()) {
        journal->cancel();
        return;
    }
    if (!journal->edit())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Built exactly as `InfoOld` was, from operation label, separator and document text, so the
    // two can be compared as strings.
    const QString core = m_operationLabel + QStringLiteral(" * ") + text;
    const Status filled = setFields(
        *journal,
        {{QStringLiteral("DateTimeClose"), now.date()},
         {QStringLiteral("TimeClose"), now.time()},
         {QStringLiteral("InfoNew"),
          QString(core + QStringLiteral(" [") + currentUserName() + u']').left(kJournalLength)}});
    // The user's name is always appended, so the document text alone tells a change.
    const QString old = journal->fieldByName(QStringLiteral("InfoOld")).asString();
    // Changing a sum from 100 to 120 alters the text and the entry is posted; saving the document
    // with nothing altered gives equal texts and the entry is cancelled.
    if (filled && core.left(kJournalLength) != old) {
        if (!journal->post())
            journal->cancel();
    } else {
        journal->cancel();
    }
}

// Hooks the journal into the edit and post of both document views. `beforeEdit` is replaced
// outright while `beforePost` is chained, so a post check set by another installer has to be in
// place before this runs.
void DataModule::installJournal()
{
    const struct
    {
        const char *view;
        // Stored in `TipOper`, where it tells entries of invoices from those of receipt documents.
        int kind;
        QString (*text)(Table &);
    } documents[] = {
        {"Naklad", 1, &DataModule::invoiceJournalText},
        {"Dok", 2, &DataModule::receiptJournalText},
    };
    for (const auto &d : documents) {
        Table *t = table(QLatin1String(d.view));
        if (!t)
            continue;
        const QString view = QLatin1String(d.view);
        const int kind = d.kind;
        const auto text = d.text;
        // The tag is looked up at each edit, not at installation. Success is returned whatever the
        // journal did, so it cannot refuse an edit.
        t->beforeEdit = [this, view, kind, text](Table &row) -> Status {
            if (journalTag(view) == 1)
                journalOpen(kind, text(row));
            return {};
        };
        auto before = std::move(t->beforePost);
        t->beforePost = [this, view, text, before](Table &row) -> Status {
            // The earlier check goes first: when it refuses the post, the journal entry stays open
            // for the next attempt.
            if (before) {
                if (Status s = before(row); !s)
                    return s;
            }
            // A row being inserted has no earlier text to compare with, so only the post of an
            // edited row closes an entry.
            if (journalTag(view) == 1 && row.state() == Table::State::Edit)
                journalClose(text(row));
            return {};
        };
    }
}

} // namespace kestrel::data
