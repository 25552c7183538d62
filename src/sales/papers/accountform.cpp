#include "sales/papers/accountform.h"

#include "base/moneytext.h"
#include "reports/formregistry.h"
#include "sales/papers/accounttaxinvoiceform.h"

namespace kestrel::sales {

using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

namespace {

ReportElement &text(ReportBand &band, const QRectF &rect, const QString &label)
{
    return band.add(ReportElement::label(rect, label)).setFontSize(8);
}

ReportElement &value(ReportBand &band, const QRectF &rect, const QString &name)
{
    return band.add(ReportElement::label(rect, QString())).setName(name).setFontSize(8);
}

QString moneyText(double v)
{
    return QString::number(reports::roundMoney(v), 'f', 2).replace(u'.', u',');
}

QString quantityText(double v)
{
    return QString::number(v, 'g', 12).replace(u'.', u',');
}

// Columns of the lines: number, name, unit, quantity, price, sum.
struct Column
{
    const char *caption;
    const char *field;
    double x, width;
    int alignment;
};
const Column kColumns[] = {
    {"№", "N", 0, 8, Qt::AlignCenter},
    {"Наименование товара", "Name", 8, 92, Qt::AlignLeft | Qt::AlignVCenter},
    {"Ед.", "Ci", 100, 14, Qt::AlignCenter},
    {"Кол-во", "Kol", 114, 20, Qt::AlignRight | Qt::AlignVCenter},
    {"Цена", "Cena", 134, 26, Qt::AlignRight | Qt::AlignVCenter},
    {"Сумма", "Sum", 160, 30, Qt::AlignRight | Qt::AlignVCenter},
};

} // namespace

FormDefinition AccountForm::form()
{
    FormDefinition f;
    f.id = formId();
    f.title = QStringLiteral("Счет");
    f.area = QStringLiteral("sales");
    f.source =
        FormSource::rows(QStringLiteral("the account lines"),
                         {QStringLiteral("N"), QStringLiteral("Name"), QStringLiteral("Ci"),
                          QStringLiteral("Kol"), QStringLiteral("Cena"), QStringLiteral("Sum")});
    f.printIfEmpty = false;
    f.bands = [](reports::Report &report) {
        ReportBand &t = report.titleBand();
        value(t, {0, 0, 190, 6}, QStringLiteral("SellerName")).setBold().setFontSize(10);
        value(t, {0, 6, 190, 5}, QStringLiteral("SellerAddress"));
        // The bank box of the payment order.
        t.add(ReportElement::frame({0, 13, 190, 24}, 0.2));
        text(t, {1, 13, 110, 5}, QStringLiteral("Банк получателя"));
        value(t, {1, 18, 110, 5}, QStringLiteral("BankName"));
        text(t, {112, 13, 12, 5}, QStringLiteral("БИК"));
        value(t, {125, 13, 64, 5}, QStringLiteral("BankBik"));
        text(t, {112, 18, 12, 5}, QStringLiteral("Сч. №"));
        value(t, {125, 18, 64, 5}, QStringLiteral("BankKs"));
        text(t, {1, 25, 14, 5}, QStringLiteral("ИНН"));
        value(t, {15, 25, 40, 5}, QStringLiteral("SellerInn"));
        text(t, {56, 25, 14, 5}, QStringLiteral("КПП"));
        value(t, {70, 25, 40, 5}, QStringLiteral("SellerKpp"));
        text(t, {1, 30, 24, 5}, QStringLiteral("Получатель"));
        value(t, {26, 30, 85, 5}, QStringLiteral("Recipient"));
        text(t, {112, 25, 12, 5}, QStringLiteral("Сч. №"));
        value(t, {125, 25, 45, 5}, QStringLiteral("SettlementAccount")).setFontSize(9);
        value(t, {162, 23, 27, 10}, QStringLiteral("BigDigits")).setBold().setFontSize(16);
        value(t, {0, 40, 190, 9}, QStringLiteral("Title"))
            .setBold()
            .setFontSize(14)
            .setAlignment(Qt::AlignCenter);
        value(t, {0, 49, 190, 5}, QStringLiteral("TitleDate")).setAlignment(Qt::AlignCenter);
        text(t, {0, 56, 26, 5}, QStringLiteral("Плательщик:"));
        value(t, {26, 56, 164, 5}, QStringLiteral("Buyer")).setBold();
        value(t, {26, 61, 164, 5}, QStringLiteral("BuyerDetails"));
        value(t, {0, 67, 190, 5}, QStringLiteral("Header")).setWordWrap();
        t.setHeight(73);

        ReportBand &h = report.columnHeader();
        for (const Column &c : kColumns)
            text(h, {c.x, 0, c.width, 6}, QString::fromUtf8(c.caption))
                .setFrame()
                .setBold()
                .setAlignment(Qt::AlignCenter);
        h.setHeight(6);
        ReportBand &d = report.detail();
        for (const Column &c : kColumns)
            d.add(ReportElement::field({c.x, 0, c.width, 5}, QLatin1String(c.field)))
                .setFontSize(8)
                .setFrame()
                .setWordWrap()
                .setAlignment(c.alignment);
        d.setHeight(5);

        ReportBand &s = report.summary();
        const auto total = [&s](double y, const QString &caption, const QString &name) {
            text(s, {100, y, 60, 5}, caption)
                .setBold()
                .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value(s, {160, y, 30, 5}, name)
                .setBold()
                .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        };
        total(1, QStringLiteral("Итого:"), QStringLiteral("Total"));
        total(6, QStringLiteral("В том числе НДС:"), QStringLiteral("Vat"));
        total(11, QStringLiteral("Всего к оплате:"), QStringLiteral("Due"));
        value(s, {0, 18, 190, 5}, QStringLiteral("Count"));
        value(s, {0, 23, 190, 10}, QStringLiteral("AmountWords")).setBold().setWordWrap();
        value(s, {0, 34, 190, 10}, QStringLiteral("Note")).setWordWrap();
        text(s, {0, 47, 30, 5}, QStringLiteral("Руководитель"));
        s.add(ReportElement::line({30, 51.5}, {80, 51.5}, 0.1));
        value(s, {80, 47, 15, 5}, QStringLiteral("Boss"));
        text(s, {100, 47, 30, 5}, QStringLiteral("Бухгалтер"));
        s.add(ReportElement::line({130, 51.5}, {170, 51.5}, 0.1));
        value(s, {170, 47, 20, 5}, QStringLiteral("Accountant"));
        s.setHeight(54);
    };
    return f;
}

AccountForm::AccountForm()
{
    form().build(m_report);
    m_report.setSource(&m_source);
}

QString AccountForm::documentTitle(const AccountPaper &paper)
{
    return QStringLiteral("Счет ") + QString::number(paper.number, 'g', 15) +
           QStringLiteral(" от ") + paper.date.toString(QStringLiteral("dd.MM.yyyy"));
}

void AccountForm::fill(const AccountPaper &p, bool fraction, bool bigDigits)
{
    const AccountPaperMoney m = AccountPapers::money(p);
    QList<QVariantMap> rows;
    for (int i = 0; i < p.lines.size(); ++i) {
        const AccountPaperLine &l = p.lines.at(i);
        rows.append({{QStringLiteral("N"), i + 1},
                     {QStringLiteral("Name"), l.name},
                     {QStringLiteral("Ci"), l.unit},
                     {QStringLiteral("Kol"), quantityText(l.quantity)},
                     {QStringLiteral("Cena"), moneyText(l.price)},
                     {QStringLiteral("Sum"), moneyText(m.lineSums.at(i))}});
    }
    m_source.setRows(rows);
    const auto set = [this](const char *name, const QString &value) {
        if (ReportElement *e = m_report.element(QLatin1String(name)))
            e->setText(value);
    };
    set("SellerName", p.sellerName);
    set("SellerAddress",
        p.sellerAddress +
            (p.sellerPhone.isEmpty() ? QString() : QStringLiteral(", тел. ") + p.sellerPhone));
    set("Recipient", p.sellerName);
    set("BankName", p.bank.bank);
    set("BankBik", p.bank.bik);
    set("BankKs", p.bank.correspondent);
    set("SellerInn", p.sellerInn);
    set("SellerKpp", p.sellerKpp);
    const auto [account, lastThree] = AccountPapers::splitAccount(p.bank.account, bigDigits);
    set("SettlementAccount", account);
    set("BigDigits", lastThree);
    // Hidden for this print only: the form keeps the label for the next one.
    if (ReportElement *e = m_report.element(QStringLiteral("BigDigits")))
        e->setVisible(!lastThree.isEmpty());
    set("Title", AccountPapers::title(p.number, fraction, p.curator));
    set("TitleDate", QStringLiteral("от ") + p.date.toString(QStringLiteral("dd.MM.yyyy")));
    QString buyer = p.buyerName;
    set("Buyer", buyer);
    QStringList details;
    if (!p.buyerInn.isEmpty())
        details << QStringLiteral("ИНН ") + p.buyerInn;
    if (!p.buyerKpp.isEmpty())
        details << QStringLiteral("КПП ") + p.buyerKpp;
    if (!p.buyerAddress.isEmpty())
        details << p.buyerAddress;
    set("BuyerDetails", details.join(QStringLiteral(", ")));
    set("Header", p.header);
    set("Total", moneyText(m.total));
    set("Vat", moneyText(m.vat));
    set("Due", moneyText(m.total));
    set("Count", QStringLiteral("Всего наименований %1, на сумму %2")
                     .arg(p.lines.size())
                     .arg(moneyText(m.total)));
    set("AmountWords", reports::amountInWords(m.total));
    set("Note", p.note);
    set("Boss", p.boss);
    set("Accountant", p.accountant);
    m_report.setTitle(documentTitle(p));
}

Status registerAccountForms(reports::FormRegistry &registry)
{
    if (Status s = registry.add(AccountForm::form()); !s)
        return s;
    return registry.add(AccountTaxInvoiceForm::form());
}

} // namespace kestrel::sales
