/*
 * Prints the lots reserved for one client as a table with purchase and sale totals. The static
 * form() describes the layout, the constructor builds the report from it once and attaches the
 * in-memory source, and fill() then replaces the rows and the heading texts. One column table
 * drives the declared fields, the captions and the detail cells, so these stay in step with each
 * other. fill() must be called before the report is printed, since the constructor leaves the
 * source without rows.
 */
#include "sales/papers/reserveform.h"

#include "sales/papers/accountformparts.h"

#include <QDateTime>
#include <QLocale>

namespace kestrel::sales {

using accountparts::moneyText;
using accountparts::quantityText;
using accountparts::text;
using accountparts::value;
using reports::FormDefinition;
using reports::FormSource;
using reports::ReportBand;
using reports::ReportElement;

namespace {

constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// Caption, field, left edge, width and alignment, in millimetres. Each left edge is the previous
// one plus its width, such as 30 + 46 = 76, and the last column ends at 173 + 17 = 190, the width
// of the title. Widening one column means moving those after it.
const accountparts::Column kReserveColumns[] = {
    {"Код", "Code", 0, 30, kLeft},
    {"Наименование", "Name", 30, 46, kLeft},
    {"Ед.Изм.", "Ci", 76, 14, Qt::AlignCenter},
    {"Резерв до", "Until", 90, 18, Qt::AlignCenter},
    {"Кол-во", "Kol", 108, 14, kRight},
    {"Цена закуп.", "PurchasePrice", 122, 17, kRight},
    {"Сумма закуп.", "PurchaseSum", 139, 17, kRight},
    {"Цена прод.", "SalePrice", 156, 17, kRight},
    {"Сумма прод.", "SaleSum", 173, 17, kRight},
};

} // namespace

FormDefinition ReserveForm::form()
{
    FormDefinition f;
    f.id = formId();
    f.title = QStringLiteral("Резервы клиента");
    f.area = QStringLiteral("sales");
    QStringList fields;
    for (const auto &c : kReserveColumns)
        fields << QLatin1String(c.field);
    f.source = FormSource::rows(QStringLiteral("the client's reserved lots"), fields);
    f.printIfEmpty = true;
    f.bands = [](reports::Report &report) {
        ReportBand &t = report.titleBand();
        text(t, {0, 0, 190, 8}, QStringLiteral("РЕЗЕРВ ТОВАРА ПО КЛИЕНТУ"))
            .setBold()
            .setFontSize(14)
            .setAlignment(Qt::AlignCenter);
        value(t, {0, 8, 190, 6}, QStringLiteral("Client"))
            .setBold()
            .setFontSize(11)
            .setAlignment(Qt::AlignCenter);
        value(t, {0, 14, 190, 5}, QStringLiteral("Printed")).setAlignment(Qt::AlignCenter);
        t.setHeight(21);
        // The captions wrap in two lines so the narrow money columns keep their figures.
        ReportBand &h = report.columnHeader();
        for (const auto &c : kReserveColumns)
            text(h, {c.x, 0, c.width, 8}, QString::fromUtf8(c.caption))
                .setFrame()
                .setBold()
                .setWordWrap()
                .setAlignment(Qt::AlignCenter);
        h.setHeight(8);
        ReportBand &d = report.detail();
        // These cells carry no number format because fill() supplies finished texts. Wrapping with
        // stretch lets a long name or code make its row taller than the 5 mm set here.
        for (const auto &c : kReserveColumns)
            d.add(ReportElement::field({c.x, 0, c.width, 5}, QLatin1String(c.field)))
                .setFontSize(8)
                .setFrame()
                .setWordWrap()
                .setStretch()
                .setAlignment(c.alignment);
        d.setHeight(5);
        ReportBand &s = report.summary();
        text(s, {100, 1, 39, 5}, QStringLiteral("ИТОГО")).setBold().setAlignment(kRight);
        // The totals repeat the left edge and width of the PurchaseSum and SaleSum columns, 139
        // and 173, both 17 wide; they must move with the table above.
        value(s, {139, 1, 17, 5}, QStringLiteral("PurchaseTotal")).setBold().setAlignment(kRight);
        value(s, {173, 1, 17, 5}, QStringLiteral("SaleTotal")).setBold().setAlignment(kRight);
        s.setHeight(7);
        report.pageFooter().add(
            ReportElement::expression({150, 0, 40, 5}, QStringLiteral("Стр. № [PAGE]"))
                .setName(QStringLiteral("QRSysDataPage"))
                .setAlignment(kRight)
                .setFontSize(8));
        report.pageFooter().setHeight(6);
    };
    return f;
}

// The report is given the address of m_source, which is declared before m_report and so is
// destroyed after it.
ReserveForm::ReserveForm()
{
    form().build(m_report);
    m_report.setSource(&m_source);
}

void ReserveForm::fill(const ClientReserves &r)
{
    QList<QVariantMap> rows;
    // Code "A12", account 1250 and article "77-5" give "A12 сч.1250 77-5". The C locale with up to
    // 15 significant digits writes the account without group separators or trailing zeros.
    for (const ReserveLine &l : r.lines) {
        // The code with the account it is reserved for and the article beside it.
        QString code = l.code + QStringLiteral(" сч.") + QLocale::c().toString(l.account, 'g', 15);
        if (!l.article.isEmpty())
            code += u' ' + l.article;
        // The keys must match the field names in kReserveColumns. An invalid reserve date gives an
        // empty cell.
        rows.append({{QStringLiteral("Code"), code},
                     {QStringLiteral("Name"), l.name},
                     {QStringLiteral("Ci"), l.unit},
                     {QStringLiteral("Until"), l.until.toString(QStringLiteral("dd.MM.yyyy"))},
                     {QStringLiteral("Kol"), quantityText(l.quantity)},
                     {QStringLiteral("PurchasePrice"), moneyText(l.purchasePrice)},
                     {QStringLiteral("PurchaseSum"), moneyText(l.purchaseSum)},
                     {QStringLiteral("SalePrice"), moneyText(l.salePrice)},
                     {QStringLiteral("SaleSum"), moneyText(l.saleSum)}});
    }
    m_source.setRows(rows);
    // Names are looked up at run time, and one that the form does not have is skipped silently, so
    // a renamed label simply stays unfilled.
    const auto set = [this](const char *name, const QString &v) {
        if (ReportElement *e = m_report.element(QLatin1String(name)))
            e->setText(v);
    };
    // A print time already set on the report wins, and the current time is used only when there is
    // none.
    const QDateTime when = m_report.printDateTime().isValid() ? m_report.printDateTime()
                                                              : QDateTime::currentDateTime();
    set("Client", r.client);
    set("Printed", when.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    set("PurchaseTotal", moneyText(r.purchaseSum));
    set("SaleTotal", moneyText(r.saleSum));
    m_report.setTitle(QStringLiteral("Резерв товара по клиенту ") + r.client);
}

} // namespace kestrel::sales
