/*
 * Edits the document numbers kept in the system record and switches the filters of the invoice
 * list. The number fields and the navigator share one data source, so they act on the same record.
 * The check boxes start from the DataModule's FilterState, and each click writes all four back and
 * filters Naklad again. Closing reloads the system table.
 */
#include "numberingwindow.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/dbedit.h"
#include "ui/dblabel.h"
#include "ui/dbnavigator.h"
#include "ui/dbnumberedit.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace kestrel::sales {

// TFormSystem
NumberingWindow::NumberingWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TFormSystem"));
    setWindowTitle(QStringLiteral("Сервис"));
    auto *layout = new QVBoxLayout(this);
    auto *numbers = new QGroupBox(QStringLiteral("№ документов"), this);
    numbers->setObjectName(QStringLiteral("GroupBox1"));
    auto *form = new QFormLayout(numbers);
    engine::DataSource *system = dm.source(QStringLiteral("DSsystem"));
    int n = 1;
    // The order of this list sets both the rows of the form and the names DBEdit1 to DBEdit5, so
    // inserting a field in the middle renames those after it.
    for (const auto &[field, caption] :
         {std::pair{names::field::system::N_po, "№ Прих.ордера"},
          std::pair{names::field::system::N_ScetFact, "№ Сертификата"},
          std::pair{names::field::system::Sum_Kontrol, "Сумма лимита кассы"},
          std::pair{names::field::system::Sum_User, "Код клиента по умолчанию"},
          std::pair{names::field::system::N_SHET, "Номер счёт-фактуры"}}) {
        auto *edit = new ui::DBNumberEdit(numbers);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(n++));
        edit->setDataSource(system);
        edit->setField(field);
        edit->setToolTip(QStringLiteral("предыдущий № "));
        form->addRow(QString::fromUtf8(caption), edit);
    }
    auto *seller = new ui::DBLabel(numbers);
    seller->setObjectName(QStringLiteral("DBTextProdavec"));
    seller->setDataSource(system);
    seller->setField(names::field::system::KOdProdavca);
    auto *sellerName = new ui::DBLabel(numbers);
    sellerName->setObjectName(QStringLiteral("DBTextProdavecName"));
    // The name comes from a different source than the code above it, so the two labels follow
    // separate records.
    sellerName->setDataSource(dm.source(QStringLiteral("DSREKVIZ")));
    sellerName->setField(names::field::REKVIZ::NAME);
    form->addRow(QStringLiteral("Код продавца:"), seller);
    form->addRow(QString(), sellerName);
    auto *nav = new ui::DBNavigator(numbers);
    nav->setObjectName(QStringLiteral("DBNavigator1"));
    nav->setDataSource(system);
    form->addRow(nav);
    layout->addWidget(numbers);

    auto *filter = new QGroupBox(QStringLiteral("№ и фильтр"), this);
    filter->setObjectName(QStringLiteral("GroupBox2"));
    auto *boxes = new QVBoxLayout(filter);
    const data::FilterState &f = dm.filterState();
    // Captures by reference, which is sound because it is called only within this constructor.
    auto box = [&](const QString &caption, const char *name, bool checked) {
        auto *b = new QCheckBox(caption, filter);
        b->setObjectName(QLatin1String(name));
        b->setChecked(checked);
        // clicked fires for the user's action but not for setChecked. Setting a box from code
        // therefore does not run boxesChanged, which reads all four pointers and needs them
        // assigned.
        connect(b, &QCheckBox::clicked, this, &NumberingWindow::boxesChanged);
        boxes->addWidget(b);
        return b;
    };
    m_legal = box(QStringLiteral("&Да"), "CheckBoxLegal", f.legalOnly);
    m_today = box(QStringLiteral("&Фильтр на текущую дату"), "CheckBoxData", f.todayOnly);
    m_onOff = box(QStringLiteral("Вкл./&Выкл. фильтра"), "CheckBoxFilter", f.nakladFilterOn);
    m_operator = box(QStringLiteral("Фильтр по &оператору"), "CheckBoxOperator", f.operatorOnly);
    layout->addWidget(filter);
}

void NumberingWindow::boxesChanged()
{
    // A reference to the module's own state, not a copy: the choices outlast this window, and the
    // boxes show them when it is next opened.
    data::FilterState &f = m_dm.filterState();
    f.legalOnly = m_legal->isChecked();
    f.todayOnly = m_today->isChecked();
    f.nakladFilterOn = m_onOff->isChecked();
    f.operatorOnly = m_operator->isChecked();
    // The new state takes effect in the invoice list only through this call. If it fails, the
    // error is shown and the boxes stay as clicked.
    if (!ui::succeeded(this, m_dm.applyFilter(names::view::Naklad)))
        return;
}

// Runs for each way of closing the dialog. A system table that is missing or not open is passed
// over.
void NumberingWindow::done(int result)
{
    // A failed refresh is shown and the window closes all the same: the record is stored.
    if (engine::Table *system = m_dm.table(names::view::system); system && system->isActive())
        (void)ui::succeeded(this, system->refresh());
    QDialog::done(result);
}

} // namespace kestrel::sales
