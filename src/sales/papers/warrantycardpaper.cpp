/*
 * Fills the warranty card from the template row that comes with the invoice. The definition
 * carries only the id, since the layout is declared elsewhere, and fill() hands the picture and
 * four texts to the shared template code by element name.
 */
#include "sales/papers/warrantycardpaper.h"

#include "reports/report.h"
#include "reports/templaterow.h"

namespace kestrel::sales {

reports::FormDefinition WarrantyCardPaper::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRGarant");
    return f;
}

void WarrantyCardPaper::fill(reports::Report &report, const PaperFill &fill) const
{
    QVariantMap row = fill.paper.warranty;
    // The row keeps the picture under its field name, while the form element is called QRImage1,
    // so the value is added to a copy under that name.
    row.insert(QStringLiteral("QRImage1"), row.value(QStringLiteral("GarantPict")));
    reports::applyTemplateRow(report, row,
                              {QStringLiteral("QRImage1"), QStringLiteral("StrTitle"),
                               QStringLiteral("StrHeader"), QStringLiteral("StrItogo"),
                               QStringLiteral("StrFooter")});
}

QString WarrantyCardPaper::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Гарантийный талон"), QString::number(paper.kod), paper.date);
}

} // namespace kestrel::sales
