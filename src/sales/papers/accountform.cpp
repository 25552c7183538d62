/*
 * Lays out and fills the printed account in three arrangements, one general and one each for
 * sellers 1 and 2. The static form() turns a layout into a definition whose bands callback places
 * captions and empty named labels; the constructor builds that definition into the report, and
 * fill() then finds the labels by name and sets their texts. The names are therefore the contract
 * between the two halves: a name spelt differently in one of them leaves its label blank without
 * an error. Line rows travel separately, through the memory source the report reads. The last
 * function registers these forms together with the other papers of an account.
 */
#include "sales/papers/accountform.h"
#include "sales/papers/accountformparts.h"

#include "base/moneytext.h"
#include "reports/dateformat.h"
#include "reports/formregistry.h"
#include "sales/papers/accounttaxinvoiceform.h"
#include "sales/papers/accountwaybillform.h"
#include "sales/papers/reserveform.h"

namespace kestrel::sales {

using accountparts::moneyText;
using accountparts::text;
using accountparts::value;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

namespace {

// A labelled requisite of the sellers' own arrangements: the caption and the element it names.
struct Requisite
{
    // UTF-8 text; a null pointer here makes the entry a separator, and its name is then not read.
    const char *caption;
    // Has to match a name that fill() sets, since the label is created empty and gets its text
    // only by this key.
    const char *name;
};
// Order here is print order. The null pair separates the seller's entries from the payer's. With
// 13 captioned entries and one separator the block is 13 * 4.5 + 3 = 61.5 high.
const Requisite kFirstRequisites[] = {
    {"Поставщик:", "SellerName"},  {"ИНН:", "SellerInn"},
    {"КПП:", "SellerKpp"},         {"Адрес:", "SellerLegalAddress"},
    {"Тел./факс:", "SellerPhone"}, {"Банк поставщика:", "BankName"},
    {"БИК:", "BankBik"},           {"К/С:", "BankKs"},
    {"Р/С:", "SettlementAccount"}, {nullptr, nullptr},
    {"Плательщик:", "Buyer"},      {"ИНН:", "BuyerInn"},
    {"Адрес:", "BuyerAddress"},    {"Тел.:", "BuyerPhone"},
};
// Differs from the first list in wording, in the added actual address and in putting the
// settlement account before the correspondent one. Its 14 captioned entries and one separator take
// 14 * 4.5 + 3 = 66.
const Requisite kSecondRequisites[] = {
    {"ПОСТАВЩИК:", "SellerName"},
    {"ИНН:", "SellerInn"},
    {"КПП:", "SellerKpp"},
    {"Юридический адрес:", "SellerLegalAddress"},
    {"Фактический  адрес:", "SellerActualAddress"},
    {"тел./факс:", "SellerPhone"},
    {"Банк:", "BankName"},
    {"БИК:", "BankBik"},
    {"Р/С:", "SettlementAccount"},
    {"К/С:", "BankKs"},
    {nullptr, nullptr},
    {"ПЛАТЕЛЬЩИК:", "Buyer"},
    {"ИНН:", "BuyerInn"},
    {"Адрес:", "BuyerAddress"},
    {"Тел.:", "BuyerPhone"},
};

// Height of one captioned row, and also the step to the next one, so the rows touch without
// overlapping.
constexpr double kRequisiteRow = 4.5;

/// The requisites from `top` down, a gap for each empty entry; gives the height they take.
template<std::size_t N>
double requisites(ReportBand &band, double top, const Requisite (&list)[N], bool bold)
{
    // Running top edge of the next entry; each branch below advances it by exactly the height it
    // used, which is what makes the returned difference correct.
    double y = top;
    for (const Requisite &r : list) {
        if (!r.caption) {
            // The rule lies in the middle of the 3 units a separator takes, thicker in the bold
            // arrangement.
            band.add(ReportElement::line({0, y + 1.5}, {190, y + 1.5}, bold ? 0.5 : 0.2));
            y += 3;
            continue;
        }
        // Caption and value share the row, 40 + 150 = 190, the full width the other title elements
        // use.
        text(band, {0, y, 40, kRequisiteRow}, QString::fromUtf8(r.caption)).setBold(bold);
        value(band, {40, y, 150, kRequisiteRow}, QLatin1String(r.name)).setBold(bold);
        y += kRequisiteRow;
    }
    // The height rather than the end position is returned, so a caller starting below the band's
    // top has to add its own offset, as firstTitle() does with 26.
    return y - top;
}

/// The title band of seller 1: the heading, the title with its date, the requisites.
void firstTitle(ReportBand &t)
{
    // Heading, title and date fill the fixed area from 0 to 24, above the requisites that start at
    // 26.
    value(t, {0, 0, 190, 10}, QStringLiteral("Heading")).setWordWrap();
    value(t, {0, 11, 190, 8}, QStringLiteral("Title"))
        .setBold()
        .setFontSize(14)
        .setAlignment(Qt::AlignCenter);
    value(t, {0, 19, 190, 5}, QStringLiteral("TitleDate")).setAlignment(Qt::AlignCenter);
    // Everything below hangs on the length of the requisite list: 26 + 61.5 gives 87.5, the header
    // text starts at 88.5 and the band is 94.5 high. Adding an entry to the list moves them
    // without further edits.
    const double y = 26 + requisites(t, 26, kFirstRequisites, false);
    value(t, {0, y + 1, 190, 5}, QStringLiteral("Header")).setWordWrap();
    t.setHeight(y + 7);
}

/// The title band of seller 2: the requisites in bold, then the title and its long date.
void secondTitle(ReportBand &t)
{
    // Starting at 0, the returned height is also the lower edge, here 66. The rule then falls at
    // 67, the title at 69, the date at 77 and the header text at 83, ending at 88 inside a band 89
    // high.
    const double y = requisites(t, 0, kSecondRequisites, true);
    t.add(ReportElement::line({0, y + 1}, {190, y + 1}, 0.5));
    value(t, {0, y + 3, 190, 8}, QStringLiteral("Title"))
        .setBold()
        .setFontSize(14)
        .setAlignment(Qt::AlignCenter);
    value(t, {0, y + 11, 190, 5}, QStringLiteral("TitleDate")).setAlignment(Qt::AlignCenter);
    value(t, {0, y + 17, 190, 5}, QStringLiteral("Header")).setWordWrap();
    t.setHeight(y + 23);
}

/// The summary of the sellers' own arrangements: the totals, the sum in words after
/// `dueCaption`, the signatures on underscore lines and the note.
void sellerSummary(ReportBand &s, const QString &dueCaption, bool bold)
{
    text(s, {100, 1, 60, 5}, QStringLiteral("Итого:"))
        .setBold()
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value(s, {160, 1, 30, 5}, QStringLiteral("Total"))
        .setBold()
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The VAT caption is a named value and not fixed text, because fill() composes it from a
    // wording per layout and the rate of the account.
    value(s, {100, 6, 60, 5}, QStringLiteral("VatCaption"))
        .setBold()
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value(s, {160, 6, 30, 5}, QStringLiteral("Vat"))
        .setBold()
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption is 34 wide and the words start at 34. Both are aligned to the top, so the
    // caption stays level with the first line when the words wrap within their 10 units.
    text(s, {0, 13, 34, 5}, dueCaption).setBold().setAlignment(Qt::AlignLeft | Qt::AlignTop);
    value(s, {34, 13, 156, 10}, QStringLiteral("AmountWords"))
        .setBold()
        .setWordWrap()
        .setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString underline = QStringLiteral("______________________");
    // The bold flag reaches just the two signature captions; the totals and the sum in words are
    // bold in both arrangements.
    text(s, {0, 27, 30, 5}, QStringLiteral("Директор")).setBold(bold);
    text(s, {30, 27, 45, 5}, underline);
    value(s, {75, 27, 20, 5}, QStringLiteral("Boss"));
    text(s, {98, 27, 30, 5}, QStringLiteral("Гл. бухгалтер")).setBold(bold);
    text(s, {128, 27, 42, 5}, underline);
    value(s, {170, 27, 20, 5}, QStringLiteral("Accountant"));
    value(s, {0, 35, 190, 10}, QStringLiteral("Note")).setWordWrap();
    s.setHeight(46);
}

} // namespace

// The seller number is a double compared exactly, so only the exact values 1 and 2 pick their own
// arrangement; 0 or 1.5 gives the general one.
AccountForm::Layout AccountForm::layoutFor(double seller)
{
    if (seller == 1)
        return Layout::First;
    if (seller == 2)
        return Layout::Second;
    return Layout::General;
}

QString AccountForm::formId(Layout layout)
{
    switch (layout) {
    case Layout::First:
        return QStringLiteral("TQRSchetZakaz1");
    case Layout::Second:
        return QStringLiteral("TQRSchetZakaz2");
    // General leaves the switch and shares the final return, which also gives any value outside
    // the enum an id.
    case Layout::General:
        break;
    }
    return QStringLiteral("TQRSchetZakaz");
}

FormDefinition AccountForm::form(Layout layout)
{
    FormDefinition f;
    f.id = formId(layout);
    f.title = QStringLiteral("Счет");
    f.area = QStringLiteral("sales");
    // These field names must equal the keys accountparts::rows() puts into each row and the fields
    // named in the column tables, because cells are bound to row data by that text.
    f.source =
        FormSource::rows(QStringLiteral("the account lines"),
                         {QStringLiteral("N"), QStringLiteral("Name"), QStringLiteral("Ci"),
                          QStringLiteral("Kol"), QStringLiteral("Cena"), QStringLiteral("Sum")});
    f.printIfEmpty = false;
    if (layout != Layout::General) {
        // The layout is captured by value: the callback is stored in the returned definition and
        // may run after this call has ended, when a reference to the parameter would dangle.
        f.bands = [layout](reports::Report &report) {
            if (layout == Layout::First)
                firstTitle(report.titleBand());
            else
                secondTitle(report.titleBand());
            // Both seller arrangements use the columns with the price before the quantity and let
            // a row grow with its text, unlike the general form, which passes false.
            accountparts::columns(report, accountparts::kSellerColumns, true);
            sellerSummary(report.summary(),
                          layout == Layout::First ? QStringLiteral("Сумма к оплате:")
                                                  : QStringLiteral("Сумма:"),
                          layout == Layout::Second);
        };
        return f;
    }
    // The general arrangement needs no capture, as its positions are all fixed; a change of one
    // height in the title therefore means shifting the elements below it and the band height by
    // hand.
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
        // The box is 45 wide where the bank rows above have 64, leaving the right end of the frame
        // to the large digits placed next.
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

        accountparts::columns(report, accountparts::kColumns, false);

        ReportBand &s = report.summary();
        // Draws one line of the totals, the caption ending at 160 where the amount begins.
        // Capturing the band by reference is fine here because the lambda is used only inside this
        // callback.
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
        // The rule is set at 51.5, just above the lower edge of the 5-unit row that starts at 47,
        // so names and captions stand on the signature line.
        s.add(ReportElement::line({30, 51.5}, {80, 51.5}, 0.1));
        value(s, {80, 47, 15, 5}, QStringLiteral("Boss"));
        text(s, {100, 47, 30, 5}, QStringLiteral("Бухгалтер"));
        s.add(ReportElement::line({130, 51.5}, {170, 51.5}, 0.1));
        value(s, {170, 47, 20, 5}, QStringLiteral("Accountant"));
        s.setHeight(54);
    };
    return f;
}

