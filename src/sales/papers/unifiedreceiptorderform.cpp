/*
 * Prints a cash receipt order and its tear-off receipt side by side from the values of one
 * invoice. The definition declares a row source but no columns, and its callback draws both parts
 * into the title band and turns the detail band off. Most values appear twice, once in each part,
 * so a change to one part usually needs its counterpart in the other. The fill step then writes
 * the basis of the payment and decides whether the sales-tax line shows, finding both by element
 * name.
 */
#include "sales/papers/unifiedreceiptorderform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;

reports::FormDefinition UnifiedReceiptOrderForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRPO_Legal");
    f.title = QStringLiteral("Приходный кассовый ордер КО-1");
    f.area = QStringLiteral("sales");
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"), lineFields());
    f.printIfEmpty = false;
    f.bands = [](reports::Report &report) {
        // Both parts stand on fixed coordinates: the order takes x from 0 to 125, the cut line is
        // at 128 and the receipt takes 131 to 198. An element that crosses 128 would be cut in two
        // when the receipt is torn off.
        ReportBand &t = report.titleBand();
        // The order on the left, its tear-off receipt on the right of the cut line.
        caption(t, {55, 0, 70, 8},
                QStringLiteral("Унифицированная форма  №КО-1 Утверждена постановлением Госкомстата "
                               "России от 18.0898 №88"))
            .setWordWrap()
            .setFontSize(6)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption(t, {75, 9, 30, 4}, QStringLiteral("Форма по ОКУД")).setFontSize(7);
        caption(t, {105, 9, 20, 4}, QStringLiteral("0310001")).setFrame().setFontSize(7);
        value(t, {0, 13, 85, 5}, QStringLiteral("REKVIZ_NAME")).setBold().setFontSize(8);
        caption(t, {85, 13, 20, 4}, QStringLiteral("по ОКПО")).setFontSize(7);
        value(t, {105, 13, 20, 4}, QStringLiteral("REKVIZ_OKPO")).setFrame().setFontSize(7);
        caption(t, {65, 20, 30, 6}, QStringLiteral("Номер документа")).setFrame().setFontSize(6);
        caption(t, {95, 20, 30, 6}, QStringLiteral("Дата составления")).setFrame().setFontSize(6);
        caption(t, {0, 26, 65, 6}, QStringLiteral("Приходный кассовый ордер"))
            .setBold()
            .setFontSize(10);
        // The number and date boxes repeat the x and width of their headings, which start at 20
        // and are 6 mm high, so the frames meet at 26. Moving one means moving the other.
        value(t, {65, 26, 30, 6}, QStringLiteral("Naklad_N_nakladnoi"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        value(t, {95, 26, 30, 6}, QStringLiteral("Naklad_Data"))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
        // The widths add up to 125 mm, the full width of the order; the running x puts the column
        // edges at 0, 15, 40, 60, 80 and 105.
        const QList<std::pair<QString, double>> heads = {
            {QStringLiteral("Дебет"), 15},
            {QStringLiteral("Кредит код структурного подразделения"), 25},
            {QStringLiteral("корреспонди- рующий счет, субсчет"), 20},
            {QStringLiteral("код аналитического учета"), 20},
            {QStringLiteral("Сумма, руб., коп."), 25},
            {QStringLiteral("Код целевого назначения"), 20}};
        double x = 0;
        for (const auto &[heading, w] : heads) {
            caption(t, {x, 34, w, 10}, heading)
                .setFrame()
                .setWordWrap()
                .setFontSize(6)
                .setAlignment(Qt::AlignCenter);
            caption(t, {x, 44, w, 5}, QString()).setFrame();
            x += w;
        }
        // 80 and 25 repeat the left edge and width of the fifth column, 15 + 25 + 20 + 20 = 80, so
        // new widths above have to be carried over here. The frame is that of the empty cell the
        // loop has already placed.
        money(t, {80, 44, 25, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        caption(t, {0, 51, 25, 5}, QStringLiteral("Принято от")).setFontSize(8);
        value(t, {25, 51, 100, 5}, QStringLiteral("Klient_StrTip")).setFontSize(8);
        caption(t, {0, 57, 25, 5}, QStringLiteral("Основание:")).setFontSize(8);
        value(t, {25, 57, 100, 5}, QStringLiteral("QRLabelOsnov")).setWordWrap().setFontSize(8);
        caption(t, {0, 63, 25, 5}, QStringLiteral("Сумма")).setFontSize(8);
        value(t, {25, 63, 100, 9}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        caption(t, {0, 73, 25, 5}, QStringLiteral("В том числе")).setFontSize(8);
        caption(t, {25, 73, 18, 5}, QStringLiteral("НДС 20%")).setFontSize(8);
        money(t, {43, 73, 20, 5}, QStringLiteral("Naklad_NDS20")).setFontSize(8);
        caption(t, {65, 73, 18, 5}, QStringLiteral("НДС 10%")).setFontSize(8);
        money(t, {83, 73, 20, 5}, QStringLiteral("Naklad_NDS10")).setFontSize(8);
        // Has a name, unlike the VAT captions, because fill() hides it together with its amount;
        // the VAT captions are left alone there and stay even when an invoice has no such tax.
        caption(t, {25, 78, 18, 5}, QStringLiteral("НСП 5%"), QStringLiteral("Caption_NP5"))
            .setFontSize(8);
        money(t, {43, 78, 20, 5}, QStringLiteral("Naklad_NP5SUM")).setFontSize(8);
        caption(t, {0, 85, 40, 5}, QStringLiteral("Главный бухгалтер")).setFontSize(8);
        value(t, {75, 85, 50, 5}, QStringLiteral("REKVIZ_BUX")).setFontSize(8);
        caption(t, {0, 91, 40, 5}, QStringLiteral("Получил кассир")).setFontSize(8);
        t.add(ReportElement::line({128, 0}, {128, 105}, 0.1));

        // The receipt.
        value(t, {131, 0, 67, 5}, QStringLiteral("REKVIZ_NAME@2")).setBold().setFontSize(8);
        caption(t, {131, 8, 67, 6}, QStringLiteral("КВИТАНЦИЯ"))
            .setBold()
            .setFontSize(11)
            .setAlignment(Qt::AlignCenter);
        caption(t, {131, 14, 50, 5}, QStringLiteral("к приходному кассовому ордеру №"))
            .setFontSize(7);
        // The ending `@2` keeps the receipt's element apart from the order's element for the same
        // value. fill() passes the bare names only and counts on the helpers to reach both copies.
        value(t, {181, 14, 17, 5}, QStringLiteral("Naklad_N_nakladnoi@2")).setFontSize(8);
        caption(t, {131, 19, 8, 5}, QStringLiteral("от")).setFontSize(8);
        value(t, {139, 19, 40, 5}, QStringLiteral("Naklad_Data@2")).setFontSize(8);
        caption(t, {131, 25, 22, 5}, QStringLiteral("Принято от")).setFontSize(8);
        value(t, {131, 30, 67, 5}, QStringLiteral("Klient_StrTip@2")).setFontSize(8);
        caption(t, {131, 36, 22, 5}, QStringLiteral("Основание:")).setFontSize(8);
        value(t, {131, 41, 67, 9}, QStringLiteral("QRLabelOsnov@2")).setWordWrap().setFontSize(8);
        caption(t, {131, 51, 15, 5}, QStringLiteral("Сумма")).setFontSize(8);
        money(t, {146, 51, 30, 5}, QStringLiteral("Naklad_SumSkid@2")).setBold();
        value(t, {131, 57, 67, 12}, QStringLiteral("AmountWords@2")).setWordWrap().setFontSize(8);
        caption(t, {131, 70, 25, 5}, QStringLiteral("В том числе")).setFontSize(8);
        caption(t, {131, 75, 18, 5}, QStringLiteral("НДС 20%")).setFontSize(8);
        money(t, {149, 75, 20, 5}, QStringLiteral("Naklad_NDS20@2")).setFontSize(8);
        caption(t, {131, 80, 18, 5}, QStringLiteral("НДС 10%")).setFontSize(8);
        money(t, {149, 80, 20, 5}, QStringLiteral("Naklad_NDS10@2")).setFontSize(8);
        caption(t, {131, 85, 18, 5}, QStringLiteral("НСП 5%"), QStringLiteral("Caption_NP5@2"))
            .setFontSize(8);
        money(t, {149, 85, 20, 5}, QStringLiteral("Naklad_NP5SUM@2")).setFontSize(8);
        caption(t, {131, 91, 30, 5}, QStringLiteral("М.П. (штампа)")).setFontSize(8);
        caption(t, {131, 97, 35, 5}, QStringLiteral("Главный бухгалтер")).setFontSize(8);
        caption(t, {131, 102, 20, 5}, QStringLiteral("Кассир")).setFontSize(8);
        // The lowest text, the cashier's caption, ends at 102 + 5 = 107, so a line added below it
        // needs a greater height here.
        t.setHeight(108);
        // The lines are the paper's reason to print, not its content.
        report.detail().setEnabled(false);
    };
    return f;
}

void UnifiedReceiptOrderForm::fill(reports::Report &report, const PaperFill &fill) const
{
    const PaperOptions &o = fill.options;
    const InvoicePaper &p = fill.paper;
    // Both conditions must hold: an amount of 0 hides the line, and so does an amount of 12.50
    // with method 2. The tax invoice differs: it shows its sales-tax column for method 1 alone and
    // does not look at the amount.
    const bool np5 = p.np5 > 0 && p.method <= 1;
    setVisibleAll(report, QStringLiteral("Caption_NP5"), np5);
    setVisibleAll(report, QStringLiteral("Naklad_NP5SUM"), np5);
    // The condition chooses between two whole texts: the basis «Договор» with the number «15»
    // gives «Договор 15» when the option is on and «Договор» when it is off. The number is the one
    // used in the document title.
    setTexts(report, QStringLiteral("QRLabelOsnov"),
             o.basisWithNumber ? o.basis + u' ' + p.number : o.basis);
}

QString UnifiedReceiptOrderForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Приходный кассовый ордер"), paper.number, paper.date);
}

} // namespace kestrel::sales
