// The note of a receipt document, established name TFormPSDok.
#include "receiptnotewindow.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::stock {

// Fills the editor with the note as given. The window stores nothing itself: the caller looks at
// the dialog's result and takes the wording through `text()`.
ReceiptNoteWindow::ReceiptNoteWindow(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormPSDok"));
    setWindowTitle(QStringLiteral("Примечание к счёту - приход"));
    resize(520, 300);
    auto *layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(text, this);
    m_edit->setObjectName(QStringLiteral("DBMemo1"));
    layout->addWidget(m_edit, 1);
    auto *box = new QDialogButtonBox(this);
    auto *ok = box->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    auto *cancel = box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Both buttons just end the dialog with a result, so the editor still holds its words after
    // the window closes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(box);
}

QString ReceiptNoteWindow::text() const
{
    // Reads the editor as it stands, so after "Отмена" it would still give the changed wording.
    return m_edit->toPlainText();
}

} // namespace kestrel::stock
