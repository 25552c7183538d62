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

const QString kDate = QStringLiteral("dd.MM.yyyy");

void forEachBand(ReportBand &band, const std::function<void(ReportBand &)> &visit)
{
    visit(band);
    for (const std::unique_ptr<ReportBand> &child : band.children())
        forEachBand(*child, visit);
}

void forEachNamed(reports::Report &report, const QString &name,
                  const std::function<void(ReportElement &)> &apply)
{
    const QString prefix = name + u'@';
    auto visit = [&](ReportBand &band) {
        for (ReportElement &e : band.elements()) {
            if (e.name() == name || e.name().startsWith(prefix))
                apply(e);
        }
    };
    for (ReportBand *band : {&report.titleBand(), &report.pageHeader(), &report.columnHeader(),
                             &report.detail(), &report.summary(), &report.pageFooter()})
        forEachBand(*band, visit);
}

QString joined(const QString &a, const QString &b)
{
    return QStringList{a.trimmed(), b.trimmed()}
        .filter(QRegularExpression(QStringLiteral("\\S")))
        .join(u' ');
}

// The forms the print panel's `CheckBox2` sets the top and bottom margins of.
bool honoursPrinterMargins(const QString &id)
{
    const PaperForm *form = findPaperForm(id);
    return id == QLatin1String("TQRNaklad") || id == QLatin1String("TQRShet") ||
           id == QLatin1String("TQRPO_Legal") || (form && form->honoursPrinterMargins());
}

bool readsGroupedLines(const QString &id)
{
    return id == QLatin1String("TQNakladSum") || id == QLatin1String("TQRCheck");
}

} // namespace

void setTexts(reports::Report &report, const QString &name, const QString &text)
{
    forEachNamed(report, name, [&](ReportElement &e) { e.setText(text); });
}

void setVisibleAll(reports::Report &report, const QString &name, bool visible)
{
    forEachNamed(report, name, [&](ReportElement &e) { e.setVisible(visible); });
}

SalesPapers::SalesPapers(InvoicePaper paper, PaperOptions options)
    : m_paper(std::move(paper))
    , m_options(std::move(options))
    , m_totals(paperTotals(m_paper))
{}

