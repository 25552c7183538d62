// What the pages of the receipt window share: their buttons and the documents and lines grids.
#include "receiptpageparts.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "ui/dbgrid.h"
#include "ui/unpaidcelldelegate.h"

#include <QPushButton>

namespace kestrel::stock {

namespace names = data::names;

// The object name is kept apart from the visible caption, so a lookup by name or a style sheet
// still reaches the button when its text changes. `parent` owns the button.
QPushButton *receiptButton(const QString &text, const QString &name, QWidget *parent,
                           const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // An empty hint, the default argument, leaves the button without a tooltip.
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Returns the pointer it was given, so the call can wrap the creation of a button in one
// expression.
QPushButton *pendingButton(QPushButton *b)
{
    b->setEnabled(false);
    return b;
}

// The order of the `addColumn` calls fixes the column numbers that the payment delegate is given
// below. A column inserted before "Оплата" therefore means adjusting those numbers too.
ui::DBGrid *receiptDocumentsGrid(data::DataModule &dm, QWidget *parent, const QString &name)
{
    namespace f = names::field::Dok;
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(name);
    g->addColumn(f::Kod, QStringLiteral("Код"), 6);
    g->addColumn(f::Data, QStringLiteral("Дата"), 10);
    g->addColumn(f::N_nakladnoi, QStringLiteral("№ документа"), 12);
    g->addColumn(f::SUM_Sertifikat, QStringLiteral("Сумма закупки"), 14);
    // The documents page shows the payment method, the firm and the note as well.
    const bool documentsPage = name == QLatin1String("DBGridDok");
    g->addColumn(f::Sum_Prodagi, QStringLiteral("Сумма продажи"), 14);
    if (documentsPage)
        g->addColumn(QStringLiteral("NameMet"), QStringLiteral("Вид оплаты"), 15);
    // Counted from zero, code, date, number, purchase sum and sale sum take columns 0 to 4.
    // "Оплата" is then 5, or 6 on the documents page, where "Вид оплаты" comes in before it.
    const int paid = documentsPage ? 6 : 5;
    g->addColumn(f::Payment, QStringLiteral("Оплата"), 10);
    if (documentsPage) {
        g->addColumn(QStringLiteral("Pokupatel"), QStringLiteral("Фирма"), 14);
        g->addColumn(QStringLiteral("P"), QStringLiteral("PS"), 16);
    }
    g->addColumn(f::SUM_Pokupki, QStringLiteral("СУММА"), 10);
    if (documentsPage)
        g->addColumn(f::CreateDate, QStringLiteral("Создан"), 10);
    g->setReadOnly(true);
    // Column 3 is the purchase sum that the payment is compared with. A view does not own its
    // column delegates, so the grid is passed as the delegate's parent and frees it.
    g->setDataSource(dm.sourceOf(names::view::Dok));
    // "Оплата" in red while the purchase sum is unpaid by more than a kopeck.
    g->setItemDelegateForColumn(paid, new ui::UnpaidCellDelegate(3, paid, g));
    return g;
}

// The columns are the same for each page, so `name` here only tells the grids apart and does not
// change the layout as it does for the documents grid.
ui::DBGrid *receiptLinesGrid(data::DataModule &dm, QWidget *parent, const QString &name)
{
    namespace f = names::field::Detail;
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(name);
    g->addColumn(f::Kod_Tovar, QStringLiteral("Код"), 6);
    g->addColumn(f::NAME, QStringLiteral("Наименование"), 26);
    g->addColumn(f::Kol_All, QStringLiteral("Всего"), 7);
    g->addColumn(f::Rashod_Sum_SkladN1, QStringLiteral("Цена завода"), 12);
    g->addColumn(f::Sum_SkladN2, QStringLiteral("Сумма завода"), 13);
    g->addColumn(f::Cena_Prodag, QStringLiteral("Цена продажи"), 13);
    g->addColumn(f::Sum_SkladN1, QStringLiteral("Сумма продажи"), 14);
    g->addColumn(f::Cena_Pokup, QStringLiteral("Цена покупки"), 13);
    g->addColumn(f::Sum_All, QStringLiteral("Сумма покупки"), 14);
    g->setReadOnly(true);
    g->setDataSource(dm.sourceOf(names::view::Detail));
    return g;
}

} // namespace kestrel::stock
