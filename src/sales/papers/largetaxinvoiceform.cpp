/*
 * Lays out and fills the landscape tax invoice that `taxInvoiceForm` picks for setting 3.
 * `definition` describes the rows, page and grid and leaves the title and the extra summary rows
 * to its `bands` function. The three tax sums come from the rows, so `fill` writes no amounts: it
 * sets only the date and the seller's name and phones, finding the labels by the names given in
 * `bands`. Positions are in millimetres and tied to the column widths.
 */
#include "sales/papers/largetaxinvoiceform.h"

#include "reports/dateformat.h"
#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using Kind = reports::FormColumn::Kind;

namespace {

// Prints four rows of 4.5 mm with the left edge at `x`, so two blocks can stand side by side. The
// heading row has a narrow caption and a wide value, the others the reverse, but both come to 134
// mm: 28 + 106 and 55 + 79.
void partyBlock(ReportBand &t, double x, double y, const QString &heading, const QString &prefix)
{
    const QList<std::pair<QString, QString>> rows = {
        {heading, prefix + QStringLiteral("StrTip")},
        {QStringLiteral("АДРЕС:"), prefix + QStringLiteral("ADRES")},
        {QStringLiteral("ТЕЛЕФОН:"), prefix + QStringLiteral("Phones")},
        {QStringLiteral("Идентификационный номер (ИНН):"), prefix + QStringLiteral("INN")}};
    for (const auto &[text, name] : rows) {
        const bool head = text == heading;
        // The widths are written as doubles because a conditional between ints would be a
        // narrowing conversion inside the braces of the rectangle and would not compile.
        caption(t, {x, y, head ? 28.0 : 55.0, 4.5}, text).setBold(head).setFontSize(8);
        value(t, {x + (head ? 28.0 : 55.0), y, head ? 106.0 : 79.0, 4.5}, name)
            .setBold(head)
            .setFontSize(8);
        y += 4.5;
    }
}

} // namespace

