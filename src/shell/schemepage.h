#pragma once

#include <QWidget>

namespace kestrel::shell {

/// The "Схема" page: how the tables of the program follow each other, from the clients and
/// invoices to the stock cards, lots and receipts. It shows no data.
class SchemePage : public QWidget
{
    Q_OBJECT
public:
    explicit SchemePage(QWidget *parent = nullptr);
};

} // namespace kestrel::shell
