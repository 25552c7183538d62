/*
 * Builds a modal window whose grid and navigator share one data source, so both work on the same
 * list; the function that shows it waits for it to close and then posts what was left pending.
 */
#include "smalldirectorydialog.h"

#include "engine/datasource.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/fieldlink.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

SmallDirectoryDialog::SmallDirectoryDialog(engine::DataSource *source, const QString &caption,
                                           QWidget *parent)
    : QDialog(parent)
    , m_grid(new ui::DBGrid(this))
    , m_navigator(new ui::DBNavigator(this))
{
    setObjectName(QStringLiteral("FCi"));
    setWindowTitle(caption);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_grid->setDataSource(source);
    m_navigator->setDataSource(source);
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_navigator);
    layout->addWidget(m_grid);
    layout->addWidget(exit, 0, Qt::AlignRight);
    resize(420, 360);
}

void showSmallDirectory(engine::DataSource *source, const QString &caption, QWidget *parent)
{
    SmallDirectoryDialog dialog(source, caption, parent);
    dialog.exec();
    // Posting here covers each way of closing the window, not just the exit button. A null source,
    // or one without a table, is passed over.
    if (source && source->table())
        ui::FieldLink::postPending(source->table());
}

} // namespace kestrel::stock
