/*
 * Describes the printed form of a tax invoice over grouped lines and supplies its data.
 * definition() builds the layout with no invoice at hand: the columns, plus a callback that places
 * named elements in the title, page header and summary bands. rows() takes the grid figures from
 * groupedRows(), and fill() writes the texts that depend on one print into elements found by name.
 * Names tie these steps together, so a field or element renamed in one place has to be renamed in
 * the others too.
 */
#include "sales/papers/consolidatedtaxinvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using Kind = reports::FormColumn::Kind;

namespace {

// The widths add up to 198, the width the title and summary elements also span, so a wider column
// has to be paid for by a narrower one. Kol_, CenaNoNds_, SumNoNds_, SumNDS_ and SumSkid_L are
// group figures from groupedRows(); Name, Ci, Nds, Country and KodTD are values shared by the
// whole group.
QList<reports::FormColumn> columns()
{
    return {
        {QStringLiteral("Наименование товара (описание выполненных работ, оказанных услуг)"),
         QStringLiteral("Name"), 41},
        {QStringLiteral("Един. изм."), QStringLiteral("Ci"), 10},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol_"), 12},
        {QStringLiteral("Цена   (тариф)  за единицу измерения"), QStringLiteral("CenaNoNds_"), 16,
         Kind::Money},
        {QStringLiteral("Стоимость товаров (работ, услуг), всего без налога"),
         QStringLiteral("SumNoNds_"), 20, Kind::Money, true},
        {QStringLiteral("в том числе акциз"), QStringLiteral("Akciz"), 10},
        {QStringLiteral("Нало-говая ставка"), QStringLiteral("Nds"), 10},
        {QStringLiteral("Сумма налога"), QStringLiteral("SumNDS_"), 18, Kind::Money, true},
        {QStringLiteral("Стоимость товаров (работ, услуг), всего с учетом налога"),
         QStringLiteral("SumSkid_L"), 20, Kind::Money, true},
        {QStringLiteral("Страна происхождения"), QStringLiteral("Country"), 21},
        {QStringLiteral("Номер грузовой таможенной декларации"), QStringLiteral("KodTD"), 20},
    };
}

} // namespace

reports::FormDefinition ConsolidatedTaxInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRLQueryShet");
    f.title = QStringLiteral("Счет-фактура (сводная)");
    f.area = QStringLiteral("sales");
    // The source fields are taken from columns(), so a column added there reaches the row source
    // without a second list to maintain.
    QStringList fields;
    for (const reports::FormColumn &c : columns())
        fields << c.field;
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines grouped"), fields);
    f.page.setMargins(10, 10, 7, 5);
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 20;
    f.grid.rowHeightMm = 5;
    f.grid.totalCaption = QStringLiteral("Всего к оплате");
    f.columns = columns();
    // The callback captures nothing and calls columns() again, so it stays valid after
    // definition() has returned.
    f.bands = [](reports::Report &report) {
        gridFonts(report, 6, 7);
        // This has to run before the captions below are added: it resizes just the elements the
        // summary already holds, while the later ones choose their own size.
        for (reports::ReportElement &e : report.summary().elements())
            e.setFontSize(8);
        ReportBand &t = report.titleBand();
        caption(t, {118, 0, 80, 4},
                QStringLiteral("ПОСТАНОВЛЕНИЕ Правительства РФ от 27.07.2002 №575 "))
            .setFontSize(6)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption(t, {40, 4, 45, 7}, QStringLiteral("Счет - фактура №")).setBold().setFontSize(12);
        value(t, {85, 4, 25, 7}, QStringLiteral("Naklad_N_SHET")).setBold().setFontSize(12);
        caption(t, {110, 4, 8, 7}, QStringLiteral("от")).setFontSize(12);
        value(t, {118, 4, 40, 7}, QStringLiteral("Naklad_Data")).setBold().setFontSize(12);
        // Pairs of printed label and element name, in printing order. fill() looks up
        // REKVIZ_Phones, GruzPNakl_FHONE, QRLabelGruzOut and QRLabelGruzPol by exactly these
        // names.
        const QList<std::pair<QString, QString>> rows = {
            {QStringLiteral("Продавец:"), QStringLiteral("REKVIZ_NAME")},
            {QStringLiteral("Адрес:"), QStringLiteral("REKVIZ_ADRES")},
            {QStringLiteral("Телефон:"), QStringLiteral("REKVIZ_Phones")},
            {QStringLiteral("Идентификационный номер продавца (ИНН): "),
             QStringLiteral("REKVIZ_INN")},
            {QStringLiteral("Грузоотправитель и его адрес: "), QStringLiteral("QRLabelGruzOut")},
            {QStringLiteral("Грузополучатель и его адрес:"), QStringLiteral("QRLabelGruzPol")},
            {QStringLiteral("Телефон:"), QStringLiteral("GruzPNakl_FHONE")},
            {QStringLiteral("К платежно-расчетному документу № "),
             QStringLiteral("Naklad_N_nakladnoi")},
            {QStringLiteral("Покупатель:"), QStringLiteral("Klient_StrTip")},
            {QStringLiteral("Адрес:"), QStringLiteral("Klient_ADRES")},
            {QStringLiteral("Телефон:"), QStringLiteral("Klient_Phones")},
            {QStringLiteral("Идентификационный номер покупателя  (ИНН):"),
             QStringLiteral("Klient_INN")},
        };
        // y is the top of the next row. Twelve rows of 4.5 starting at 13 end at 67, which puts
        // the postscript at 71.5 and makes the band 78 high; adding a row moves all of that by
        // itself.
        double y = 13;
        for (const auto &[text, name] : rows) {
            caption(t, {0, y, 75, 4.5}, text).setFontSize(8);
            // The payment row shares its line with a date, so its value is cut to 25 and ends at
            // 100, where the word "от" begins. Of the names listed, just REKVIZ_NAME ends in NAME
            // and prints bold.
            const bool payment = name == QLatin1String("Naklad_N_nakladnoi");
            value(t, {75, y, payment ? 25.0 : 123.0, 4.5}, name)
                .setFontSize(8)
                .setBold(name.endsWith(QLatin1String("NAME")));
            if (payment) {
                caption(t, {100, y, 8, 4.5}, QStringLiteral("от")).setFontSize(8);
                // The heading already has an element called Naklad_Data, so this second date
                // carries a name of its own.
                value(t, {108, y, 40, 4.5}, QStringLiteral("Naklad_Data@2")).setFontSize(8);
            }
            y += 4.5;
        }
        caption(t, {0, y, 198, 4.5},
                QStringLiteral("Дополнение (условия оплаты по договору (контракту), способ "
                               "отправления и т.п.)"))
            .setFontSize(7);
        value(t, {0, y + 4.5, 198, 5}, QStringLiteral("PS"))
            .setWordWrap()
            .setStretch()
            .setFontSize(8);
        t.setHeight(y + 11);

        // Gets the same columns as the grid, so the printed numbers follow a change of columns.
        columnNumbers(report.pageHeader(), columns(), 4);

        ReportBand &s = report.summary();
        caption(s, {0, 9, 95, 5},
                QStringLiteral("Руководитель организации (индивидуальный предприниматель)"))
            .setFontSize(7);
        value(s, {95, 9, 40, 5}, QStringLiteral("REKVIZ_BOSS")).setFontSize(8);
        caption(s, {136, 9, 28, 5}, QStringLiteral("Главный бухгалтер")).setFontSize(7);
        value(s, {164, 9, 34, 5}, QStringLiteral("REKVIZ_BUX")).setFontSize(8);
        caption(s, {0, 14, 198, 4},
                QStringLiteral("(реквизиты свидетельства о государственной регистрации "
                               "индивидуального предпринимателя)"))
            .setFontSize(6);
        caption(s, {0, 19, 30, 5}, QStringLiteral("ВЫДАЛ")).setFontSize(8);
        caption(s, {100, 19, 20, 5}, QStringLiteral("М. П.")).setFontSize(8);
        caption(s, {0, 25, 198, 5},
                QStringLiteral("ПРИМЕЧАНИЕ. 1. Без печати недействителен.  2.Первый экземпляр - "
                               "покупателю, второй экземпляр - продавцу."))
            .setFontSize(7);
        info(s, {0, 31, 198, 6});
        s.setHeight(38);
    };
    return f;
}

