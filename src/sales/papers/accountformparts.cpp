/*
 * Supplies the building blocks of the account papers: label makers, number formatting, two column
 * tables and the functions that turn a table into bands and an account into rows. The tables and
 * the rows meet through the field names, so a key renamed in one has to be renamed in the other.
 */
#include "sales/papers/accountformparts.h"

#include "base/moneytext.h"

namespace kestrel::sales::accountparts {

using reports::ReportBand;
using reports::ReportElement;

ReportElement &text(ReportBand &band, const QRectF &rect, const QString &label)
{
    return band.add(ReportElement::label(rect, label)).setFontSize(8);
}

ReportElement &value(ReportBand &band, const QRectF &rect, const QString &name)
{
    // Created blank; the name is what a later lookup in the report uses to set the text.
    return band.add(ReportElement::label(rect, QString())).setName(name).setFontSize(8);
}

QString moneyText(double v)
{
    // Rounds first and formats second, so the two decimals show the rounded amount: 1234.5 gives
    // "1234,50", with no thousands separator.
    return QString::number(reports::roundMoney(v), 'f', 2).replace(u'.', u',');
}

QString quantityText(double v)
{
    // Up to 12 significant digits without trailing zeros: 2.5 gives "2,5" and 3 gives "3".
    return QString::number(v, 'g', 12).replace(u'.', u',');
}

// Each column starts where the previous one ends, and the last closes at 160 + 30 = 190. Changing
// a width means shifting the ones after it.
const Column kColumns[6] = {
    {"№", "N", 0, 8, Qt::AlignCenter},
    {"Наименование товара", "Name", 8, 92, Qt::AlignLeft | Qt::AlignVCenter},
    {"Ед.", "Ci", 100, 14, Qt::AlignCenter},
    {"Кол-во", "Kol", 114, 20, Qt::AlignRight | Qt::AlignVCenter},
    {"Цена", "Cena", 134, 26, Qt::AlignRight | Qt::AlignVCenter},
    {"Сумма", "Sum", 160, 30, Qt::AlignRight | Qt::AlignVCenter},
};

const Column kSellerColumns[6] = {
    {"№", "N", 0, 8, Qt::AlignCenter},
    {"Наименование", "Name", 8, 92, Qt::AlignLeft | Qt::AlignVCenter},
    {"Цена", "Cena", 100, 26, Qt::AlignRight | Qt::AlignVCenter},
    {"Кол-во", "Kol", 126, 20, Qt::AlignRight | Qt::AlignVCenter},
    {"Ед.", "Ci", 146, 14, Qt::AlignCenter},
    {"Сумма", "Sum", 160, 30, Qt::AlignRight | Qt::AlignVCenter},
};

// Header and detail cells take position and width from the same entry, so their frames line up.
void columns(reports::Report &report, std::span<const Column> list, bool stretch)
{
    ReportBand &h = report.columnHeader();
    for (const Column &c : list)
        text(h, {c.x, 0, c.width, 6}, QString::fromUtf8(c.caption))
            .setFrame()
            .setBold()
            .setAlignment(Qt::AlignCenter);
    h.setHeight(6);
    ReportBand &d = report.detail();
    for (const Column &c : list)
        d.add(ReportElement::field({c.x, 0, c.width, 5}, QLatin1String(c.field)))
            .setFontSize(8)
            .setFrame()
            .setWordWrap()
            .setStretch(stretch)
            .setAlignment(c.alignment);
    d.setHeight(5);
}

QList<QVariantMap> rows(const AccountPaper &p, const AccountPaperMoney &m)
{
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
    return rows;
}

} // namespace kestrel::sales::accountparts
