/*
 * Turns each request into a call of a picker and returns only whether something was chosen; after
 * chooseRow() the chosen row is the view's current one.
 */
#include "choicewindows.h"

#include "rowchoicewindow.h"

#include "data/datamodule.h"
#include "engine/table.h"
#include "stock/stockapi.h"

namespace kestrel::app {

bool ChoiceWindows::chooseGoods()
{
    stock::GoodsPick pick;
    pick.catalogueKod = m_dm.workSession().catalogueKod();
    return stock::pickGoods(m_dm, m_parent, nullptr, pick);
}

bool ChoiceWindows::chooseRow(engine::Table &view, const QString &caption)
{
    RowChoiceWindow window(m_dm.sourceOf(view.objectName()), caption, m_parent);
    window.exec();
    return window.chosen();
}

} // namespace kestrel::app
