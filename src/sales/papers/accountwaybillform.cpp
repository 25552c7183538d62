/*
 * Builds the goods invoice of an account and fills it with one account's lines, parties and
 * totals. The constructor lays out the bands for the chosen layout and binds the row source;
 * fill() then replaces the rows and writes each text into the element of the same name, so those
 * names tie form() to fill(). The two layouts share their geometry and differ in the form id and
 * in the wording of the VAT caption, which is why the layout is kept in a member until fill()
 * runs.
 */
#include "sales/papers/accountwaybillform.h"

#include "base/moneytext.h"
#include "sales/papers/accountformparts.h"

#include <QLocale>

namespace kestrel::sales {

using accountparts::moneyText;
using accountparts::text;
using accountparts::value;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

AccountWaybillForm::Layout AccountWaybillForm::layoutFor(double seller)
{
    // An exact comparison of doubles: seller 1 gets First, and any other value, 0 included, falls
    // to Other.
    return seller == 1 ? Layout::First : Layout::Other;
}

QString AccountWaybillForm::formId(Layout layout)
{
    return layout == Layout::First ? QStringLiteral("TQRZNaklad1") : QStringLiteral("TQRZNaklad2");
}

FormDefinition AccountWaybillForm::form(Layout layout)
{
    FormDefinition f;
    f.id = formId(layout);
    f.title = QStringLiteral("Накладная");
    f.area = QStringLiteral("sales");
    f.source =
        FormSource::rows(QStringLiteral("the account lines"),
                         {QStringLiteral("N"), QStringLiteral("Name"), QStringLiteral("Ci"),
                          QStringLiteral("Kol"), QStringLiteral("Cena"), QStringLiteral("Sum")});
    // Without this an account with no lines would not give the blank form it is meant to give.
    f.printIfEmpty = true;
    // The lambda captures nothing, so the bands cannot depend on the layout; whatever differs
    // between the two has to be set in fill().
    f.bands = [](reports::Report &report) {
        ReportBand &t = report.titleBand();
        value(t, {0, 0, 190, 8}, QStringLiteral("Title"))
            .setBold()
            .setFontSize(14)
            .setAlignment(Qt::AlignCenter);
        text(t, {0, 10, 26, 5}, QStringLiteral("Поставщик:"));
        value(t, {26, 10, 164, 5}, QStringLiteral("Seller")).setBold();
        text(t, {0, 15, 26, 5}, QStringLiteral("Покупатель:"));
        value(t, {26, 15, 164, 5}, QStringLiteral("Buyer")).setBold();
        t.setHeight(22);
        accountparts::columns(report, accountparts::kSellerColumns, true);

        ReportBand &s = report.summary();
        // Puts a caption and its amount side by side: the caption ends at 160 where the amount
        // begins, and both are right-aligned so that the figures line up under each other.
        const auto total = [&s](double y, const QString &captionName, const QString &name) {
            value(s, {100, y, 60, 5}, captionName)
                .setBold()
                .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value(s, {160, y, 30, 5}, name)
                .setBold()
                .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        };
        total(1, QStringLiteral("TotalCaption"), QStringLiteral("Total"));
        total(6, QStringLiteral("VatCaption"), QStringLiteral("Vat"));
        text(s, {0, 13, 16, 5}, QStringLiteral("Сумма:"))
            .setBold()
            .setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value(s, {16, 13, 174, 10}, QStringLiteral("AmountWords"))
            .setBold()
            .setWordWrap()
            .setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text(s, {0, 27, 90, 5}, QStringLiteral("Отпустил ___________________"));
        text(s, {100, 27, 90, 5}, QStringLiteral("Получил ___________________"));
        s.setHeight(33);
    };
    return f;
}

AccountWaybillForm::AccountWaybillForm(Layout layout)
    : m_layout(layout)
{
    // The elements must exist before fill() looks them up by name, so the form is built here, once
    // for the object's life.
    form(layout).build(m_report);
    m_report.setSource(&m_source);
}

QString AccountWaybillForm::title(const AccountPaper &paper)
{
    // Fifteen significant digits in the C locale keep the number plain: 45 prints as "45", not
    // "45.0", and 1234567 gets no group separators.
    return QStringLiteral("Расходная накладная № РНк-") +
           QLocale::c().toString(paper.number, 'g', 15) + QStringLiteral(" от ") +
           paper.date.toString(QStringLiteral("dd.MM.yyyy"));
}

void AccountWaybillForm::fill(const AccountPaper &p)
{
    // The money is worked out once and handed to the rows as well, so the lines, the totals and
    // the sum in words rest on the same figures.
    const AccountPaperMoney m = AccountPapers::money(p);
    m_source.setRows(accountparts::rows(p, m));
    const auto set = [this](const char *name, const QString &text) {
        // A name that the form does not have is skipped silently, so renaming an element in form()
        // leaves its text blank with no error.
        if (ReportElement *e = m_report.element(QLatin1String(name)))
            e->setText(text);
    };
    set("Title", title(p));
    set("Seller", p.sellerName);
    set("Buyer", p.buyerName);
    set("TotalCaption", QStringLiteral("Итого:"));
    set("Total", moneyText(m.total));
    set("VatCaption", (m_layout == Layout::First ? QStringLiteral("включая НДС")
                                                 : QStringLiteral("в том числе НДС")) +
                          AccountPapers::vatRate(p) + u':');
    set("Vat", moneyText(m.vat));
    set("AmountWords", reports::amountInWords(m.total));
    m_report.setTitle(title(p));
}

} // namespace kestrel::sales
