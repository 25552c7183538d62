#include "sales/papers/consolidatedinvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

reports::FormDefinition ConsolidatedInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQNakladSum");
    f.title = QStringLiteral("Товарная накладная ТОРГ-12");
    f.area = QStringLiteral("sales");
    f.source =
        reports::FormSource::rows(QStringLiteral("the invoice lines grouped"), groupedFields());
    f.page.setMargins(5, 10, 10, 5);
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 18;
    f.grid.rowHeightMm = 5;
    f.grid.totalHeightMm = 6;
    f.grid.totalCaption = QStringLiteral("ИТОГО");
    f.columns = {
        {QStringLiteral("Но- мер по по- рядку"), QStringLiteral("N"), 7},
        {QStringLiteral("Товар наименование"), QStringLiteral("Name"), 44},
        {QStringLiteral("Товар код"), QStringLiteral("Kod_Tovar1"), 12},
        {QStringLiteral("Единица измерения"), QStringLiteral("Ci"), 10},
        {QStringLiteral("в одном месте"), QStringLiteral("Orig_Pak"), 10},
        {QStringLiteral("мест, штук"), QStringLiteral("Pak_"), 12, Kind::Money, true},
        {QStringLiteral("Количество (масса нетто)"), QStringLiteral("Kol_"), 14, Kind::Money, true},
        {QStringLiteral("Цена, руб. коп."), QStringLiteral("CenaNoNds_"), 15, Kind::Money},
        {QStringLiteral("Сумма без учета НДС, руб. коп."), QStringLiteral("SumNoNds_"), 18,
         Kind::Money, true},
        {QStringLiteral("НДС ставка, %"), QStringLiteral("Nds"), 9},
        {QStringLiteral("НДС сумма, руб. коп."), QStringLiteral("SumNDS_"), 16, Kind::Money, true},
        {QStringLiteral("Сумма с учетом НДС, руб. коп."), QStringLiteral("SumSkid_L"), 18,
         Kind::Money, true},
    };
    f.bands = [](reports::Report &report) {
        gridFonts(report, 6, 7);
        ReportBand &t = report.titleBand();
        caption(t, {0, 0, 25, 4}, QStringLiteral("Тип оплаты:"),
                QStringLiteral("Caption_NakladMet"))
            .setFontSize(8);
        value(t, {25, 0, 60, 4}, QStringLiteral("NakladMet_NAME")).setFontSize(8);
        caption(
            t, {95, 0, 100, 8},
            QStringLiteral("Унифицированная форма № ТОРГ-12 Утверждена постановлением Госкомстата "
                           "Росии от 25.12.98 №132"))
            .setWordWrap()
            .setFontSize(6)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption(t, {0, 5, 28, 4}, QStringLiteral("Дата реализации:")).setFontSize(8);
        value(t, {28, 5, 20, 4}, QStringLiteral("Naklad_DateReal")).setFontSize(8);
        caption(t, {50, 5, 12, 4}, QStringLiteral("Время:")).setFontSize(8);
        value(t, {62, 5, 30, 4}, QStringLiteral("PrintTime")).setFontSize(8);
        caption(t, {140, 9, 30, 4}, QStringLiteral("Форма по ОКУД")).setFontSize(7);
        caption(t, {170, 9, 25, 4}, QStringLiteral("0330212")).setFrame().setFontSize(7);
        value(t, {0, 10, 140, 4}, QStringLiteral("REKVIZ_NAME")).setBold().setFontSize(8);
        value(t, {0, 14, 140, 4}, QStringLiteral("REKVIZ_ADRES")).setFontSize(7);
        caption(t, {140, 13, 30, 4}, QStringLiteral("по ОКПО")).setFontSize(7);
        value(t, {170, 13, 25, 4}, QStringLiteral("REKVIZ_OKPO")).setFrame().setFontSize(7);
        caption(t, {0, 20, 28, 4}, QStringLiteral("Грузополучатель")).setFontSize(7);
        value(t, {28, 20, 112, 4}, QStringLiteral("GruzPNakl_NAME")).setFontSize(7);
        value(t, {28, 24, 112, 4}, QStringLiteral("GruzPNakl_ADRES")).setFontSize(7);
        value(t, {170, 20, 25, 4}, QStringLiteral("GruzPNakl_OKPO")).setFrame().setFontSize(7);
        caption(t, {0, 29, 28, 4}, QStringLiteral("Поставщик")).setFontSize(7);
        value(t, {28, 29, 112, 4}, QStringLiteral("REKVIZ_NAME@2")).setFontSize(7);
        value(t, {170, 29, 25, 4}, QStringLiteral("REKVIZ_OKPO@2")).setFrame().setFontSize(7);
        caption(t, {0, 34, 28, 4}, QStringLiteral("Плательщик")).setFontSize(7);
        value(t, {28, 34, 112, 4}, QStringLiteral("Klient_StrTip")).setFontSize(7);
        value(t, {28, 38, 112, 4}, QStringLiteral("Klient_ADRES")).setFontSize(7);
        value(t, {170, 34, 25, 4}, QStringLiteral("Klient_OKPO")).setFrame().setFontSize(7);
        caption(t, {0, 43, 28, 4}, QStringLiteral("Основание")).setFontSize(7);
        t.add(ReportElement::line({28, 47}, {140, 47}, 0.2));
        caption(t, {120, 43, 50, 4}, QStringLiteral("Транспортная накладная")).setFontSize(7);
        caption(t, {170, 41, 12, 4}, QStringLiteral("номер")).setFrame().setFontSize(6);
        caption(t, {182, 41, 13, 4}, QStringLiteral("дата")).setFrame().setFontSize(6);
        caption(t, {90, 50, 35, 4}, QStringLiteral("Номер документа")).setFrame().setFontSize(6);
        caption(t, {125, 50, 35, 4}, QStringLiteral("Дата составления")).setFrame().setFontSize(6);
        caption(t, {30, 54, 60, 6}, QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ")).setBold().setFontSize(11);
        value(t, {90, 54, 35, 6}, QStringLiteral("Naklad_N_nakladnoi"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        value(t, {125, 54, 35, 6}, QStringLiteral("Naklad_Data"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        t.setHeight(62);

        // The column numbers of the unified form on every page.
        ReportBand &p = report.pageHeader();
        const QList<double> widths = {7, 44, 12, 10, 10, 12, 14, 15, 18, 9, 16, 18};
        double x = 0;
        for (int i = 0; i < widths.size(); ++i) {
            caption(p, {x, 0, widths.at(i), 4}, QString::number(i + 1))
                .setFrame()
                .setFontSize(6)
                .setAlignment(Qt::AlignCenter);
            x += widths.at(i);
        }
        p.setHeight(4);

        ReportBand &s = report.summary();
        caption(s, {109, 1, 15, 4}, QStringLiteral("X")).setAlignment(Qt::AlignCenter);
        caption(s, {142, 1, 9, 4}, QStringLiteral("X")).setAlignment(Qt::AlignCenter);
        caption(s, {0, 7, 83, 4}, QStringLiteral("Всего по накладной")).setBold();
        for (const auto &[field, xx, w] : {std::tuple{QStringLiteral("Pak_"), 83.0, 12.0},
                                           {QStringLiteral("Kol_"), 95.0, 14.0},
                                           {QStringLiteral("SumNoNds_"), 124.0, 18.0},
                                           {QStringLiteral("SumNDS_"), 151.0, 16.0},
                                           {QStringLiteral("SumSkid_L"), 167.0, 18.0}})
            s.add(ReportElement::sum({xx, 7, w, 4}, field, reports::DisplayFormat::fromMask(".00"))
                      .setName(QStringLiteral("TotalAll_") + field)
                      .setBold()
                      .setZeroBlank()
                      .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        const QStringList fillIn = {
            QStringLiteral("Товарная накладная имеет приложение на ____ листах и содержит ____ "
                           "порядковых номеров записей"),
            QStringLiteral("Масса груза (нетто) ____________  Масса груза (брутто) ____________  "
                           "Всего мест ________"),
            QStringLiteral("Приложение (паспорта, сертификаты и т.п.) на ____ листах   По "
                           "доверенности № ______ от __________"),
            QStringLiteral(
                "Отпуск разрешил ____________________   Груз принял ____________________"),
            QStringLiteral("Главный ( старший ) бухгалтер ______________   Груз получил "
                           "грузополучатель ______________"),
            QStringLiteral("Отпуск груза произвел ____________________   М.П.")};
        double y = 13;
        value(s, {0, y, 185, 5}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        y += 6;
        for (const QString &line : fillIn) {
            caption(s, {0, y, 185, 4}, line).setFontSize(7);
            y += 4.5;
        }
        info(s, {0, y + 1, 185, 6});
        s.setHeight(y + 8);
        for (ReportElement &e : s.elements()) {
            if (e.name().startsWith(QLatin1String("Total_")))
                e.setFormat(reports::DisplayFormat::fromMask(".00")).setZeroBlank();
        }
    };
    return f;
}

QList<QVariantMap> ConsolidatedInvoiceForm::rows(const InvoicePaper &paper,
                                                 const PaperOptions &) const
{
    return groupedRows(paper);
}

void ConsolidatedInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    const PaperOptions &o = fill.options;
    setVisibleAll(report, QStringLiteral("Caption_NakladMet"), o.showPaymentType);
    setVisibleAll(report, QStringLiteral("NakladMet_NAME"), o.showPaymentType);
    setTexts(report, QStringLiteral("AmountWords"),
             QStringLiteral("ВСЕГО отпущено на сумму: ") + fill.amountInWords());
}

QString ConsolidatedInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Товарная накладная"), paper.number, paper.date);
}

} // namespace kestrel::sales
