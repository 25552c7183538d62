#pragma once

#include "gridmodel.h"

#include <QTableView>

namespace kestrel::ui {

/// A grid bound to a data source: it shows the table through a `TableGridModel` and keeps
/// its selected row and the table's cursor together. Selecting a row moves the cursor there
/// (posting a pending edit first); moving the cursor elsewhere selects its row. Engine errors
/// are shown in a message box.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source);
    engine::DataSource *dataSource() const { return m_model->dataSource(); }
    TableGridModel *gridModel() const { return m_model; }

    /// Columns in order; without any, every field of the table is shown.
    void addColumn(const QString &fieldName, const QString &caption = {}, int widthChars = 0);
    void clearColumns();
    /// Lets `column` (a name, as a rule) give up width down to `minChars` characters, or its
    /// title, so that every column up to `through` shows without scrolling sideways in a
    /// narrow grid (`through` counts in the order the columns stand); it never grows beyond
    /// the width it was added with.
    void setFittedColumn(int column, int through, int minChars);
    /// Shows the columns in the order `columns` lists them (by their place among the added
    /// columns), kept across every reload; the columns keep their places in the model.
    void setShownOrder(const QList<int> &columns);

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_model->isReadOnly(); }

Q_SIGNALS:
    /// A column title was clicked.
    void titleClicked(int column);
    /// Enter was pressed outside cell editing, or a row was double-clicked.
    void rowActivated();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidths();
    void fitColumn();
    int charWidth() const;
    void selectCursorRow(int row);
    void shiftTop(int rows);
    void error(const QString &text);

    TableGridModel *m_model;
    bool m_following = false; ///< the selection is being moved to follow the cursor
    int m_savedOffset = -1;   ///< the cursor's distance from the top row across a reset
    int m_fitColumn = -1;     ///< the column that gives up width (setFittedColumn)
    int m_fitThrough = -1;
    int m_fitMinChars = 0;
    bool m_fitting = false;
    QList<int> m_shownOrder;
};

} // namespace kestrel::ui