const reports::FormRegistry &SalesPapers::registry()
{
    reports::FormRegistry &r = reports::FormRegistry::instance();
    static const bool added = [&r] {
        for (const reports::FormDefinition &form : salespaperforms::all()) {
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

QString SalesPapers::money(double value) const
{
    return reports::DisplayFormat::money().format(reports::roundMoney(value),
                                                  QLocale(QLocale::Russian, QLocale::Russia));
}

QString SalesPapers::vatLabel() const
{
    const double vat10 = m_totals.vat(10);
    const double vat20 = m_totals.vat(20);
    if (vat10 + vat20 <= 0)
        return {};
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    return QStringLiteral("НДС10% ") + reports::roundMoneyText(vat10, ru) +
           QStringLiteral("  НДС20% ") + reports::roundMoneyText(vat20, ru);
}

QString SalesPapers::documentTitle(const QString &id) const
{
    if (const PaperForm *form = findPaperForm(id))
        return form->documentTitle(m_paper);
    const QString date = m_paper.date.toString(kDate);
    auto title = [&](const QString &what, const QString &number) -> QString {
        return what + u' ' + number.trimmed() + QStringLiteral(" от ") + date;
    };
    if (id == QLatin1String("TQRShet"))
        return title(QStringLiteral("Счет-фактура"), m_paper.taxNumber);
    if (id == QLatin1String("TQNakladSum"))
        return title(QStringLiteral("Товарная накладная"), m_paper.number);
    if (id == QLatin1String("TQRPO_Legal"))
        return title(QStringLiteral("Приходный кассовый ордер"), m_paper.number);
    if (id == QLatin1String("TQRCheck"))
        return title(QStringLiteral("Товарный чек"),
                     m_paper.legal ? m_paper.number : QString::number(m_paper.kod));
    if (id.startsWith(QLatin1String("TQRCena")) || id.startsWith(QLatin1String("TQRLCena")))
        return QStringLiteral("Ценники");
    return title(QStringLiteral("Накладная"), QString::number(m_paper.kod));
}

void SalesPapers::fill(reports::Report &report, const QString &id) const
{
    const InvoicePaper &p = m_paper;
    const QDateTime when =
        m_options.printTime.isValid() ? m_options.printTime : QDateTime::currentDateTime();
    report.setPrintDateTime(when);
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

    if (m_options.applyPrinterMargins && honoursPrinterMargins(id)) {
        report.pageSetup().marginTop = m_options.removeTop ? 0.0 : 10.0;
        report.pageSetup().marginBottom = m_options.removeTop ? 50.0 : 10.0;
    }

    if (id == QLatin1String("TQRNaklad")) {
        setTexts(report, QStringLiteral("QRLabelDocName"),
                 m_options.documentName.toUpper() + QStringLiteral(" №"));
        for (const std::unique_ptr<ReportBand> &child : report.detail().children())
            child->setEnabled(m_options.certificatesInLines);
        for (const QString &name :
             {QStringLiteral("Caption_Sum_Prodagi"), QStringLiteral("Naklad_Sum_Prodagi"),
              QStringLiteral("Caption_Skid"), QStringLiteral("Naklad_Skid")})
            setVisibleAll(report, name, m_options.showDiscount);
    } else if (id == QLatin1String("TQNakladSum")) {
        setVisibleAll(report, QStringLiteral("Caption_NakladMet"), m_options.showPaymentType);
        setVisibleAll(report, QStringLiteral("NakladMet_NAME"), m_options.showPaymentType);
        setTexts(report, QStringLiteral("AmountWords"),
                 QStringLiteral("ВСЕГО отпущено на сумму: ") +
                     reports::amountInWords(m_totals.sum));
    } else if (id == QLatin1String("TQRShet")) {
        // The sales-tax column prints for cash invoices only.
        const bool salesTax = p.method == 1;
        for (const QString &name : {QStringLiteral("Caption_SumNo"), QStringLiteral("Field_SumNo"),
                                    QStringLiteral("Total_SumNo")})
            setVisibleAll(report, name, salesTax);
        setTexts(report, QStringLiteral("QRLabelNDS"), vatLabel());
    } else if (id == QLatin1String("TQRPO_Legal")) {
        const bool np5 = p.np5 > 0 && p.method <= 1;
        setVisibleAll(report, QStringLiteral("Caption_NP5"), np5);
        setVisibleAll(report, QStringLiteral("Naklad_NP5SUM"), np5);
        setTexts(report, QStringLiteral("QRLabelOsnov"),
                 m_options.basisWithNumber ? m_options.basis + u' ' + p.number : m_options.basis);
    } else if (id == QLatin1String("TQRCheck")) {
        if (m_options.articleInCheck) {
            const QList<std::pair<QString, QString>> fields = {
                {QStringLiteral("Field_Name"), QStringLiteral("NameArtikul")},
                {QStringLiteral("Field_Kol_"), QStringLiteral("Kol")},
                {QStringLiteral("Field_SumSkid_"), QStringLiteral("SumSkid")}};
            for (const auto &[name, field] : fields)
                setTexts(report, name, field);
        }
        for (const QString &name : {QStringLiteral("Caption_INN"), QStringLiteral("REKVIZ_ADRES"),
                                    QStringLiteral("REKVIZ_INN")})
            setVisibleAll(report, name, p.legal);
        setTexts(report, QStringLiteral("CheckNumber"),
                 p.legal ? p.number : QString::number(p.kod));
    } else if (const PaperForm *form = findPaperForm(id)) {
        form->fill(report, {m_paper, m_totals, m_options});
    }
}

Result<reports::Document> SalesPapers::layout(const QString &id, int copies) const
{
    std::unique_ptr<reports::Report> report = registry().create(id);
    if (!report)
        return Result<reports::Document>::failure(QStringLiteral("Нет печатной формы ") + id);
    const bool ungroupedCheck = id == QLatin1String("TQRCheck") && m_options.articleInCheck;
    const PaperForm *form = findPaperForm(id);
    reports::MemorySource rows(form                                       ? form->rows(m_paper)
                               : readsGroupedLines(id) && !ungroupedCheck ? groupedRows(m_paper)
                                                                          : lineRows(m_paper));
    report->setSource(&rows);
    fill(*report, id);
    reports::Document document;
    for (int i = 0; i < std::max(1, copies); ++i)
        document.append(report->layout());
    document.setTitle(documentTitle(id));
    return document;
}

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
