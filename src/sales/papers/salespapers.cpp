/*
 * Turns one invoice into laid-out documents. The constructor computes the totals once, and the
 * labels, the VAT text and the form-specific filling all use that same set. To lay out a paper, a
 * report is created from the registry by its id, given a row source, filled by element name and
 * only then laid out, because the filling changes the texts that the layout prints. A form found
 * by findPaperForm adds its own rows, title and texts; other registered forms fall back to the
 * plain invoice lines and a general title. Price tags take the same path with stock cards as rows.
 */
#include "sales/papers/salespapers.h"

#include "base/moneytext.h"
#include "reports/displayformat.h"
#include "reports/formregistry.h"
#include "reports/memorysource.h"
#include "reports/report.h"
#include "sales/papers/paperform.h"
#include "sales/papers/salespaperforms.h"

#include <QRegularExpression>

namespace kestrel::sales {

using reports::ReportBand;
using reports::ReportElement;

namespace {

// An invalid date formats to an empty string, so a missing date leaves its label blank.
const QString kDate = QStringLiteral("dd.MM.yyyy");

// Visits the band itself before its children, recursively, so elements in nested bands at any
// depth are reached.
void forEachBand(ReportBand &band, const std::function<void(ReportBand &)> &visit)
{
    visit(band);
    for (const std::unique_ptr<ReportBand> &child : band.children())
        forEachBand(*child, visit);
}

// Applies a change to the elements whose name is `name` itself or `name` followed by "@" and a
// suffix. The suffix lets one value appear several times on a form under distinct names. If
// nothing matches, nothing happens.
void forEachNamed(reports::Report &report, const QString &name,
                  const std::function<void(ReportElement &)> &apply)
{
    // The "@" is part of the prefix so that longer names stay separate: "Klient_NAME" reaches
    // "Klient_NAME@2" but not an element called "Klient_NAME2".
    const QString prefix = name + u'@';
    auto visit = [&](ReportBand &band) {
        for (ReportElement &e : band.elements()) {
            if (e.name() == name || e.name().startsWith(prefix))
                apply(e);
        }
    };
    // These six bands are the roots of the search; an element in a band that is not under one of
    // them keeps its text and visibility.
    for (ReportBand *band : {&report.titleBand(), &report.pageHeader(), &report.columnHeader(),
                             &report.detail(), &report.summary(), &report.pageFooter()})
        forEachBand(*band, visit);
}

// Joins two parts with one space and drops blank ones, so a phone without a fax gives just the
// phone, with no trailing space, and two blank parts give an empty string.
QString joined(const QString &a, const QString &b)
{
    return QStringList{a.trimmed(), b.trimmed()}
        .filter(QRegularExpression(QStringLiteral("\\S")))
        .join(u' ');
}

} // namespace

// A name the form does not have is silently skipped, which lets SalesPapers::fill offer its whole
// label table to any form. A misspelt name therefore shows up only as an unchanged label.
void setTexts(reports::Report &report, const QString &name, const QString &text)
{
    forEachNamed(report, name, [&](ReportElement &e) { e.setText(text); });
}

void setVisibleAll(reports::Report &report, const QString &name, bool visible)
{
    forEachNamed(report, name, [&](ReportElement &e) { e.setVisible(visible); });
}

// The totals are computed from m_paper, not from the parameter, which has already been moved from.
// This relies on m_paper being declared before m_totals in the class, since members are
// initialised in declaration order.
SalesPapers::SalesPapers(InvoicePaper paper, PaperOptions options)
    : m_paper(std::move(paper))
    , m_options(std::move(options))
    , m_totals(paperTotals(m_paper))
{}

const reports::FormRegistry &SalesPapers::registry()
{
    reports::FormRegistry &r = reports::FormRegistry::instance();
    // Initialising a function-local static runs the lambda exactly once, even if several threads
    // make the first call together.
    static const bool added = [&r] {
        for (const reports::FormDefinition &form : salespaperforms::all()) {
            // An id that is already registered keeps its existing definition.
            if (!r.contains(form.id)) {
                // Every form passes its check in the sales tests; a failure here leaves the
                // form out, and its print reports it as unknown.
                (void)r.add(form);
            }
        }
        return true;
    }();
    (void)added; // the forms are added once, on the first call; the flag itself is not read
    return r;
}

// Rounds before formatting and fixes the Russian locale, so the printed amount does not depend on
// the regional settings of the machine.
QString SalesPapers::money(double value) const
{
    return reports::DisplayFormat::money().format(reports::roundMoney(value),
                                                  QLocale(QLocale::Russian, QLocale::Russia));
}

// Builds the same PaperFill that fill() hands to a form, so this text and the form's own VAT label
// come from one calculation.
QString SalesPapers::vatLabel() const
{
    return PaperFill{m_paper, m_totals, m_options}.vatLabel();
}

QString SalesPapers::documentTitle(const QString &id) const
{
    if (const PaperForm *form = findPaperForm(id))
        return form->documentTitle(m_paper);
    // A form without its own PaperForm is titled as an invoice, numbered by the internal `kod`
    // rather than by the printed `number`.
    return paperTitle(QStringLiteral("Накладная"), QString::number(m_paper.kod), m_paper.date);
}

// Fills in two passes: first the labels common to the papers, then the form's own fill(). The
// order matters because a form may overwrite a common label, as the certificate order does with
// "AmountWords".
void SalesPapers::fill(reports::Report &report, const QString &id) const
{
    const InvoicePaper &p = m_paper;
    // The time is taken once and used both for the report and for the "PrintTime" label, so the
    // two cannot differ within a print.
    const QDateTime when =
        m_options.printTime.isValid() ? m_options.printTime : QDateTime::currentDateTime();
    report.setPrintDateTime(when);
    // Maps element names to texts. Amounts go through money(), while "AmountWords" spells out the
    // same m_totals.sum that "Naklad_SumSkid" shows in figures.
    const QList<std::pair<QString, QString>> texts = {
        {QStringLiteral("NakladMet_NAME"), p.paymentName},
        {QStringLiteral("Naklad_Kod"), QString::number(p.kod)},
        {QStringLiteral("Naklad_N_nakladnoi"), p.number},
        {QStringLiteral("Naklad_N_SHET"), p.taxNumber},
        {QStringLiteral("Naklad_Data"), p.date.toString(kDate)},
        {QStringLiteral("Naklad_DateReal"), p.shipDate.toString(kDate)},
        {QStringLiteral("Naklad_SumSkid"), money(m_totals.sum)},
        {QStringLiteral("Naklad_Sum_Prodagi"), money(m_totals.listSum)},
        {QStringLiteral("Naklad_Skid"), money(m_totals.discount)},
        {QStringLiteral("Naklad_NDS10"), money(m_totals.vat(10))},
        {QStringLiteral("Naklad_NDS20"), money(m_totals.vat(20))},
        {QStringLiteral("Naklad_NP5SUM"), money(p.np5)},
        {QStringLiteral("Naklad_NP5BazaSUM"), money(p.np5Base)},
        {QStringLiteral("REKVIZ_NAME"), p.seller.name},
        {QStringLiteral("REKVIZ_ADRES"), p.seller.address},
        {QStringLiteral("REKVIZ_INN"), p.seller.inn},
        {QStringLiteral("REKVIZ_OKPO"), p.seller.okpo},
        {QStringLiteral("REKVIZ_BOSS"), p.seller.boss},
        {QStringLiteral("REKVIZ_BUX"), p.seller.accountant},
        {QStringLiteral("Klient_NAME"), p.buyer.name},
        {QStringLiteral("Klient_StrTip"), p.buyer.fullName},
        {QStringLiteral("Klient_ADRES"), p.buyer.address},
        {QStringLiteral("Klient_INN"), p.buyer.inn},
        {QStringLiteral("Klient_OKPO"), p.buyer.okpo},
        {QStringLiteral("Klient_Phones"), joined(p.buyer.phone, p.buyer.fax)},
        {QStringLiteral("KN_S_Tip"), p.buyer.shortForm},
        {QStringLiteral("GruzPNakl_NAME"), p.consignee.name},
        {QStringLiteral("GruzPNakl_Str_Tip"), p.consignee.fullName},
        {QStringLiteral("GruzPNakl_ADRES"), p.consignee.address},
        {QStringLiteral("GruzPNakl_OKPO"), p.consignee.okpo},
        {QStringLiteral("PS"), p.postscript},
        {QStringLiteral("Info"), p.info.toHtmlEscaped()},
        {QStringLiteral("PrintTime"), when.toString(QStringLiteral("dd.MM.yyyy hh:mm"))},
        {QStringLiteral("AmountWords"), reports::amountInWords(m_totals.sum)},
    };
    for (const auto &[name, text] : texts)
        setTexts(report, name, text);

    const PaperForm *form = findPaperForm(id);
    // Replaces the form's own top and bottom margins, and only for forms that accept it. With
    // removeTop set they become 0 and 50, otherwise 10 and 10.
    if (m_options.applyPrinterMargins && form && form->honoursPrinterMargins()) {
        report.pageSetup().marginTop = m_options.removeTop ? 0.0 : 10.0;
        report.pageSetup().marginBottom = m_options.removeTop ? 50.0 : 10.0;
    }
    if (form)
        form->fill(report, {m_paper, m_totals, m_options});
}

Result<reports::Document> SalesPapers::layout(const QString &id, int copies) const
{
    std::unique_ptr<reports::Report> report = registry().create(id);
    if (!report)
        return Result<reports::Document>::failure(QStringLiteral("Нет печатной формы ") + id);
    const PaperForm *form = findPaperForm(id);
    // The report is given only the address of `rows`, so this local has to stay alive until the
    // last layout() call below.
    reports::MemorySource rows(form ? form->rows(m_paper, m_options) : lineRows(m_paper));
    report->setSource(&rows);
    fill(*report, id);
    reports::Document document;
    // A count of zero or less still yields one copy; a count of 3 appends three complete layouts
    // to the same document.
    for (int i = 0; i < std::max(1, copies); ++i)
        document.append(report->layout());
    document.setTitle(documentTitle(id));
    return document;
}

// Follows layout() but takes the cards as rows and makes a single pass. The labels are still
// filled from m_paper, which supplies the seller's details on the tags.
Result<reports::Document> SalesPapers::priceTags(const QString &id,
                                                 const QList<QVariantMap> &cards) const
{
    std::unique_ptr<reports::Report> report = registry().create(id);
    if (!report)
        return Result<reports::Document>::failure(QStringLiteral("Нет печатной формы ") + id);
    reports::MemorySource rows(cards);
    report->setSource(&rows);
    fill(*report, id);
    reports::Document document = report->layout();
    document.setTitle(documentTitle(id));
    return document;
}

} // namespace kestrel::sales
