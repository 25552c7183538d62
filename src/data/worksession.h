#pragma once

#include <QString>
#include <QVariant>

namespace kestrel::engine {
class Table;
}

namespace kestrel::data {

/// What the program's run works with: the catalogue database whose options are read, the
/// warehouse open, the operation in progress and the user logged in. The data module holds one
/// and sets its catalogue when it opens its views; the start-up and the main window set the
/// rest. The user is the current row of the data module's `User` view, so a login is a move
/// of that view.
class WorkSession
{
public:
    explicit WorkSession(engine::Table *userView = nullptr)
        : m_userView(userView)
    {}

    /// The catalogue `Kod` of the working database whose options are read.
    int catalogueKod() const { return m_catalogueKod; }
    void setCatalogueKod(int kod) { m_catalogueKod = kod; }

    /// The catalogue `Kod` of the open warehouse.
    int warehouse() const { return m_warehouse; }
    void setWarehouse(int kod) { m_warehouse = kod; }

    /// The operation in progress, written before " * " in journal entries.
    QString operationLabel() const { return m_operationLabel; }
    void setOperationLabel(const QString &text) { m_operationLabel = text; }

    /// `Kod` of the current row of `User`; invalid before login.
    QVariant userKod() const;
    /// `Name` of the current row of `User`, empty before login.
    QString userName() const;

private:
    engine::Table *m_userView;
    int m_catalogueKod = 0;
    int m_warehouse = 0;
    QString m_operationLabel;
};

} // namespace kestrel::data
