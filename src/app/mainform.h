#pragma once

#include <QMainWindow>

namespace kestrel::app {

/// The main window. For now a frame with the program's caption; its tag is the warehouse
/// number of the working database (`CurrentWarehouse`).
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int currentWarehouse() const { return m_tag; }

    /// Brings the window to the front, restoring it when minimised.
    void bringToFront();

private:
    int m_tag = 0;
};

} // namespace kestrel::app
