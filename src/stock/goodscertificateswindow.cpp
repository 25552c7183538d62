/*
 * Shows the certificates in a read-only grid with edits and a navigator below it, all bound to the
 * one `TovarSert` source, so they work on the same current row. The constructor wires them and
 * fills in the goods code when the navigator inserts a row. Edits still pending when the window
 * closes are dealt with in `done`.
 */
#include "goodscertificateswindow.h"

#include "certificateform.h"

#include "data/datamodule.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

GoodsCertificatesWindow::GoodsCertificatesWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_grid(new ui::DBGrid(this))
    , m_navigator(new ui::DBNavigator(this))
{
    setObjectName(QStringLiteral("FormTovarSert"));
    setWindowTitle(QStringLiteral("ГОСУДАРСТВЕННЫЕ СЕРТИФИКАТЫ КАЧЕСТВА"));
    engine::DataSource *ds = dm.sourceOf(QStringLiteral("TovarSert"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->addColumn(QStringLiteral("Kod_Tovar"), QStringLiteral("Код"), 6);
    m_grid->addColumn(QStringLiteral("Name"), QStringLiteral("Кем выдан"), 30);
    m_grid->addColumn(QStringLiteral("Date_Open"), QStringLiteral("Начало"), 10);
    m_grid->addColumn(QStringLiteral("Date_Close"), QStringLiteral("Конец"), 10);
    m_grid->addColumn(QStringLiteral("Num"), QStringLiteral("Учетный номер"), 12);
    m_grid->addColumn(QStringLiteral("Reg_Num"), QStringLiteral("Рег.Номер"), 12);
    m_grid->addColumn(QStringLiteral("Fab"), QStringLiteral("Изготовитель"), 20);
    m_grid->setReadOnly(true);
    m_grid->setDataSource(ds);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSource(ds);
    auto *form = new QFormLayout;
    addCertificateEdits(this, form, ds);
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in one of the
    // edits could then press it and close the window.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_navigator);
    bottom->addStretch(1);
    bottom->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(form);
    layout->addLayout(bottom);

    // A new certificate is one of the current goods, whatever the link does on its own.
    connect(m_navigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        engine::Table *sert = m_dm.table(QStringLiteral("TovarSert"));
        engine::Table *tovar = m_dm.table(QStringLiteral("Tovar"));
        // Goes on only when the insert has really put the table into its Insert state and there is
        // a current goods row to take the code from.
        if (b != ui::DBNavigator::Insert || sert->state() != engine::Table::State::Insert ||
            tovar->isEmpty())
            return;
        ui::succeeded(this,
                      sert->fieldByName(QStringLiteral("Kod_Tovar"))
                          .setValue(double(tovar->fieldByName(QStringLiteral("Kod")).asInteger())));
    });
    resize(760, 460);
}

// Accepting, rejecting and closing by the title bar all end in `done`, so this one place covers
// each of them.
void GoodsCertificatesWindow::done(int result)
{
    if (Status s = ui::FieldLink::postPending(m_dm.table(QStringLiteral("TovarSert"))); !s) {
        ui::showError(this, s.error());
        // A row that cannot be stored is reported and then dropped: the table is shared through
        // the data module and would otherwise stay in its edit state after the window has gone.
        m_dm.table(QStringLiteral("TovarSert"))->cancel();
    }
    QDialog::done(result);
}

} // namespace kestrel::stock
