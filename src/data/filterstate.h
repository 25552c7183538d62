#pragma once

#include <QString>

namespace kestrel::data {

/// The check boxes, search boxes and button tags of the windows that steer the filters of the
/// data module's views. Windows write their controls into it and call
/// `DataModule::applyFilter()` for the view; the filters read nothing else. The initial values are
/// the controls' states when their windows open.
struct FilterState
{
    // Numbering window: filter of `Naklad`.
    bool nakladFilterOn = true; ///< "Вкл./&Выкл. фильтра"
    bool legalOnly = false;     ///< "&Да"
    bool todayOnly = true;      ///< "&Фильтр на текущую дату"
    bool operatorOnly = true;   ///< "Фильтр по &оператору"

    // Main window: name filter of the remainders (tag 1 of its button) and its search box.
    bool nameFilterOn = false;
    QString nameText;
    bool remaindersPerGoods = false; ///< the remainders are shown per goods (`Prais`)

    // Client search: tag 1 of its button, the search label (">>Имя==>", ">>Код==>",
    // ">>ИНН==>") and the search text.
    bool clientSearchOn = false;
    QString clientSearchLabel = QStringLiteral(">>Имя==>");
    QString clientSearchText;

    // Search boxes of the goods window, the manufacturing window and the request page.
    bool goodsSearchOn = false;
    QString goodsSearchText;
    bool productSearchOn = false;
    QString productSearchText;
    bool requestSearchOn = false;
    QString requestSearchText;

    // Tags of the main window's "PS/&%" and "++" buttons: both zero limits the invoice lines
    // to the current component of the production order.
    int notesButtonTag = 0;
    int addGoodsButtonTag = 0;

    // Journal window: its search text.
    QString journalSearchText;
};

} // namespace kestrel::data
