/*
 * Prints a sales check from either grouped goods or single invoice lines, as the articleInCheck
 * option decides. definition() is laid out for the grouped rows; when the option is on, rows()
 * supplies the lines instead and fill() points three cells at the line fields. Both methods must
 * therefore get the same options for one print. Whether the buyer is legal decides the number on
 * the check and whether the seller's address and INN show.
 */
#include "sales/papers/salescheckform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

namespace {

// A legal buyer's check carries the invoice's official number, any other its code.
QString checkNumber(const InvoicePaper &paper)
{
    // With code 312 and official number "45", a legal buyer's check reads 45 and any other reads
    // 312.
    return paper.legal ? paper.number : QString::number(paper.kod);
}

} // namespace

reports::FormDefinition SalesCheckForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRCheck");
    f.title = QStringLiteral("Товарный чек");
    f.area = QStringLiteral("sales");
    f.source =
        reports::FormSource::rows(QStringLiteral("the invoice lines grouped"), groupedFields());
    f.printIfEmpty = false;
    f.grid.totalCaption.clear();
    // The fields ending in "_" belong to the grouped rows. The widths add up to 186, and the
    // totals in the summary end at the same edge, 136 + 50.
    f.columns = {
        {QStringLiteral("N"), QStringLiteral("N"), 8},
        {QStringLiteral("Код"), QStringLiteral("Kod_Tovar1"), 16},
        {QStringLiteral("Наименование"), QStringLiteral("Name"), 74},
        {QStringLiteral("Ед.Изм."), QStringLiteral("Ci"), 16},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol_"), 18},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 26, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid_"), 28, Kind::Money},
    };
    f.bands = [](reports::Report &report) {
        ReportBand &t = report.titleBand();
        caption(t, {0, 0, 22, 5}, QStringLiteral("Продавец:"));
        value(t, {22, 0, 168, 5}, QStringLiteral("REKVIZ_NAME")).setBold();
        value(t, {22, 5, 120, 5}, QStringLiteral("REKVIZ_ADRES")).setFontSize(8);
        // The caption is named so that fill() can hide it along with the INN value beside it.
        caption(t, {145, 5, 10, 5}, QStringLiteral("ИНН"), QStringLiteral("Caption_INN"))
            .setFontSize(8);
        value(t, {155, 5, 35, 5}, QStringLiteral("REKVIZ_INN")).setFontSize(8);
        caption(t, {20, 13, 75, 7}, QStringLiteral("Т О В А Р Н Ы Й   Ч Е К  №"))
            .setBold()
            .setFontSize(12);
        value(t, {95, 13, 25, 7}, QStringLiteral("CheckNumber")).setBold().setFontSize(12);
        caption(t, {120, 13, 8, 7}, QStringLiteral("от"));
        value(t, {128, 13, 30, 7}, QStringLiteral("Naklad_Data"));
        value(t, {158, 13, 32, 7}, QStringLiteral("PrintTime"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption(t, {0, 22, 25, 5}, QStringLiteral("Покупатель:"));
        value(t, {25, 22, 165, 5}, QStringLiteral("Klient_StrTip"));
        t.setHeight(29);

        ReportBand &s = report.summary();
        caption(s, {110, 1, 26, 5}, QStringLiteral("ИТОГО")).setBold();
        money(s, {136, 1, 50, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        caption(s, {110, 6, 26, 5}, QStringLiteral("Скидка:")).setFontSize(8);
        money(s, {136, 6, 50, 5}, QStringLiteral("Naklad_Skid")).setFontSize(8);
        value(s, {0, 12, 190, 5}, QStringLiteral("AmountWords")).setWordWrap();
        info(s, {0, 18, 190, 6});
        caption(s, {0, 26, 190, 5},
                QStringLiteral("Притензий по качеству и комплектации товара не имею__________"))
            .setFontSize(8);
        s.setHeight(32);
    };
    return f;
}

QList<QVariantMap> SalesCheckForm::rows(const InvoicePaper &paper,
                                        const PaperOptions &options) const
{
    // fill() tests the same option; changing the condition here alone would leave cells reading
    // fields of the other kind of row.
    return options.articleInCheck ? lineRows(paper) : groupedRows(paper);
}

void SalesCheckForm::fill(reports::Report &report, const PaperFill &fill) const
{
    const InvoicePaper &p = fill.paper;
    if (fill.options.articleInCheck) {
        // The text of a field cell is the name of the field it reads, so setting it redirects the
        // cell: the name column then shows the name with the article, and the quantity and sum
        // come from the line itself. The remaining columns keep their field names, so the line
        // rows have to supply those too.
        const QList<std::pair<QString, QString>> fields = {
            {QStringLiteral("Field_Name"), QStringLiteral("NameArtikul")},
            {QStringLiteral("Field_Kol_"), QStringLiteral("Kol")},
            {QStringLiteral("Field_SumSkid_"), QStringLiteral("SumSkid")}};
        for (const auto &[name, field] : fields)
            setTexts(report, name, field);
    }
    // Visibility is set both ways, so the result does not depend on what the labels were before.
    // The seller's name is not in this list and stays for every buyer.
    for (const QString &name : {QStringLiteral("Caption_INN"), QStringLiteral("REKVIZ_ADRES"),
                                QStringLiteral("REKVIZ_INN")})
        setVisibleAll(report, name, p.legal);
    // The same helper feeds documentTitle(), so the printed number and the document's name agree.
    setTexts(report, QStringLiteral("CheckNumber"), checkNumber(p));
}

QString SalesCheckForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Товарный чек"), checkNumber(paper), paper.date);
}

} // namespace kestrel::sales
