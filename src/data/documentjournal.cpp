// The journal of document changes: an entry is opened with the document's text before a
// journalled edit of an invoice or a receipt document and closed with the text about to be
// stored; it is kept only when the text changed.
#include "documentjournal.h"

#include "datamodule.h"

#include "options.h"

#include "data/names.h"
#include "engine/table.h"

#include <QDateTime>

namespace kestrel::data {

using engine::Table;

namespace {

// Both texts of an entry are cut to this length. close() compares the cut forms, so a long text
// that did not change still equals what open() stored.
constexpr int kJournalLength = 255;

// Writes up to 15 significant digits with a decimal comma and no trailing zeros: 1250.50 becomes
// "1250,5" and 7 becomes "7". A null field gives empty text, so it stays distinct from a stored 0
// and a change between the two is noticed.
QString num(Table &t, const QString &field)
{
    const engine::Field f = t.fieldByName(field);
    if (f.isNull())
        return {};
    return QString::number(f.asFloat(), 'g', 15).replace(u'.', u',');
}

// An invalid date leaves nothing after its label in the journal text.
QString day(Table &t, const QString &field)
{
    const QDate d = t.fieldByName(field).asDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

bool flag(Table &t, const QString &field)
{
    return t.fieldByName(field).asBool();
}

// Sets the fields of the entry being written; the first that does not take its value stops it.
Status setFields(Table &t, const QList<QPair<QString, QVariant>> &values)
{
    // Values set before the failing one stay in the row, so the caller has to cancel the entry.
    for (const auto &[field, value] : values) {
        if (Status s = t.fieldByName(field).setValue(value); !s)
            return s;
    }
    return {};
}

} // namespace

// The old and the new text both come from here, so they differ only where one of these fields
// does. A change to a field left out of this list does not count, and its entry is dropped.
QString DocumentJournal::invoiceText(Table &t)
{
    return QStringLiteral("Код док.расх.=") + num(t, names::field::Naklad::Kod) +
           QStringLiteral(" * №с/ф=") + num(t, names::field::Naklad::N_SHET) +
           QStringLiteral(" * №накл=") + num(t, names::field::Naklad::N_nakladnoi) +
           QStringLiteral(" * ДАТА=") + day(t, names::field::Naklad::Data) +
           QStringLiteral(" * СУММА=") + num(t, names::field::Naklad::SumSkid) +
           QStringLiteral(" * СУММАЗАКУП=") + num(t, names::field::Naklad::SUM_Pokupki) +
           QStringLiteral(" * Клиент=") + num(t, names::field::Naklad::Kod_Klienta) +
           QStringLiteral(" * Фирма=") + num(t, names::field::Naklad::Kod_Prodavca) +
           QStringLiteral(" * ДатаРеал=") + day(t, names::field::Naklad::DateReal) +
           QStringLiteral(" * №счета=") + num(t, names::field::Naklad::N_Zakaz) +
           QStringLiteral(" * Статус=") +
           (flag(t, names::field::Naklad::Legal) ? QStringLiteral("ВНЕШ")
                                                 : QStringLiteral("ВНУТР")) +
           QStringLiteral(" * НСП+/в=") +
           (flag(t, names::field::Naklad::Oplata) ? QStringLiteral("+НСП")
                                                  : QStringLiteral("в.т.ч.НСП")) +
           QStringLiteral(" * ТипОпл=") + num(t, names::field::Naklad::Met);
}

QString DocumentJournal::receiptText(Table &t)
{
    return QStringLiteral("Код док.приход.=") + num(t, names::field::Dok::Kod) +
           QStringLiteral(" * №с/ф=") + num(t, names::field::Dok::N_nakladnoi) +
           QStringLiteral(" * ДАТА=") + day(t, names::field::Dok::Data) +
           QStringLiteral(" * СУММАЗАКУП=") + num(t, names::field::Dok::SUM_Sertifikat) +
           QStringLiteral(" * СУММАПРАЙС=") + num(t, names::field::Dok::Sum_Prodagi) +
           QStringLiteral(" * Клиент=") + num(t, names::field::Dok::Kod_Klienta) +
           QStringLiteral(" * Фирма=") + num(t, names::field::Dok::Firm) +
           QStringLiteral(" * ТипОпл=") + num(t, names::field::Dok::Met);
}

bool DocumentJournal::enabled() const
{
    return Options(m_dm.workSession().catalogueKod()).checked(QStringLiteral("CheckBoxGurnal"));
}

// Leaves a filled but unposted entry in the journal view for close() to finish. It returns
// nothing, so a journal that is off, closed or refuses the row does not hold up the document's
// edit.
void DocumentJournal::open(int kind, const QString &text)
{
    if (!enabled())
        return;
    Table *journal = m_dm.table(names::view::Gurnal);
    if (!journal || !journal->isActive())
        return;
    // An entry left open by an edit that was never posted is dropped, not stored half-done.
    journal->cancel();
    if (!journal->append())
        return;
    // Read once, so the date and the time belong to the same instant even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const Status filled = setFields(
        *journal, {{names::field::Gurnal::DateTimeOpen, now.date()},
                   {names::field::Gurnal::TimeOpen, now.time()},
                   {names::field::Gurnal::TipOper, kind},
                   {names::field::Gurnal::KodSystem, 1},
                   {names::field::Gurnal::KodOperator, 1},
                   {names::field::Gurnal::NumSklad, m_dm.workSession().warehouse()},
                   {names::field::Gurnal::InfoOld,
                    QString(m_dm.workSession().operationLabel() + QStringLiteral(" * ") + text)
                        .left(kJournalLength)}});
    // An entry that cannot be filled is dropped rather than stored half-done.
    if (!filled) {
        journal->cancel();
        return;
    }
    // Set only when the entry is completely filled; close() does nothing without it.
    m_entryOpen = true;
}

void DocumentJournal::close(const QString &text)
{
    Table *journal = m_dm.table(names::view::Gurnal);
    if (!m_entryOpen || !journal || !journal->isActive())
        return;
    // Cleared before the other exits, so however this call ends, a later post does not take the
    // same entry for an open one.
    m_entryOpen = false;
    // The setting may have been switched off since open(); the entry is then dropped.
    if (!enabled()) {
        journal->cancel();
        return;
    }
    if (!journal->edit())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Has to be put together exactly as open() builds InfoOld, label and separator included, or an
    // unchanged document would look changed.
    const QString core = m_dm.workSession().operationLabel() + QStringLiteral(" * ") + text;
    const Status filled = setFields(
        *journal, {{names::field::Gurnal::DateTimeClose, now.date()},
                   {names::field::Gurnal::TimeClose, now.time()},
                   {names::field::Gurnal::InfoNew,
                    QString(core + QStringLiteral(" [") + m_dm.workSession().userName() + u']')
                        .left(kJournalLength)}});
    // The user's name is always appended, so the document text alone tells a change.
    const QString old = journal->fieldByName(names::field::Gurnal::InfoOld).asString();
    // If InfoOld holds "СУММА=100" and the sum is now 120,5, the texts differ and the entry is
    // posted; with the sum still 100 and nothing else changed they match and it is cancelled. An
    // entry with a refused value is cancelled as well.
    if (filled && core.left(kJournalLength) != old) {
        if (!journal->post())
            journal->cancel();
    } else {
        journal->cancel();
    }
}

// Opens the entry in beforeEdit, while the row still holds its old values, and closes it in
// beforePost, when it holds the new ones. An existing beforePost is kept and runs first, whereas
// beforeEdit is replaced outright.
void DocumentJournal::install()
{
    const struct
    {
        const char *view;
        int kind;
        QString (*text)(Table &);
    } documents[] = {
        {"Naklad", 1, &DocumentJournal::invoiceText},
        {"Dok", 2, &DocumentJournal::receiptText},
    };
    for (const auto &d : documents) {
        Table *t = m_dm.table(QLatin1String(d.view));
        if (!t)
            continue;
        // The hooks outlive this loop and its local array, so they capture their own copies.
        const QString view = QLatin1String(d.view);
        const int kind = d.kind;
        const auto text = d.text;
        t->beforeEdit = [this, view, kind, text](Table &row) -> Status {
            // Looked up at each edit, so a window can turn journalling on or off after install().
            // A view whose tag was never set reads as 0 and is not journalled.
            if (tag(view) == 1)
                open(kind, text(row));
            return {};
        };
        auto before = std::move(t->beforePost);
        t->beforePost = [this, view, text, before](Table &row) -> Status {
            if (before) {
                // A refusal ends the post before the entry is closed, so the entry stays open for
                // the next attempt.
                if (Status s = before(row); !s)
                    return s;
            }
            // A newly inserted row has no old text to compare with, so only edits close an entry.
            if (tag(view) == 1 && row.state() == Table::State::Edit)
                close(text(row));
            return {};
        };
    }
}

// Does not look at enabled() or at the tags; a caller that wants the setting respected has to ask
// first.
bool DocumentJournal::single(const QString &infoOld)
{
    Table *journal = m_dm.table(names::view::Gurnal);
    if (!journal || !journal->isActive())
        return false;
    if (!journal->append())
        return false;
    // The field holds 255 characters; a long directory must not cost the whole entry.
    if (!journal->fieldByName(names::field::Gurnal::InfoOld).setValue(infoOld.left(255)) ||
        !journal->post()) {
        journal->cancel();
        return false;
    }
    return true;
}

} // namespace kestrel::data
