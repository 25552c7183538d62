/*
 * Turns the lines of an invoice into a flat table of certificates and lays out the appendix that
 * prints it. rows() produces maps whose keys are the field names that definition() declares and
 * binds to columns, so a key has to be changed in both places. The heading consists of fixed
 * labels and of empty named ones that receive the invoice's and the firm's texts by name, which
 * leaves fill() nothing to do.
 */
#include "sales/papers/certificatelistform.h"

#include "reports/report.h"

#include <QRegularExpression>

namespace kestrel::sales {

using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

namespace {

// Joins the parts that hold at least one visible character, so a missing part leaves no stray
// separator: {"A1", " "} gives "A1", and two blank parts give an empty string. The parts that stay
// are not trimmed.
QString joinedNonEmpty(const QStringList &parts, const QString &separator)
{
    return QStringList(parts).filter(QRegularExpression(QStringLiteral("\\S"))).join(separator);
}

} // namespace

QList<QVariantMap> CertificateListForm::rows(const InvoicePaper &paper, const PaperOptions &) const
{
    // An invalid date formats to an empty string, which the join below drops: with just the
    // opening date known, the period reads "01.02.2024" without a dash.
    const QString date = QStringLiteral("dd.MM.yyyy");
    QList<QVariantMap> rows;
    for (const PaperLine &line : paper.lines) {
        if (line.certificates.isEmpty()) {
            // A line without certificates still gets its row, so the goods stay visible in the
            // list; the other four keys are absent and their cells have no value.
            rows.append({{QStringLiteral("Name"), line.name}});
            continue;
        }
        // Reset for each line: with three certificates the name stands in the first row and the
        // next two have it empty, which makes them read as one group.
        bool first = true;
        for (const PaperCertificate &c : line.certificates) {
            rows.append({{QStringLiteral("Name"), first ? line.name : QString()},
                         {QStringLiteral("Numbers"), joinedNonEmpty({c.regNum, c.num}, "\n")},
                         {QStringLiteral("Period"),
                          joinedNonEmpty({c.opens.toString(date), c.closes.toString(date)},
                                         QStringLiteral(" - "))},
                         {QStringLiteral("Issuer"), c.issuer},
                         {QStringLiteral("Fab"), c.maker}});
            first = false;
        }
    }
    return rows;
}

FormDefinition CertificateListForm::definition() const
{
    FormDefinition f;
    f.id = QStringLiteral("TQRSert");
    f.title = QStringLiteral("Сертификаты к накладной");
    f.area = QStringLiteral("sales");
    f.source = FormSource::rows(QStringLiteral("the certificates of the invoice lines"),
                                {QStringLiteral("Name"), QStringLiteral("Numbers"),
                                 QStringLiteral("Period"), QStringLiteral("Issuer"),
                                 QStringLiteral("Fab")});
    f.grid.headerHeightMm = 10;
    f.grid.rowHeightMm = 5;
    // No column here is summed, so a caption for totals would have nothing beside it.
    f.grid.totalCaption.clear();
    // The widths add up to 190 mm, the same as the full-width texts of the title band; widening
    // one column means narrowing another.
    f.columns = {
        {QStringLiteral("Наименование товара"), QStringLiteral("Name"), 50},
        {QStringLiteral("Регистрационный, учетный №№"), QStringLiteral("Numbers"), 40},
        {QStringLiteral("Срок действия"), QStringLiteral("Period"), 25},
        {QStringLiteral("Кем выдан наименование, адрес организации"), QStringLiteral("Issuer"), 45},
        {QStringLiteral("Изготовитель"), QStringLiteral("Fab"), 30},
    };
    f.bands = [](reports::Report &report) {
        // These loops restyle the cells made from the columns above, so they work on elements that
        // already exist when this function is called.
        for (ReportElement &e : report.columnHeader().elements())
            e.setWordWrap().setFontSize(8);
        // A long name or issuer wraps and the whole row grows with it.
        for (ReportElement &e : report.detail().elements())
            e.setWordWrap().setStretch().setFontSize(8);
        ReportBand &t = report.titleBand();
        t.add(ReportElement::label({0, 0, 95, 6},
                                   QStringLiteral("Приложение к накладной (товарному чеку) №"))
                  .setBold());
        // Added empty and found later by its name; the name, not the position, is what has to be
        // kept.
        t.add(ReportElement::label({95, 0, 25, 6}, QString())
                  .setName(QStringLiteral("Naklad_N_nakladnoi"))
                  .setBold());
        t.add(ReportElement::label({120, 0, 8, 6}, QStringLiteral("от")));
        t.add(ReportElement::label({128, 0, 30, 6}, QString())
                  .setName(QStringLiteral("Naklad_Data")));
        // The sentence breaks off on purpose: the firm's name and address in the next row at 12
        // complete it.
        t.add(
            ReportElement::label(
                {0, 7, 190, 5},
                QStringLiteral("Безопасность товара подтверждена сертификатами, оригиналы которых "
                               "находятся у "))
                .setFontSize(8));
        t.add(ReportElement::label({0, 12, 95, 5}, QString())
                  .setName(QStringLiteral("REKVIZ_NAME"))
                  .setBold()
                  .setFontSize(8));
        t.add(ReportElement::label({95, 12, 95, 5}, QString())
                  .setName(QStringLiteral("REKVIZ_ADRES"))
                  .setFontSize(8));
        t.add(ReportElement::label(
                  {0, 17, 190, 5},
                  QStringLiteral("Согласно постановления Правительства РФ № 55 от 19.01.1998г."))
                  .setFontSize(8));
        // The last text ends at 22, which leaves 2 mm before the table.
        t.setHeight(24);
    };
    return f;
}

void CertificateListForm::fill(reports::Report &, const PaperFill &) const
{
    // Every text of the list is one the papers share.
}

QString CertificateListForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Сертификаты к накладной"), paper.number, paper.date);
}

} // namespace kestrel::sales