reports::FormDefinition LargeTaxInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRSFLarg");
    f.title = QStringLiteral("Счет-фактура (большая, альбомная)");
    f.area = QStringLiteral("sales");
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"),
                                         {QStringLiteral("Name"), QStringLiteral("Ci"),
                                          QStringLiteral("Kol"), QStringLiteral("CenaNoNds"),
                                          QStringLiteral("SumNoNds"), QStringLiteral("Nds"),
                                          QStringLiteral("SumNds"), QStringLiteral("SumWithNds"),
                                          QStringLiteral("Country"), QStringLiteral("KodTD")});
    f.page.orientation = reports::PageSetup::Orientation::Landscape;
    f.page.setMargins(10, 10, 10, 15);
    f.grid.headerHeightMm = 16;
    f.grid.rowHeightMm = 5;
    // Captions the grid's own total row, which covers the three money columns marked `true` below.
    f.grid.totalCaption = QStringLiteral("Итого");
    // The widths add up to 272 mm, the right edge that the title rows keep as well. The column
    // with tax starts at 70 + 14 + 16 + 22 + 26 + 14 + 12 + 24 = 198, a number the summary
    // repeats, so a width changed before it moves that total out of line.
    f.columns = {
        {QStringLiteral("Наименование товара (описание выполненных работ, оказанных услуг)"),
         QStringLiteral("Name"), 70},
        {QStringLiteral("Еди-ница изме- рения"), QStringLiteral("Ci"), 14},
        {QStringLiteral("Коли- чество"), QStringLiteral("Kol"), 16},
        {QStringLiteral("Цена (тариф) без налога"), QStringLiteral("CenaNoNds"), 22, Kind::Money},
        {QStringLiteral("Сумма без налога"), QStringLiteral("SumNoNds"), 26, Kind::Money, true},
        {QStringLiteral("в том числе акциз"), QStringLiteral("Akciz"), 14},
        {QStringLiteral("Ставка налога"), QStringLiteral("Nds"), 12},
        {QStringLiteral("Сумма налога"), QStringLiteral("SumNds"), 24, Kind::Money, true},
        {QStringLiteral("Всего с налогом"), QStringLiteral("SumWithNds"), 26, Kind::Money, true},
        {QStringLiteral("Страна происхож-дения"), QStringLiteral("Country"), 22},
        {QStringLiteral("Номер грузовой таможенной декларации"), QStringLiteral("KodTD"), 26},
    };
    f.bands = [](reports::Report &report) {
        gridFonts(report, 7, 8);
        // `gridFonts` leaves the summary alone, so its elements are sized here. The loop has to
        // run before the captions below are added, otherwise it would shrink those as well.
        for (reports::ReportElement &e : report.summary().elements())
            e.setFontSize(8);
        ReportBand &t = report.titleBand();
        caption(t, {40, 0, 70, 8}, QStringLiteral("СЧЕТ - ФАКТУРА №"))
            .setBold()
            .setFontSize(14)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value(t, {112, 0, 30, 8}, QStringLiteral("Naklad_N_SHET")).setBold().setFontSize(14);
        value(t, {142, 0, 80, 8}, QStringLiteral("QRLabelDate")).setFontSize(12);
        partyBlock(t, 0, 10, QStringLiteral("ПРОДАВЕЦ:"), QStringLiteral("REKVIZ_"));
        // Starts 4 mm right of the seller block, which ends at 134, and reaches 138 + 134 = 272.
        // Both blocks end at 10 + 4 × 4.5 = 28, above the consignor row at 30.
        partyBlock(t, 138, 10, QStringLiteral("ПОКУПАТЕЛЬ:"), QStringLiteral("Klient_"));
        caption(t, {0, 30, 60, 4.5}, QStringLiteral("Грузоотправитель и его адрес:"))
            .setFontSize(8);
        // The consignor is fixed text, "the same", referring to the seller; no label is filled for
        // it.
        caption(t, {60, 30, 80, 4.5}, QStringLiteral(" Он же")).setFontSize(8);
        caption(t, {0, 34.5, 60, 4.5}, QStringLiteral("Грузополучатель и его адрес:"))
            .setFontSize(8);
        value(t, {60, 34.5, 212, 4.5}, QStringLiteral("GruzPNakl_Str_Tip")).setFontSize(8);
        caption(t, {0, 39, 60, 4.5}, QStringLiteral("К платежно-расчетному документу №"))
            .setFontSize(8);
        value(t, {60, 39, 212, 4.5}, QStringLiteral("GruzPNakl_ADRES")).setFontSize(8);
        // The last title row ends at 39 + 4.5 = 43.5, so 45 still holds it.
        t.setHeight(45);

        // "Всего к оплате:" repeats the total with tax under its column (x 198).
        ReportBand &s = report.summary();
        // Starts 8 mm down to leave the top of the band to the grid's totals.
        caption(s, {136, 8, 60, 5}, QStringLiteral("Всего к оплате:"))
            .setBold()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Sums the rows again instead of copying the grid's figure, under a separate name.
        total(s, {198, 8, 26, 5}, QStringLiteral("SumWithNds"),
              QStringLiteral("TotalAll_SumWithNds"))
            .setBold();
        caption(s, {0, 16, 52, 5}, QStringLiteral("Руководитель предприятия"));
        value(s, {52, 16, 50, 5}, QStringLiteral("REKVIZ_BOSS"));
        caption(s, {140, 16, 30, 5}, QStringLiteral("Гл. бухгалтер"));
        value(s, {170, 16, 50, 5}, QStringLiteral("REKVIZ_BUX"));
        caption(s, {0, 23, 30, 5}, QStringLiteral("ВЫДАЛ"));
        caption(s, {0, 29, 30, 5}, QStringLiteral("М. П."));
        // The row for the stamp ends at 29 + 5 = 34, just inside this height.
        s.setHeight(35);
    };
    return f;
}

void LargeTaxInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    setTexts(report, QStringLiteral("QRLabelDate"), reports::longDate(fill.paper.date));
    setTexts(report, QStringLiteral("REKVIZ_StrTip"), fill.paper.seller.name);
    setTexts(report, QStringLiteral("REKVIZ_Phones"), PaperFill::phones(fill.paper.seller));
}

QString LargeTaxInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    // Uses the same number and date as the large invoice's title, so the two differ only in the
    // leading words.
    return paperTitle(QStringLiteral("Счет-фактура"), paper.taxNumber, paper.date);
}

} // namespace kestrel::sales
