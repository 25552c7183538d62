/*
 * Shows the lines of the document either as a grid or as a card of read-only fields, in a stack of
 * two pages that one button flips. That button is the only one handled here; the other commands
 * are public and unconnected. The card's fields are bound to the source of the Detail view, so
 * they show its current line without any copying. The three tick boxes are private and leave the
 * page only as the value of noteParts.
 */
#include "receiptcontentspage.h"

#include "receiptpageparts.h"

#include "ui/dbgrid.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "ui/dbedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace names = data::names;

ReceiptContentsPage::ReceiptContentsPage(data::DataModule &dm, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetContents"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    returnDocument = receiptButton(QStringLiteral("Приход"), QStringLiteral("ButtonReturnDok"),
                                   this, QStringLiteral("Вернуть со склада"));
    row->addWidget(returnDocument);
    sendDocument = receiptButton(QStringLiteral("Склады"), QStringLiteral("ButtonSendDok"), this,
                                 QStringLiteral("Отправить на склад"));
    row->addWidget(sendDocument);
    newLine = receiptButton(QStringLiteral("+"), QStringLiteral("ButtonNewLine"), this,
                            QStringLiteral("Новая строка"));
    row->addWidget(newLine);
    deleteLine = receiptButton(QStringLiteral("-"), QStringLiteral("ButtonDelLine"), this,
                               QStringLiteral("Удалить строку"));
    row->addWidget(deleteLine);
    viewToggle = receiptButton(QStringLiteral("Карточка"), QStringLiteral("ButtonView"), this,
                               QStringLiteral("Таблица или карточка строк"));
    row->addWidget(viewToggle);
    lineToNote =
        receiptButton(QStringLiteral("Строку в PS"), QStringLiteral("ButtonLineToPS"), this);
    row->addWidget(lineToNote);
    m_noteQuantity = new QCheckBox(QStringLiteral("кол-во"), this);
    m_notePrice = new QCheckBox(QStringLiteral("цена"), this);
    m_noteSum = new QCheckBox(QStringLiteral("сумма"), this);
    m_noteQuantity->setObjectName(QStringLiteral("CheckBoxPSKol"));
    m_notePrice->setObjectName(QStringLiteral("CheckBoxPSCena"));
    m_noteSum->setObjectName(QStringLiteral("CheckBoxPSSum"));
    for (QCheckBox *c : {m_noteQuantity, m_notePrice, m_noteSum}) {
        // All parts start ticked, so until a box is changed noteParts returns true for each of
        // them.
        c->setChecked(true);
        row->addWidget(c);
    }
    row->addStretch(1);
    layout->addLayout(row);
    // The label starts without text; its warning style is set once here, so later only the text
    // has to change.
    lock = new QLabel(this);
    lock->setObjectName(QStringLiteral("StaticTextLock"));
    lock->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(lock);
    // The lines as a grid or, one at a time, as a card of bound fields.
    auto *views = new QStackedWidget(this);
    views->setObjectName(QStringLiteral("StackedDetail"));
    // The grid must be added first: the toggle below counts on index 0 for the grid and index 1
    // for the card.
    views->addWidget(receiptLinesGrid(dm, views, QStringLiteral("DBGridDetail")));
    auto *card = new QWidget(views);
    card->setObjectName(QStringLiteral("PanelDetailCard"));
    auto *cardGrid = new QGridLayout(card);
    namespace f = names::field::Detail;
    // Fields go two to a row, and each takes two columns, caption then value. The sixth field,
    // Kol_All, has n = 5: row 5 / 2 = 2, caption in column 2, value in column 3.
    int n = 0;
    for (const auto &[field, caption] :
         QList<QPair<QString, const char *>>{{f::Kod_Tovar, "Код товара"},
                                             {f::NAME, "Наименование"},
                                             {f::Ci, "Ед. изм."},
                                             {f::Orig_pak, "В упаковке"},
                                             {f::Begin_kol, "Упаковок"},
                                             {f::Kol_All, "Всего"},
                                             {f::Rashod_Sum_SkladN1, "Цена завода"},
                                             {f::Sum_SkladN2, "Сумма завода"},
                                             {f::Cena_Prodag, "Цена продажи"},
                                             {f::Sum_SkladN1, "Сумма продажи"},
                                             {f::Cena_Pokup, "Цена покупки"},
                                             {f::Sum_All, "Сумма покупки"}}) {
        auto *edit = new ui::DBEdit(card);
        edit->setObjectName(QStringLiteral("DBEditCard") + field);
        // The card is for reading only, like a form view of the grid's current row.
        edit->setReadOnly(true);
        edit->setDataSource(dm.sourceOf(names::view::Detail));
        edit->setField(field);
        // The captions are narrow string literals with Cyrillic text, so they are decoded as UTF-8
        // explicitly.
        cardGrid->addWidget(new QLabel(QString::fromUtf8(caption), card), n / 2, (n % 2) * 2);
        cardGrid->addWidget(edit, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    // Twelve fields fill rows 0 to 5, and here n is 12, so the empty row 7 takes the spare height
    // and keeps the fields together at the top. The extra 1 keeps the row past the last field for
    // an odd count too: 11 fields also end in row 5, and row 6 would stretch.
    cardGrid->setRowStretch(n / 2 + 1, 1);
    views->addWidget(card);
    layout->addWidget(views, 1);
    // The index is read before the switch, and the caption names the view that the next click
    // brings: "Карточка" while the grid is shown, "Таблица" while the card is.
    connect(viewToggle, &QPushButton::clicked, this, [this, views] {
        const bool toCard = views->currentIndex() == 0;
        views->setCurrentIndex(toCard ? 1 : 0);
        viewToggle->setText(toCard ? QStringLiteral("Таблица") : QStringLiteral("Карточка"));
    });
}

// The values are matched to the members of NoteParts by position. All three are bool, so a changed
// order would still compile and would write the wrong parts.
NoteParts ReceiptContentsPage::noteParts() const
{
    return {m_noteQuantity->isChecked(), m_notePrice->isChecked(), m_noteSum->isChecked()};
}

} // namespace kestrel::stock
