#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::sales {

/// The "Запрос/Закупка" page: the clients' orders to be bought in (`DSPokupSh`) and their
/// lines with the suppliers' answers (`DSZDetail`). Its side panel and filter wait off the page.
class PurchaseRequestPage : public QWidget
{
    Q_OBJECT
public:
    explicit PurchaseRequestPage(QWidget *parent = nullptr);

    /// The page's grids that show a data module view as they are, with the view's name.
    const QHash<ui::DBGrid *, QString> &gridSources() const { return m_gridSources; }

private:
    QHash<ui::DBGrid *, QString> m_gridSources;
};

} // namespace kestrel::sales
