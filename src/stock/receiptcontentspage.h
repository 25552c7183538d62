#pragma once

#include "stock/rules/receiptrules.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// The "Содержание документа" page of the receipt window: the lines of the current document as
/// a grid or a card, sending and returning the whole document, new and deleted lines, and the
/// line copied into the document's note.
class ReceiptContentsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptContentsPage(data::DataModule &dm, QWidget *parent = nullptr);

    /// Which parts of the line "Строку в PS" writes, as ticked.
    NoteParts noteParts() const;

    QPushButton *returnDocument = nullptr; ///< `ButtonReturnDok`
    QPushButton *sendDocument = nullptr;   ///< `ButtonSendDok`
    QPushButton *newLine = nullptr;        ///< `ButtonNewLine`
    QPushButton *deleteLine = nullptr;     ///< `ButtonDelLine`
    QPushButton *viewToggle = nullptr;     ///< `ButtonView`: grid or card
    QPushButton *lineToNote = nullptr;     ///< `ButtonLineToPS`
    QLabel *lock = nullptr;                ///< `StaticTextLock`: the commission the document is in

private:
    QCheckBox *m_noteQuantity = nullptr;
    QCheckBox *m_notePrice = nullptr;
    QCheckBox *m_noteSum = nullptr;
};

} // namespace kestrel::stock
