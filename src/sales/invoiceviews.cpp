/*
 * Gives the invoice windows their common steps around a command. A window takes its invoice number
 * from currentInvoice, runs the command, calls refresh with that number and then showOutcome for a
 * pricing result. The functions hold no state: they work through the DataModule they are given and
 * the row Naklad stands on.
 */
#include "invoiceviews.h"

#include "sales/rules/invoicepricing.h"
#include "sales/rules/salesmessages.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/dblabel.h"
#include "ui/messages.h"

#include <QFormLayout>

namespace kestrel::sales::invoiceviews {

qint64 currentInvoice(const data::DataModule &dm)
{
    engine::Table *t = dm.table(names::view::Naklad);
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    return t->fieldByName(names::field::Naklad::Kod).asInteger();
}

bool refresh(data::DataModule &dm, QWidget *parent, qint64 invoiceKod)
{
    for (const QString &view : {names::view::Naklad, names::view::Rashod, names::view::Klient_Nakl,
                                names::view::Klient_}) {
        engine::Table *t = dm.table(view);
        // Views that are absent or not open are skipped. A failed refresh ends the function at
        // once, before Naklad is repositioned.
        if (t && t->isActive() && !ui::succeeded(parent, t->refresh()))
            return false;
    }
    // A refresh may leave the table on another row, so the invoice is found again by its number.
    if (engine::Table *t = dm.table(names::view::Naklad); t && invoiceKod != 0)
        t->locate(names::field::Naklad::Kod, invoiceKod);
    return true;
}

bool showOutcome(QWidget *parent, const Result<PriceOutcome> &outcome)
{
    if (!outcome) {
        ui::showError(parent, outcome.error());
        return false;
    }
    // One warning for the command, however many of its lines came out below cost.
    if (!outcome->belowCostLines.isEmpty())
        ui::showInfo(parent, SalesMessages::belowCost(), SalesMessages::belowCostTitle());
    return true;
}

void addSums(data::DataModule &dm, QFormLayout *form, QWidget *owner, const QString &prefix)
{
    engine::DataSource *naklad = dm.source(QStringLiteral("DSNaklad"));
    int n = 1;
    for (const auto &[field, caption] :
         {std::pair{"Sum_Prodagi", "Сумма по прайсу"}, std::pair{"SumSkid", "Сумма продажи"},
          std::pair{"Skid", "Сумма +/-"}, std::pair{"Procent", "%"}}) {
        auto *label = new ui::DBLabel(owner);
        label->setObjectName(prefix + QString::number(n++));
        label->setDataSource(naklad);
        label->setField(QString::fromLatin1(field));
        label->setMinimumWidth(110);
        form->addRow(QString::fromUtf8(caption), label);
    }
}

std::optional<double> number(const QString &text)
{
    QString t = text.trimmed();
    // "12,5" becomes 12.5, while "1,234.5" turns into "1.234.5" and is rejected, so grouping
    // separators are not accepted.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (t.isEmpty() || !ok)
        return std::nullopt;
    return v;
}

} // namespace kestrel::sales::invoiceviews
