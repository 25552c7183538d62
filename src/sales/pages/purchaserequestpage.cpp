/*
 * Builds a page of two read-only grids, orders above and their lines below, and two hidden frames
 * beside them. The constructor creates everything and records in m_gridSources which view belongs
 * to which grid. It opens no data and makes no link between the grids, so the lines follow the
 * chosen order only as far as the views themselves do.
 */
#include "purchaserequestpage.h"

#include "pagewidgets.h"

#include <QFrame>
#include <QVBoxLayout>

namespace kestrel::sales {

using pagewidgets::addColumns;

PurchaseRequestPage::PurchaseRequestPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *requests = new ui::DBGrid(this);
    requests->setObjectName(QStringLiteral("DBGridPokupSh"));
    // Columns without a caption of their own get a short Russian title.
    addColumns(requests, {{"N_SHET", "№ заказа"},
                          {"Data", "Дата"},
                          {"Time", "Время"},
                          {"DateReal", "Реализация"},
                          {"SUM_Pokupki", "Закупка"},
                          {"Payment", "Оплата"},
                          {"N_Zakaz", "№ зак. пост."},
                          {"Sum_Prodagi", "Продажа"},
                          {"SumSkid", "Сумма с"},
                          {"SUM_Sertifikat", "Сумма"}});
    // Read-only concerns editing in the grid; the rows still change with the view behind it.
    requests->setReadOnly(true);
    m_gridSources.insert(requests, QStringLiteral("DSPokupSh"));
    layout->addWidget(requests, 1);
    auto *lines = new ui::DBGrid(this);
    lines->setObjectName(QStringLiteral("DBGridZDetail"));
    // The list's order is the order on screen. Captions belong to the grid and not to the field:
    // N_Zakaz is "№ зак. пост." above and "№ заказа" here. Field names are read as Latin-1 and
    // captions as UTF-8, so Cyrillic works only in the second string of a pair.
    addColumns(lines, {{"Data", "Поставка"},
                       {"Kod_Tovar1", "Код товара"},
                       {"Name", "Наименование"},
                       {"Kol", "Кол-во"},
                       {"Ci", "Ед.изм."},
                       {"CenaSkid", "Цена"},
                       {"SumSkid", "Сумма прод."},
                       {"Cena_Pokup", "Завод.цена"},
                       {"SUM_Pokup", "Сумма"},
                       {"DatePoluch", "Дата ответа"},
                       {"TimePoluch", "Время ответа"},
                       {"Menedg", "Менеджер"},
                       {"Kateg", "Категория"},
                       {"Prodav", "Продавец"},
                       {"GruzPoluch", "Клиент"},
                       {"Klient", "Поставщик"},
                       {"Cena", "цена закупки"},
                       {"Sum", "Сумма закупки"},
                       {"Time_", "Время"},
                       {"DateOtvet", "Дата контроля"},
                       {"Cena_Prodagi", "Цена продажи"},
                       {"SUM_Prodag", "Сумма продажи"},
                       {"Oplata", "Оплачено"},
                       {"N_Zakaz", "№ заказа"},
                       {"Orig_pak", "в упаковке"}});
    lines->setReadOnly(true);
    m_gridSources.insert(lines, QStringLiteral("DSZDetail"));
    // Equal stretch gives each grid half of the page's height.
    layout->addWidget(lines, 1);
    // The request side panel and its filter builder wait off the page until they are called.
    auto *side = new QFrame(this);
    side->setObjectName(QStringLiteral("PanelZakupka"));
    // The frame is a child of the page but not in its layout, so this geometry stays as set and
    // the grids keep the full width.
    side->setGeometry(1000, 0, 200, 300);
    side->hide();
    auto *filter = new QFrame(this);
    filter->setObjectName(QStringLiteral("GroupBoxFilterZakupka"));
    // A top of -121 and a height of 120 put the lower edge at -1, just above the page. Showing the
    // frame is therefore not enough; it has to be moved down as well.
    filter->setGeometry(0, -121, 200, 120);
    filter->hide();
}

} // namespace kestrel::sales
