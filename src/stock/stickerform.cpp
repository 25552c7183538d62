// The lot stickers (TQRStiker), declared as data: one form for the stickers of an invoice's
// lines and of a receipt's lots.
#include "goodsreportforms.h"

#include "reports/report.h"

namespace kestrel::stock::goodsforms {

using reports::FormDefinition;
using reports::FormSource;
using reports::ReportElement;

FormDefinition stickers()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRStiker");
    f.title = QStringLiteral("Стикеры");
    f.area = QStringLiteral("stock");
    // The code cell reads `KodPrihoda`: an invoice line's lot, or a receipt lot's own code
    // under that name.
    f.source = FormSource::rows(QStringLiteral("the lots of the invoice lines or of a receipt"),
                                {QStringLiteral("KodPrihoda")});
    f.page.setMargins(5, 10, 5, 5);
    f.detailColumns = {10, 20, 0, reports::DetailColumns::Order::AcrossFirst};
    f.bands = [](reports::Report &report) {
        reports::ReportBand &d = report.detail();
        d.add(ReportElement::frame({0, 0, 20, 16}, 0.2).setName(QStringLiteral("QRShape1")));
        // A long firm name takes up to three small lines rather than losing its ends.
        d.add(ReportElement::label({1, 0.3, 18, 6}, QString())
                  .setName(QStringLiteral("REKVIZ_NAME"))
                  .setFontSize(4)
                  .setWordWrap()
                  .setAlignment(Qt::AlignCenter)
                  .setFrame(ReportElement::Bottom, 0.1));
        d.add(ReportElement::field({0.5, 6.5, 19, 6}, QStringLiteral("KodPrihoda"))
                  .setName(QStringLiteral("QRDBTextKod"))
                  .setBold()
                  .setFontSize(14)
                  .setAlignment(Qt::AlignCenter));
        d.add(ReportElement::frame({1, 13, 18, 2.5}, 0.1)
                  .setName(QStringLiteral("QRShape2"))
                  .setFill(Qt::black, Qt::BDiagPattern));
        d.setHeight(17);
    };
    return f;
}

} // namespace kestrel::stock::goodsforms