// The layout given here is fixed for the object's life, and fill() consults it again for the date,
// the VAT caption and the account split.
AccountForm::AccountForm(Layout layout)
    : m_layout(layout)
{
    form(layout).build(m_report);
    // The report gets the address of a member. That source is declared before the report and so is
    // destroyed after it; reordering the two members would reverse this.
    m_report.setSource(&m_source);
}

QString AccountForm::documentTitle(const AccountPaper &paper)
{
    // Fifteen significant digits print a whole number without decimals or grouping, so 12 gives
    // "12"; from 1e15 on the text would turn to exponent form.
    return QStringLiteral("Счет ") + QString::number(paper.number, 'g', 15) +
           QStringLiteral(" от ") + paper.date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Sets every text on each call, so nothing of a previous print remains in a reused form. One list
// serves all three layouts because names a layout lacks are skipped. The account is split only for
// the general layout: the others have no label for the large digits, and splitting there would
// drop the last three from the page.
void AccountForm::fill(const AccountPaper &p, bool fraction, bool bigDigits)
{
    // Rows and totals are both taken from this one result, which keeps the printed sums and the
    // total line consistent.
    const AccountPaperMoney m = AccountPapers::money(p);
    m_source.setRows(accountparts::rows(p, m));
    const auto set = [this](const char *name, const QString &value) {
        // A missing element is normal here, not an error: "Recipient" exists in the general form
        // alone and "Heading" in that of seller 1 alone.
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
    // The sellers' own arrangements always print the whole settlement account.
    const auto [account, lastThree] =
        AccountPapers::splitAccount(p.bank.account, bigDigits && m_layout == Layout::General);
    set("SettlementAccount", account);
    set("BigDigits", lastThree);
    // Hidden for this print only: the form keeps the label for the next one.
    if (ReportElement *e = m_report.element(QStringLiteral("BigDigits")))
        e->setVisible(!lastThree.isEmpty());
    set("Title", AccountPapers::title(p.number, fraction, p.curator));
    // Seller 2 gets the long date: 5 March 2024 becomes "05 ", the genitive month name for 3, then
    // " 2024 г.". The other two print "от 05.03.2024".
    if (m_layout == Layout::Second)
        set("TitleDate", p.date.toString(QStringLiteral("dd ")) +
                             reports::monthGenitive(p.date.month()) +
                             p.date.toString(QStringLiteral(" yyyy")) + QStringLiteral(" г."));
    else
        set("TitleDate", QStringLiteral("от ") + p.date.toString(QStringLiteral("dd.MM.yyyy")));
    set("Heading", p.sellerHeading);
    set("SellerLegalAddress", p.sellerAddress);
    set("SellerActualAddress", p.sellerAddress);
    set("SellerPhone", p.sellerPhone);
    set("BuyerInn", p.buyerInn);
    set("BuyerAddress", p.buyerAddress);
    set("BuyerPhone", p.buyerPhone);
    set("VatCaption", (m_layout == Layout::Second ? QStringLiteral("Включая НДС")
                                                  : QStringLiteral("В том числе НДС")) +
                          AccountPapers::vatRate(p) + u':');
    QString buyer = p.buyerName;
    set("Buyer", buyer);
    // Collects the non-empty parts before joining, so an absent tax code or address leaves no
    // stray comma. The label exists in the general layout; the sellers' own ones print these data
    // as separate requisites.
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
    // The report's own title uses the plain number and date, whatever the fraction flag and the
    // curator made of the title printed on the page.
    m_report.setTitle(documentTitle(p));
}

// Adds the forms one after another and returns the first failure at once. Forms added before it
// are not taken back here, so a failed call can leave the registry partly filled.
Status registerAccountForms(reports::FormRegistry &registry)
{
    // Each layout has its own id, so it is registered as a form of its own.
    for (const auto layout :
         {AccountForm::Layout::General, AccountForm::Layout::First, AccountForm::Layout::Second}) {
        if (Status s = registry.add(AccountForm::form(layout)); !s)
            return s;
    }
    for (const auto layout :
         {AccountWaybillForm::Layout::First, AccountWaybillForm::Layout::Other}) {
        if (Status s = registry.add(AccountWaybillForm::form(layout)); !s)
            return s;
    }
    if (Status s = registry.add(ReserveForm::form()); !s)
        return s;
    if (Status s = registry.add(AccountTaxInvoiceForm::form(AccountTaxInvoiceForm::Layout::Other));
        !s)
        return s;
    return registry.add(AccountTaxInvoiceForm::form(AccountTaxInvoiceForm::Layout::First));
}

} // namespace kestrel::sales
