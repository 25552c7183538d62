#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBGrid;
}

namespace kestrel::stock {

/// A button of the receipt pages, named by its established `name`, with a hint when given.
QPushButton *receiptButton(const QString &text, const QString &name, QWidget *parent,
                           const QString &hint = {});
/// A button whose command comes with a later window: shown, disabled.
QPushButton *pendingButton(QPushButton *b);

/// The documents grid of the receipt window over the view `Dok`, as the supplier and the
/// documents pages show it; `DBGridDok` (the documents page) adds the method, firm and note.
ui::DBGrid *receiptDocumentsGrid(data::DataModule &dm, QWidget *parent, const QString &name);
/// The lines grid over the view `Detail`, as the supplier, documents and contents pages show it.
ui::DBGrid *receiptLinesGrid(data::DataModule &dm, QWidget *parent, const QString &name);

} // namespace kestrel::stock
