#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::sales {

/// The "АГЕНТ" page: the agent commissions of a period (`DSPoruch`) and the invoices they
/// took in (`DSNaklad_Poruch`).
class AgentCommissionPage : public QWidget
{
    Q_OBJECT
public:
    explicit AgentCommissionPage(QWidget *parent = nullptr);

    /// The page's grids that show a data module view as they are, with the view's name.
    const QHash<ui::DBGrid *, QString> &gridSources() const { return m_gridSources; }

private:
    QHash<ui::DBGrid *, QString> m_gridSources;
};

} // namespace kestrel::sales
