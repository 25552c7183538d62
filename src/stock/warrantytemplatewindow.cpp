/*
 * Builds the dialog that edits the `garant` row and previews the card made from it. The picture,
 * the four text editors and the navigator share one data source, so they work on the same table.
 * Edits stay pending in that table until they are posted, which happens after a picture is loaded,
 * before a preview and when the dialog ends. `ensureRow` prepares a row that can be written before
 * a picture goes in.
 */
#include "warrantytemplatewindow.h"

#include "reports/reportviewer.h"
#include "ui/dbpicture.h"
#include "ui/dbrichedit.h"
#include "ui/imagefilechooser.h"
#include "warrantycardreport.h"

#include "data/datamodule.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbnavigator.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

WarrantyTemplateWindow::WarrantyTemplateWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_navigator(new ui::DBNavigator(this))
    , m_picture(new ui::DBPicture(this))
{
    setObjectName(QStringLiteral("FormGarant"));
    setWindowTitle(QStringLiteral("Оформление гарантийного талона"));
    engine::DataSource *ds = dm.sourceOf(QStringLiteral("garant"));
    m_picture->setObjectName(QStringLiteral("DBImage1"));
    m_picture->setDataSource(ds);
    m_picture->setField(QStringLiteral("GarantPict"));
    m_picture->setMinimumSize(160, 110);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Рисунок"), this), 0, 0);
    // The picture spans grid rows 1 to 3 of the left column, beside the texts.
    grid->addWidget(m_picture, 1, 0, 3, 1);
    const struct
    {
        const char *field;
        const char *caption;
    } texts[] = {{"StrTitle", "Заголовок №1"},
                 {"StrHeader", "Заголовок №2"},
                 {"StrItogo", "Текст внизу №3"},
                 {"StrFooter", "Текст внизу №4"}};
    int row = 0;
    for (const auto &t : texts) {
        auto *edit = new ui::DBRichEdit(this);
        edit->setObjectName(QStringLiteral("DBRichEdit") + QLatin1String(t.field));
        edit->setDataSource(ds);
        edit->setField(QLatin1String(t.field));
        edit->setMinimumHeight(60);
        // Each text takes two grid rows, caption above editor: the third one (`row` 2) lands in
        // rows 4 and 5.
        grid->addWidget(new QLabel(QString::fromUtf8(t.caption), this), row * 2, 1);
        grid->addWidget(edit, row * 2 + 1, 1);
        ++row;
    }
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSource(ds);
    auto *load = new QPushButton(QStringLiteral("Рисунок..."), this);
    load->setObjectName(QStringLiteral("ButtonPicture"));
    auto *show = new QPushButton(QStringLiteral("Просмотр отчета"), this);
    show->setObjectName(QStringLiteral("ButtonPreview"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // In a `QDialog` push buttons are auto-default, so Enter could press one of them; this turns
    // that off.
    for (QPushButton *b : {load, show, exit})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_navigator);
    bottom->addWidget(load);
    bottom->addStretch(1);
    bottom->addWidget(show);
    bottom->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    connect(load, &QPushButton::clicked, this, &WarrantyTemplateWindow::loadPicture);
    connect(show, &QPushButton::clicked, this, &WarrantyTemplateWindow::preview);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // A row started from the navigator gets its seller code here, as `ensureRow` does for a row it
    // appends itself. The state check skips the write when the insert did not take place, and an
    // empty `REKVIZ` leaves the code unset.
    connect(m_navigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        engine::Table *g = m_dm.table(QStringLiteral("garant"));
        engine::Table *seller = m_dm.table(QStringLiteral("REKVIZ"));
        if (b == ui::DBNavigator::Insert && g->state() == engine::Table::State::Insert &&
            !seller->isEmpty())
            ui::succeeded(this,
                          g->fieldByName(QStringLiteral("KodFirm"))
                              .setValue(seller->fieldByName(QStringLiteral("KOD")).asFloat()));
    });
    resize(760, 520);
}

// Brings `garant` into a state where a field can be written. A table already being edited or
// inserted is left as it is, so pending changes survive; an existing row is put into edit; an
// empty table gets a new row tied to the seller's `KOD`. A failure of any step is returned to the
// caller.
Status WarrantyTemplateWindow::ensureRow()
{
    engine::Table *g = m_dm.table(QStringLiteral("garant"));
    engine::Table *seller = m_dm.table(QStringLiteral("REKVIZ"));
    if (g->state() != engine::Table::State::Browse)
        return {};
    if (!g->isEmpty())
        return g->edit();
    if (Status s = g->append(); !s)
        return s;
    if (!seller->isEmpty())
        return g->fieldByName(QStringLiteral("KodFirm"))
            .setValue(seller->fieldByName(QStringLiteral("KOD")).asFloat());
    return {};
}

void WarrantyTemplateWindow::loadPicture()
{
    const QString path = ui::ImageFileChooser::choose(this, QStringLiteral("Рисунок"));
    // An empty path means no file was picked; leaving here keeps the table out of edit state.
    if (path.isEmpty())
        return;
    engine::Table *g = m_dm.table(QStringLiteral("garant"));
    // Each step runs only if the one before succeeded, so a picture that fails to load is never
    // posted. The first error ends up in `s`.
    Status s = ensureRow();
    if (s)
        s = m_picture->loadFile(path);
    if (s)
        s = ui::FieldLink::postPending(g);
    if (!s) {
        // Drops the row `ensureRow` may have opened or appended, along with other edits pending in
        // it.
        g->cancel();
        ui::showError(this, s.error());
    }
}

// Posts first, so the card is built from what the editors now hold; if the post fails, the error
// is shown and no preview opens.
void WarrantyTemplateWindow::preview()
{
    engine::Table *g = m_dm.table(QStringLiteral("garant"));
    if (!ui::succeeded(this, ui::FieldLink::postPending(g)))
        return;
    QVariantMap row;
    // With no row the map stays empty, and the card prints without its template texts and picture.
    if (!g->isEmpty()) {
        for (const char *f : {"GarantPict", "StrTitle", "StrHeader", "StrItogo", "StrFooter"})
            row.insert(QLatin1String(f), g->fieldByName(QLatin1String(f)).value());
    }
    // The card of the invoice the main window stands on, as the sales counter prints it.
    WarrantyCardReport report(row, WarrantyCardReport::currentInvoice(m_dm));
    reports::ReportViewer::show(report.layout(), this);
}

// `accept()` and `reject()` both end here, so the Exit button, Escape and closing the window all
// post pending edits. A failed post does not keep the dialog open: the error is shown, the edits
// are cancelled and the dialog ends with `result`.
void WarrantyTemplateWindow::done(int result)
{
    engine::Table *g = m_dm.table(QStringLiteral("garant"));
    if (Status s = ui::FieldLink::postPending(g); !s) {
        ui::showError(this, s.error());
        g->cancel();
    }
    QDialog::done(result);
}

} // namespace kestrel::stock
