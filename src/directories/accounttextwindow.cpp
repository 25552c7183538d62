#include "accounttextwindow.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "ui/dbnavigator.h"
#include "ui/dbrichedit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrel::directories {

AccountTextWindow::AccountTextWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_editor(new ui::DBRichEdit(this))
    , m_navigator(new ui::DBNavigator(this))
{
    setObjectName(QStringLiteral("FormPrice"));
    setWindowTitle(QStringLiteral("Текст в счёт-заказ"));
    engine::DataSource *ds = dm.sourceOf(names::view::REKVIZ);
    m_editor->setObjectName(QStringLiteral("DBRichEdit1"));
    m_editor->setDataSource(ds);
    m_editor->setField(names::field::REKVIZ::PRICE);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setVisibleButtons(ui::DBNavigator::Post | ui::DBNavigator::Refresh);
    m_navigator->setDataSource(ds);
    m_navigator->button(ui::DBNavigator::Post)->setToolTip(QStringLiteral("Сохранить изменения"));
    m_navigator->button(ui::DBNavigator::Refresh)
        ->setToolTip(QStringLiteral("Обновить информацию"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_navigator);
    bottom->addStretch(1);
    bottom->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 1);
    layout->addLayout(bottom);
    resize(600, 400);
}

} // namespace kestrel::directories
