#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QPushButton;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// The "Агент" page of the receipt window: the agent's commissions, the documents they hold
/// and the documents free to add, each list with its own period filter.
class ReceiptAgentPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptAgentPage(data::DataModule &dm, QWidget *parent = nullptr);

    /// The period of "Добавить все": the free documents' filter when it is on, else none
    /// (invalid dates).
    QDate freeFrom() const;
    QDate freeTo() const;
    /// Both period filters off, as the window leaves its shared views.
    void clearFilters();

    QPushButton *addCommission = nullptr;    ///< `ButtonAddPoruch`
    QPushButton *agent = nullptr;            ///< `ButtonAgent`
    QPushButton *deleteCommission = nullptr; ///< `ButtonDelPoruch`
    QPushButton *addDocument = nullptr;      ///< `ButtonAddDokPoruch`
    QPushButton *removeDocument = nullptr;   ///< `ButtonDelDokPoruch`
    QPushButton *addAll = nullptr;           ///< `ButtonAddAllPoruch`
    QPushButton *removeAll = nullptr;        ///< `ButtonDelAllPoruch`

Q_SIGNALS:
    /// A period filter changed what a list shows.
    void filtered();

private:
    void addFilter(QHBoxLayout *row, const QString &name, const QString &view, QCheckBox **box,
                   QDateEdit **from, QDateEdit **to);

    data::DataModule &m_dm;
    QCheckBox *m_commissionFilter = nullptr;
    QDateEdit *m_commissionFrom = nullptr;
    QDateEdit *m_commissionTo = nullptr;
    QCheckBox *m_freeFilter = nullptr;
    QDateEdit *m_freeFrom = nullptr;
    QDateEdit *m_freeTo = nullptr;
};

} // namespace kestrel::stock
