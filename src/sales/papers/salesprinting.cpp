/*
 * Runs a print command from its id to a preview or a print job. A command is looked up first among
 * the paper commands and then in the table here. Where the command asks for it, the invoice is
 * recalculated before it is read, so that the paper carries the new amounts. The form and the
 * options are then chosen from the settings or from the menu defaults, and show() lays the forms
 * out into one document. Price tags leave this path early: they print marked stock cards and clear
 * the marks afterwards.
 */
#include "sales/papers/salesprinting.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "sales/papers/invoicepaperreader.h"
#include "sales/papers/paperchoice.h"
#include "sales/papers/papercommands.h"
#include "sales/papers/pricetagmarks.h"
#include "sales/papers/salespapers.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/tareturnover.h"

namespace kestrel::sales {

namespace {

// What a command prints and how: the form, whether the panel's output control decides
// between preview and printer, whether it recalculates first and honours `CheckBox2`.
struct PrintCommand
{
    const char *id;
    const char *form;
    bool panel; // a panel button: prelude, output by CheckBox1, CheckBox2 margins
};

// An empty form is the invoice by its settings (paperchoice::invoiceForms); the panel's tax
// invoice is TQRShet or another form by its setting (paperchoice::taxInvoiceForm). The
// receipt orders, certificates, warranty card, stickers and price tags are the commands of
// papercommands.cpp.
const PrintCommand kCommands[] = {
    {"Button18", "", true},
    {"Button10", "TQRShet", true},
    {"SpeedButton8", "TQRCheck", true},
    {"NPrintNaklad", "", true},
    {"NPrintSF", "TQRShet", true},
    {"NPrintChek", "TQRCheck", true},
    {"NNakladSvod", "TQNakladSum", false},
    {"NNakladTwoIn", "TQRNaklad", false},
    {"NChekIn", "TQRNaklad", false},
    {"NSFSimple", "TQRShet", false},
    {"NOrderStandard", "TQRPO_Legal", false},
    {"NChekSimple", "TQRCheck", false},
    {"Button8", "TQNakl_Pokup", true},
    {"NNakladZakup", "TQNakl_Pokup", false},
    {"NNakladTwoOut", "TQRNaklLeg", false},
    {"NChekOut", "TQRNaklLeg", false},
    {"NNakladOneOut", "TQNakladStan", false},
    {"NNakladOneIn", "TQNakladBlack", false},
    {"NSFSvod", "TQRLQueryShet", false},
};

// Matches the id exactly, including case. The result points into the static table, so it stays
// valid; an unknown id gives null.
const PrintCommand *find(const QString &id)
{
    for (const PrintCommand &c : kCommands) {
        if (id == QLatin1String(c.id))
            return &c;
    }
    return nullptr;
}

} // namespace

// Keeps a reference to the data module, which must outlive this object. The catalogue code selects
// the settings that are read through data::Options.
SalesPrinting::SalesPrinting(data::DataModule &dm, int catalogueKod)
    : m_dm(dm)
    , m_catalogueKod(catalogueKod)
{}

QStringList SalesPrinting::commands()
{
    QStringList ids;
    for (const PrintCommand &c : kCommands)
        ids << QString::fromLatin1(c.id);
    return ids + paperCommandIds();
}

// Reads the settings anew on each call, so a change applies to the next print. The top margin and
// the copies come from the panel state instead. applyPrinterMargins is not set here; both run()
// methods set it afterwards.
PaperOptions SalesPrinting::options(const PrintPanelState &state) const
{
    const data::Options o(m_catalogueKod);
    PaperOptions p;
    // A blank or whitespace-only setting becomes "НАКЛАДНАЯ", so the document name is never empty.
    auto name = [&](const char *control) {
        const QString t = o.text(QLatin1String(control)).trimmed();
        return t.isEmpty() ? QStringLiteral("НАКЛАДНАЯ") : t;
    };
    p.documentName = name("CheckBoxDokName");
    p.largeDocumentName = name("CheckBoxLargDok");
    p.showDiscount = o.checked(QStringLiteral("CheckBoxSkid"));
    p.showSalesTax = o.checked(QStringLiteral("CheckBoxNSP"));
    p.showVat = o.checked(QStringLiteral("CheckBoxNDS"));
    p.showPaymentType = o.checked(QStringLiteral("CheckBoxTip"));
    p.certificatesInLines = o.checked(QStringLiteral("CheckBoxSertInNakl"));
    p.articleInCheck = o.checked(QStringLiteral("CheckBoxKestrelChek"));
    // A blank basis keeps the default of PaperOptions. Trimming is only for the test: the text is
    // stored with its spaces as entered.
    const QString basis = o.text(QStringLiteral("EditOsnov"));
    if (!basis.trimmed().isEmpty())
        p.basis = basis;
    p.basisWithNumber = o.checked(QStringLiteral("CheckBoxOsnovAddNumDokPO"));
    p.removeTop = state.removeTop;
    p.copies = state.copies;
    return p;
}

// Needs an open `Naklad` table with a current row and fails with a message otherwise. The table is
// refreshed only after a successful recalculation, and a failed refresh also stops the print.
Status SalesPrinting::recalculate()
{
    engine::Table *naklad = m_dm.table(QStringLiteral("Naklad"));
    if (!naklad || !naklad->isActive() || naklad->isEmpty())
        return Status::failure(QStringLiteral("Не выбрана накладная"));
    const qint64 kod = naklad->fieldByName(QStringLiteral("Kod")).asInteger();
    // Started from a print, "в/+" never inverts the invoice's `Oplata`.
    InvoicePricing pricing(SalesContext::of(m_dm));
    if (Status s = pricing.recalculate(kod, RecalcStart::Other); !s.ok())
        return s;
    return naklad->refresh();
}

Status SalesPrinting::show(const QStringList &forms, InvoicePaper paper, PaperOptions o,
                           const PrintPanelState &state, bool honourOutput, int copies,
                           QWidget *parent)
{
    // The tare has to be put into `paper` here, because the paper is moved into SalesPapers below.
    // Failing to open the store or to read the balances ends the print before anything is laid
    // out.
    if (forms.contains(QLatin1String("TQRTara"))) {
        // The buyer's tare on the invoice date, read for this print only.
        Result<std::shared_ptr<engine::Connection>> store = InvoiceTotals::openStore();
        if (!store.ok())
            return Status::failure(store.error());
        Result<QList<TareBalance>> tare =
            TareTurnover(**store, InvoiceTotals::vado())
                .forClient(qint64(paper.client), paper.date, paper.date);
        if (!tare.ok())
            return Status::failure(tare.error());
        paper.tare = *tare;
    }
    SalesPapers papers(std::move(paper), std::move(o));
    // The panel's choice counts only for commands that honour it; the others are previewed even
    // when the panel is set to the printer.
    const bool toPrinter = honourOutput && !state.preview;
    // A preview shows every copy; the printer gets one job of that many copies.
    reports::Document document;
    for (const QString &form : forms) {
        // For forms A and B with 3 copies, a preview holds A, A, A, B. For the printer each form
        // is laid out once and the count goes to print() instead, giving A, B three times.
        // Multiplying in both places would print nine of A. The test compares form ids, not
        // positions.
        Result<reports::Document> d =
            papers.layout(form, toPrinter || form != forms.first() ? 1 : copies);
        if (!d.ok())
            return Status::failure(d.error());
        // The combined document takes the title of its first form; later forms add pages without
        // renaming it.
        if (document.isEmpty() && document.title().isEmpty())
            document.setTitle(d->title());
        document.append(*d);
    }
    if (toPrinter)
        return reports::ReportViewer::print(document, copies, parent);
    reports::ReportViewer::show(document, parent);
    return {};
}

QString SalesPrinting::noPriceTagsMarked()
{
    return QStringLiteral("Не отмечено ни одной карточки для ценников: отметьте карточки "
                          "(«печать ценника») и напечатайте ценники снова.");
}

// The marks are read, laid out, shown and only then cleared, so a failure before the preview
// leaves the cards marked for another attempt.
Status SalesPrinting::priceTags(const QString &formId, QWidget *parent)
{
    engine::Table *cards = m_dm.table(QStringLiteral("KartaOborot"));
    if (!cards || !cards->connection())
        return Status::failure(QStringLiteral("Нет таблицы карточек"));
    PriceTagMarks marks(*cards->connection());
    Result<QList<QVariantMap>> rows = marks.marked();
    if (!rows.ok())
        return Status::failure(rows.error());
    if (rows->isEmpty())
        return Status::failure(noPriceTagsMarked());
    // Tags do not need a current invoice. If none can be read, a default InvoicePaper is used and
    // the labels taken from it, such as the seller's name, have nothing to show.
    Result<InvoicePaper> paper = InvoicePaperReader(m_dm).current();
    InvoicePaper seller;
    if (paper.ok())
        seller = *paper;
    // The empty braces give the default panel state: preview on, top margin kept, one copy.
    SalesPapers papers(seller, options({}));
    Result<reports::Document> d = papers.priceTags(formId, *rows);
    if (!d.ok())
        return Status::failure(d.error());
    reports::ReportViewer::show(*d, parent);
    // Printed or not, the tags shown lose their marks: one transaction for all of them.
    QList<qint64> kods;
    kods.reserve(rows->size());
    // The codes come from the rows that were laid out, not from a second query, so a card marked
    // while the preview was open is not included.
    for (const QVariantMap &r : *rows)
        kods.append(r.value(QStringLiteral("Kod")).toLongLong());
    if (Status s = marks.clear(kods); !s.ok())
        return s;
    return cards->refresh();
}

Status SalesPrinting::run(const QString &command, const PrintPanelState &state, QWidget *parent)
{
    // Paper commands are searched first, so an id present in both tables would run as a paper
    // command.
    if (const PaperCommand *p = findPaperCommand(command))
        return run(*p, state, parent);
    const PrintCommand *c = find(command);
    if (!c)
        return Status::failure(QStringLiteral("Нет команды печати ") + command);
    // This has to come before the paper is read; otherwise the print would show the amounts from
    // before the recalculation.
    if (c->panel) {
        if (Status s = recalculate(); !s.ok())
            return s;
    }
    Result<InvoicePaper> paper = InvoicePaperReader(m_dm).current();
    if (!paper.ok())
        return Status::failure(paper.error());
    const data::Options settings(m_catalogueKod);
    QStringList forms{QString::fromLatin1(c->form)};
    int copies = 1;
    // An empty form stands for the invoice, whose setting may yield several forms. A missing,
    // closed or empty `system` table counts as not one-column.
    if (forms.first().isEmpty()) {
        engine::Table *system = m_dm.table(QStringLiteral("system"));
        const bool oneColumn = system && system->isActive() && !system->isEmpty() &&
                               system->fieldByName(QStringLiteral("Installations")).asBool();
        const int setting = settings.number(QStringLiteral("SpinEditNumNaklad"));
        forms = paperchoice::invoiceForms(setting, oneColumn, paper->legal,
                                          settings.checked(QStringLiteral("CheckBoxTara")));
        // Only this branch can raise the copies above 1; the other commands of the table print
        // once whatever the panel's count is.
        copies = paperchoice::invoiceCopies(setting, oneColumn, state.copies);
    } else if (c->panel && forms.first() == QLatin1String("TQRShet")) {
        // Only the panel's tax invoice follows the setting. "NSFSimple" names the same form but is
        // not a panel command, so it keeps TQRShet.
        forms = {paperchoice::taxInvoiceForm(settings.number(QStringLiteral("SpinEditNumSF")))};
    }
    // The panel's commands follow the settings; a "Документы" item prints the designed
    // texts, except the consolidated invoice, whose payment type follows its setting.
    PaperOptions o = c->panel || command == QLatin1String("NNakladSvod")
                         ? options(state)
                         : paperchoice::menuOptions(command, *paper);
    // Set after the options are chosen, whichever source they came from. "NNakladSvod" shows the
    // difference: it follows the settings but, not being a panel command, leaves the margins
    // alone.
    o.applyPrinterMargins = c->panel;
    return show(forms, *paper, o, state, c->panel, copies, parent);
}

Status SalesPrinting::run(const PaperCommand &c, const PrintPanelState &state, QWidget *parent)
{
    // Tags return before the recalculation and the reading of the invoice, since their rows are
    // stock cards. A command without a fixed form takes the one chosen by the `SpinEditCennik`
    // setting.
    if (c.tags) {
        const QString form = QString::fromLatin1(c.form);
        return priceTags(
            form.isEmpty()
                ? priceTagForm(
                      data::Options(m_catalogueKod).number(QStringLiteral("SpinEditCennik")))
                : form,
            parent);
    }
    if (c.prelude) {
        if (Status s = recalculate(); !s.ok())
            return s;
    }
    Result<InvoicePaper> paper = InvoicePaperReader(m_dm).current();
    if (!paper.ok())
        return Status::failure(paper.error());
    // Testing the first character asks whether a separate form for legal entities is named, so
    // legalForm must be an empty string rather than null when there is none. Without one, a legal
    // buyer gets the ordinary form.
    const QString form = QString::fromLatin1(*c.legalForm && paper->legal ? c.legalForm : c.form);
    const bool panel = c.output == PaperCommand::Output::Panel;
    // An item that always previews prints the designed texts, as the other "Документы" items.
    PaperOptions o =
        panel ? options(state) : paperchoice::menuOptions(QString::fromLatin1(c.id), *paper);
    // The margins have their own flag here and do not depend on whether the command follows the
    // panel's output.
    o.applyPrinterMargins = c.margins;
    // One form and one copy: the panel's copy count is not used for these commands.
    return show({form}, *paper, o, state, panel, 1, parent);
}

} // namespace kestrel::sales
