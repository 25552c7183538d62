/*
 * Shows one data source in a grid with a navigator above it and lets go of that source when the
 * window closes. Both controls are bound to the same source in the constructor, and unbind
 * finishes a pending edit before detaching them.
 */
#include "simpledirectorywindow.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbgrid.h"
#include "ui/messages.h"

#include <QVBoxLayout>

namespace kestrel::ui {

SimpleDirectoryWindow::SimpleDirectoryWindow(engine::DataSource *source, const QString &caption,
                                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCi"));
    setWindowTitle(caption);
    resize(420, 380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_navigator = new DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSource(source);
    layout->addWidget(m_navigator);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(source);
    layout->addWidget(m_grid, 1);
}

SimpleDirectoryWindow::~SimpleDirectoryWindow()
{
    // Covers a window destroyed without passing through done. After done the grid has no source,
    // so the second call finds nothing to post.
    unbind();
}

void SimpleDirectoryWindow::unbind()
{
    engine::DataSource *source = m_grid->dataSource();
    if (source && source->table()) {
        engine::Table *t = source->table();
        if (t->state() == engine::Table::State::Edit ||
            t->state() == engine::Table::State::Insert) {
            // A row that cannot be posted is reported and then cancelled, because the window
            // closes regardless and the shared table must not stay in an edit state.
            if (Status s = t->post(); !s) {
                ui::showError(this, s.error());
                t->cancel();
            }
        }
    }
    m_grid->setDataSource(nullptr);
    m_navigator->setDataSource(nullptr);
}

void SimpleDirectoryWindow::done(int result)
{
    unbind();
    QDialog::done(result);
}

void showSimpleDirectory(engine::DataSource *source, const QString &caption, QWidget *parent)
{
    SimpleDirectoryWindow window(source, caption, parent);
    window.exec();
}

} // namespace kestrel::ui
