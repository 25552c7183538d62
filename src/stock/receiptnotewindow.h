#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kestrel::stock {

/// The note of a receipt document (`TFormPSDok` in its receipt mode, caption "Примечание к
/// счёту - приход"): the text of `PSDok.Ps`, kept when the window closes with "ОК".
class ReceiptNoteWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ReceiptNoteWindow(const QString &text, QWidget *parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit *m_edit;
};

} // namespace kestrel::stock
