/*
 * Shows one view in a read-only grid with a navigator and reports whether a row was chosen. The
 * button and row activation both lead to choose(), which sets the flag and accepts. Every way of
 * closing passes through done(), which settles a pending edit and detaches the controls before the
 * dialog ends. The chosen row is not returned: the caller reads it from the shared view, which
 * stays where the operator left it.
 */
#include "rowchoicewindow.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::app {

RowChoiceWindow::RowChoiceWindow(engine::DataSource *source, const QString &caption,
                                 QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCi"));
    setWindowTitle(caption);
    resize(520, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_navigator = new ui::DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSource(source);
    layout->addWidget(m_navigator);

    m_grid = new ui::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(source);
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    auto *choice = new QPushButton(QStringLiteral("Выбор"), this);
    choice->setObjectName(QStringLiteral("ButtonChoice"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // With no auto-default button the dialog does not turn Enter into a button press, which leaves
    // the key to the grid's row activation.
    for (QPushButton *b : {choice, exit})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(choice);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(choice, &QPushButton::clicked, this, &RowChoiceWindow::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &ui::DBGrid::rowActivated, this, &RowChoiceWindow::choose);
}

RowChoiceWindow::~RowChoiceWindow()
{
    // Covers a window destroyed without having been closed through done(). The child controls
    // still exist here, as Qt deletes them later, in the base destructor.
    unbind();
}

void RowChoiceWindow::choose()
{
    engine::DataSource *source = m_grid->dataSource();
    // An empty view offers nothing to choose.
    if (!source || !source->table() || source->table()->isEmpty())
        return;
    // The flag is set before accept(), because accept() runs done() and ends exec().
    m_chosen = true;
    accept();
}

// accept(), reject() and closing the visible dialog all arrive here, so the clean-up needs no copy
// in each handler.
void RowChoiceWindow::done(int result)
{
    unbind();
    QDialog::done(result);
}

void RowChoiceWindow::unbind()
{
    engine::DataSource *source = m_grid->dataSource();
    // The view outlives this window, so an edit or insert left open would stay pending in it. It
    // is posted; if that fails, the error is shown and the change is cancelled, and the window
    // still closes.
    if (source && source->table()) {
        engine::Table *t = source->table();
        if (t->state() == engine::Table::State::Edit ||
            t->state() == engine::Table::State::Insert) {
            if (Status s = t->post(); !s) {
                ui::showError(this, s.error());
                t->cancel();
            }
        }
    }
    // Detached last, since the source is needed above to reach the table.
    m_grid->setDataSource(nullptr);
    m_navigator->setDataSource(nullptr);
}

} // namespace kestrel::app
