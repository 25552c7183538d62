/*
 * Builds a cash receipt order and its receipt side by side in the title band, in two variants that
 * share one layout: for an invoice and for a certificate. The layout creates fixed captions and
 * empty named elements; the texts arrive later, first from SalesPapers::fill and then from fill()
 * here. Elements of the receipt repeat a name of the order with "@2" added, so one setTexts call
 * fills both halves. The names used in the layout and in the filling must therefore stay in step.
 */
#include "sales/papers/simplereceiptorderform.h"

#include "base/moneytext.h"
#include "reports/report.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

namespace {

using Order = SimpleReceiptOrderForm::Order;

// A fixed caption. It gets no name, so setTexts and setVisibleAll cannot reach it later.
ReportElement &text(ReportBand &band, const QRectF &rect, const QString &label)
{
    return band.add(ReportElement::label(rect, label)).setFontSize(8);
}

// An empty element that prints nothing until a text is set under `name`. The result is returned by
// reference so that the caller can go on styling it.
ReportElement &value(ReportBand &band, const QRectF &rect, const QString &name)
{
    return band.add(ReportElement::label(rect, QString())).setName(name).setFontSize(8);
}

// Amounts are right-aligned so that the figures of stacked lines end at the same edge.
ReportElement &money(ReportBand &band, const QRectF &rect, const QString &name)
{
    return value(band, rect, name).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The buyer as the order names it: the name with its ownership form, or (the certificate
// order) the short form and the name apart.
void payer(ReportBand &t, Order order, double x, double y, double width, const QString &suffix)
{
    if (order == Order::Invoice) {
        value(t, {x, y, width, 5}, QStringLiteral("Klient_StrTip") + suffix);
        return;
    }
    // The short form takes the first 12 units and the name the rest: with x = 22 and width = 98
    // the name starts at 34, is 86 wide and ends at 120, the right edge of the order.
    value(t, {x, y, 12, 5}, QStringLiteral("KN_S_Tip") + suffix);
    value(t, {x + 12, y, width - 12, 5}, QStringLiteral("Klient_NAME") + suffix);
}

// The sales-tax and VAT lines of the invoice's order; the 3 % sales tax is kept on the form
// but never printed.
void taxLines(ReportBand &t, double x, double y, double valueX, const QString &suffix)
{
    // The lines are 5 apart and the block is 20 high. On the order (x = 0, y = 63, valueX = 28)
    // captions fill 0 to 28, amounts 28 to 48 and tax bases 49 to 69, and the block ends at 83,
    // above the signatures at 85.
    text(t, {x, y, valueX - x, 5}, QStringLiteral("В т.ч. НП 5%"));
    money(t, {valueX, y, 20, 5}, QStringLiteral("Naklad_NP5SUM") + suffix);
    money(t, {valueX + 21, y, 20, 5}, QStringLiteral("Naklad_NP5BazaSUM") + suffix);
    // The hidden line still takes its place, so the VAT lines below start at y + 10 and a gap
    // remains above them.
    text(t, {x, y + 5, valueX - x, 5}, QStringLiteral("В т.ч. НП 3%")).setVisible(false);
    money(t, {valueX, y + 5, 20, 5}, QStringLiteral("Naklad_NP3SUM") + suffix).setVisible(false);
    money(t, {valueX + 21, y + 5, 20, 5}, QStringLiteral("Naklad_NP3BazaSUM") + suffix)
        .setVisible(false);
    text(t, {x, y + 10, valueX - x, 5}, QStringLiteral("В т.ч. НДС 10%"));
    money(t, {valueX, y + 10, 20, 5}, QStringLiteral("Naklad_NDS10") + suffix);
    // Continues the "НДС 10%" caption of the line above, so only the rate is printed, set right
    // against its amount.
    text(t, {x, y + 15, valueX - x, 5}, QStringLiteral("20%"))
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    money(t, {valueX, y + 15, 20, 5}, QStringLiteral("Naklad_NDS20") + suffix);
}

// Both variants come from here so that their shared geometry is kept in one place; `invoice`
// switches the ids, the basis, the tax lines, the extra text and the height.
FormDefinition simpleOrder(Order order)
{
    FormDefinition f;
    const bool invoice = order == Order::Invoice;
    f.id = invoice ? QStringLiteral("TQRPO_Nakl") : QStringLiteral("TQRSertif");
    f.title = invoice ? QStringLiteral("Приходный кассовый ордер (простой)")
                      : QStringLiteral("Приходный кассовый ордер за сертификат");
    f.area = QStringLiteral("sales");
    f.source = FormSource::rows(QStringLiteral("the invoice lines"), {QStringLiteral("Name")});
    // An invoice without lines gives no order, although the lines themselves are not printed.
    f.printIfEmpty = false;
    // The band builder is stored in the definition and runs after this function has returned, so
    // it captures by value; references to these locals would dangle.
    f.bands = [order, invoice](reports::Report &report) {
        ReportBand &t = report.titleBand();
        // The order on the left of the cut line, its receipt on the right.
        value(t, {0, 0, 120, 5}, QStringLiteral("REKVIZ_NAME")).setBold();
        value(t, {0, 5, 120, 4}, QStringLiteral("REKVIZ_ADRES")).setFontSize(7);
        text(t, {0, 11, 74, 6}, QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР №"))
            .setBold()
            .setFontSize(10);
        value(t, {74, 11, 20, 6}, QStringLiteral("OrderNumber")).setBold().setFontSize(10);
        value(t, {95, 11, 25, 6}, QStringLiteral("Naklad_Data")).setFontSize(10);
        const QList<QString> heads = {QStringLiteral("Кор.счет субсчет"),
                                      QStringLiteral("Шифр ан. учета"),
                                      QStringLiteral("Шифр цел. назнач."), QStringLiteral("Сумма")};
        // Four columns of 30 fill the order's width of 120. Each heading has an empty framed cell
        // below it, for entries by hand except under "Сумма".
        for (int i = 0; i < heads.size(); ++i) {
            text(t, {i * 30.0, 19, 30, 8}, heads.at(i))
                .setFrame()
                .setWordWrap()
                .setFontSize(7)
                .setAlignment(Qt::AlignCenter);
            text(t, {i * 30.0, 27, 30, 6}, QString()).setFrame();
        }
        // Laid over the fourth empty cell, which spans 90 to 120. A width of 29 keeps the
        // right-aligned sum 1 unit away from the frame.
        money(t, {90, 27, 29, 6}, QStringLiteral("OrderSum")).setBold().setFontSize(9);
        text(t, {0, 35, 22, 5}, QStringLiteral("Принято от"));
        payer(t, order, 22, 35, 98, QString());
        // On the order the basis is a caption, with the invoice number as a separate element; the
        // receipt prints the whole sentence through "OrderBasis". A change of wording has to be
        // made here and in fill().
        if (invoice) {
            text(t, {0, 41, 72, 5}, QStringLiteral("Основание: выручка за товар по накладной №"));
            value(t, {72, 41, 25, 5}, QStringLiteral("Naklad_Kod"));
        } else {
            text(t, {0, 41, 120, 5}, QStringLiteral("Основание: оплата за сертификат"));
        }
        text(t, {0, 47, 15, 5}, QStringLiteral("Сумма"));
        value(t, {15, 47, 105, 9}, QStringLiteral("AmountWords")).setWordWrap();
        text(t, {0, 57, 25, 5}, QStringLiteral("Приложение"));
        t.add(ReportElement::line({25, 61.5}, {120, 61.5}, 0.1));
        // The certificate order has no tax lines; the space between 63 and 85 stays blank, so the
        // signatures are at the same height in both variants.
        if (invoice)
            taxLines(t, 0, 63, 28, QString());
        text(t, {0, 85, 40, 5}, QStringLiteral("Главный бухгалтер"));
        t.add(ReportElement::line({40, 89.5}, {80, 89.5}, 0.1));
        text(t, {0, 91, 40, 5}, QStringLiteral("Получил кассир"));
        t.add(ReportElement::line({40, 95.5}, {80, 95.5}, 0.1));
        value(t, {82, 91, 38, 5}, QStringLiteral("PrintTime"))
            .setFontSize(7)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The cut line runs between the order, which ends at 120, and the receipt, which starts at
        // 126.
        t.add(ReportElement::line({123, 0}, {123, 103}, 0.1));

        // The receipt.
        const double x = 126;
        // The receipt spans 126 to 190. Its elements are placed relative to x and w, so the half
        // can be moved by changing these two values.
        const double w = 64;
        // The suffix keeps the name distinct from the order's element while setTexts for
        // "REKVIZ_NAME" still fills both.
        value(t, {x, 0, w, 5}, QStringLiteral("REKVIZ_NAME@2")).setBold();
        text(t, {x, 6, w, 6}, QStringLiteral("КВИТАНЦИЯ"))
            .setBold()
            .setFontSize(11)
            .setAlignment(Qt::AlignCenter);
        text(t, {x, 12, 48, 5}, QStringLiteral("к приходному кассовому ордеру №")).setFontSize(7);
        value(t, {x + 48, 12, w - 48, 5}, QStringLiteral("OrderNumber@2"));
        text(t, {x, 17, 8, 5}, QStringLiteral("от"));
        value(t, {x + 8, 17, 30, 5}, QStringLiteral("Naklad_Data@2"));
        text(t, {x, 23, w, 5}, QStringLiteral("Принято от"));
        payer(t, order, x, 28, w, QStringLiteral("@2"));
        text(t, {x, 34, 20, 5}, QStringLiteral("Основание:"));
        value(t, {x, 39, w, 9}, QStringLiteral("OrderBasis")).setWordWrap();
        text(t, {x, 49, 15, 5}, QStringLiteral("Сумма"));
        money(t, {x + 15, 49, 30, 5}, QStringLiteral("OrderSum@2")).setBold().setFontSize(9);
        value(t, {x, 54, w, 12}, QStringLiteral("AmountWords@2")).setWordWrap();
        // On the receipt the block runs from 66 to 86, ending exactly where "М.П." begins, so
        // another tax line would need the rows below moved down.
        if (invoice)
            taxLines(t, x, 66, x + 24, QStringLiteral("@2"));
        text(t, {x, 86, 15, 5}, QStringLiteral("М.П."));
        text(t, {x, 91, 35, 5}, QStringLiteral("Главный бухгалтер"));
        text(t, {x, 96, 20, 5}, QStringLiteral("Кассир"));
        // Only the certificate variant carries this text, below both halves and across the full
        // width. SalesPapers::fill escapes it for HTML, so markup characters in it print as typed.
        if (!invoice)
            t.add(ReportElement::richText({0, 104, 190, 6}, QString())
                      .setName(QStringLiteral("Info")));
        // The height has to cover the lowest element: the cut line ends at 103 on the invoice
        // order, and the extra text ends at 104 + 6 = 110 on the certificate order.
        t.setHeight(invoice ? 104 : 111);
        // The lines are the paper's reason to print, not its content.
        report.detail().setEnabled(false);
    };
    return f;
}

} // namespace

reports::FormDefinition SimpleReceiptOrderForm::definition() const
{
    return simpleOrder(m_order);
}

// Runs after the common labels are set. The invoice variant leaves "AmountWords" alone, since it
// already spells the invoice total; the certificate variant must replace it, or the words would
// disagree with the certificate sum.
void SimpleReceiptOrderForm::fill(reports::Report &report, const PaperFill &fill) const
{
    const InvoicePaper &p = fill.paper;
    if (m_order == Order::Certificate) {
        setTexts(report, QStringLiteral("OrderNumber"), p.certificateOrder);
        setTexts(report, QStringLiteral("OrderSum"), fill.money(p.certificateSum));
        setTexts(report, QStringLiteral("OrderBasis"), QStringLiteral("оплата за сертификат"));
        // The sum is rounded to money before it is spelled out, so a stray fraction of a kopeck
        // does not reach the words.
        setTexts(report, QStringLiteral("AmountWords"),
                 reports::amountInWords(reports::roundMoney(p.certificateSum)));
        return;
    }
    const QString number = QString::number(p.kod);
    setTexts(report, QStringLiteral("OrderNumber"), number);
    setTexts(report, QStringLiteral("OrderSum"), fill.money(fill.totals.sum));
    setTexts(report, QStringLiteral("OrderBasis"),
             QStringLiteral("выручка за товар по накладной № ") + number);
    // These elements are hidden by the layout, so the texts are set but not printed. The common
    // table has no entry for the 3 % tax, which is why they are filled here.
    setTexts(report, QStringLiteral("Naklad_NP3SUM"), fill.money(p.np3));
    setTexts(report, QStringLiteral("Naklad_NP3BazaSUM"), fill.money(p.np3Base));
}

// The number in the title is the one printed on the order: the certificate's order number, or the
// invoice's `kod`.
QString SimpleReceiptOrderForm::documentTitle(const InvoicePaper &paper) const
{
    return m_order == Order::Certificate
               ? paperTitle(QStringLiteral("Приходный кассовый ордер за сертификат"),
                            paper.certificateOrder, paper.date)
               : paperTitle(QStringLiteral("Приходный кассовый ордер"), QString::number(paper.kod),
                            paper.date);
}

} // namespace kestrel::sales