QList<QVariantMap> ConsolidatedTaxInvoiceForm::rows(const InvoicePaper &paper,
                                                    const PaperOptions &) const
{
    return groupedRows(paper);
}

// A blank address returns the full name alone, which avoids a trailing space. Name "ООО Ромашка"
// with address " Тверь " gives "ООО Ромашка Тверь".
QString ConsolidatedTaxInvoiceForm::consigneeText(const InvoicePaper &paper)
{
    const QString address = paper.consignee.address.trimmed();
    return address.isEmpty() ? paper.consignee.fullName : paper.consignee.fullName + u' ' + address;
}

// A blank consignor name is the sign that the seller ships the goods itself:
// InvoicePaperReader::current() leaves the consignor empty when the invoice has no consignor code.
// The address is tested only after that, so an address without a name is not printed.
QString ConsolidatedTaxInvoiceForm::consignorText(const InvoicePaper &paper)
{
    if (paper.consignor.name.trimmed().isEmpty())
        return QStringLiteral("Он же.");
    const QString address = paper.consignor.address.trimmed();
    return address.isEmpty() ? paper.consignor.name
                             : paper.consignor.name + QStringLiteral("  адрес: ") + address;
}

void ConsolidatedTaxInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    setTexts(report, QStringLiteral("REKVIZ_Phones"), PaperFill::phones(fill.paper.seller));
    setTexts(report, QStringLiteral("GruzPNakl_FHONE"), fill.paper.consignee.phone);
    // A "Документы" item prints the designed labels: no consignee, the seller ships.
    const bool design = fill.options.menuPrint;
    // Both labels are set on either path, so neither depends on a text left in the layout.
    setTexts(report, QStringLiteral("QRLabelGruzPol"),
             design ? QString() : consigneeText(fill.paper));
    setTexts(report, QStringLiteral("QRLabelGruzOut"),
             design ? QStringLiteral("Он же.") : consignorText(fill.paper));
}

// Uses the tax invoice number, which the reader takes from N_SHET, to agree with the Naklad_N_SHET
// element in the heading; the external invoice uses N_nakladnoi instead.
QString ConsolidatedTaxInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Счет-фактура"), paper.taxNumber, paper.date);
}

} // namespace kestrel::sales
