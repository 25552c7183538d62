#pragma once

#include <QDialog>
#include <QStringList>

class QTableWidget;

namespace kestrel::sales {

/// A small window that shows a table of texts: its first row is the titles, the rest the
/// values (the characteristics of a stock card, the payments that keep an invoice).
/// The established window name: TFormInfo.
class InformationWindow : public QDialog
{
    Q_OBJECT
public:
    InformationWindow(const QString &caption, const QList<QStringList> &rows,
                      QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    /// The text of a cell, empty outside the table.
    QString text(int row, int column) const;

private:
    QTableWidget *m_grid;
};

} // namespace kestrel::sales
