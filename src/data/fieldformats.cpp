/*
 * Picks a number mask for a field from its name, and in one case from its table too, and sets the
 * masks on a view. Names are compared without regard to case. A field that matches no rule gets no
 * mask, and the view's format for it is not touched.
 */
#include "fieldformats.h"

#include "tables.h"

#include "engine/table.h"

#include <QStringList>

namespace kestrel::data {

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
const QString kWhole = QStringLiteral("0");
const QString kPercent = QStringLiteral("0.00");

bool startsWith(const QString &name, const char *prefix)
{
    return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool oneOf(const QString &name, const QStringList &names)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

// The first matching rule wins, so the order matters: "Sum_User" stops at the whole numbers, while
// "SumSkid" goes on to the money rule. "Procent" is caught by its prefix before the sums are
// looked at.
QString displayFormatOf(const QString &table, const QString &field)
{
    // Codes first: the default client's code is kept in a field named like a sum.
    if (oneOf(field, {QStringLiteral("Sum_User"), QStringLiteral("Met"), QStringLiteral("Operator"),
                      QStringLiteral("Sklad"), QStringLiteral("TipPlat"), QStringLiteral("Firm"),
                      QStringLiteral("KodFio")}) ||
        startsWith(field, "Kod") || startsWith(field, "N_") || startsWith(field, "KPoruch"))
        return kWhole;
    if (startsWith(field, "Proc"))
        return kPercent;
    if (startsWith(field, "Sum") || startsWith(field, "Cena") ||
        field.contains(QLatin1String("SUM"), Qt::CaseInsensitive) ||
        oneOf(field, {QStringLiteral("Payment"), QStringLiteral("Dohod"), QStringLiteral("Balans"),
                      QStringLiteral("Skid"), QStringLiteral("DNds")}))
        return kMoney;
    // The running totals of a client's invoices and receipts.
    if (table.compare(QLatin1String("Klient_"), Qt::CaseInsensitive) == 0 &&
        oneOf(field, {QStringLiteral("Rashod"), QStringLiteral("Prihod")}))
        return kMoney;
    return {};
}

void applyDisplayFormats(engine::Table &view, const QString &table)
{
    // Takes the fields of the first declared table with this name and stops there; for an unknown
    // name the view is left unchanged, computed fields included.
    for (const auto &[db, def] : allTables()) {
        if (def->name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList fields;
        for (const engine::FieldDef &f : def->fields)
            fields << f.name;
        // The fields the data module computes for its views.
        fields << QStringLiteral("Balans") << QStringLiteral("Procent") << QStringLiteral("Skid")
               << QStringLiteral("SumFab") << QStringLiteral("DNds") << QStringLiteral("Proc_nac");
        for (const QString &f : fields) {
            if (const QString mask = displayFormatOf(table, f); !mask.isEmpty())
                view.setDisplayFormat(f, mask);
        }
        return;
    }
}

} // namespace kestrel::data
