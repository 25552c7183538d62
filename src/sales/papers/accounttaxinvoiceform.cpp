/*
 * Lays out and fills the tax invoice printed from an account, in one arrangement for seller 1 and
 * one for the rest. The definition from form() places named empty labels and row fields, the
 * constructor builds it into the report, and fill() supplies rows and texts from one tax
 * calculation. The layout affects the price caption and the "ВЫДАЛ" line, while the data are
 * prepared alike for both.
 */
#include "sales/papers/accounttaxinvoiceform.h"

#include "base/moneytext.h"

#include <QLocale>

namespace kestrel::sales {

using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

namespace {

// Local variants of the label makers at 7 points instead of the shared 8, as ten columns have to
// fit the 190 width.
ReportElement &text(ReportBand &band, const QRectF &rect, const QString &label)
{
    return band.add(ReportElement::label(rect, label)).setFontSize(7);
}

ReportElement &value(ReportBand &band, const QRectF &rect, const QString &name)
{
    return band.add(ReportElement::label(rect, QString())).setName(name).setFontSize(7);
}

// Same result as the shared money text: rounded, two decimals, a decimal comma, so 0 prints
// "0,00".
QString moneyText(double v)
{
    return QString::number(reports::roundMoney(v), 'f', 2).replace(u'.', u',');
}

// One table drives the field list, the header and the detail cells, so a column added there
// appears in all three; fill() still needs a matching key, and the totals below are positioned by
// hand.
struct Column
{
    const char *caption;
    const char *field;
    double x, width;
};
// Name, unit, quantity, price and cost without VAT, excise, rate, VAT, cost with VAT, customs.
const Column kColumns[] = {
    {"Наименование товара", "Name", 0, 40},
    {"Ед. изм.", "Ci", 40, 9},
    {"Кол-во", "Kol", 49, 11},
    {"Цена за ед. изм.", "NetPrice", 60, 17},
    {"Стоимость без налога", "Net", 77, 18},
    {"В т.ч. акциз", "Excise", 95, 9},
    {"Налоговая ставка", "Rate", 104, 15},
    {"Сумма налога", "Vat", 119, 15},
    {"Стоимость с налогом", "Sum", 134, 18},
    {"Номер ГТД", "KodTD", 152, 38},
};

// Where the price column stands: its caption is the one the layouts word differently.
constexpr double kPriceX = 60;

} // namespace

AccountTaxInvoiceForm::Layout AccountTaxInvoiceForm::layoutFor(double seller)
{
    // Seller 2 has no tax invoice arrangement of its own, unlike in the account form, and falls
    // under Other.
    return seller == 1 ? Layout::First : Layout::Other;
}

QString AccountTaxInvoiceForm::formId(Layout layout)
{
    return layout == Layout::First ? QStringLiteral("TQRSF1") : QStringLiteral("TQRSF2");
}

FormDefinition AccountTaxInvoiceForm::form(Layout layout)
{
    FormDefinition f;
    f.id = formId(layout);
    f.title = QStringLiteral("Счет-фактура по счету");
    f.area = QStringLiteral("sales");
    // Taking the names from the column table keeps the declared fields and the printed cells in
    // step.
    QStringList fields;
    for (const Column &c : kColumns)
        fields << QLatin1String(c.field);
    f.source = FormSource::rows(QStringLiteral("the account lines"), fields);
    f.printIfEmpty = false;
    // Captured by value because the callback is kept in the definition and may run after this
    // function has returned.
    f.bands = [layout](reports::Report &report) {
        ReportBand &t = report.titleBand();
        value(t, {0, 0, 190, 7}, QStringLiteral("Title")).setBold().setFontSize(12);
        // Captions may repeat, as "Адрес:" does, but the names must differ because fill()
        // addresses each label by name.
        const QList<std::pair<const char *, const char *>> rows{
            {"Продавец:", "Seller"},
            {"Адрес:", "SellerAddress"},
            {"ИНН/КПП продавца:", "SellerInn"},
            {"Грузоотправитель и его адрес:", "Shipper"},
            {"Грузополучатель и его адрес:", "Consignee"},
            {"К платежно-расчетному документу №", "Payment"},
            {"Покупатель:", "Buyer"},
            {"Адрес:", "BuyerAddress"},
            {"ИНН/КПП покупателя:", "BuyerInn"},
        };
        // Nine rows of 4.5 starting at 9 end at 49.5, so the band becomes 51.5 high; a row added
        // to the list extends it by itself.
        double y = 9;
        for (const auto &[caption, name] : rows) {
            text(t, {0, y, 60, 4.5}, QString::fromUtf8(caption));
            value(t, {60, y, 130, 4.5}, QLatin1String(name));
            y += 4.5;
        }
        t.setHeight(y + 2);

        ReportBand &h = report.columnHeader();
        // The price column is recognised by its position. The exact comparison holds because both
        // sides are the literal 60; moving the column requires changing kPriceX too, or Other
        // loses its longer caption.
        for (const Column &c : kColumns)
            text(h, {c.x, 0, c.width, 10},
                 c.x == kPriceX && layout == Layout::Other
                     ? QStringLiteral("Цена за единицу измерения")
                     : QString::fromUtf8(c.caption))
                .setFrame()
                .setWordWrap()
                .setAlignment(Qt::AlignCenter);
        h.setHeight(10);
        ReportBand &d = report.detail();
        for (const Column &c : kColumns) {
            // The column at 0 is the goods name, the one cell aligned left; the others, unit and
            // customs number included, go to the right.
            const bool left = c.x == 0;
            d.add(ReportElement::field({c.x, 0, c.width, 5}, QLatin1String(c.field)))
                .setFontSize(7)
                .setFrame()
                .setWordWrap()
                .setAlignment(left ? Qt::AlignLeft | Qt::AlignVCenter
                                   : Qt::AlignRight | Qt::AlignVCenter);
        }
        d.setHeight(5);

        ReportBand &s = report.summary();
        // The cells repeat the column edges: the caption spans name to price, 40 + 9 + 11 + 17 =
        // 77, and the "X" covers excise and rate, 9 + 15 = 24. The customs column gets no total
        // cell.
        text(s, {0, 0, 77, 5}, QStringLiteral("Всего к оплате")).setBold().setFrame();
        value(s, {77, 0, 18, 5}, QStringLiteral("TotalNet"))
            .setFrame()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text(s, {95, 0, 24, 5}, QStringLiteral("X")).setFrame().setAlignment(Qt::AlignCenter);
        value(s, {119, 0, 15, 5}, QStringLiteral("TotalVat"))
            .setFrame()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value(s, {134, 0, 18, 5}, QStringLiteral("TotalSum"))
            .setBold()
            .setFrame()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text(s, {0, 10, 40, 5}, QStringLiteral("Руководитель организации"));
        s.add(ReportElement::line({40, 14.5}, {80, 14.5}, 0.1));
        value(s, {80, 10, 20, 5}, QStringLiteral("Boss"));
        text(s, {102, 10, 30, 5}, QStringLiteral("Главный бухгалтер"));
        s.add(ReportElement::line({132, 14.5}, {168, 14.5}, 0.1));
        value(s, {168, 10, 22, 5}, QStringLiteral("Accountant"));
        if (layout == Layout::Other) {
            text(s, {0, 17, 20, 5}, QStringLiteral("ВЫДАЛ"));
            value(s, {20, 17, 60, 5}, QStringLiteral("IssuedBy"));
        }
        // The extra line of Other ends at 22, hence the taller band.
        s.setHeight(layout == Layout::Other ? 24 : 17);
    };
    return f;
}

AccountTaxInvoiceForm::AccountTaxInvoiceForm(Layout layout)
{
    // The layout is not stored: after the build, the elements present in the report carry the
    // difference.
    form(layout).build(m_report);
    m_report.setSource(&m_source);
}

// Replaces the rows and all texts on each call. "IssuedBy" is set for both layouts and is skipped
// for seller 1, whose summary has no such label.
void AccountTaxInvoiceForm::fill(const AccountPaper &p)
{
    // Gives the net price, net, VAT and sum per line along with the totals, so the page's amounts
    // come from one calculation.
    const AccountTaxMoney m = AccountPapers::taxMoney(p);
    QList<QVariantMap> rows;
    for (int i = 0; i < p.lines.size(); ++i) {
        const AccountPaperLine &l = p.lines.at(i);
        // Tax lines are matched to account lines by index, so the calculation must return them in
        // the same order and number.
        const AccountTaxLine &t = m.lines.at(i);
        rows.append(
            {{QStringLiteral("Name"), l.name},
             {QStringLiteral("Ci"), l.unit},
             {QStringLiteral("Kol"), QString::number(l.quantity, 'g', 12).replace(u'.', u',')},
             {QStringLiteral("NetPrice"), moneyText(t.netPrice)},
             {QStringLiteral("Net"), moneyText(t.net)},
             {QStringLiteral("Excise"), QStringLiteral("-")},
             {QStringLiteral("Rate"),
              l.vat == 0 ? QStringLiteral("без НДС") : QString::number(l.vat) + u'%'},
             {QStringLiteral("Vat"), moneyText(t.vat)},
             {QStringLiteral("Sum"), moneyText(t.sum)},
             {QStringLiteral("KodTD"), l.customs}});
    }
    m_source.setRows(rows);
    const auto set = [this](const char *name, const QString &value) {
        // Lookup by name; an element the layout does not have is passed over.
        if (ReportElement *e = m_report.element(QLatin1String(name)))
            e->setText(value);
    };
    // Joins the two codes with a slash, or gives the first alone when the second is empty, so no
    // trailing slash is printed.
    const auto innKpp = [](const QString &inn, const QString &kpp) {
        return kpp.isEmpty() ? inn : inn + u'/' + kpp;
    };
    set("Title", AccountPapers::taxInvoiceTitle(p));
    set("Seller", p.sellerName);
    set("SellerAddress", p.sellerAddress);
    set("SellerInn", innKpp(p.sellerInn, p.sellerKpp));
    set("Shipper", QStringLiteral("он же"));
    set("Consignee",
        p.buyerName +
            (p.buyerAddress.isEmpty() ? QString() : QStringLiteral(", ") + p.buyerAddress));
    set("Buyer", p.buyerName);
    set("BuyerAddress", p.buyerAddress);
    set("BuyerInn", innKpp(p.buyerInn, p.buyerKpp));
    set("TotalNet", moneyText(m.net));
    set("TotalVat", moneyText(m.vat));
    set("TotalSum", moneyText(m.sum));
    set("Payment", QStringLiteral("РасходнаяКредит №РНк-") +
                       QLocale::c().toString(p.number, 'g', 15) + QStringLiteral(" от ") +
                       p.date.toString(QStringLiteral("dd.MM.yyyy")));
    set("IssuedBy", p.accountant);
    set("Boss", p.boss);
    set("Accountant", p.accountant);
    m_report.setTitle(AccountPapers::taxInvoiceTitle(p));
}

} // namespace kestrel::sales
