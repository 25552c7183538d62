/*
 * Lays out a tax invoice as a twelve-column table of the invoice lines between a block of seller
 * and buyer details and a signature block. The definition sets page, grid and columns and stores a
 * callback that places the title and summary elements by millimetre coordinates. Elements are
 * found by name: the fill step looks up the sales-tax parts and the VAT text by strings, so
 * renaming a field or an element here breaks that link without a compile error.
 */
#include "sales/papers/taxinvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

reports::FormDefinition TaxInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRShet");
    f.title = QStringLiteral("Счет-фактура (простая)");
    f.area = QStringLiteral("sales");
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"), lineFields());
    f.page.setMargins(10, 10, 7, 5);
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 20;
    f.grid.rowHeightMm = 5;
    f.grid.totalCaption = QStringLiteral("Всего к оплате");
    // The widths add up to 198 mm, which the full-width texts of the title and summary use too, so
    // one column can grow only at another's cost. The trailing true marks the columns that get a
    // total; the unit price has none, since a sum of prices would mean nothing.
    f.columns = {
        {QStringLiteral("Наименование товара (описание выполненных работ, оказанных услуг)"),
         QStringLiteral("Name"), 41},
        {QStringLiteral("Еди-ница изме- рения"), QStringLiteral("Ci"), 10},
        {QStringLiteral("Коли- чество"), QStringLiteral("Kol"), 12},
        {QStringLiteral("Цена (тариф) без налога"), QStringLiteral("CenaNoNds"), 16, Kind::Money},
        {QStringLiteral("Сумма без налога"), QStringLiteral("SumNoNds"), 18, Kind::Money, true},
        {QStringLiteral("в том числе акциз"), QStringLiteral("Akciz"), 10},
        {QStringLiteral("Ставка налога"), QStringLiteral("Nds"), 10},
        {QStringLiteral("Сумма налога"), QStringLiteral("SumNds"), 16, Kind::Money, true},
        {QStringLiteral("Сумма налога с продаж"), QStringLiteral("SumNo"), 14, Kind::Money, true},
        {QStringLiteral("Страна происхож-дения"), QStringLiteral("Country"), 15},
        {QStringLiteral("Номер грузовой таможенной декларации"), QStringLiteral("KodTD"), 18},
        {QStringLiteral("Всего с налогом"), QStringLiteral("SumWithNds"), 18, Kind::Money, true},
    };
    f.bands = [](reports::Report &report) {
        gridFonts(report, 6, 7);
        // Runs before the summary gets its own texts, so it reaches only what is already there;
        // moved to the end it would also enlarge the 7-point note.
        for (ReportElement &e : report.summary().elements())
            e.setFontSize(8);
        ReportBand &t = report.titleBand();
        caption(t, {40, 0, 45, 7}, QStringLiteral("Счет - фактура №")).setBold().setFontSize(12);
        value(t, {85, 0, 25, 7}, QStringLiteral("Naklad_N_SHET")).setBold().setFontSize(12);
        caption(t, {110, 0, 8, 7}, QStringLiteral("от")).setFontSize(12);
        value(t, {118, 0, 40, 7}, QStringLiteral("Naklad_Data")).setBold().setFontSize(12);
        const QList<std::pair<QString, QString>> rows = {
            {QStringLiteral("Продавец:"), QStringLiteral("REKVIZ_NAME")},
            {QStringLiteral("Адрес:"), QStringLiteral("REKVIZ_ADRES")},
            {QStringLiteral("Идентификационный номер продавца (ИНН): "),
             QStringLiteral("REKVIZ_INN")},
            {QStringLiteral("Грузоотправитель и его адрес: Он же"), QString()},
            {QStringLiteral("Грузополучатель и его адрес:"), QStringLiteral("GruzPNakl_Str_Tip")},
            {QStringLiteral("К платежно-расчетному документу №         от"), QString()},
            {QStringLiteral("Покупатель:"), QStringLiteral("Klient_StrTip")},
            {QStringLiteral("Адрес:"), QStringLiteral("Klient_ADRES")},
            {QStringLiteral("Телефон:"), QStringLiteral("Klient_Phones")},
            {QStringLiteral("Идентификационный номер покупателя  (ИНН):"),
             QStringLiteral("Klient_INN")},
        };
        // Ten rows of 4.5 mm starting at 9 leave y at 54 after the loop, and the texts below hang
        // on it: `PS` starts at 58.5 and the band is 65 high. They follow when a row is added.
        double y = 9;
        for (const auto &[heading, name] : rows) {
            caption(t, {0, y, 75, 4.5}, heading).setFontSize(8);
            // A row with an empty name is a heading alone. Values run from 75 to 198, except the
            // consignee's, which stops at 120 where its address begins. `REKVIZ_NAME` is the one
            // name here ending in a capital E, so only the seller's name is bold; a new name with
            // that ending would turn bold too.
            if (!name.isEmpty())
                value(t, {75, y, name.startsWith(QLatin1String("Gruz")) ? 45.0 : 123.0, 4.5}, name)
                    .setFontSize(8)
                    .setBold(name.endsWith(u'E'));
            y += 4.5;
        }
        // 27 is the fifth row of the loop, 9 + 4 × 4.5; unlike the texts below it is fixed, so a
        // row inserted above the consignee means adding 4.5 here.
        value(t, {120, 27, 78, 4.5}, QStringLiteral("GruzPNakl_ADRES")).setFontSize(8);
        caption(t, {0, y, 198, 4.5},
                QStringLiteral(
                    "Дополнение (условия оплаты по договору (контракту), способ отправления и "
                    "т.п.)"))
            .setFontSize(7);
        value(t, {0, y + 4.5, 198, 5}, QStringLiteral("PS"))
            .setWordWrap()
            .setStretch()
            .setFontSize(8);
        t.setHeight(y + 11);

        ReportBand &s = report.summary();
        value(s, {0, 9, 198, 5}, QStringLiteral("QRLabelNDS")).setBold().setFontSize(8);
        caption(s, {0, 16, 70, 5}, QStringLiteral("Руководитель организации(предприятия)"))
            .setFontSize(8);
        caption(s, {110, 16, 40, 5}, QStringLiteral("Гл. бухгалтер")).setFontSize(8);
        caption(s, {0, 22, 20, 5}, QStringLiteral("М. П.")).setFontSize(8);
        caption(s, {0, 28, 30, 5}, QStringLiteral("ВЫДАЛ")).setFontSize(8);
        caption(s, {0, 34, 198, 5},
                QStringLiteral("ПРИМЕЧАНИЕ. 1. Без печати недействителен.  2.Первый экземпляр - "
                               "покупателю, второй экземпляр - продавцу."))
            .setFontSize(7);
        info(s, {0, 40, 198, 6});
        s.setHeight(47);
    };
    return f;
}

void TaxInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    // The sales-tax column prints for cash invoices only.
    const bool salesTax = fill.paper.method == 1;
    // The names come from the column's field `SumNo`: heading, line value and total have to switch
    // together, or amounts would stand without their heading.
    for (const QString &name : {QStringLiteral("Caption_SumNo"), QStringLiteral("Field_SumNo"),
                                QStringLiteral("Total_SumNo")})
        setVisibleAll(report, name, salesTax);
    setTexts(report, QStringLiteral("QRLabelNDS"), fill.vatLabel());
}

QString TaxInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Счет-фактура"), paper.taxNumber, paper.date);
}

} // namespace kestrel::sales
